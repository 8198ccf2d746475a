// Renders the shipped billing order (KOV01501.QR2) of N CSAs to a PDF file, the way the report dialog
// does once its data is in: the day totals of the rows, then the layout and the PDF. The rows are made
// here, with the shapes of real ones: clients and employees with their names, two shifts (some days with
// one), descriptions of one to four lines as RTF.
//
//   bench_report_billing [--csas N] [--out FILE] [--definitions FOLDER]
//
// Prints the time of each step and the peak resident memory of the process.

#include "bench_command_line.h"
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/packet.h"
#include "csa/data/recordset.h"
#include "csa/report/treportdesignerdialog.h"
#include "csa/reports/tfrmrelcontservass.h"
#include "csa/rtf/rtf.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextDocument>
#include <cstdio>
#include <sys/resource.h>

using namespace csa;

namespace {

const QStringList kTasks{QStringLiteral("Reunião com a diretoria para validação do cronograma."),
                         QStringLiteral("Parametrização das alíquotas de ICMS."),
                         QStringLiteral("Conferência das notas fiscais de entrada."),
                         QStringLiteral("Atualização da versão do sistema e verificação pós-instalação."),
                         QStringLiteral("Treinamento dos usuários do setor de compras.")};

// Joins one opening line and 1 + n % 4 tasks, so n = 3 gives five lines. The tasks start at index
// n % 5 and wrap round the list: n = 3 takes tasks 3, 4, 0 and 1. The text depends on n alone, so
// runs of the same size render the same descriptions.
QByteArray description(int n) {
    QStringList lines{QStringLiteral("Atendimento no cliente %1.").arg(n % 400)};
    for (int i = 0; i < 1 + n % 4; ++i)
        lines << kTasks.at((n + i) % kTasks.size());
    QTextDocument document;
    // Each newline becomes a paragraph of its own in the document, so the RTF written from it has
    // one paragraph per line.
    document.setPlainText(lines.join(QLatin1Char('\n')));
    return rtf::write(document);
}

// Builds the rows in memory, in the field order of the cdsOrdFatu layout. A field that is not
// assigned below stays an invalid QVariant.
DataPacket billingRows(int count) {
    const FieldDefs& fields = layouts::cdsOrdFatu();
    // Finds a column by name. An unknown name gives -1, which is no index of a row, so each name
    // used below has to exist in the layout.
    const auto at = [&fields](const char* name) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields.at(i).name == QLatin1String(name))
                return int(i);
        return -1;
    };
    QList<QVariantList> rows;
    rows.reserve(count);
    // About 25 rows per client, and at least one client when count is below 25.
    const int clients = qMax(1, count / 25);
    for (int n = 0; n < count; ++n) {
        QVariantList row(fields.size());
        // Keeps the rows of a client next to each other: with 100 rows and 4 clients, rows 0 to 24
        // get client 0 and row 25 gets client 1. A count of 0 never reaches this division.
        const int client = n * clients / count;
        // Spreads each run of 25 rows over 14 days in rising order. Rows 0 and 1 fall on 1
        // January, row 2 on the 2nd (28 / 25 = 1) and row 24 on the 14th (336 / 25 = 13), so a day
        // holds one or two rows.
        const QDate day = QDate(2026, 1, 1).addDays((n % 25) * 14 / 25);
        row[at("NMFANTCLIE")] =
            QStringLiteral("Cliente %1 Comércio e Serviços").arg(client, 4, 10, QLatin1Char('0'));
        row[at("NMINTCLIENTE")] = QStringLiteral("Representante %1").arg(client);
        row[at("DTSERVPREST")] = wallClock(day);
        row[at("CDSERVCONT")] = QStringLiteral("SC%1").arg(n % 900);
        row[at("DSREFERENCIA")] = QStringLiteral("Projeto de implantação %1").arg(client % 50);
        row[at("NMFUNC")] = QStringLiteral("Funcionário %1 da Silva").arg(n % 60);
        row[at("NMTIPOSERV")] = QStringLiteral("Implantação de sistema");
        row[at("DSSERVPREST")] = description(n);
        // The hours exist twice in the layout, under names ending in FAT and in TUR. Both sets get
        // the same values here.
        for (const char* kind : {"FAT", "TUR"}) {
            // Returns an owning QByteArray, so the pointer from constData() stays valid until the
            // end of the statement that uses it.
            const auto name = [kind](const char* field) { return QByteArray(QByteArray(field) + kind); };
            row[at(name("DTHRENTR1").constData())] = wallClock(day, QTime(8, 0));
            // The first shift ends at 12:00, 12:15, 12:30 or 12:45, which varies the totals: n = 3
            // gives 12:45.
            row[at(name("DTHRSAID1").constData())] = wallClock(day, QTime(12, (n % 4) * 15));
            // Every seventh row, beginning with row 0, has no second shift and leaves those fields
            // unset.
            if (n % 7 != 0) {
                row[at(name("DTHRENTR2").constData())] = wallClock(day, QTime(13, 30));
                row[at(name("DTHRSAID2").constData())] = wallClock(day, QTime(17, 30));
            }
        }
        rows << row;
    }
    return DataPacket::fromRows(fields, rows);
}

// Linux gives ru_maxrss in kilobytes, hence the division. The figure is a high-water mark: it
// doesn't fall when memory is freed, so two calls show growth of the peak and not current use.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("csas"), QStringLiteral("CSAs of the report."), QStringLiteral("N"),
                        QStringLiteral("10000")},
                       {QStringLiteral("out"), QStringLiteral("PDF file."), QStringLiteral("file"),
                        QStringLiteral("bench-billing.pdf")},
                       {QStringLiteral("definitions"), QStringLiteral("Folder of the definitions."),
                        QStringLiteral("folder")}});
    csa::bench::processCommandLine(parser);
    const int count = parser.value(QStringLiteral("csas")).toInt();

    RecordSet billing(QStringLiteral("cdsOrdFatu"), layouts::cdsOrdFatu());
    billing.loadPacket(billingRows(count));
    TReportDesignerDialog engine;
    if (parser.isSet(QStringLiteral("definitions")))
        engine.setFolder(parser.value(QStringLiteral("definitions")));
    // The engine receives the address of the record set, so billing has to stay alive while the
    // report is prepared.
    engine.addDataSource(QStringLiteral("dtsOrdFatu"), &billing);
    // The period is registered with its fields but no rows are loaded into it.
    RecordSet period(QStringLiteral("cdsPeriodo"), layouts::cdsPeriodo());
    engine.addDataSource(QStringLiteral("dtsPeriodo"), &period);
    engine.environment.company = QStringLiteral("Empresa de Medição");
    engine.environment.screen = QStringLiteral("KOV01502");
    // Taken once the rows are loaded and before the timed steps. It becomes the figure in
    // brackets, and also counts what the application itself has used up to here.
    const double before = peakMegabytes();

    QElapsedTimer clock;
    clock.start();
    TfrmRelContServAss::CalculaTotaisDia(billing, QStringLiteral("TOTDIA"), QStringLiteral("TOTDIATUR"));
    // restart() returns the elapsed time and sets the clock to zero, so each step is timed alone
    // and the total is the sum of the three.
    const qint64 totalsMs = clock.restart();
    const report::Document document = engine.prepare(QStringLiteral("KOV01501.QR2"));
    const qint64 layoutMs = clock.restart();
    document.writePdf(parser.value(QStringLiteral("out")));
    const qint64 pdfMs = clock.elapsed();

    // The output is a Markdown table. The PDF size is read back from the written file in units of
    // 1,000,000 bytes, while the memory figures use 1024-based megabytes.
    std::printf("| CSAs | pages | day totals | layout | PDF | total | PDF size | peak memory (data alone) |\n"
                "|---:|---:|---:|---:|---:|---:|---:|---:|\n"
                "| %d | %d | %lld ms | %lld ms | %lld ms | %lld ms | %.1f MB | %.0f MB (%.0f MB) |\n",
                count, document.pageCount(), totalsMs, layoutMs, pdfMs, totalsMs + layoutMs + pdfMs,
                double(QFileInfo(parser.value(QStringLiteral("out"))).size()) / 1e6, peakMegabytes(), before);
    return 0;
}
