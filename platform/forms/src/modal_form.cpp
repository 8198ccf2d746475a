/*
 * Lays out a modal dialog as a content panel, which takes the spare height, over a row of command
 * buttons, and turns Qt's show and close into the FormActivate and FormClose hooks. Buttons line
 * up at the right, after the stretch, in the order they are added.
 */
#include "csa/forms/modal_form.h"

#include "csa/lib/guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace csa {

ModalForm::ModalForm(QWidget* parent)
    : QDialog(parent) {
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    panDados = new QWidget(this);
    panDados->setObjectName(QStringLiteral("panDados"));
    layout->addWidget(panDados, 1);

    panBotoes = new QWidget(this);
    panBotoes->setObjectName(QStringLiteral("panBotoes"));
    m_commands = new QHBoxLayout(panBotoes);
    m_commands->setContentsMargins(0, 0, 0, 0);
    lblCodTela = new QLabel(panBotoes);
    lblCodTela->setObjectName(QStringLiteral("lblCodTela"));
    m_commands->addWidget(lblCodTela);
    m_commands->addStretch();
    layout->addWidget(panBotoes);
}

QToolButton* ModalForm::addCommandButton(const QString& name, const QString& caption, const QIcon& icon) {
    auto* button = new QToolButton(panBotoes);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(QString(caption).remove(QLatin1Char('&')));
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::NoFocus);
    m_commands->addWidget(button);
    return button;
}

void ModalForm::FormClose(CloseAction& action) {
    action = CloseAction::Hide;
}

// Accepting, rejecting and closing the visible dialog all end here, so FormClose runs for each.
// With Free the dialog goes through deleteLater, because its own code is still running at this
// point.
void ModalForm::done(int result) {
    CloseAction action = CloseAction::Hide;
    guard([&] { FormClose(action); });
    QDialog::done(result);
    if (action == CloseAction::Free)
        deleteLater();
}

void ModalForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as after a restore from minimized, and
    // must not activate the form again.
    if (!event->spontaneous())
        guard([this] { FormActivate(); });
}

} // namespace csa
