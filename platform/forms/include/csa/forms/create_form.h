#pragma once

#include "csa/lib/guard.h"

#include <QPointer>
#include <utility>

namespace csa {

// Creates a window the classic way: the window is built, stored in `reference` (the variable through which
// the rest of the screen reaches it), and only then does its creation handler FormCreate() run, so the
// handler already finds the window through that variable. An error of the handler is shown through the
// guard and ends the handler only: the window is created all the same.
template <class Form, class... Args> Form* createForm(QPointer<Form>& reference, Args&&... args) {
    auto* form = new Form(std::forward<Args>(args)...);
    reference = form;
    guard([form] { form->FormCreate(); });
    return form;
}

} // namespace csa
