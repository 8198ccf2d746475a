/*
 * Tests how HostFrame shows module windows: as plain top-level windows while no MDI area is
 * registered, and wrapped in one QMdiSubWindow each while there is one. Frame registers an area
 * for its own lifetime, and ModuleWindow counts its close events and can refuse them. The rule
 * behind most cases is that window and sub-window end together, whichever side starts the close,
 * and that a refusal keeps both. The registered area is shared by the whole process, so cleanup
 * verifies that it is gone.
 */
#include "csa/forms/host_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <memory>

using csa::HostFrame;

namespace {

// A module window that counts its close handling (in a counter that outlives it) and may refuse to close.
class ModuleWindow : public QWidget {
public:
    explicit ModuleWindow(int& closeCount, bool refuseClose = false)
        : m_closeCount(closeCount)
        , m_refuseClose(refuseClose) {
        setObjectName(QStringLiteral("frmModulo"));
        setWindowTitle(QStringLiteral("Janela do módulo"));
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        ++m_closeCount;
        // QWidget::close() returns whether the event was accepted, so a refusing window makes it
        // return false and stays open.
        event->setAccepted(!m_refuseClose);
    }

private:
    int& m_closeCount;
    bool m_refuseClose;
};

// The host's frame: a main window with an MDI area, registered as the HostFrame while it lives.
struct Frame {
    Frame() {
        // The main window takes ownership of the area here and deletes it with itself.
        main.setCentralWidget(area);
        main.show();
        HostFrame::setMdiArea(area);
    }
    // Runs before the members are destroyed, so the area is unregistered while it still exists.
    ~Frame() { HostFrame::setMdiArea(nullptr); }
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
};

QList<QWidget*> visibleTopLevels() {
    QList<QWidget*> visible;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            visible << widget;
    return visible;
}

} // namespace

class TestHostFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        // Deletions posted by deleteLater() wait for an event loop; they are carried out here so
        // that closed windows are really gone before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(visibleTopLevels().isEmpty());
        QVERIFY(!HostFrame::mdiArea());
    }

    void withoutFrameTheWindowIsTopLevel() {
        int closeCount = 0;
        // The test keeps ownership, because without a frame the window gets no parent. Its end
        // also removes the window from the screen before cleanup looks.
        const auto window = std::make_unique<ModuleWindow>(closeCount);
        QCOMPARE(HostFrame::owner(), nullptr);
        QCOMPARE(HostFrame::addChildWindow(window.get()), window.get());
        QVERIFY(window->isWindow());
        QVERIFY(window->isVisible());
        QCOMPARE(HostFrame::frameOf(window.get()), window.get());
    }

    void withFrameTheWindowGetsOneSubWindow() {
        Frame frame;
        QCOMPARE(HostFrame::owner(), &frame.main);
        int closeCount = 0;
        auto* window = new ModuleWindow(closeCount);
        QWidget* shown = HostFrame::addChildWindow(window);
        auto* subWindow = qobject_cast<QMdiSubWindow*>(shown);
        QVERIFY(subWindow);
        QCOMPARE(subWindow->widget(), window);
        QCOMPARE(subWindow->mdiArea(), frame.area);
        QCOMPARE(subWindow->windowTitle(), QStringLiteral("Janela do módulo"));
        // The name is the window's own with "Frame" added: frmModulo gives frmModuloFrame.
        QCOMPARE(subWindow->objectName(), QStringLiteral("frmModuloFrame"));
        QVERIFY(window->isVisible());
        QCOMPARE(HostFrame::frameOf(window), subWindow);

        // Showing it again reuses its sub-window.
        subWindow->hide();
        // The same sub-window must come back, visible again; a second wrapper would raise the
        // count below to 2.
        QCOMPARE(HostFrame::addChildWindow(window), subWindow);
        QVERIFY(subWindow->isVisible());
        QCOMPARE(frame.area->subWindowList().size(), 1);
    }

    // closeHandlings is how often the window may see a close event. One close must reach it once,
    // even though two widgets end; deleting it directly sends no close event, hence 0.
    void closingEndsWindowAndSubWindow_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("closeHandlings");
        QTest::newRow("frame closed by the user") << "frame" << 1;
        QTest::newRow("window closes itself") << "window" << 1;
        QTest::newRow("window closes itself and deletes itself on close") << "window-delete-on-close" << 1;
        QTest::newRow("window deleted") << "delete" << 0;
        QTest::newRow("frame area closes all") << "close-all" << 1;
    }

    void closingEndsWindowAndSubWindow() {
        QFETCH(QString, way);
        QFETCH(int, closeHandlings);
        Frame frame;
        int closeCount = 0;
        auto* window = new ModuleWindow(closeCount);
        // A QPointer turns null when its object is deleted, so both can still be examined after
        // the close.
        QPointer<QWidget> subWindow = HostFrame::addChildWindow(window);
        QPointer<QWidget> alive = window;

        if (way == QLatin1String("frame"))
            subWindow->close();
        else if (way == QLatin1String("window"))
            window->close();
        else if (way == QLatin1String("window-delete-on-close")) {
            // The window now asks for its own deletion as well, which must not clash with the end
            // of its sub-window.
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->close();
        } else if (way == QLatin1String("delete"))
            delete window;
        else
            frame.area->closeAllSubWindows();

        // The sub-window may be deleted only later from the event loop, so this retries while
        // events are processed. Once it is gone, the window must be gone too.
        QTRY_VERIFY(subWindow.isNull());
        QVERIFY(alive.isNull());
        QCOMPARE(closeCount, closeHandlings);
        QVERIFY(frame.area->subWindowList().isEmpty());
    }

    void refusedCloseKeepsBoth_data() {
        QTest::addColumn<bool>("fromFrame");
        QTest::newRow("frame closed by the user") << true;
        QTest::newRow("window closes itself") << false;
    }

    void refusedCloseKeepsBoth() {
        QFETCH(bool, fromFrame);
        Frame frame;
        int closeCount = 0;
        auto* window = new ModuleWindow(closeCount, true);
        QPointer<QWidget> subWindow = HostFrame::addChildWindow(window);
        // The refusal has to reach the caller from either side: close() returns false on the
        // sub-window as well as on the window.
        QVERIFY(!(fromFrame ? subWindow->close() : window->close()));
        // Processes waiting events and then pending deletions, so a deletion scheduled in spite of
        // the refusal would show up in the checks below.
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(subWindow);
        QVERIFY(subWindow->isVisible());
        QVERIFY(window->isVisible());
        QCOMPARE(closeCount, 1);
    }

    void minimizingKeepsTheWindow() {
        Frame frame;
        int closeCount = 0;
        auto* window = new ModuleWindow(closeCount);
        QPointer<QWidget> subWindow = HostFrame::addChildWindow(window);
        // Minimizing must not be taken for closing: after the pending deletions have run, the
        // sub-window still exists, the window can be shown again and no close was counted.
        subWindow->showMinimized();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(subWindow);
        subWindow->showNormal();
        QVERIFY(window->isVisible());
        QCOMPARE(closeCount, 0);
    }

    void frameGoneMeansNoFrame() {
        auto area = std::make_unique<QMdiArea>();
        HostFrame::setMdiArea(area.get());
        // The area dies while still registered, without setMdiArea(nullptr); mdiArea() and owner()
        // must then return null instead of a dangling pointer.
        area.reset();
        QCOMPARE(HostFrame::mdiArea(), nullptr);
        QCOMPARE(HostFrame::owner(), nullptr);
    }
};

QTEST_MAIN(TestHostFrame)
#include "tst_host_frame.moc"
