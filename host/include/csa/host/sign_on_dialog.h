#pragma once

#include "csa/host/host_settings.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QSettings;
class QSpinBox;

namespace csa::host {

// Sign-on of the operator: operator code, password, server address and port. Confirming signs on at the
// server (csa::currentSession() then holds the operator, the server and the token), keeps operator, server
// and port in the settings and closes the dialog. A refusal shows the server's message and keeps the dialog
// open with the password cleared and focused; a connection failure shows its reason and keeps the fields.
// The password is never stored or logged.
class SignOnDialog : public QDialog {
    Q_OBJECT
public:
    SignOnDialog(const SignOnValues& initial, QSettings& settings, QWidget* parent = nullptr);
    ~SignOnDialog() override;

    SignOnValues values() const; // the typed values, with the TLS choice it was given

    void accept() override;

private:
    void createControls();
    void focusFirstEmpty();
    bool checkFilled();

    SignOnValues m_initial;
    QSettings& m_settings;
    QLineEdit* m_operator = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_server = nullptr;
    QSpinBox* m_port = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace csa::host
