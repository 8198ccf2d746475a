/*
 * Checks how the two benchmark programs answer their command lines by running the built programs
 * themselves. Each table row names a program, its arguments, the exit code to expect and a piece
 * of the reason; Qt Test runs the check once per row. The judgement lies in a shared helper, which
 * returns a fault text that is empty when the answer fits.
 */
#include "csa/testsupport/program_run.h"

#include <QTest>

using csa::testsupport::builtProgram;
using csa::testsupport::commandLineAnswerFault;
using csa::testsupport::runProgram;

// --help prints the usage to standard output and ends with 0; a wrong option or a value that does not
// parse gives the reason and the usage on standard error and ends with 2, before anything is seeded or
// started.
class TestBenchServerCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        const QString load = QStringLiteral("bench_server_load");
        const QString soak = QStringLiteral("bench_soak");
        // These options are checked on both programs, which gives eight rows, such as "bench_soak
        // port"; each row after the loop concerns one program.
        for (const QString& program : {load, soak}) {
            // Holds the UTF-8 bytes while addRow formats them, as constData() points into this
            // array.
            const QByteArray name = program.toUtf8();
            QTest::addRow("%s --help", name.constData())
                << program << QStringList{"--help"} << 0 << QString();
            QTest::addRow("%s unknown option", name.constData())
                << program << QStringList{"--bogus"} << 2 << QStringLiteral("'bogus'");
            QTest::addRow("%s port", name.constData())
                << program << QStringList{"--port", "x"} << 2 << QStringLiteral("Not a port: x");
            QTest::addRow("%s backend", name.constData())
                << program << QStringList{"--backends", "oracle"} << 2 << QStringLiteral("oracle");
        }
        QTest::newRow("mode") << load << QStringList{"--mode", "sideways"} << 2
                              << QStringLiteral("Not a mode: sideways");
        QTest::newRow("seconds") << load << QStringList{"--seconds", "x"} << 2
                                 << QStringLiteral("Not a positive number: x");
        // The first entry, 16, is valid, so the row passes only if the later entries of the list
        // are checked too and the reason names the 0.
        QTest::newRow("clients") << load << QStringList{"--clients", "16,0"} << 2
                                 << QStringLiteral("Not a positive number: 0");
        QTest::newRow("warm-up") << load << QStringList{"--warmup", "-1"} << 2
                                 << QStringLiteral("Not a whole number: -1");
        // The mode is a valid one here, so the refusal has to come from the value of
        // --step-clients.
        QTest::newRow("step clients") << load << QStringList{"--mode", "open", "--step-clients", "many"} << 2
                                      << QStringLiteral("Not a whole number: many");
        QTest::newRow("minutes") << soak << QStringList{"--minutes", "0"} << 2
                                 << QStringLiteral("Not a positive number: 0");
    }
    void commandLine() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        // The four option names go along for every row, whichever program runs.
        const QString fault =
            commandLineAnswerFault(runProgram(builtProgram(program), arguments), exitCode, reason,
                                   {"--backends", "--data-dir", "--port", "--help"});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_MAIN(TestBenchServerCommandLine)
#include "tst_bench_server_command_line.moc"
