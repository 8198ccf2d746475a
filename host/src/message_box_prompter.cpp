/*
 * Answers the program's prompts with Qt dialogs. A MessageBoxPrompter installs itself as the
 * current prompter when it is built and puts the previous one back when it ends. Messages and
 * questions all go through showMessageBox, which takes its buttons from choicesFor; long work gets
 * a DialogProgress.
 */
#include "csa/host/message_box_prompter.h"

#include "csa/forms/host_frame.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

namespace csa::host {
namespace {

// One button of a message box together with the answer it stands for.
struct Choice {
    const char* objectName;
    QString text;
    QMessageBox::ButtonRole role;
    Answer answer;
};

// The order matters to showMessageBox, which takes the first and last entries for the default and
// Escape. YesNoDefaultNo has the same buttons as YesNo and differs only in the default chosen
// there.
QList<Choice> choicesFor(Buttons buttons) {
    const Choice ok{"btnOk", QStringLiteral("OK"), QMessageBox::AcceptRole, Answer::Ok};
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return {{"btnSim", QStringLiteral("Sim"), QMessageBox::YesRole, Answer::Yes},
                {"btnNao", QStringLiteral("Não"), QMessageBox::NoRole, Answer::No}};
    case Buttons::OkCancel:
        return {ok, {"btnCancelar", QStringLiteral("Cancelar"), QMessageBox::RejectRole, Answer::Cancel}};
    case Buttons::Ok:
        break;
    }
    return {ok};
}

// An open modal dialog comes first, so that the new box belongs to it and does not open behind it.
QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return HostFrame::owner();
}

// The first choice is the default, No where the question says so; Escape takes the last one (No, Cancel,
// or the only OK).
Answer showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text, Buttons buttons) {
    QMessageBox box(icon, title, text, QMessageBox::NoButton, dialogParent());
    box.setObjectName(QStringLiteral("msgPrompt"));
    // Texts can carry server or file names; as plain text, a "<" in them is shown and not read as
    // markup.
    box.setTextFormat(Qt::PlainText);
    const QList<Choice> choices = choicesFor(buttons);
    QList<QPushButton*> pushButtons;
    for (const Choice& choice : choices) {
        QPushButton* button = box.addButton(choice.text, choice.role);
        button->setObjectName(QLatin1String(choice.objectName));
        pushButtons << button;
    }
    box.setDefaultButton(buttons == Buttons::YesNoDefaultNo ? pushButtons.constLast()
                                                            : pushButtons.constFirst());
    box.setEscapeButton(pushButtons.constLast());
    box.exec();
    // The return value of exec is of no use with custom buttons, so the clicked button is looked
    // up by position. Both lists have the same order: Não is at 1 and gives Answer::No. A button
    // that is not found counts as the last choice.
    const auto clicked = std::find(pushButtons.cbegin(), pushButtons.cend(), box.clickedButton());
    return clicked == pushButtons.cend() ? choices.constLast().answer
                                         : choices.at(clicked - pushButtons.cbegin()).answer;
}

class DialogProgress : public Progress {
public:
    // The total is raised to at least 1, because advance divides by it.
    DialogProgress(const QString& text, qint64 total)
        : m_dialog(text, QStringLiteral("Cancelar"), 0, kSteps, dialogParent())
        , m_total(qMax<qint64>(total, 1)) {
        m_dialog.setObjectName(QStringLiteral("dlgProgresso"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(kShownAfterMs);
        // Reaching the maximum neither hides nor resets the dialog; it stays until the operator
        // cancels or this object is destroyed.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }
    bool advance(qint64 done) override {
        // The dialog counts in int, the work in qint64, so progress is scaled to 1000 steps: 250
        // of 2000 gives 125. A count beyond the total stops at 1000.
        m_dialog.setValue(int(qMin(done, m_total) * kSteps / m_total));
        // Lets the click on Cancelar arrive while the work holds the thread. Other events are
        // handled here too, so the caller's state must be consistent at each call.
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    static constexpr int kSteps = 1000;
    static constexpr int kShownAfterMs = 500;
    QProgressDialog m_dialog;
    qint64 m_total;
};

} // namespace

// Returns an empty string when the operator cancels; chosenFilter may be null.
QString MessageBoxPrompter::saveFileName(const QString& caption, const QString& suggestedPath,
                                         const QString& filters, QString* chosenFilter) {
    return QFileDialog::getSaveFileName(dialogParent(), caption, suggestedPath, filters, chosenFilter);
}

std::unique_ptr<Progress> MessageBoxPrompter::progress(const QString& text, qint64 total) {
    return std::make_unique<DialogProgress>(text, total);
}

// setPrompter hands back the one it replaces. Nested prompters must therefore be destroyed in
// reverse order.
MessageBoxPrompter::MessageBoxPrompter()
    : m_previous(setPrompter(this)) {}

MessageBoxPrompter::~MessageBoxPrompter() {
    setPrompter(m_previous);
}

void MessageBoxPrompter::error(const QString& text) {
    showMessageBox(QMessageBox::Critical, QStringLiteral("Erro"), text, Buttons::Ok);
}

void MessageBoxPrompter::information(const QString& text) {
    showMessageBox(QMessageBox::Information, QStringLiteral("Informação"), text, Buttons::Ok);
}

void MessageBoxPrompter::warning(const QString& text) {
    showMessageBox(QMessageBox::Warning, QStringLiteral("Aviso"), text, Buttons::Ok);
}

Answer MessageBoxPrompter::question(const QString& text, Buttons buttons) {
    return showMessageBox(QMessageBox::Question, QStringLiteral("Confirmação"), text, buttons);
}

} // namespace csa::host
