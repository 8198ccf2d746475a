#include "csa/testsupport/program_run.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using csa::testsupport::builtProgram;
using csa::testsupport::commandLineAnswerFault;
using csa::testsupport::ProgramRun;
using csa::testsupport::runProgram;

namespace {

constexpr int kSeedAndLoadMs = 10 * 60 * 1000; // seeding, a server and four ways of loading, sanitized

const QStringList kPrograms{QStringLiteral("bench_list_load"), QStringLiteral("bench_refresh"),
                            QStringLiteral("bench_client_memory")};

// The cells of the table row that starts with `first` and `second`; empty when there is none.
QStringList tableRow(const QString& out, const QString& first, const QString& second) {
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        QStringList cells = line.split(QLatin1Char('|'));
        for (QString& cell : cells)
            cell = cell.trimmed();
        if (cells.size() > 3 && cells[1] == first && cells[2] == second)
            return cells.mid(1, cells.size() - 2);
    }
    return {};
}

bool isMilliseconds(const QString& cell) {
    static const QRegularExpression figure(QStringLiteral("^[0-9]+\\.[0-9]+( \\(met\\)| \\(missed\\))?$"));
    return figure.match(cell).hasMatch() && cell.toDouble() >= 0;
}

} // namespace

class TestBenchLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --help prints the usage with every option to standard output and ends with 0; a wrong line gives
    // the reason and the usage on standard error and ends with 2, before anything is seeded or started.
    void commandLine_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>(
            "reason"); // on standard error (Qt's own reasons come in the user's language)
        for (const QString& program : kPrograms) {
            const QByteArray name = program.toUtf8();
            QTest::addRow("%s --help", name.constData())
                << program << QStringList{"--help"} << 0 << QString();
            QTest::addRow("%s -h", name.constData()) << program << QStringList{"-h"} << 0 << QString();
            QTest::addRow("%s unknown option", name.constData())
                << program << QStringList{"--bogus"} << 2 << QStringLiteral("'bogus'");
            QTest::addRow("%s stray argument", name.constData())
                << program << QStringList{"10k"} << 2 << QStringLiteral("Unexpected argument: 10k");
        }
        const QString load = kPrograms.first();
        QTest::newRow("port beyond range")
            << load << QStringList{"--port", "70000"} << 2 << QStringLiteral("Not a port: 70000");
        QTest::newRow("port not a number")
            << load << QStringList{"--port", "x"} << 2 << QStringLiteral("Not a port: x");
        QTest::newRow("empty data folder")
            << load << QStringList{"--data-dir", ""} << 2 << QStringLiteral("The data folder is empty");
        QTest::newRow("size") << load << QStringList{"--sizes", "0"} << 2
                              << QStringLiteral("Invalid size \"0\"");
        QTest::newRow("runs") << load << QStringList{"--runs", "0"} << 2
                              << QStringLiteral("Invalid run count \"0\"");
        QTest::newRow("backend") << load << QStringList{"--backends", "oracle"} << 2
                                 << QStringLiteral("\"oracle\"");
        QTest::newRow("option without its value")
            << load << QStringList{"--port"} << 2 << QStringLiteral("'--port'");
    }
    void commandLine() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        const QString fault =
            commandLineAnswerFault(runProgram(builtProgram(program), arguments), exitCode, reason,
                                   {"--sizes", "--backends", "--runs", "--data-dir", "--port", "--help"});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The driver of the real screen opens the main window through its entry routine, confirms the filter
    // and finds the whole seeded list in the screen's grid, on the port it was given; every column of the
    // row holds a figure, none a failure.
    void realScreenLoadsTheSeededList() {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        const ProgramRun run = runProgram(builtProgram(kPrograms.first()),
                                          {"--sizes", "500", "--backends", "sqlite", "--runs", "1",
                                           "--data-dir", data.path(), "--port", QString::number(port)},
                                          QProcessEnvironment::systemEnvironment(), {}, kSeedAndLoadMs);
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        const QStringList row = tableRow(run.out, QStringLiteral("sqlite"), QStringLiteral("500"));
        QVERIFY2(!row.isEmpty(), qPrintable(run.out));
        QVERIFY2(!row.join(QLatin1Char('|')).contains(QLatin1String("failed")), qPrintable(run.out));
        // real screen, first rows, server method, bare, QSqlQuery; the C scan after its interface's name
        for (const int column : {2, 3, 4, 5, 6})
            QVERIFY2(isMilliseconds(row.value(column)), qPrintable(row.value(column)));
        QVERIFY2(isMilliseconds(row.value(7).section(QLatin1Char(' '), -1)), qPrintable(row.value(7)));
        static const QRegularExpression ratio(QStringLiteral("^[0-9]+\\.[0-9]{2} ×$"));
        for (const int column : {8, 9})
            QVERIFY2(ratio.match(row.value(column)).hasMatch(), qPrintable(row.value(column)));
    }

    // A port that another program holds is refused instead of measuring whatever listens there.
    void takenPortIsRefused() {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        const ProgramRun run =
            runProgram(builtProgram(kPrograms.first()),
                       {"--sizes", "500", "--backends", "sqlite", "--runs", "1", "--data-dir", data.path(),
                        "--port", QString::number(holder.serverPort())},
                       QProcessEnvironment::systemEnvironment(), {}, kSeedAndLoadMs);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(QStringLiteral("Port %1 is taken").arg(holder.serverPort())),
                 qPrintable(run.out));
    }
};

QTEST_MAIN(TestBenchLoad)
#include "tst_bench_load.moc"
