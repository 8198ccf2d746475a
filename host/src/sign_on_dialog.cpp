/*
 * Asks for the sign-on values and signs on while the dialog is still open. accept checks the
 * fields, calls signOnToServer with the typed values and closes the dialog only on success, after
 * saving them. On an error it stays open, and the kind of error decides which field gets the
 * focus.
 */
#include "csa/host/sign_on_dialog.h"

#include "csa/data/errors.h"
#include "csa/host/host_sign_on.h"
#include "csa/lib/guard.h"
#include "csa/lib/prompts.h"
#include "operator_code.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace csa::host {
namespace {

QLineEdit* lineEdit(const char* objectName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    return edit;
}

} // namespace

SignOnDialog::SignOnDialog(const SignOnValues& initial, QSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_initial(initial)
    , m_settings(settings) {
    setObjectName(QStringLiteral("dlgEntrada"));
    setWindowTitle(QStringLiteral("CSA - Entrada"));
    createControls();
    m_operator->setText(initial.operatorCode);
    m_server->setText(initial.host);
    m_port->setValue(initial.port);
    focusFirstEmpty();
}

SignOnDialog::~SignOnDialog() = default;

void SignOnDialog::createControls() {
    m_operator = lineEdit("edtOperador", this);
    // The same limit that checkedOperatorCode applies to the command line. It also cuts a longer
    // code that came from the settings.
    m_operator->setMaxLength(kOperatorCodeMaxLength);
    m_password = lineEdit("edtSenha", this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_server = lineEdit("edtServidor", this);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("edtPorta"));
    m_port->setRange(1, 65535);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Operador:"), m_operator);
    form->addRow(QStringLiteral("&Senha:"), m_password);
    form->addRow(QStringLiteral("Se&rvidor:"), m_server);
    form->addRow(QStringLiteral("&Porta:"), m_port);
    // Names each label after its field by replacing the three-letter prefix: edtOperador gives
    // lblOperador. A new field needs a name of the same form, set before this loop.
    for (int row = 0; row < form->rowCount(); ++row) {
        QWidget* label = form->itemAt(row, QFormLayout::LabelRole)->widget();
        const QWidget* field = form->itemAt(row, QFormLayout::FieldRole)->widget();
        label->setObjectName(QStringLiteral("lbl") + field->objectName().mid(3));
    }

    m_buttons = new QDialogButtonBox(this);
    m_buttons->setObjectName(QStringLiteral("btnsEntrada"));
    QPushButton* ok = m_buttons->addButton(QStringLiteral("Entrar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnEntrar"));
    ok->setDefault(true);
    m_buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancelar"));
    // Leads to the override below, so the button starts the sign-on and does not simply close the
    // dialog.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &SignOnDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &SignOnDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
}

// Starts from the initial values, so that the TLS choice, the authorities file and the frame
// limit, which have no field, reach the sign-on. The spin box keeps the port within 1 to 65535, so
// the cast loses nothing.
SignOnValues SignOnDialog::values() const {
    SignOnValues typed = m_initial;
    typed.operatorCode = m_operator->text().trimmed();
    typed.host = m_server->text().trimmed();
    typed.port = quint16(m_port->value());
    return typed;
}

// The password field starts out empty, so with a known operator the focus lands there.
void SignOnDialog::focusFirstEmpty() {
    for (QLineEdit* edit : {m_operator, m_password, m_server})
        if (edit->text().trimmed().isEmpty()) {
            edit->setFocus();
            return;
        }
    m_password->setFocus();
}

// Reports only the first missing field and puts the focus on it. A password of blanks counts as
// missing, but trimming is for this test only: accept passes the password on as typed.
bool SignOnDialog::checkFilled() {
    struct Required {
        QLineEdit* edit;
        QString message;
    };
    for (const Required& required : {Required{m_operator, QStringLiteral("Informe o código do operador.")},
                                     Required{m_password, QStringLiteral("Informe a senha.")},
                                     Required{m_server, QStringLiteral("Informe o endereço do servidor.")}})
        if (required.edit->text().trimmed().isEmpty()) {
            prompter().error(required.message);
            required.edit->setFocus();
            return false;
        }
    return true;
}

void SignOnDialog::accept() {
    // accept runs as a slot, and an exception must not travel through Qt's event handling.
    guard([this] {
        if (!checkFilled())
            return;
        // Read once, so that the values saved below are exactly those that were used to sign on.
        const SignOnValues typed = values();
        try {
            signOnToServer(typed, m_password->text());
        } catch (const Error& error) {
            prompter().error(error.message());
            // The password was not judged here, so it stays for another try, and the focus goes to
            // the server address.
            if (isConnectionFailure(error)) {
                m_server->setFocus();
                return;
            }
            // Any other error is treated as a refusal: the operator types the password again,
            // while the other fields stay.
            m_password->clear();
            m_password->setFocus();
            return;
        }
        m_password->clear();
        // Saved only after a successful sign-on, so a mistyped server or operator does not replace
        // the last working one.
        saveSignOnValues(m_settings, typed);
        // The base class version closes the dialog; an unqualified call would start this method
        // again.
        QDialog::accept();
    });
}

} // namespace csa::host
