#include "csa/forms/host_frame.h"

#include <QChildEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace csa {
namespace {

QPointer<QMdiArea>& frameArea() {
    static QPointer<QMdiArea> area;
    return area;
}

// Ties a sub-window to the window it holds. Closing the sub-window already closes the window (Qt does
// that); this covers the other ways out: the window closing itself and the window being deleted.
class SubWindowBinding : public QObject {
public:
    SubWindowBinding(QMdiSubWindow* subWindow, QWidget* window)
        : QObject(subWindow)
        , m_subWindow(subWindow)
        , m_window(window) {
        window->installEventFilter(this);
        subWindow->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Close)
            QMetaObject::invokeMethod(this, &SubWindowBinding::dropEmptySubWindow, Qt::QueuedConnection);
        else if (watched == m_subWindow && event->type() == QEvent::ChildRemoved &&
                 static_cast<QChildEvent*>(event)->child() == m_window) {
            m_window = nullptr; // deleted or moved away
            m_subWindow->deleteLater();
        }
        return false;
    }

private:
    // After the window accepted a close of its own, the sub-window still shows an empty frame.
    void dropEmptySubWindow() {
        if (m_window && m_window->isHidden() && m_subWindow->isVisible() && !m_subWindow->isMinimized())
            m_subWindow->deleteLater();
    }

    QMdiSubWindow* m_subWindow;
    QWidget* m_window; // the sub-window's child; nullptr once it left
};

} // namespace

void HostFrame::setMdiArea(QMdiArea* area) {
    frameArea() = area;
}

QMdiArea* HostFrame::mdiArea() {
    return frameArea();
}

QWidget* HostFrame::owner() {
    return frameArea() ? frameArea()->window() : nullptr;
}

QWidget* HostFrame::addChildWindow(QWidget* window) {
    QMdiArea* area = frameArea();
    if (!area) {
        window->show();
        return window;
    }
    if (QWidget* frame = frameOf(window); frame != window) {
        frame->show();
        return frame;
    }
    QMdiSubWindow* subWindow = area->addSubWindow(window);
    subWindow->setObjectName(window->objectName() + QStringLiteral("Frame"));
    new SubWindowBinding(subWindow, window);
    subWindow->show();
    return subWindow;
}

QWidget* HostFrame::frameOf(QWidget* window) {
    if (auto* subWindow = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        subWindow && subWindow->widget() == window)
        return subWindow;
    return window;
}

} // namespace csa
