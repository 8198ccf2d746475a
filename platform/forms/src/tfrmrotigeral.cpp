/*
 * Builds a modal form with a confirm and a cancel button whose clicks, run under guard, end it
 * with Accepted or Rejected. A call to reject() takes the same path as the cancel button.
 */
#include "csa/forms/tfrmrotigeral.h"

#include "csa/lib/guard.h"

#include <QStyle>
#include <QToolButton>

namespace csa {

TfrmRotiGeral::TfrmRotiGeral(QWidget* parent)
    : ModalForm(parent) {
    setObjectName(QStringLiteral("frmRotiGeral"));
    sbtConfirma = addCommandButton(QStringLiteral("sbtConfirma"), QStringLiteral("&Confirmar"),
                                   style()->standardIcon(QStyle::SP_DialogOkButton));
    sbtCancel = addCommandButton(QStringLiteral("sbtCancel"), QStringLiteral("C&ancelar"),
                                 style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(sbtConfirma, &QToolButton::clicked, this, [this] { guard([this] { sbtConfirmaClick(); }); });
    connect(sbtCancel, &QToolButton::clicked, this, [this] { guard([this] { sbtCancelClick(); }); });
}

void TfrmRotiGeral::sbtConfirmaClick() {
    done(Accepted);
}

void TfrmRotiGeral::sbtCancelClick() {
    // Must end through done(), not reject(): reject() calls this method, so the two would recurse
    // without end.
    done(Rejected);
}

void TfrmRotiGeral::reject() {
    guard([this] { sbtCancelClick(); });
}

} // namespace csa
