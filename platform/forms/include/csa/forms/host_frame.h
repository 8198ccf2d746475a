#pragma once

class QMdiArea;
class QWidget;

namespace csa {

// The host application's frame window as module windows see it. The host sets its MDI area at start-up;
// without one (tests, tools) child windows are shown as top-level windows. User-interface thread only.
class HostFrame {
public:
    HostFrame() = delete;

    static void setMdiArea(QMdiArea* area); // nullptr: no frame
    static QMdiArea* mdiArea();

    // The host's main window: the parent of the modules' modal dialogs; nullptr without a frame.
    static QWidget* owner();

    // Shows `window` as a child window of the frame, in a sub-window of the MDI area that takes its title,
    // or as a top-level window without a frame. The sub-window belongs to the window: closing either one
    // closes the window (its close handling runs once) and deletes both; a refused close keeps both.
    // Returns the widget that carries the window's frame (the sub-window, or the window itself).
    static QWidget* addChildWindow(QWidget* window);

    // The widget that carries the window's frame, for its state and geometry: the MDI sub-window holding
    // it, or the window itself.
    static QWidget* frameOf(QWidget* window);
};

} // namespace csa
