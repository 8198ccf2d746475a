#pragma once

#include "csa/forms/close_action.h"
#include "csa/lib/tmessages.h"

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace csa {

// What the screens' modal dialogs share: the dialog's own area panDados, the command row panBotoes with
// the screen code label lblCodTela, the catalog msgPadrao, and the classic hooks:
//   - FormCreate(), run by createForm() once the dialog is stored where the screen finds it;
//   - FormActivate(), run once each time the dialog is shown, before it takes any input;
//   - FormClose(action), run on every way of closing (done(), accept(), reject(), Escape, the title
//     bar); `action` is Hide unless changed, Free deletes the dialog once the close is over.
// Every hook runs inside csa::guard.
class ModalForm : public QDialog {
    Q_OBJECT
public:
    explicit ModalForm(QWidget* parent = nullptr);

    virtual void FormCreate() {}
    virtual void FormActivate() {}
    virtual void FormClose(CloseAction& action);

    void done(int result) override;

    QWidget* panDados;
    QWidget* panBotoes;
    QLabel* lblCodTela;
    TMessages msgPadrao;

protected:
    // A command button at the end of the command row.
    QToolButton* addCommandButton(const QString& name, const QString& caption, const QIcon& icon);

    void showEvent(QShowEvent* event) override;

private:
    QHBoxLayout* m_commands;
};

} // namespace csa
