// The server under load, against SQLite and PostgreSQL, with a child csa-server on loopback and every
// auditor on its own connection. Closed loop (the saturation view): the audit cycle as fast as the server
// answers, next to the same statements run straight on the database. Open loop: auditors on their own
// schedule of think times, at several numbers of auditors, then at a growing pace until the latency
// bounds break. Prints the tables; `--help` lists the options.
#include "audit_options.h"
#include "bench_command_line.h"
#include "closed_loop.h"
#include "csa/data/errors.h"
#include "open_loop.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

const QString kDefaultDataDir = QStringLiteral("/tmp/csa-srvbench");

// The defaults of each mode: what --clients, --seconds and --warmup mean unless given.
ServerLoadOptions modeDefaults(bool openLoop) {
    ServerLoadOptions defaults;
    defaults.openLoop = openLoop;
    defaults.clients = openLoop ? QList<int>{64, 256, 1024} : QList<int>{16, 64, 256};
    defaults.seconds = openLoop ? 20 : 8;
    defaults.warmupSeconds = openLoop ? 10 : 1;
    // 0 means no pace steps. The closed loop keeps this value, because optionValues reads the step
    // options for the open loop only.
    defaults.stepClients = openLoop ? 256 : 0;
    defaults.maxPace = 64;
    return defaults;
}

// Serves options whose default depends on the mode. They are declared without a default value, and
// the fallback comes from modeDefaults.
QString orDefault(const QCommandLineParser& parser, const QString& name, const QString& fallback) {
    return parser.isSet(name) ? parser.value(name) : fallback;
}

// Declared ahead because readOptions calls it from a lambda before its definition.
ServerLoadOptions optionValues(const QCommandLineParser& parser);

// Works in two stages: the options are declared and the command line is processed, then
// optionValues converts the texts inside commandLineValues. A new option needs a declaration here
// and a conversion there.
ServerLoadOptions readOptions() {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The server under many auditors at once."));
    parser.addOption(
        {QStringLiteral("mode"),
         QStringLiteral("closed: as fast as the server answers, beside the direct reference; open: "
                        "auditors on their own schedule of think times."),
         QStringLiteral("mode"), QStringLiteral("closed")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("CSAs in the seeded database."),
                      QStringLiteral("n"), QStringLiteral("40000")});
    // Has no default value here, as the list differs between the modes; the help text repeats the
    // lists of modeDefaults and has to be changed along with them.
    parser.addOption(
        {QStringLiteral("clients"),
         QStringLiteral("Numbers of simultaneous auditors (closed: 16,64,256; open: 64,256,1024)."),
         QStringLiteral("list")});
    parser.addOption({QStringLiteral("seconds"),
                      QStringLiteral("Measured seconds of each load (closed: 8; open: 20)."),
                      QStringLiteral("s")});
    parser.addOption(
        {QStringLiteral("warmup"),
         QStringLiteral("Seconds of each load before measuring (closed: 1; open: 10, over which the "
                        "auditors' first lists are spread)."),
         QStringLiteral("s")});
    // In the open loop this default and that of max-pace are the ones that count, because
    // optionValues reads both straight from the parser. The matching numbers in modeDefaults have
    // to be kept equal by hand.
    parser.addOption(
        {QStringLiteral("step-clients"),
         QStringLiteral("Open loop: auditors whose pace is doubled until a bound breaks (0: none)."),
         QStringLiteral("n"), QStringLiteral("256")});
    parser.addOption({QStringLiteral("max-pace"), QStringLiteral("Open loop: the highest pace tried."),
                      QStringLiteral("p"), QStringLiteral("64")});
    parser.addOption({QStringLiteral("backends"), QStringLiteral("sqlite, postgresql."),
                      QStringLiteral("list"), QStringLiteral("sqlite,postgresql")});
    // Adds the options that dataDir and serverPort read later, so it must come before the command
    // line is processed.
    csa::bench::addServerOptions(parser, kDefaultDataDir);
    csa::bench::processCommandLine(parser);
    return csa::bench::commandLineValues(parser, [&parser] { return optionValues(parser); });
}

ServerLoadOptions optionValues(const QCommandLineParser& parser) {
    // The mode is checked first, since it decides which defaults the other options fall back to.
    const QString mode = parser.value(QStringLiteral("mode"));
    if (mode != QLatin1String("closed") && mode != QLatin1String("open"))
        throw csa::Error(QStringLiteral("Not a mode: %1 (closed or open)").arg(mode));
    const ServerLoadOptions defaults = modeDefaults(mode == QLatin1String("open"));
    ServerLoadOptions options = defaults;
    // The text is parsed as a list and its first number taken, so "40000,80000" means 40000.
    // first() always has an element, because positiveNumbers throws when it finds none.
    options.size = positiveNumbers(parser.value(QStringLiteral("size"))).first();
    if (parser.isSet(QStringLiteral("clients")))
        options.clients = positiveNumbers(parser.value(QStringLiteral("clients")));
    // A default goes through the same parsing as a given value: the open loop without --seconds
    // parses "20" and gets 20.
    options.seconds =
        positiveNumbers(orDefault(parser, QStringLiteral("seconds"), QString::number(defaults.seconds)))
            .first();
    // Uses wholeNumber because 0 is allowed here, for a load measured without warm-up.
    options.warmupSeconds =
        wholeNumber(orDefault(parser, QStringLiteral("warmup"), QString::number(defaults.warmupSeconds)));
    // In the closed loop these two options are not even parsed, so a wrong value for them raises
    // no error.
    if (options.openLoop) {
        options.stepClients = wholeNumber(parser.value(QStringLiteral("step-clients")));
        options.maxPace = positiveNumbers(parser.value(QStringLiteral("max-pace"))).first();
    }
    options.backends = backendList(parser.value(QStringLiteral("backends")));
    options.dataDir = csa::bench::dataDir(parser);
    options.port = csa::bench::serverPort(parser);
    return options;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // Progress and errors go to stderr, so stdout can be redirected to a file that holds the
    // results alone.
    QTextStream log(stderr);
    try {
        // Inside the try block, so that a std::exception from the option values or from either
        // loop ends in the message below and exit code 1.
        const ServerLoadOptions options = readOptions();
        if (options.openLoop)
            runOpenLoop(options, out, log);
        else
            runClosedLoop(options, out, log);
    } catch (const std::exception& error) {
        log << "bench_server_load: " << error.what() << Qt::endl;
        return 1;
    }
    return 0;
}
