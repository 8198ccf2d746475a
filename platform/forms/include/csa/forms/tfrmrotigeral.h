#pragma once

#include "csa/forms/modal_form.h"

namespace csa {

// The base small dialog: the screen's controls in panDados, and the confirm and cancel buttons
// sbtConfirma and sbtCancel. Confirming closes the dialog as accepted and cancelling as rejected unless
// the dialog's handlers do otherwise; Escape and the title bar's close go through the cancel handler.
class TfrmRotiGeral : public ModalForm {
    Q_OBJECT
public:
    explicit TfrmRotiGeral(QWidget* parent = nullptr);

    virtual void sbtConfirmaClick();
    virtual void sbtCancelClick();

    void reject() override; // runs sbtCancelClick()

    QToolButton* sbtConfirma;
    QToolButton* sbtCancel;
};

} // namespace csa
