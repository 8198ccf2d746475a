#pragma once

namespace csa {

// What becomes of a window once its close handling accepted the close.
enum class CloseAction {
    Hide, // hidden; it keeps its controls' contents and can be shown again
    Free, // released: deleted as soon as control returns to the event loop
};

} // namespace csa
