#include <QCoreApplication>
#include <QProcess>
#include <QTest>

// A failing check inside a driven dialog closes the dialog and fails the test at once, and a dialog that
// never opens fails the test too: neither may leave the program waiting.
class TestModalDriver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failuresEndTheTest() {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/failing_dialog_test"));
        QVERIFY(probe.waitForFinished(120000));
        const QString output = QString::fromUtf8(probe.readAll());
        QCOMPARE(probe.exitCode(), 2);
        QVERIFY2(output.contains(QStringLiteral("FAIL!  : FailingDialogTest::failsInsideTheDialog()")),
                 qPrintable(output));
        QVERIFY2(output.contains(
                     QStringLiteral("FailingDialogTest::failsWhenNoDialogOpens() no modal window opened")),
                 qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestModalDriver)
#include "tst_modal_driver.moc"
