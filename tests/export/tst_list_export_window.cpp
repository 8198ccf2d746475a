/*
 * Triggers the export entry of the main window as a user would and follows it to the end: the file
 * dialog, the progress, the written file, the SetImpressaoRel call on the scripted server and the
 * closing message. AuditWindow supplies the window, its seeded list and the recorders for prompts
 * and server calls. An exporting test scripts its server answer and file name before it triggers
 * the entry, because the export runs to its end inside that call. The last test looks only at when
 * the entry is enabled.
 */
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "tst_audit_fixture.h"
#include "xlsx_parts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace csa;
using audit::AuditWindow;
using audit::Csa;

namespace {

// Three CSAs of the list: pending and conforming, confirmed and not conforming, closed with a CHT.
QList<Csa> seededList() {
    // Only fields that matter here are set; the service date of 10/03/2008 in the expected lines
    // comes from the fixture. Bruno and Carla share situation "C", and it is Carla's NRSEQUCHT
    // that turns "CSA Confirmada" into "CSA com CHT Gerada".
    return {Csa{{"NMFUNC", "Ana Lima"},
                {"NMFANTCLIE", "Cerâmica Horizonte"},
                {"IDRESUAUDITCSA", "CO"},
                {"DTAUDITORIA", "11/03/2008 09:30 por AUDITOR"},
                {"PROPOSTA", "0000000100 - 01"}},
            Csa{{"NMFUNC", "Bruno Costa"},
                {"NRSERVPREST", "00002"},
                {"IDSITSERVPREST", "C"},
                {"IDRESUAUDITCSA", "NC"},
                {"DSOBSAUDITCSA", "Sem assinatura."}},
            Csa{{"NMFUNC", "Carla Dias"},
                {"NRSERVPREST", "00003"},
                {"IDSITSERVPREST", "C"},
                {"NRSEQUCHT", "00012"},
                {"IDRESUAUDITCSA", "NR"}}};
}

// Thirteen titles, so a full line has twelve separators and the last column in the XLSX is M.
const QString kHeader =
    QStringLiteral("Situação;Auditoria;Realização da Auditoria;Data;Funcionário;Empresa;"
                   "Referência;Proposta;Referência da Proposta;Serviço;Projeto;Nr. CHT;Inclusão");

} // namespace

class TestListExportWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after every test, when the test's local fixture is already destroyed, so a
    // window that outlives its fixture is caught.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // The grid's columns in its order and titles, verdicts and situations as their texts; recorded in the
    // print log.
    void csvOfTheList() {
        AuditWindow fixture(audit::kClerk, seededList());
        fixture.server.setDefault(QStringLiteral("SetImpressaoRel"), test::ScriptedAnswer::null());
        QTemporaryDir folder;
        // The name has no extension: the window has to append .csv from the chosen file type, and
        // the file is opened below under that longer name.
        const QString path = folder.filePath(QStringLiteral("mes"));
        fixture.prompts.scriptFileName(path, QStringLiteral("CSV separado por ponto e vírgula (*.csv)"));
        QVERIFY(fixture.window().mnuExportar->isEnabled());
        fixture.window().mnuExportar->trigger();
        QFile file(path + QStringLiteral(".csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        // The header and three rows each end in CRLF, so the split gives four lines and an empty
        // fifth piece.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], kHeader);
        // The audit entry "11/03/2008 09:30 por AUDITOR" is passed through as text, while the
        // service date is formatted as a day.
        QCOMPARE(lines[1],
                 QStringLiteral("CSA Pendente;Conforme;11/03/2008 09:30 por AUDITOR;10/03/2008;Ana Lima;"
                                "Cerâmica Horizonte;;0000000100 - 01;;;;;"));
        // Bruno's remark and his number 00002 are set in the list but belong to no exported
        // column, so they must not appear.
        QCOMPARE(lines[2], QStringLiteral("CSA Confirmada;Não - Conforme;;10/03/2008;Bruno Costa;;;;;;;;"));
        // The verdict "NR" has no text of its own and leaves its column empty.
        QCOMPARE(lines[3], QStringLiteral("CSA com CHT Gerada;;;10/03/2008;Carla Dias;;;;;;;00012;"));
        QCOMPARE(lines[4], QString());

        const QList<test::RecordedCall> logged = fixture.server.callsTo(QStringLiteral("SetImpressaoRel"));
        QCOMPARE(logged.size(), 1);
        // The second argument tells the format, "C" here and "X" for an XLSX.
        QCOMPARE(logged[0].args.mid(0, 2), (QVariantList{"KOV01500", "C"}));
        QCOMPARE(logged[0].args.mid(2, 6),
                 (QVariantList{QString(), "T", QString(), "T", audit::serviceDate(), audit::serviceDate()}));
        // The argument at index 10 is the number of exported rows. value() gives an invalid
        // QVariant for a shorter list, which reads as 0 and fails the comparison.
        QCOMPARE(logged[0].args.value(10).toInt(), 3);
        QCOMPARE(fixture.prompts.texts(PromptKind::Progress),
                 QStringList{QStringLiteral("Exportando 3 CSAs...")});
        // The message names the file as it was written, with the appended extension and the
        // platform's own separators.
        QCOMPARE(
            fixture.prompts.texts(PromptKind::Information),
            QStringList{
                QStringLiteral("Lista exportada: 3 CSAs em %1.csv.").arg(QDir::toNativeSeparators(path))});
    }

    // The XLSX of the same list: the service date a typed date, the texts in their columns.
    void xlsxOfTheList() {
        AuditWindow fixture(audit::kClerk, seededList());
        fixture.server.setDefault(QStringLiteral("SetImpressaoRel"), test::ScriptedAnswer::null());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("mes.xlsx"));
        // The chosen type says CSV but the name ends in .xlsx, and the name wins: the file reads
        // back as a workbook and is logged with "X".
        fixture.prompts.scriptFileName(path, QStringLiteral("CSV separado por ponto e vírgula (*.csv)"));
        fixture.window().mnuExportar->trigger();
        using exporttest::SheetCell;
        QCOMPARE(exporttest::sheetCell(path, QStringLiteral("A1")).value, QStringLiteral("Situação"));
        QCOMPARE(exporttest::sheetCell(path, QStringLiteral("M1")).value, QStringLiteral("Inclusão"));
        QCOMPARE(exporttest::sheetCell(path, QStringLiteral("B3")).value, QStringLiteral("Não - Conforme"));
        QCOMPARE(exporttest::sheetCell(path, QStringLiteral("D4")),
                 (SheetCell{{}, exporttest::serialOf(2008, 3, 10), QStringLiteral("dd/mm/yyyy"), false}));
        // The CHT number has to stay a text; as a number it would lose its leading zeros and read
        // 12.
        QCOMPARE(exporttest::sheetCell(path, QStringLiteral("L4")).value, QStringLiteral("00012"));
        const QList<test::RecordedCall> logged = fixture.server.callsTo(QStringLiteral("SetImpressaoRel"));
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0].args.value(1).toString(), QStringLiteral("X"));
    }

    // No file name, or a cancelled export: no file, nothing recorded, nothing said.
    void nothingWhenCancelled_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("no file name") << false;
        QTest::newRow("cancelled while writing") << true;
    }
    void nothingWhenCancelled() {
        QFETCH(bool, named);
        AuditWindow fixture(audit::kClerk, seededList());
        fixture.server.setDefault(QStringLiteral("SetImpressaoRel"), test::ScriptedAnswer::null());
        QTemporaryDir folder;
        // Without a scripted name the file dialog counts as dismissed, and the export never
        // starts.
        if (named)
            fixture.prompts.scriptFileName(folder.filePath(QStringLiteral("mes.csv")));
        // Set for both rows, but it matters only when a file name lets the export begin.
        fixture.prompts.cancelProgressAt(0);
        fixture.window().mnuExportar->trigger();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        QVERIFY(fixture.server.callsTo(QStringLiteral("SetImpressaoRel")).isEmpty());
        QVERIFY(fixture.prompts.texts(PromptKind::Information).isEmpty());
        // Proves that the file dialog was really asked for; without this, an entry that does
        // nothing would pass the checks above.
        QCOMPARE(fixture.prompts.texts(PromptKind::SaveFile), QStringList{QStringLiteral("Exportar lista")});
    }

    // Only while browsing a list that is not empty.
    void entryFollowsTheState() {
        AuditWindow fixture(audit::kAuditor, seededList());
        TfrmContServAss& window = fixture.window();
        QVERIFY(window.mnuExportar->isEnabled());
        // Editing a record disables the entry even though the list still has its three rows.
        window.cdsServPres->edit();
        QVERIFY(!window.mnuExportar->isEnabled());
        window.cdsServPres->cancel();
        // The edit is cancelled first, so the entry's state at the end comes from the empty list
        // alone. The window learns of the new list only when the handler below queries the server
        // again.
        fixture.serverList({});
        window.sbtVerificarClick();
        QVERIFY(!window.mnuExportar->isEnabled());
    }
};

QTEST_MAIN(TestListExportWindow)
#include "tst_list_export_window.moc"
