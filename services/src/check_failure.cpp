/*
 * Runs a check and, if it throws, leads the user to the box concerned before rethrowing the same
 * exception.
 */
#include "csa/forms/page_control.h"
#include "csa/services/tfrmcontservass.h"

#include <QLineEdit>

namespace csa {

void TfrmContServAss::checkOnDataPage(QLineEdit* box, bool selectText, const std::function<void()>& check) {
    try {
        check();
    } catch (...) {
        // The page is shown first, since a box on a hidden page cannot hold the focus.
        pgcPadrao->setActivePage(tshFormulario);
        box->setFocus();
        if (selectText)
            box->selectAll();
        throw;
    }
}

} // namespace csa
