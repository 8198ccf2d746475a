/*
 * Exercises report definitions from end to end: PDF export, printing, preview and the definition
 * editor, with files in a temporary folder. Each test builds its own Fixture, which writes one
 * definition on a query and one on a data source and collects what the engine hands to
 * afterOutput. The hooks beforeGetQueryParams, choosePrinter and choosePdfFile have to be set
 * before a run starts, since the run calls them back. The checks then look at the text of the PDF,
 * the recorded outputs and how often the busy indicator came on.
 */
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "csa/lib/busy.h"
#include "csa/lib/prompts.h"
#include "csa/report/report_definition.h"
#include "csa/report/treportdesignerdialog.h"
#include "csa/testsupport/general_database.h"
#include "csa/testsupport/modal.h"
#include "csa/testsupport/packet_rows.h"
#include "pdf_text.h"
#include "report_editor.h"
#include "report_preview.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace csa;

namespace {

// Shared by the record set and by the packets loaded into it, so that the rows fit the fields of
// the set.
const FieldDefs kFields{stringField("NMFUNC", 40)};

// A query that declares two parameters, on a table of the general database.
const QString kQueryReport = QStringLiteral(
    "report title=\"Consulta\"\n"
    "query\n"
    "SELECT NMFUNC FROM SERVICO WHERE DTSERVPREST BETWEEN :P_DATAINI AND :P_DATAFIN ORDER BY NMFUNC\n"
    "end\n"
    "parameter name=P_EXTRA\n"
    "band kind=detail height=5\n"
    "text x=0 y=0 w=90 h=5 value=\"{NMFUNC}\"\n"
    "band kind=summary height=5\n"
    "text x=0 y=0 w=90 h=5 value=\"De {param.P_DATAINI:dd/MM/yyyy} a {param.P_DATAFIN:dd/MM/yyyy}\"\n");

// The name after source= has to match the one Fixture gives to addDataSource. Without a query or a
// parameter line, this report hands the event an empty parameter list.
const QString kSourceReport =
    QStringLiteral("report title=\"Fonte\"\ndata source=dtsDados\n"
                   "band kind=detail height=5\ntext x=0 y=0 w=90 h=5 value=\"{NMFUNC}\"\n");

// A day of March 2008, the month of the rows in SERVICO: day(10) is the date of Ana's row.
QDateTime day(int d) {
    return wallClock(QDate(2008, 3, d));
}

// Gives a test its own folder, database and engine, so that a definition it overwrites or an
// output it records does not reach the next test. The order of the members matters: they are
// destroyed in reverse, so the engine goes before the record set whose address it holds, and the
// folder goes last.
class Fixture {
public:
    Fixture()
        : database({QStringLiteral("CREATE TABLE SERVICO (NMFUNC TEXT, DTSERVPREST TEXT)"),
                    QStringLiteral("INSERT INTO SERVICO VALUES ('Ana', '2008-03-10T00:00:00.000')"),
                    QStringLiteral("INSERT INTO SERVICO VALUES ('Bruno', '2008-03-12T00:00:00.000')"),
                    QStringLiteral("INSERT INTO SERVICO VALUES ('Carla', '2008-03-20T00:00:00.000')")})
        , set(QStringLiteral("cdsDados"), kFields) {
        engine.setFolder(folder.path());
        engine.addDataSource(QStringLiteral("dtsDados"), &set);
        // Two rows, which is where the row count of 2 in the printing test comes from.
        set.loadPacket(test::packetOf(kFields, {{{"NMFUNC", "Dora"}}, {{"NMFUNC", "Edu"}}}));
        // Outputs pile up over the life of the fixture, so a test that runs the engine twice sees
        // the sum of both runs.
        engine.afterOutput = [this](const ReportOutput& output) { outputs << output; };
        write(QStringLiteral("KOV01591.QR2"), kQueryReport);
        write(QStringLiteral("KOV01592.QR2"), kSourceReport);
    }

    // Replaces the whole file when the name exists, because WriteOnly truncates; the editor test
    // uses this to change a definition from outside the editor.
    void write(const QString& name, const QString& text) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QString pdf(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    test::GeneralDatabase database;
    RecordSet set;
    TReportDesignerDialog engine;
    QList<ReportOutput> outputs;
    // Counts how often the indicator was switched on, which tells a run that got to work (1) from
    // one given up before that (0).
    BusyProbe busy;
};

} // namespace

class TestReportRuns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function, so a run that leaves the indicator on fails the test in which
    // it happened.
    void cleanup() { QVERIFY(!BusyIndicator::isOn()); }

    // The event gets the query's parameters and those declared beyond it; their values reach the query.
    void queryGetsTheParametersTheEventSets() {
        Fixture fixture;
        QStringList names;
        fixture.engine.beforeGetQueryParams = [&names](ReportParams& params) {
            names = params.names();
            params.ParamByName(QStringLiteral("P_DATAINI")).setAsDateTime(day(10));
            // The other letter case still finds P_DATAFIN. BETWEEN includes both ends, so the 10th
            // (Ana) and the 12th (Bruno) qualify and the 20th (Carla) does not.
            params.ParamByName(QStringLiteral("p_datafin")).setAsDateTime(day(12));
        };
        QVERIFY(fixture.engine.exportPdf(QStringLiteral("KOV01591.QR2"), fixture.pdf("consulta.pdf")));
        // The first two come from the colon names in the SQL, in their order there; P_EXTRA
        // follows from its own parameter line.
        QCOMPARE(names, (QStringList{"P_DATAINI", "P_DATAFIN", "P_EXTRA"}));
        const QString text = test::pdfText(fixture.pdf("consulta.pdf"));
        QVERIFY(text.contains(QStringLiteral("Ana")) && text.contains(QStringLiteral("Bruno")));
        QVERIFY(!text.contains(QStringLiteral("Carla")));
        // The summary band shows the values set in the event, each written with the date pattern
        // after its colon.
        QVERIFY(text.contains(QStringLiteral("De 10/03/2008 a 12/03/2008")));
        QCOMPARE(fixture.outputs.size(), 1);
        QCOMPARE(fixture.outputs.first().kind, ReportOutput::Kind::Pdf);
        QCOMPARE(fixture.outputs.first().code, QStringLiteral("KOV01591"));
        QCOMPARE(fixture.outputs.first().rows, 2);
        QCOMPARE(fixture.busy.onCount(), 1);
    }

    // A report on a data source raises the event too (with the parameters it declares: none here), so
    // that the window can fill its sources first.
    void reportOnADataSourceRaisesTheEvent() {
        Fixture fixture;
        int raised = 0;
        fixture.engine.beforeGetQueryParams = [&](ReportParams& params) {
            ++raised;
            QCOMPARE(params.count(), 0);
            // Replaces Dora and Edu. One row with the text Fabi in the result shows that the
            // engine reads the set after the event, not before it.
            fixture.set.loadPacket(test::packetOf(kFields, {{{"NMFUNC", "Fabi"}}}));
        };
        const report::Document document = fixture.engine.prepare(QStringLiteral("KOV01592.QR2"));
        QCOMPARE(raised, 1);
        QCOMPARE(document.rowCount, 1);
        QCOMPARE(document.pages.first().items.first().text, QStringLiteral("Fabi"));
    }

    // A failure in the event abandons the run: nothing laid out, written or recorded, no busy indicator.
    void failingEventAbandonsTheRun() {
        Fixture fixture;
        fixture.engine.beforeGetQueryParams = [](ReportParams&) { throw Abort(); };
        QVERIFY_THROWS_EXCEPTION(
            Abort, fixture.engine.exportPdf(QStringLiteral("KOV01591.QR2"), fixture.pdf("x.pdf")));
        QVERIFY(!QFile::exists(fixture.pdf("x.pdf")));
        QVERIFY(fixture.outputs.isEmpty());
        // A count of 0 says more than "off now": the event runs before the indicator is first
        // switched on.
        QCOMPARE(fixture.busy.onCount(), 0);
    }

    // Asking for the path of an unknown definition gives an empty string, while running it throws,
    // and does so before the event is raised. For a file that is there, the path comes back in the
    // spelling used on disk.
    void missingDefinitionIsReported() {
        Fixture fixture;
        bool raised = false;
        fixture.engine.beforeGetQueryParams = [&raised](ReportParams&) { raised = true; };
        QCOMPARE(fixture.engine.definitionPath(QStringLiteral("KOV01599.QR2")), QString());
        QVERIFY_THROWS_EXCEPTION(report::DefinitionError,
                                 fixture.engine.prepare(QStringLiteral("KOV01599.QR2")));
        QVERIFY(!raised);
        // The extension in another letter case is the same definition.
        QCOMPARE(fixture.engine.definitionPath(QStringLiteral("kov01592.qr2")),
                 fixture.folder.filePath("KOV01592.QR2"));
    }

    void malformedDefinitionIsReportedBeforeTheEvent() {
        Fixture fixture;
        fixture.write(QStringLiteral("KOV01593.QR2"),
                      QStringLiteral("report title=\"X\"\nband kind=detail\n"));
        bool raised = false;
        fixture.engine.beforeGetQueryParams = [&raised](ReportParams&) { raised = true; };
        // A plain try block instead of QVERIFY_THROWS_EXCEPTION, because the line and the message
        // of the exception are checked too.
        try {
            fixture.engine.prepare(QStringLiteral("KOV01593.QR2"));
            QFAIL("the definition was run");
        } catch (const report::DefinitionError& fault) {
            QCOMPARE(fault.line(), 2);
            QVERIFY(fault.message().contains(QStringLiteral("KOV01593.QR2, linha 2")));
        }
        QVERIFY(!raised);
    }

    // The fixture creates only SERVICO, so the query fails in the database, and prepare passes
    // that on as an Error.
    void databaseFailureIsAnError() {
        Fixture fixture;
        fixture.write(QStringLiteral("KOV01594.QR2"),
                      QStringLiteral("report title=\"X\"\nquery\nSELECT NADA FROM TABELA_QUE_FALTA\nend\n"));
        QVERIFY_THROWS_EXCEPTION(Error, fixture.engine.prepare(QStringLiteral("KOV01594.QR2")));
    }

    // Printing goes through the chosen printer; giving up in the print dialog prints and records nothing.
    void printingIsRecordedOnlyWhenSomethingIsPrinted() {
        Fixture fixture;
        // Returning false stands for giving up in the dialog, and print hands that result on to
        // its caller.
        fixture.engine.choosePrinter = [](QPrinter&, QWidget*) { return false; };
        QVERIFY(!fixture.engine.print(QStringLiteral("KOV01592.QR2"), nullptr));
        QVERIFY(fixture.outputs.isEmpty());

        const QString path = fixture.pdf("impresso.pdf");
        fixture.engine.choosePrinter = [path](QPrinter& printer, QWidget*) {
            // Sends the pages to a file, so the test needs no real printer and can read back what
            // was printed.
            printer.setOutputFileName(path);
            return true;
        };
        QVERIFY(fixture.engine.print(QStringLiteral("KOV01592.QR2"), nullptr));
        QCOMPARE(fixture.outputs.size(), 1);
        QCOMPARE(fixture.outputs.first().rows, 2);
        QCOMPARE(test::pdfPages(path), 1);
        QVERIFY(test::pdfText(path).contains(QStringLiteral("Edu")));
    }

    // The preview shows the pages; saving from it writes the PDF of what it shows and records it,
    // while a preview alone records nothing.
    void previewSavesWhatItShows() {
        Fixture fixture;
        const QString path = fixture.pdf("visto.pdf");
        // Accepts only the name of the definition with pdf in place of QR2. For another suggestion
        // the path comes back empty, and visto.pdf, which is read below, is not written.
        fixture.engine.choosePdfFile = [path](QWidget*, const QString& suggested) {
            return suggested == QLatin1String("KOV01592.pdf") ? path : QString();
        };
        int pages = 0;
        // Has to be set up before preview is called, as that call returns only once the dialog is
        // closed.
        whenModal(this, [&pages](QWidget* modal) {
            auto* preview = qobject_cast<report::ReportPreview*>(modal);
            QVERIFY(preview);
            pages = preview->view()->pageCount();
            preview->findChild<QAction*>(QStringLiteral("actSalvarPdf"))->trigger();
            // Closes the dialog; without this the call to preview below would not return.
            preview->findChild<QAction*>(QStringLiteral("actFechar"))->trigger();
        });
        fixture.engine.preview(QStringLiteral("KOV01592.QR2"), nullptr);
        QCOMPARE(pages, 1);
        QCOMPARE(fixture.outputs.size(), 1);
        QVERIFY(test::pdfText(path).contains(QStringLiteral("Dora")));

        whenModal(this, [](QWidget* modal) { modal->close(); });
        fixture.engine.preview(QStringLiteral("KOV01592.QR2"), nullptr);
        // Still the one output of the first preview, as the second was closed without saving.
        QCOMPARE(fixture.outputs.size(), 1);
    }

    // The editor saves only a definition that reads, and shows the fault with the cursor on its line.
    void editorSavesCheckedDefinitions() {
        Fixture fixture;
        RecordingPrompter prompts;
        // Messages are recorded and answered here, so the failing save below does not wait for a
        // user.
        prompts.setDefaultAnswer(Answer::No);
        report::ReportEditor editor(fixture.folder.filePath(QStringLiteral("KOV01592.QR2")));
        QCOMPARE(editor.editor()->toPlainText(), kSourceReport);
        editor.editor()->setPlainText(QStringLiteral("report title=\"Novo\"\n\nband kind=detail height=x\n"));
        QVERIFY(!editor.save());
        // Blocks count from 0 and lines in the message from 1, so block 2 is "linha 3"; the blank
        // line counts in both.
        QCOMPARE(editor.editor()->textCursor().blockNumber(), 2);
        QVERIFY(prompts.texts().last().contains(QStringLiteral("linha 3")));
        // The title on disk is still the old one, so the refused save left the file as it was.
        QCOMPARE(report::definitionTitle(fixture.folder.filePath(QStringLiteral("KOV01592.QR2"))),
                 QStringLiteral("Fonte"));

        // A title line alone is a definition that reads; no band is needed.
        editor.editor()->setPlainText(QStringLiteral("report title=\"Novo\"\n"));
        QVERIFY(editor.save());
        QVERIFY(editor.saved());
        QCOMPARE(report::definitionTitle(fixture.folder.filePath(QStringLiteral("KOV01592.QR2"))),
                 QStringLiteral("Novo"));

        fixture.write(QStringLiteral("KOV01592.QR2"), QStringLiteral("report title=\"De fora\"\n"));
        // Takes the text from the file again and drops what the editor held.
        editor.reload();
        QCOMPARE(editor.editor()->toPlainText(), QStringLiteral("report title=\"De fora\"\n"));
    }
};

// Widgets such as the preview and the editor need a QApplication, which this macro creates when Qt
// Widgets is linked. The moc file is included below because the Q_OBJECT class lives in a source
// file.
QTEST_MAIN(TestReportRuns)
#include "tst_report_runs.moc"
