/*
 * Checks the reader of the report definition language and the formats that turn values into
 * printed text. Definitions come as text written in the tests or as files of the source tree. Good
 * ones are compared part by part, and broken ones by the line and reason carried by the
 * DefinitionError they raise. The shipped definitions are found through the environment variable
 * CSA_SOURCE_DIR, which must name the source tree when the tests run.
 */
#include "csa/report/report_definition.h"
#include "display_format.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace csa;
using namespace csa::report;

namespace {

const QString kHeader = QStringLiteral("report title=\"Teste\"\n");

} // namespace

class TestReportDefinitions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every shipped definition reads without fault and has a title.
    void shippedDefinitionsRead_data() {
        QTest::addColumn<QString>("path");
        const QDir folder(qEnvironmentVariable("CSA_SOURCE_DIR") + QStringLiteral("/reports/definitions"));
        const QStringList names = folder.entryList({QStringLiteral("*.QR2")}, QDir::Files);
        // A wrong or unset CSA_SOURCE_DIR yields an empty list. Without this check there would be
        // no rows and nothing would be tested.
        QVERIFY(names.size() >= 5);
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << folder.filePath(name);
    }
    void shippedDefinitionsRead() {
        QFETCH(QString, path);
        const Definition definition = loadDefinition(path);
        QVERIFY(!definition.title.isEmpty());
        // The title can also be read on its own by path, and both ways have to agree.
        QCOMPARE(definitionTitle(path), definition.title);
        QVERIFY(definition.band(Band::Kind::PageFooter));
    }

    void definitionIsRead() {
        const Definition d = parseDefinition(
            kHeader +
                QStringLiteral("page size=a4 orientation=landscape margins=10,12,10,12\n"
                               "font family=\"Liberation Serif\" size=10\n"
                               "data source=dtsX\n"
                               "order by=\"NMFUNC, DTSERVPREST\"\n"
                               "group name=g key=\"{CDFUNC}\"\n"
                               "total name=h kind=hours of=TOTDIA reset=g where=\"ID=CO\"\n"
                               "band kind=groupheader group=g height=6\n"
                               "text x=0 y=0 w=50 h=5 value=\"Nome: {NMFUNC:upper} {{x}}\" style=bold,italic "
                               "align=right wrap=yes color=#102030 border=box\n"
                               "line x1=0 y1=5 x2=277 y2=5 width=0.4\n"),
            QStringLiteral("/pasta/KOV01599.QR2"));
        // The code is the file name without folder and extension.
        QCOMPARE(d.code, QStringLiteral("KOV01599"));
        QCOMPARE(d.title, QStringLiteral("Teste"));
        QCOMPARE(d.orientation, QPageLayout::Landscape);
        // A4 in landscape is 297 mm wide, and the first and third margins take 10 mm each from the
        // sides: 297 - 20 = 277.
        QCOMPARE(d.printableWidth(), 277.0);
        QCOMPARE(d.order, (QStringList{QStringLiteral("NMFUNC"), QStringLiteral("DTSERVPREST")}));
        // "reset=g" is resolved to the position of the group, and g is the first one declared.
        QCOMPARE(d.totals.first().reset, 0);
        QCOMPARE(d.totals.first().whereField, QStringLiteral("ID"));
        QCOMPARE(d.totals.first().whereValue, QStringLiteral("CO"));
        const Element& text = d.bands.first().elements.first();
        // The text line names no family, so it takes the one from the font command, while bold and
        // italic come from its own style attribute.
        QCOMPARE(text.font.family, QStringLiteral("Liberation Serif"));
        QVERIFY(text.font.bold && text.font.italic && text.wrap && text.frame);
        QCOMPARE(text.align, Qt::AlignRight);
        // The value splits into "Nome: ", the placeholder and " {x}". Doubled braces stand for
        // literal ones, so "{{x}}" does not open a placeholder.
        QCOMPARE(text.text.pieces.size(), 3);
        QCOMPARE(text.text.pieces.at(1).placeholder.format, QStringLiteral("upper"));
        QCOMPARE(text.text.pieces.at(2).text, QStringLiteral(" {x}"));
        // A line is stored as the rectangle between its two end points. It may reach the limits
        // exactly: x2=277 equals the printable width.
        QCOMPARE(d.bands.first().elements.at(1).rect, QRectF(QPointF(0, 5), QPointF(277, 5)));
    }

    void queryIsTakenLineByLine() {
        // Everything between "query" and the closing word is SQL, so braces and comment marks in
        // it are not read as report syntax. The closing word is accepted in capitals.
        const Definition d =
            parseDefinition(kHeader + QStringLiteral("query\n  SELECT A\n  FROM T -- { not a text }\nEND\n"
                                                     "field name=a type=datetime\n"),
                            QStringLiteral("KOV01598.QR2"));
        // White space is trimmed only at the two ends of the query, so the second line keeps its
        // indent of two spaces.
        QCOMPARE(d.sql, QStringLiteral("SELECT A\n  FROM T -- { not a text }"));
        // Field names are stored in upper case, so "name=a" is found as "A".
        QCOMPARE(d.queryFields.first().name, QStringLiteral("A"));
        QCOMPARE(d.queryFields.first().type, FieldType::DateTime);
    }

    // A definition that cannot be used is reported with its file, the line and the reason.
    void malformedDefinitionIsReported_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << "# nada\n" << 0 << "falta \"report\"";
        QTest::newRow("report not first") << "page size=a4\n" << 1 << "começar por \"report\"";
        QTest::newRow("unterminated quote") << "report title=\"Teste\n" << 1 << "aspas sem fechamento";
        QTest::newRow("word without value") << kHeader + "page a4\n" << 2 << "atributo=valor";
        QTest::newRow("unknown command") << kHeader + "\n\nlabel x=1\n"
                                         << 4 << "comando desconhecido \"label\"";
        QTest::newRow("misspelt attribute")
            << kHeader + "band kind=detail height=5\ntext x=0 y=0 w=10 h=5 value=\"a\" colour=#000000\n"
            << 3 << "atributo desconhecido \"colour\"";
        QTest::newRow("missing attribute") << kHeader + "band kind=detail\n"
                                           << 2 << "falta o atributo \"height\"";
        // Numbers in a definition take a decimal point, so "5,5" is refused although printed
        // values use a comma.
        QTest::newRow("bad number") << kHeader + "band kind=detail height=5,5\n"
                                    << 2 << "número não negativo";
        QTest::newRow("bad choice") << kHeader + "page size=a9\n" << 2 << "\"size\" não aceita \"a9\"";
        QTest::newRow("bad colour") << kHeader + "band kind=detail height=5\nbox x=0 y=0 w=1 h=1 fill=red\n"
                                    << 3 << "cor inválida";
        // The text starts at 2 and is 5 high, so it would end at 7 in a band of height 5.
        QTest::newRow("element outside its band")
            << kHeader + "band kind=detail height=5\ntext x=0 y=2 w=10 h=5 value=\"a\"\n"
            << 3 << "altura da faixa";
        // The right edge is x + w = 200, beyond the printable width of the default page.
        QTest::newRow("element outside the page")
            << kHeader + "band kind=detail height=5\ntext x=100 y=0 w=100 h=5 value=\"a\"\n"
            << 3 << "largura útil";
        QTest::newRow("element outside a band") << kHeader + "text x=0 y=0 w=1 h=1 value=\"a\"\n"
                                                << 2 << "fora de uma faixa";
        QTest::newRow("band repeated") << kHeader + "band kind=detail height=5\nband kind=detail height=5\n"
                                       << 3 << "repetida";
        // The data source is declared so that the missing group is the fault, and not the lack of
        // rows tested further down.
        QTest::newRow("unknown group") << kHeader + "data source=d\nband kind=groupheader group=x height=5\n"
                                       << 3 << "grupo \"x\" não declarado";
        QTest::newRow("unknown total")
            << kHeader + "band kind=summary height=5\ntext x=0 y=0 w=10 h=5 value=\"{total.soma}\"\n"
            << 3 << "total \"soma\" não declarado";
        QTest::newRow("open placeholder")
            << kHeader + "band kind=summary height=5\ntext x=0 y=0 w=10 h=5 value=\"{CAMPO\"\n"
            << 3 << "sem \"}\"";
        // Reported at the line that opens the query, not at the end of the text where the search
        // for "end" gave up.
        QTest::newRow("query without end") << kHeader + "query\nSELECT 1\n" << 2 << "sem \"end\"";
        QTest::newRow("groups without rows") << kHeader + "group name=g key=\"{A}\"\n"
                                             << 2 << "precisam de dados";
        // The image is looked for while parsing, so a missing file is reported at the line of the
        // element.
        QTest::newRow("missing image")
            << kHeader + "band kind=detail height=5\nimage x=0 y=0 w=5 h=5 file=nada.png\n"
            << 3 << "nada.png";
        QTest::newRow("font too small") << kHeader + "font size=2\n" << 2 << "tamanho de fonte";
    }
    void malformedDefinitionIsReported() {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        // The file is never written. parseDefinition() works on the text it is given and uses the
        // path for its messages.
        const QString path = folder.filePath(QStringLiteral("KOV01597.QR2"));
        try {
            parseDefinition(text, path);
            // Reached only if nothing was thrown, so a definition wrongly accepted cannot pass.
            QFAIL("the definition was accepted");
        } catch (const DefinitionError& fault) {
            QCOMPARE(fault.line(), line);
            QVERIFY2(fault.reason().contains(reason), qPrintable(fault.reason()));
            QVERIFY(fault.message().contains(path));
            if (line > 0)
                QVERIFY(fault.message().contains(QStringLiteral("linha %1").arg(line)));
        }
    }

    void unreadableFileIsReported() {
        QVERIFY_THROWS_EXCEPTION(DefinitionError, loadDefinition(QStringLiteral("/nao/existe/KOV01501.QR2")));
        // Where loadDefinition() throws, definitionTitle() answers an unreadable file with an
        // empty string.
        QCOMPARE(definitionTitle(QStringLiteral("/nao/existe/KOV01501.QR2")), QString());
    }

    void valuesShowThroughTheirFormats_data() {
        QTest::addColumn<QVariant>("value");
        // Carried as int, which QTest can store without a metatype declaration, and cast back to
        // FieldType in the test.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        const QDateTime midnight(QDate(2008, 3, 10), QTime(0, 0), Qt::UTC);
        const QDateTime afternoon(QDate(2008, 3, 10), QTime(14, 5), Qt::UTC);
        // With no format given, a time of 00:00 is left out and only the date is shown. Any other
        // time is added, as in the next row.
        QTest::newRow("date at midnight") << QVariant(midnight) << int(FieldType::DateTime) << ""
                                          << "10/03/2008";
        QTest::newRow("date with a time") << QVariant(afternoon) << int(FieldType::DateTime) << ""
                                          << "10/03/2008 14:05";
        QTest::newRow("time pattern") << QVariant(afternoon) << int(FieldType::DateTime) << "HH:mm"
                                      << "14:05";
        // A missing value shows as nothing, even when a pattern is given.
        QTest::newRow("empty date") << QVariant() << int(FieldType::DateTime) << "HH:mm"
                                    << "";
        // Patterns are written with a point for decimals and a comma for groups, but the output
        // swaps them: "#,##0.00" turns 1234.5 into "1.234,50". Without the grouping part, "0.0"
        // gives "1234,5".
        QTest::newRow("number grouped") << QVariant(1234.5) << int(FieldType::Float) << "#,##0.00"
                                        << "1.234,50";
        QTest::newRow("number plain") << QVariant(1234.5) << int(FieldType::Float) << "0.0"
                                      << "1234,5";
        QTest::newRow("number default") << QVariant(2.0) << int(FieldType::Float) << ""
                                        << "2,00";
        QTest::newRow("whole number") << QVariant(qint64(12)) << int(FieldType::Integer) << ""
                                      << "12";
        QTest::newRow("text upper") << QVariant(QStringLiteral("Ana")) << int(FieldType::String) << "upper"
                                    << "ANA";
        // The RTF markup is dropped and only the readable text remains.
        QTest::newRow("rtf text") << QVariant(QByteArray("{\\rtf1\\ansi Bom dia}")) << int(FieldType::Blob)
                                  << "rtf"
                                  << "Bom dia";
    }
    void valuesShowThroughTheirFormats() {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        // The format has to be accepted for its type as well as applied, and that includes the
        // empty format.
        QVERIFY(knownFormat(FieldType(type), format));
        QCOMPARE(displayText(value, FieldType(type), format), shown);
    }

    void formatsOfAnotherTypeAreNotKnown() {
        // Formats are judged together with the type: "upper" is known for strings, as the rows
        // above show, but not for blobs.
        QVERIFY(!knownFormat(FieldType::Float, QStringLiteral("dd/MM/yyyy")));
        QVERIFY(!knownFormat(FieldType::String, QStringLiteral("0.00")));
        QVERIFY(!knownFormat(FieldType::Blob, QStringLiteral("upper")));
    }
};

QTEST_MAIN(TestReportDefinitions)
#include "tst_report_definitions.moc"
