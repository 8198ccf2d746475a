// Exports a list of CSAs (100,000 by default, or the count given) with the service grid's columns to CSV
// and to XLSX in a temporary folder, and prints for each the time taken, the file size and the growth of
// the process's peak resident memory, against the memory the list itself took to load.
#include "bench_command_line.h"
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "csa/export/list_export.h"
#include "csa/lib/prompts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace csa;

namespace {

// On Linux ru_maxrss is in KiB. It is a high-water mark that does not fall when memory is freed,
// so the difference of two calls shows only growth beyond the earlier peak.
long peakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Builds each row from its index alone, so every run exports the same data. The moduli make values
// repeat as in a real list: row 1234 gets employee 34, proposal "0000000234 - 01" and, as 1234 is
// not a multiple of 5, a null NRSEQUCHT. Dates run through 365 days from 1 January 2026 and then
// start again.
DataPacket listOf(int count) {
    const FieldDefs& fields = layouts::cdsServPres();
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Starts with one invalid QVariant per field of the layout; fields not set below stay that
        // way.
        QVariantList row(fields.size());
        // Finds the field by name, so the rows do not depend on the order of the layout. A name
        // the layout lacks changes nothing and raises no error.
        const auto set = [&](const char* name, const QVariant& value) {
            for (int f = 0; f < fields.size(); ++f)
                if (fields[f].name == QLatin1String(name))
                    row[f] = value;
        };
        set("IDSITSERVPREST", i % 3 == 0 ? QStringLiteral("P") : QStringLiteral("C"));
        set("IDRESUAUDITCSA", i % 2 == 0 ? QStringLiteral("CO") : QStringLiteral("NC"));
        set("DTAUDITORIA", QStringLiteral("11/03/2026 09:30 por AUDITOR"));
        set("DTSERVPREST", wallClock(QDate(2026, 1, 1).addDays(i % 365)));
        set("NMFUNC", QStringLiteral("Funcionário %1").arg(i % 400));
        set("NMFANTCLIE", QStringLiteral("Cliente Comércio e Serviços %1").arg(i % 200));
        set("DSREFERENCIA", QStringLiteral("Implantação do módulo %1").arg(i % 50));
        set("PROPOSTA", QStringLiteral("%1 - 01").arg(i % 1000, 10, 10, QLatin1Char('0')));
        set("DSREFEPROPOSKOV", QStringLiteral("Proposta de serviços de consultoria"));
        set("NMTIPOSERV", QStringLiteral("Consultoria"));
        set("NMPROJETO", QStringLiteral("Portal do Cliente"));
        set("NRSEQUCHT",
            i % 5 == 0 ? QStringLiteral("%1").arg(i % 99999, 5, 10, QLatin1Char('0')) : QString());
        set("DTINCLUSAO", QStringLiteral("10/03/2026 08:00 por GESTOR"));
        rows << row;
    }
    return DataPacket::fromRows(fields, rows);
}

// The names must match fields filled in listOf for the export to have data in every column; their
// order here is the order of the list of columns handed to gridExport.
QList<GridColumn> gridColumns() {
    QList<GridColumn> columns;
    for (const char* name : {"IDSITSERVPREST", "IDRESUAUDITCSA", "DTAUDITORIA", "DTSERVPREST", "NMFUNC",
                             "NMFANTCLIE", "DSREFERENCIA", "PROPOSTA", "DSREFEPROPOSKOV", "NMTIPOSERV",
                             "NMPROJETO", "NRSEQUCHT", "DTINCLUSAO"})
        columns << GridColumn{QString::fromLatin1(name), {}, 0, {}};
    return columns;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Exports a list of CSAs to CSV and to XLSX."));
    parser.addPositionalArgument(QStringLiteral("count"), QStringLiteral("CSAs of the list (100000)."),
                                 QStringLiteral("[count]"));
    csa::bench::processCommandLine(parser, 1);
    // Starts true because toInt writes it only when a count was given; the default then passes the
    // check below.
    bool counted = true;
    const int count = parser.positionalArguments().isEmpty()
                          ? 100000
                          : parser.positionalArguments().first().toInt(&counted);
    if (!counted || count <= 0) {
        // Reading the first positional is sound here, since the default of 100000 cannot fail the
        // check.
        std::fprintf(stderr, "bench_list_export: not a count of CSAs: %s\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }
    // Taken before any row exists, so that the list's figure covers the temporary rows and the
    // packet as well as the loaded record set.
    const long before = peakKib();
    RecordSet list(QStringLiteral("cdsServPres"), layouts::cdsServPres());
    list.loadPacket(listOf(count));
    const long listKib = peakKib() - before;
    std::printf("%d CSAs: the list took %ld KiB of peak memory to build and load\n", count, listKib);
    // Removes itself and both exported files when main returns.
    QTemporaryDir folder;
    for (const auto& [format, name] :
         {std::pair{ExportFormat::Csv, "lista.csv"}, std::pair{ExportFormat::Xlsx, "lista.xlsx"}}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        RecordingPrompter prompts;
        // Taken anew for each format, but the peak carries over: XLSX runs second, so its growth
        // is only what exceeds the peak reached up to the end of the CSV export.
        const long start = peakKib();
        QElapsedTimer timer;
        timer.start();
        // Inside the timed span: the time printed covers preparing the export list as well as
        // writing the file.
        const ExportList exported = gridExport(list, gridColumns());
        exportList(exported, path, format, *prompts.progress({}, count));
        std::printf("%-10s %8.2f s  %9lld bytes  peak memory +%ld KiB\n", name, timer.elapsed() / 1000.0,
                    static_cast<long long>(QFileInfo(path).size()), peakKib() - start);
    }
    return 0;
}
