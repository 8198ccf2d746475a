/*
 * Drives the load progress window through wait() and advance(), the calls a load makes at each
 * step, and checks its text, its cancelling and its hold on input. The first advance() brings the
 * window up. A cancel does not close it: isCancelled() turns true and the next wait() or advance()
 * throws csa::Abort into the load. One test body covers three ways to cancel, passed as functions
 * in the data rows.
 */
#include "csa/data/errors.h"
#include "csa/widgets/load_progress_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

using csa::LoadProgressWindow;

namespace {

using Cancel = std::function<void(LoadProgressWindow&)>;

// A window that records the keys that reach it.
class KeyRecorder : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

} // namespace

class TestLoadProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countUsesBrazilianDigitGroups_data() {
        // The rows cast each count to qint64 because QtTest rejects a value whose type differs
        // from the column's, and a plain 0 is an int.
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << QStringLiteral("Carregando… 0 registros");
        QTest::newRow("one") << qint64(1) << QStringLiteral("Carregando… 1 registro");
        QTest::newRow("below a thousand") << qint64(999) << QStringLiteral("Carregando… 999 registros");
        QTest::newRow("a part") << qint64(2000) << QStringLiteral("Carregando… 2.000 registros");
        QTest::newRow("thousands") << qint64(120000) << QStringLiteral("Carregando… 120.000 registros");
        QTest::newRow("a million") << qint64(1000000) << QStringLiteral("Carregando… 1.000.000 registros");
    }
    void countUsesBrazilianDigitGroups() {
        QFETCH(qint64, rows);
        QFETCH(QString, text);
        QCOMPARE(LoadProgressWindow::countText(rows), text);
        LoadProgressWindow window;
        // A count of zero must still write the label, since the "none" row expects "0 registros"
        // there.
        window.advance(rows);
        QCOMPARE(window.countLabel()->text(), text);
    }

    void userCancelStopsTheLoad_data() {
        QTest::addColumn<Cancel>("cancel");
        // The lambdas are wrapped in Cancel because each has a type of its own, while the column
        // holds Cancel.
        QTest::newRow("Cancelar") << Cancel(
            [](LoadProgressWindow& w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); });
        QTest::newRow("Escape") << Cancel([](LoadProgressWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); });
        QTest::newRow("window closed") << Cancel([](LoadProgressWindow& w) { w.close(); });
    }
    // The window shows at the first part, modal; once the user cancels, the next step of the load stops.
    void userCancelStopsTheLoad() {
        QFETCH(Cancel, cancel);
        LoadProgressWindow window;
        window.wait(); // before the first part: nothing to cancel yet
        window.advance(2000);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowModality(), Qt::ApplicationModal);
        window.wait();
        window.advance(4000);
        cancel(window);
        QVERIFY(window.isCancelled());
        QVERIFY(window.isVisible()); // until the load has stopped and drops it
        QVERIFY_THROWS_EXCEPTION(csa::Abort, window.wait());
        // Runs after wait() has already thrown once, so the cancelled state must outlast the first
        // Abort.
        QVERIFY_THROWS_EXCEPTION(csa::Abort, window.advance(6000));
    }

    // A key pressed on another window while the list loads does not reach it.
    void otherWindowsGetNoInput() {
        KeyRecorder screen;
        screen.setFocusPolicy(Qt::StrongFocus);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        {
            LoadProgressWindow window(&screen);
            window.advance(2000);
            // The key goes to the window handle, not the widget: QtTest delivers widget keys
            // directly, which would bypass the modal block under test.
            QTest::keyClick(screen.windowHandle(), Qt::Key_F5);
            window.wait();
            QCOMPARE(screen.keys, QList<int>());
        }
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // With the progress window destroyed, the same key must arrive. This shows that the empty
        // list above came from the block and not from a deaf recorder.
        QTest::keyClick(screen.windowHandle(), Qt::Key_F5);
        QCOMPARE(screen.keys, QList<int>{Qt::Key_F5});
    }
};

QTEST_MAIN(TestLoadProgress)
#include "tst_load_progress.moc"
