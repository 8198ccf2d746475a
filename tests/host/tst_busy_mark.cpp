/*
 * Checks that one busy state drives two visible signs together: the text of a label in a window's
 * status bar and the application's wait cursor. The tests put a mark on a status bar, switch the
 * state with ActiveShowAvi and DeactiveShowAvi, and read back the label, the cursor or both. The
 * state is shared by the whole process, so a test has to balance its on and off calls, and cleanup
 * verifies that nothing is left for the next one.
 */
#include "csa/host/busy_mark.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

using csa::host::BusyMark;

namespace {

bool waitCursorIsSet() {
    // Null when no override cursor is pushed, so the pointer is tested before its shape is read.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// A frame window with the busy mark in its status bar.
struct Frame {
    Frame() {
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }
    QMainWindow main;
    // Declared after main, so it is built on an existing status bar and destroyed before the
    // window.
    BusyMark mark{main.statusBar()};
};

} // namespace

class TestBusyMark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(csa::BusyIndicator::depth(), 0);
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    }

    void markAndWaitCursorWhileOn() {
        Frame frame;
        QLabel* mark = frame.mark.mark();
        QCOMPARE(mark->objectName(), QStringLiteral("lblAguarde"));
        QVERIFY(mark->isVisible());
        QVERIFY(mark->text().isEmpty());
        QVERIFY(!waitCursorIsSet());

        csa::ActiveShowAvi(&frame.main, csa::BusyReading);
        QCOMPARE(mark->text(), QStringLiteral("Aguarde..."));
        QVERIFY(waitCursorIsSet());
        // Painted at once, with no event loop in between: the text fits the room kept for it.
        QVERIFY(mark->width() >= mark->fontMetrics().horizontalAdvance(mark->text()));
        QVERIFY(frame.mark.isShown());

        csa::DeactiveShowAvi();
        QVERIFY(mark->text().isEmpty());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVERIFY(!frame.mark.isShown());
    }

    void nestedCallsSwitchOffOnlyAtTheOutermostOff() {
        Frame frame;
        csa::ActiveShowAvi(&frame.main, csa::BusyReading);
        csa::ActiveShowAvi(&frame.main, csa::BusyWriting);
        // Two on calls and one off leave one call open, so text and cursor must stay; the second
        // off ends it.
        csa::DeactiveShowAvi();
        QCOMPARE(frame.mark.mark()->text(), QStringLiteral("Aguarde..."));
        QVERIFY(waitCursorIsSet());
        csa::DeactiveShowAvi();
        QVERIFY(frame.mark.mark()->text().isEmpty());
        // One override cursor was pushed and popped: none is left over.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void destroyedWhileOnGivesTheCursorBack() {
        {
            // The inner scope destroys the mark while its on call is still open; the cursor has to
            // be back before any off call comes.
            Frame frame;
            csa::ActiveShowAvi(&frame.main, csa::BusyReading);
            QVERIFY(waitCursorIsSet());
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // The off call is still owed: it brings the depth back to the 0 that cleanup expects.
        csa::DeactiveShowAvi();
    }

    void statusBarGoneFirstIsHarmless() {
        auto main = std::make_unique<QMainWindow>();
        BusyMark mark(main->statusBar());
        // Takes the status bar along, so the mark must report null from here on, while the calls
        // below still set the wait cursor without it.
        main.reset();
        QCOMPARE(mark.mark(), nullptr);
        csa::ActiveShowAvi(nullptr, csa::BusyReading);
        QVERIFY(waitCursorIsSet());
        csa::DeactiveShowAvi();
    }
};

QTEST_MAIN(TestBusyMark)
#include "tst_busy_mark.moc"
