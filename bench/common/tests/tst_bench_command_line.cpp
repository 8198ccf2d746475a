/*
 * Checks the command-line handling the benchmarks share, from tables of arguments and expected
 * results. Both tests go through parse(), which declares the options on a fresh parser and hands
 * back the parsed outcome. The first table covers that outcome and the reason given for a refusal;
 * the second reads the port and the data folder back from a parser that has already accepted its
 * arguments.
 */
#include "bench_command_line.h"
#include "csa/data/errors.h"

#include <QCommandLineParser>
#include <QTest>

using csa::bench::ParsedCommandLine;
using Outcome = ParsedCommandLine::Outcome;

// Makes the enum known to Qt's meta-type system, through which the outcome column stores it and
// QFETCH reads it back.
Q_DECLARE_METATYPE(Outcome)

namespace {

// A program with one option of its own, the server options and `positionals` positional arguments.
ParsedCommandLine parse(QCommandLineParser& parser, const QStringList& arguments, qsizetype positionals = 0) {
    // The option takes a value, so "--seconds" as the last argument is an error and does not fall
    // back to the default 8.
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Measured seconds."), QStringLiteral("s"),
                      QStringLiteral("8")});
    csa::bench::addServerOptions(parser, QStringLiteral("/tmp/default-data"));
    for (qsizetype i = 0; i < positionals; ++i)
        parser.addPositionalArgument(QStringLiteral("count"), QStringLiteral("How many."));
    // The first entry is taken as the program name, not as a positional; without it the first real
    // argument would be swallowed.
    return csa::bench::parseCommandLine(parser, QStringList{QStringLiteral("bench")} + arguments,
                                        positionals);
}

} // namespace

class TestBenchCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("positionals");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("reasonNames"); // a word the reason must carry

        QTest::newRow("nothing") << QStringList{} << 0 << Outcome::Run << QString();
        QTest::newRow("known options")
            << QStringList{"--seconds", "3", "--port", "7451"} << 0 << Outcome::Run << QString();
        QTest::newRow("--help") << QStringList{"--help"} << 0 << Outcome::Help << QString();
        QTest::newRow("-h among others")
            << QStringList{"--seconds", "3", "-h"} << 0 << Outcome::Help << QString();
        QTest::newRow("unknown option") << QStringList{"--clients-per-host", "4"} << 0 << Outcome::Invalid
                                        << QStringLiteral("clients-per-host");
        QTest::newRow("option without its value")
            << QStringList{"--seconds"} << 0 << Outcome::Invalid << QStringLiteral("seconds");
        QTest::newRow("positional nobody declared")
            << QStringList{"5000"} << 0 << Outcome::Invalid << QStringLiteral("5000");
        QTest::newRow("declared positional") << QStringList{"5000"} << 1 << Outcome::Run << QString();
        // One positional is allowed, so 5000 is accepted and the reason must name 16, the first
        // one beyond the limit.
        QTest::newRow("one positional too many")
            << QStringList{"5000", "16"} << 1 << Outcome::Invalid << QStringLiteral("16");
    }

    void outcomes() {
        QFETCH(QStringList, arguments);
        QFETCH(int, positionals);
        QFETCH(Outcome, outcome);
        QFETCH(QString, reasonNames);
        QCommandLineParser parser;
        const ParsedCommandLine parsed = parse(parser, arguments, positionals);
        QCOMPARE(parsed.outcome, outcome);
        // Every string contains the empty one, so the Run and Help rows pass here whatever the
        // reason holds.
        QVERIFY2(parsed.reason.contains(reasonNames), qPrintable(parsed.reason));
    }

    void serverOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("port"); // -1: refused
        QTest::addColumn<QString>("dataDir");

        QTest::newRow("defaults: a free port") << QStringList{} << 0 << QStringLiteral("/tmp/default-data");
        QTest::newRow("chosen") << QStringList{"--port", "7451", "--data-dir", "/srv/bench"} << 7451
                                << QStringLiteral("/srv/bench");
        QTest::newRow("highest port")
            << QStringList{"--port", "65535"} << 65535 << QStringLiteral("/tmp/default-data");
        // 65535 is the largest value of 16 bits; 65536 cut down to that width would become 0,
        // which is the default port, so it has to be refused before narrowing.
        QTest::newRow("beyond the ports") << QStringList{"--port", "65536"} << -1 << QString();
        QTest::newRow("negative") << QStringList{"--port", "-1"} << -1 << QString();
        QTest::newRow("not a number") << QStringList{"--port", "http"} << -1 << QString();
    }

    void serverOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(int, port);
        QFETCH(QString, dataDir);
        QCommandLineParser parser;
        // Rows with a bad port must parse as well: the parser only sees that a value is there, and
        // the number is judged later, in serverPort.
        QCOMPARE(parse(parser, arguments).outcome, Outcome::Run);
        // Refused rows end here, so their empty dataDir column is not compared.
        if (port < 0) {
            QVERIFY_THROWS_EXCEPTION(csa::Error, csa::bench::serverPort(parser));
            return;
        }
        QCOMPARE(int(csa::bench::serverPort(parser)), port);
        QCOMPARE(csa::bench::dataDir(parser), dataDir);
    }
};

QTEST_GUILESS_MAIN(TestBenchCommandLine)
#include "tst_bench_command_line.moc"
