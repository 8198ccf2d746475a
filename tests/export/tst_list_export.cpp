/*
 * Writes small in-memory lists with exportList into a temporary folder and reads the result back.
 * CSV is compared byte for byte; XLSX is checked cell by cell and through pieces of the sheet's
 * XML. A list carries no rows, only a row count and one function per column that the exporter
 * calls with a row index. A cancelled export returns false and a failed one throws, and the
 * folder's listing then shows what is left on disk.
 */
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/export/list_export.h"
#include "csa/lib/prompts.h"
#include "xlsx_parts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace csa;
using exporttest::serialOf;
using exporttest::SheetCell;
using exporttest::sheetCell;
using exporttest::xlsxPart;

namespace {

// Three CSAs: a text with the separator and quotes, a day, a moment, an amount and an empty cell.
ExportList seededList() {
    // Empty cells come in two forms, a null QString in the second row and invalid QVariants in the
    // third. Both must end as nothing between two separators in the CSV.
    const QList<QVariantList> rows{
        {QStringLiteral("Ana Lima"), wallClock(QDate(2008, 3, 10)), 1234.5, QStringLiteral("Conforme")},
        {QStringLiteral("Cerâmica \"Horizonte\"; filial"), wallClock(QDate(2008, 3, 11), QTime(8, 30)), 0.25,
         QString()},
        {QStringLiteral("Bruno"), QVariant(), QVariant(), QStringLiteral("Não - Conforme")}};
    // The rows are captured by value because the returned list keeps these functions after
    // seededList has ended; a reference would dangle.
    const auto columnOf = [rows](int index) {
        return [rows, index](int row) { return rows.at(row).at(index); };
    };
    // The 2 on "Horas" shows up as two decimals: 1234.5 is expected as 1234,50 in the CSV and with
    // the format #,##0.00 in the XLSX.
    return {{{QStringLiteral("Funcionário"), CellKind::Text, 0, columnOf(0)},
             {QStringLiteral("Data"), CellKind::Date, 0, columnOf(1)},
             {QStringLiteral("Horas"), CellKind::Number, 2, columnOf(2)},
             {QStringLiteral("Auditoria"), CellKind::Text, 0, columnOf(3)}},
            int(rows.size())};
}

// Many rows of one text each.
ExportList longList(int rows) {
    // Each cell is computed from its row index on demand, so a long list costs no memory for its
    // rows.
    return {{{QStringLiteral("Nr"), CellKind::Number, 0, [](int row) { return QVariant(double(row)); }}},
            rows};
}

// Hidden files count too, so a leftover piece under a dotted name also makes a comparison fail.
QStringList filesIn(const QTemporaryDir& folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestListExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a Brazilian spreadsheet opens as it is: BOM, ";", decimal comma, dd/MM/yyyy, quoted texts.
    void csvReadsBack() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("lista.csv"));
        RecordingPrompter prompts;
        QVERIFY(exportList(seededList(), path, ExportFormat::Csv, *prompts.progress({}, 3)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray expected =
            QStringLiteral("\uFEFFFuncionário;Data;Horas;Auditoria\r\n"
                           "Ana Lima;10/03/2008;1234,50;Conforme\r\n"
                           "\"Cerâmica \"\"Horizonte\"\"; filial\";11/03/2008 08:30;0,25;\r\n"
                           "Bruno;;;Não - Conforme\r\n")
                .toUtf8();
        QCOMPARE(file.readAll(), expected);
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("lista.csv")});
    }

    // Typed cells with pt_BR formats, a bold frozen header, the auto-filter over the list, column widths.
    void xlsxReadsBack() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("lista.xlsx"));
        RecordingPrompter prompts;
        QVERIFY(exportList(seededList(), path, ExportFormat::Xlsx, *prompts.progress({}, 3)));
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("lista.xlsx")});
        // An ordinary text cell has neither a number format nor bold, and since SheetCell compares
        // all its members, a stray style fails the test as well.
        const auto text = [](const QString& value) {
            return SheetCell{QStringLiteral("inlineStr"), value, {}, false};
        };
        QCOMPARE(sheetCell(path, QStringLiteral("A1")),
                 (SheetCell{QStringLiteral("inlineStr"), "Funcionário", {}, true}));
        QCOMPARE(sheetCell(path, QStringLiteral("D1")),
                 (SheetCell{QStringLiteral("inlineStr"), "Auditoria", {}, true}));
        QCOMPARE(sheetCell(path, QStringLiteral("A2")), text(QStringLiteral("Ana Lima")));
        // Numbers and dates have no type attribute, hence the empty first member; only the number
        // format makes 39517 read as 10/03/2008.
        QCOMPARE(sheetCell(path, QStringLiteral("B2")),
                 (SheetCell{{}, serialOf(2008, 3, 10), "dd/mm/yyyy", false}));
        QCOMPARE(sheetCell(path, QStringLiteral("C2")),
                 (SheetCell{{}, QStringLiteral("1234.5"), "#,##0.00", false}));
        QCOMPARE(sheetCell(path, QStringLiteral("D2")), text(QStringLiteral("Conforme")));
        QCOMPARE(sheetCell(path, QStringLiteral("A3")),
                 text(QStringLiteral("Cerâmica \"Horizonte\"; filial")));
        const SheetCell moment = sheetCell(path, QStringLiteral("B3"));
        QCOMPARE(moment.numberFormat, QStringLiteral("dd/mm/yyyy hh:mm"));
        // The time is the fraction of a day: 08:30 is 510 of 1440 minutes, about 0.35417, added to
        // serial 39518. QCOMPARE is tolerant on doubles, so the rounding of the written decimals
        // does not matter.
        QCOMPARE(moment.value.toDouble(), serialOf(2008, 3, 11).toDouble() + (8 * 60 + 30) / (24.0 * 60));
        QCOMPARE(sheetCell(path, QStringLiteral("D4")), text(QStringLiteral("Não - Conforme")));
        QCOMPARE(sheetCell(path, QStringLiteral("B4")), SheetCell{}); // empty cells are not written
        const QString sheet = QString::fromUtf8(xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        QVERIFY2(
            sheet.contains(QStringLiteral("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                                          "state=\"frozen\"/>")),
            qPrintable(sheet.left(800)));
        // The range covers the header and the three rows, over columns A to D.
        QVERIFY(sheet.contains(QStringLiteral("<autoFilter ref=\"A1:D4\"/>")));
        // The widest text sets its column's width: column A, with 31 characters, is wider than D.
        static const QRegularExpression col(
            QStringLiteral("<col min=\"(\\d+)\" max=\"\\d+\" width=\"([\\d.]+)\""));
        // The key is the first column a <col> covers, so the count of 4 below holds only when
        // every column has an element of its own.
        QMap<int, double> widths;
        for (const QRegularExpressionMatch& match : col.globalMatch(sheet))
            widths.insert(match.captured(1).toInt(), match.captured(2).toDouble());
        QCOMPARE(widths.size(), 4);
        QVERIFY(widths.value(1) > widths.value(4));
        // A text such as 11/03/2008 08:30 has 16 characters, so 17 leaves one to spare.
        QVERIFY(widths.value(2) >= 17); // a date with its time fits
    }

    // A cancelled export leaves no file, neither a new one nor a piece, and an existing file as it was.
    void cancelledExportLeavesNoFile_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<bool>("existing");
        QTest::newRow("csv") << ExportFormat::Csv << false;
        QTest::newRow("xlsx") << ExportFormat::Xlsx << false;
        QTest::newRow("csv over a file") << ExportFormat::Csv << true;
        QTest::newRow("xlsx over a file") << ExportFormat::Xlsx << true;
    }
    void cancelledExportLeavesNoFile() {
        QFETCH(ExportFormat, format);
        QFETCH(bool, existing);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("lista"));
        // The QFile is local to this block: its destructor flushes and closes the old content
        // before the export starts.
        if (existing) {
            QFile before(path);
            QVERIFY(before.open(QIODevice::WriteOnly));
            before.write("anterior");
        }
        RecordingPrompter prompts;
        // The list is five progress steps long and the cancel comes at the second, so rows have
        // been handled by then and more are still to come.
        prompts.cancelProgressAt(2 * kExportProgressRows);
        QVERIFY(!exportList(longList(5 * kExportProgressRows), path, format, *prompts.progress({}, 5000)));
        // The export stops at the very report that is cancelled; a later step would raise this
        // value.
        QCOMPARE(prompts.progressReached(), 2 * kExportProgressRows);
        QCOMPARE(filesIn(folder), existing ? QStringList{QStringLiteral("lista")} : QStringList{});
        if (existing) {
            QFile after(path);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), QByteArray("anterior"));
        }
    }

    // A folder that cannot be written is reported, and nothing is left.
    void unwritableFolder_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::newRow("csv") << ExportFormat::Csv;
        QTest::newRow("xlsx") << ExportFormat::Xlsx;
    }
    void unwritableFolder() {
        QFETCH(ExportFormat, format);
        QTemporaryDir folder;
        RecordingPrompter prompts;
        // The subfolder "falta" is never created, so the target cannot be opened although the
        // temporary folder itself is writable.
        const QString path = folder.filePath(QStringLiteral("falta/lista"));
        QVERIFY_THROWS_EXCEPTION(Error, exportList(seededList(), path, format, *prompts.progress({}, 3)));
        QCOMPARE(filesIn(folder), QStringList{});
    }
};

// No widget is involved, so the tests run on a plain QCoreApplication and need no display.
QTEST_GUILESS_MAIN(TestListExport)
#include "tst_list_export.moc"
