/*
 * Declares the options of the table benchmarks and turns the parsed text into checked
 * BenchOptions. The defaults travel as text: they are written into the parser when the options are
 * added and read back like user input, so both pass the same checks. Options must therefore be
 * added before the command line is parsed, and read only after that.
 */
#include "bench_options.h"

#include "bench_command_line.h"
#include "csa/data/errors.h"

#include <QCommandLineParser>

namespace csa::bench {

namespace {

constexpr int kMaxSize = 10'000'000;

// Reads a count with an optional suffix in either case: "100k" gives 100000, "2M" gives 2000000.
// Fractions such as "1.5m" are refused, because what remains must be a whole number.
int parsedSize(const QString& text) {
    QString digits = text.trimmed().toLower();
    int factor = 1;
    if (digits.endsWith(QLatin1Char('k')))
        factor = 1000;
    else if (digits.endsWith(QLatin1Char('m')))
        factor = 1'000'000;
    if (factor != 1)
        digits.chop(1);
    bool ok = false;
    // Multiplied in 64 bits, so "3000000k" becomes 3,000,000,000 and is refused by the limit
    // instead of wrapping round in an int.
    const qint64 size = digits.toLongLong(&ok) * factor;
    if (!ok || size <= 0 || size > kMaxSize)
        throw Error(QStringLiteral("Invalid size \"%1\".").arg(text));
    return int(size);
}

QStringList joinedNames(const QList<serverdb::Backend>& backends) {
    QStringList names;
    for (const serverdb::Backend backend : backends)
        names.append(serverdb::backendName(backend));
    return names;
}

QStringList sizeTexts(const QList<int>& sizes) {
    QStringList texts;
    for (const int size : sizes)
        texts.append(sizeText(size));
    return texts;
}

} // namespace

// Uses the largest suffix that divides evenly, so that parsedSize gets the same number back:
// 2000000 gives "2M", 1500000 gives "1500k" and 1234 stays "1234".
QString sizeText(int size) {
    if (size % 1'000'000 == 0)
        return QString::number(size / 1'000'000) + QLatin1Char('M');
    if (size % 1000 == 0)
        return QString::number(size / 1000) + QLatin1Char('k');
    return QString::number(size);
}

void addBenchOptions(QCommandLineParser& parser, const BenchOptions& defaults) {
    parser.addOption({QStringLiteral("sizes"), QStringLiteral("CSAs per database, comma-separated."),
                      QStringLiteral("list"), sizeTexts(defaults.sizes).join(QLatin1Char(','))});
    parser.addOption({QStringLiteral("backends"), QStringLiteral("sqlite and/or postgresql."),
                      QStringLiteral("list"), joinedNames(defaults.backends).join(QLatin1Char(','))});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Measured runs after one warm-up."),
                      QStringLiteral("n"), QString::number(defaults.runs)});
    addServerOptions(parser, defaults.dataDir);
}

BenchOptions benchOptions(const QCommandLineParser& parser, const BenchOptions& defaults) {
    BenchOptions options = defaults;
    // The parser returns the default text when the option is absent, so keeping the default
    // entries would measure them twice.
    options.sizes.clear();
    // Empty parts are skipped: "10k,,100k" gives two sizes, while "," gives none and is caught at
    // the end.
    for (const QString& size :
         parser.value(QStringLiteral("sizes")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        options.sizes.append(parsedSize(size));
    options.backends.clear();
    for (const QString& name :
         parser.value(QStringLiteral("backends")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        options.backends.append(serverdb::backendFromName(name));
    bool ok = false;
    options.runs = parser.value(QStringLiteral("runs")).toInt(&ok);
    // Runs exclude the warm-up, so 0 would leave no samples to take a median of.
    if (!ok || options.runs < 1)
        throw Error(QStringLiteral("Invalid run count \"%1\".").arg(parser.value(QStringLiteral("runs"))));
    options.dataDir = dataDir(parser);
    options.port = serverPort(parser);
    if (options.dataDir.isEmpty())
        throw Error(QStringLiteral("The data folder is empty."));
    if (options.sizes.isEmpty() || options.backends.isEmpty())
        throw Error(QStringLiteral("Nothing to measure: give at least one size and one backend."));
    return options;
}

} // namespace csa::bench
