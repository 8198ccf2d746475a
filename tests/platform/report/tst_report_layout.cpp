/*
 * Lays out report definitions over small in-memory record sets and checks the resulting pages:
 * order of the texts, positions, page breaks, totals and the PDF written from them. Fixture loads
 * rows into a RecordSet, offers it as "dtsDados" and runs a definition text through
 * parseDefinition() and layoutReport(). The tests read the items of the returned Document
 * directly, and the PDF test reads the written file back with poppler. Several of them share
 * serviceRows() and kGrouped, so a change to either moves the expected texts in more than one
 * place.
 */
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "csa/report/report_definition.h"
#include "csa/testsupport/packet_rows.h"
#include "pdf_text.h"
#include "report_layout.h"

#include <QTemporaryDir>
#include <QTest>

using namespace csa;
using namespace csa::report;

namespace {

// The names have to match those used by the rows and the definitions below. Rows may leave fields
// out, and none of them fills DSSERVPREST.
const FieldDefs kFields{stringField("NMFANTCLIE", 50),    dateTimeField("DTSERVPREST"),
                        stringField("NMFUNC", 40),        stringField("TOTDIA", 10),
                        stringField("IDRESUAUDITCSA", 2), blobField("DSSERVPREST")};

// A day of March 2008, so d has to lie between 1 and 31.
QDateTime day(int d) {
    return wallClock(QDate(2008, 3, d));
}

// Clients by day, as the server orders them, with the day totals already computed.
QList<QVariantMap> serviceRows() {
    // The totals expected below follow from these rows: Alfa has 08:30 + 04:00 = 12:30 on day 10
    // and 08:00 on day 11, together 20:30. Beta adds 20:15, which makes 40:45 overall. Two rows
    // hold "CO", and the last has no value in that field and is not counted. kGrouped asks for no
    // sorting, so the sequence here is the sequence on the page.
    return {
        {{"NMFANTCLIE", "Alfa"},
         {"DTSERVPREST", day(10)},
         {"NMFUNC", "Ana"},
         {"TOTDIA", "08:30"},
         {"IDRESUAUDITCSA", "CO"}},
        {{"NMFANTCLIE", "Alfa"},
         {"DTSERVPREST", day(10)},
         {"NMFUNC", "Bruno"},
         {"TOTDIA", "04:00"},
         {"IDRESUAUDITCSA", "NC"}},
        {{"NMFANTCLIE", "Alfa"},
         {"DTSERVPREST", day(11)},
         {"NMFUNC", "Ana"},
         {"TOTDIA", "08:00"},
         {"IDRESUAUDITCSA", "CO"}},
        {{"NMFANTCLIE", "Beta"}, {"DTSERVPREST", day(10)}, {"NMFUNC", "Carla"}, {"TOTDIA", "20:15"}},
    };
}

// The group declared first, cliente, is the outer one. Groups and totals are named separately, so
// "dia" and "cliente" can each be both. Totals with a reset start again with that group, while co
// and geral have none and run over the whole report. Group dia has a footer but no header band.
const QString kGrouped =
    QStringLiteral("report title=\"Agrupado\"\n"
                   "data source=dtsDados\n"
                   "group name=cliente key=\"{NMFANTCLIE}\"\n"
                   "group name=dia key=\"{DTSERVPREST:dd/MM/yyyy}\"\n"
                   "total name=dia kind=hours of=TOTDIA reset=dia\n"
                   "total name=cliente kind=hours of=TOTDIA reset=cliente\n"
                   "total name=csas kind=count reset=cliente\n"
                   "total name=co kind=count where=\"IDRESUAUDITCSA=CO\"\n"
                   "total name=geral kind=hours of=TOTDIA\n"
                   "band kind=pageheader height=6\n"
                   "text x=0 y=0 w=190 h=6 value=\"{title} - {company}\"\n"
                   "band kind=groupheader group=cliente height=6\n"
                   "text x=0 y=0 w=190 h=6 value=\"Cliente {NMFANTCLIE}\"\n"
                   "band kind=detail height=6\n"
                   "text x=0 y=0 w=40 h=6 value=\"{DTSERVPREST}\"\n"
                   "text x=40 y=0 w=60 h=6 value=\"{NMFUNC}\"\n"
                   "text x=100 y=0 w=30 h=6 value=\"{TOTDIA}\"\n"
                   "band kind=groupfooter group=dia height=6\n"
                   "text x=0 y=0 w=190 h=6 value=\"Dia {DTSERVPREST:dd/MM} {total.dia}\"\n"
                   "band kind=groupfooter group=cliente height=6\n"
                   "text x=0 y=0 w=190 h=6 value=\"Cliente {NMFANTCLIE} {total.cliente} em {total.csas}\"\n"
                   "band kind=summary height=6\n"
                   "text x=0 y=0 w=190 h=6 value=\"Geral {total.geral} conformes {total.co}\"\n"
                   "band kind=pagefooter height=6\n"
                   "text x=0 y=0 w=190 h=6 value=\"Página {page} de {pages}\" align=right\n");

// The texts of the document's pages, in the order they were laid out.
QStringList texts(const Document& document) {
    QStringList all;
    for (const DocumentPage& page : document.pages)
        for (const DocumentItem& item : page.items)
            if (!item.text.isEmpty())
                all << item.text;
    return all;
}

// Holds the record set together with the input that points at it. Because input stores the address
// of set, a copied Fixture would still point into the original, so keep it in place and alive for
// as long as layout() is used.
class Fixture {
public:
    explicit Fixture(const QList<QVariantMap>& rows)
        : set(QStringLiteral("cdsDados"), kFields) {
        set.loadPacket(test::packetOf(kFields, rows));
        // The same set is offered twice: as the rows that drive the detail bands, and by name
        // among the sources that a placeholder may refer to.
        input.rows = &set;
        input.rowsName = QStringLiteral("dtsDados");
        input.sources.insert(QStringLiteral("dtsDados"), &set);
        input.environment.company = QStringLiteral("Empresa");
        // A fixed moment keeps the layout independent of the clock.
        input.environment.moment = wallClock(QDate(2026, 12, 10), QTime(15, 30));
    }

    Document layout(const QString& text) {
        // The path only serves as the name of the definition; no such file is read.
        return layoutReport(parseDefinition(text, QStringLiteral("KOV01590.QR2")), input);
    }

    RecordSet set;
    LayoutInput input;
};

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Headers open their group, footers close it innermost first with the totals of that group.
    void groupsAndTotalsFollowTheRows() {
        Fixture fixture(serviceRows());
        const Document document = fixture.layout(kGrouped);
        QCOMPARE(document.rowCount, 4);
        QCOMPARE(document.pageCount(), 1);
        // A footer shows the group that has just ended, not the row that ended it: "Dia 10/03
        // 12:30" comes out before the first text of day 11. Where day and client end together, the
        // day closes first. Beta also falls on 10/03, but its day total starts from zero and shows
        // 20:15.
        const QStringList expected{
            "Agrupado - Empresa",
            "Cliente Alfa",
            "10/03/2008",
            "Ana",
            "08:30",
            "10/03/2008",
            "Bruno",
            "04:00",
            "Dia 10/03 12:30",
            "11/03/2008",
            "Ana",
            "08:00",
            "Dia 11/03 08:00",
            "Cliente Alfa 20:30 em 3",
            "Cliente Beta",
            "10/03/2008",
            "Carla",
            "20:15",
            "Dia 10/03 20:15",
            "Cliente Beta 20:15 em 1",
            "Geral 40:45 conformes 2",
            "Página 1 de 1",
        };
        QCOMPARE(texts(document), expected);
    }

    // Bands follow each other down the page; a band that does not fit opens a new page under the page
    // header, and the footer of every page counts the pages.
    void pagesBreakAndAreNumbered() {
        QList<QVariantMap> rows;
        // Ten rows a day, as i / 10 runs from 0 to 11, give days 1 to 12 for a single client.
        for (int i = 0; i < 120; ++i)
            rows << QVariantMap{{"NMFANTCLIE", "Alfa"},
                                {"DTSERVPREST", day(1 + i / 10)},
                                {"NMFUNC", QString::number(i)},
                                {"TOTDIA", "01:00"}};
        Fixture fixture(rows);
        const Document document = fixture.layout(kGrouped);
        // The 120 detail bands and 12 day footers, each 6 high, already add up to 792, which two
        // pages cannot hold.
        QVERIFY(document.pageCount() >= 3);
        for (int page = 0; page < document.pageCount(); ++page) {
            const QList<DocumentItem>& items = document.pages.at(page).items;
            QCOMPARE(items.first().text, QStringLiteral("Agrupado - Empresa"));
            // The first page already shows the final number of pages, which is known only once all
            // the rows are laid out.
            QCOMPARE(items.last().text,
                     QStringLiteral("Página %1 de %2").arg(page + 1).arg(document.pageCount()));
            double lastBottom = 0;
            // Tops must not move back up the page, though equal tops are fine because the three
            // texts of a detail band stand side by side. The last item is the page footer: it is
            // left out of the walk and serves as the lower limit for the others. The 0.01 absorbs
            // rounding.
            for (qsizetype i = 0; i + 1 < items.size(); ++i) {
                QVERIFY(items.at(i).rect.top() >= lastBottom - 0.01);
                lastBottom = items.at(i).rect.top();
                QVERIFY(items.at(i).rect.bottom() <= items.last().rect.top() + 0.01);
            }
        }
        // 120 rows of 01:00 add up to 120:00, so hours do not wrap at 24. These rows have no
        // IDRESUAUDITCSA, hence 0.
        QVERIFY(texts(document).contains(QStringLiteral("Geral 120:00 conformes 0")));
    }

    void rowsAreSortedByTheOrderFields() {
        Fixture fixture(serviceRows());
        const Document document =
            fixture.layout(QStringLiteral("report title=\"T\"\ndata source=dtsDados\n"
                                          "order by=NMFUNC,DTSERVPREST\n"
                                          "band kind=detail height=5\n"
                                          "text x=0 y=0 w=90 h=5 value=\"{NMFUNC} {DTSERVPREST:dd}\"\n"));
        // Sorted by name first and date second: Ana's row of day 11 moves ahead of Bruno's row of
        // day 10, which precedes it in the record set.
        QCOMPARE(texts(document), (QStringList{"Ana 10", "Ana 11", "Bruno 10", "Carla 10"}));
    }

    // A wrapped text makes its band as tall as it needs; a single-line text is cut to its width.
    void wrappedTextGrowsItsBand() {
        const QString longText =
            QString(QStringLiteral("Instalação e configuração do sistema. ")).repeated(12);
        Fixture fixture({{{"NMFUNC", longText}}, {{"NMFUNC", "Curto"}}});
        const Document document =
            fixture.layout(QStringLiteral("report title=\"T\"\ndata source=dtsDados\n"
                                          "band kind=detail height=5\n"
                                          "text x=0 y=0 w=80 h=5 value=\"{NMFUNC}\" wrap=yes\n"
                                          "text x=100 y=0 w=30 h=5 value=\"{NMFUNC}\"\n"));
        // Two items for each row, in the order of the definition: 0 and 1 are the long text
        // wrapped and cut, 2 and 3 the short text in the same two columns.
        const QList<DocumentItem>& items = document.pages.first().items;
        QVERIFY(items.at(0).rect.height() > 3 * items.at(2).rect.height());
        // The second row has to start below the grown band, not at the declared height of 5.
        QVERIFY(items.at(2).rect.top() >= items.at(0).rect.bottom() - 0.01);
        // U+2026 is the ellipsis that marks a text cut to its width.
        QVERIFY(items.at(1).text.endsWith(QChar(0x2026)));
        QVERIFY(items.at(1).text.size() < longText.size());
        QCOMPARE(items.at(3).text, QStringLiteral("Curto"));
    }

    void anEmptyListPrintsTitleAndSummary() {
        Fixture fixture({});
        const Document document = fixture.layout(kGrouped);
        QCOMPARE(document.rowCount, 0);
        // Page header, summary and page footer are printed even without rows, while group and
        // detail bands are not. The totals show as 00:00 and 0 instead of staying blank.
        QCOMPARE(texts(document),
                 (QStringList{"Agrupado - Empresa", "Geral 00:00 conformes 0", "Página 1 de 1"}));
    }

    // Names the data lacks are faults of the definition, at the line that names them.
    void namesTheDataLacksAreReported_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("reason");
        QTest::newRow("field") << "text x=0 y=0 w=9 h=5 value=\"{NMCLIENTE}\""
                               << "\"NMCLIENTE\" não existe em dtsDados";
        QTest::newRow("source") << "text x=0 y=0 w=9 h=5 value=\"{dtsOutra.A}\""
                                << "\"dtsOutra\" desconhecida";
        QTest::newRow("parameter") << "text x=0 y=0 w=9 h=5 value=\"{param.P_X}\""
                                   << "\"P_X\" não declarado";
        // The type of NMFUNC comes from the record set, so a number format on this text field can
        // be refused only once the definition meets its data.
        QTest::newRow("format") << "text x=0 y=0 w=9 h=5 value=\"{NMFUNC:0.00}\""
                                << "formato \"0.00\"";
    }
    void namesTheDataLacksAreReported() {
        QFETCH(QString, element);
        QFETCH(QString, reason);
        Fixture fixture(serviceRows());
        try {
            fixture.layout(
                QStringLiteral("report title=\"T\"\ndata source=dtsDados\nband kind=detail height=5\n") +
                element + QLatin1Char('\n'));
            QFAIL("the definition was laid out");
        } catch (const DefinitionError& fault) {
            QCOMPARE(fault.line(), 4);
            QVERIFY2(fault.reason().contains(reason), qPrintable(fault.reason()));
        }
    }

    // What the PDF holds is what a reader sees: the texts and the number of pages.
    void pdfHoldsThePages() {
        Fixture fixture(serviceRows());
        const Document document = fixture.layout(kGrouped);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("agrupado.pdf"));
        // The file must be complete when writePdf() returns, because the poppler tools open it
        // right away as separate processes.
        document.writePdf(path);
        QCOMPARE(test::pdfPages(path), 1);
        const QString text = test::pdfText(path);
        // Each phrase is a single text item in the layout, so it can be searched for whole,
        // whatever spacing pdftotext puts between columns.
        for (const char* expected :
             {"Cliente Alfa 20:30 em 3", "Dia 10/03 12:30", "Geral 40:45 conformes 2", "Página 1 de 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    void unwritablePdfIsAnError() {
        Fixture fixture({});
        const Document document = fixture.layout(kGrouped);
        // The layout itself succeeds. Only the writing fails, as the folder does not exist, and
        // that has to raise an Error instead of passing unnoticed.
        QVERIFY_THROWS_EXCEPTION(Error, document.writePdf(QStringLiteral("/nao/existe/relatorio.pdf")));
    }
};

// Measuring text needs Qt's fonts, which require a GUI application object, so QTEST_GUILESS_MAIN
// would not do here.
QTEST_MAIN(TestReportLayout)
#include "tst_report_layout.moc"
