/*
 * Drives the report dialog of the service list from choosing a definition to previewing, printing
 * or exporting it, with a scripted server in place of the real one. ReportScreen builds the
 * surroundings: definitions in a temporary folder, default answers, the main window, the filter
 * form and the global filter. A test optionally lists a CSA, calls open(), then acts on the dialog
 * and compares the recorded calls, prompts and busy signals. The forms, filter, session and report
 * folder setting are process-wide, so one ReportScreen at a time may exist, and its destructor
 * clears the forms, filter and folder setting for the next test.
 */
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/forms/box_color.h"
#include "csa/forms/create_form.h"
#include "csa/lib/busy.h"
#include "csa/lib/prompts.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/report/report_params.h"
#include "csa/report/treportdesignerdialog.h"
#include "csa/reports/tfrmrelcontservass.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/general_database.h"
#include "csa/testsupport/modal.h"
#include "csa/testsupport/packet_rows.h"
#include "csa/testsupport/scripted_server.h"
#include "csa/widgets/tdateeditplus.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace csa;
using test::packetOf;
using test::ScriptedAnswer;

namespace {

// The month comes last because nearly all the dates are in March 2008: at(10, 8) is 10/03 at
// 08:00, while at(29, 0, 0, 2) is 29/02 at midnight.
QDateTime at(int day, int hour = 0, int minute = 0, int month = 3) {
    return wallClock(QDate(2008, month, day), QTime(hour, minute));
}

// GetHrTrab is there twice on purpose: the first call brings the worked hours for the filter, the
// second the evaluation for the CSAs in the main window's list.
const QStringList kReportMethods{"GetOrdFatu", "GetHrTrab", "GetHrTrab", "GetRelServPres", "GetPeriodo"};

// The order matters: emptyListFillsTheParametersOnly() compares the values with these names by
// position.
const QStringList kAllParameters{"P_CDCLIENTE", "P_TCDCLIENTE", "P_CDFUNC",     "P_TCDFUNC",   "P_DATAINI",
                                 "P_DATAFIN",   "P_CDFUNCIO",   "P_TCDFUNCIO",  "P_CDEMPRESA", "P_TCDEMPRESA",
                                 "P_DTINICIAL", "P_DTFINAL",    "P_DATAINIAUD", "P_DATAFINAUD"};

// Shift times of a worked-hours row: a day of 08:00-12:00 and 13:00-17:30 billed, and a night shift
// served from 22:00 to 02:00 the next day with no second shift.
QVariantMap shiftRow() {
    // The billed day adds up to 4:00 + 4:30 = 08:30 and the night shift to 04:00. These are the
    // totals the tests expect wherever the dialog computes them itself.
    return {{"DTHRENTR1FAT", at(10, 8)},      {"DTHRSAID1FAT", at(10, 12)}, {"DTHRENTR2FAT", at(10, 13)},
            {"DTHRSAID2FAT", at(10, 17, 30)}, {"DTHRENTR1TUR", at(10, 22)}, {"DTHRSAID1TUR", at(11, 2)}};
}

// The screen around the report dialog: a general database, the scripted server answering the main
// window and the report methods, definitions in a folder of the test, the main window with its list.
class ReportScreen {
public:
    ReportScreen()
        : database(test::permissionTables() << test::generalActivitiesTable()) {
        // Set before a dialog exists, since the dialog builds its list from the definitions found
        // in this folder.
        qputenv("CSA_REPORT_DIR", folder.path().toUtf8());
        currentSession().operatorCode = test::kAuditor;
        currentSession().token = QByteArrayLiteral("scripted-token");
        // An answer without rows still carries its field definitions, so the receiving recordset
        // has its columns even when it is empty.
        const auto empty = [](const FieldDefs& fields) {
            return ScriptedAnswer::packet(packetOf(fields, {}));
        };
        // The defaults are in place before the main window is created below, so the calls it makes
        // find an answer.
        server.setDefault(
            QStringLiteral("GetDataServ"),
            ScriptedAnswer::packet(packetOf(layouts::cdsDataServ(), {{{"DATA", nowWallClock()}}})));
        for (const auto& [method, fields] :
             {std::pair{"GetPesqProjeto", layouts::cdsPesqProjeto()},
              std::pair{"GetAtivProj", layouts::cdsAtivProj()},
              std::pair{"GetAtivCSA", layouts::cdsAtivCSA()}, std::pair{"GetHorario", layouts::cdsHorario()},
              std::pair{"GetDescServPres", layouts::cdsDescServPres()},
              std::pair{"GetOrdFatu", layouts::cdsOrdFatu()},
              std::pair{"GetRelServPres", layouts::cdsRelServPres()},
              std::pair{"GetPeriodo", layouts::cdsPeriodo()}})
            server.setDefault(QString::fromLatin1(method), empty(fields));
        server.setDefault(QStringLiteral("GetHrTrab"), empty(layouts::cdsHrTrab()));
        server.setDefault(QStringLiteral("SetImpressaoRel"), ScriptedAnswer::null());
        // Definitions 01 to 04 print one line per billing-order row and differ only in their
        // title. There is no 05, so the list has a gap in its codes.
        for (const char* code : {"01", "02", "03", "04"})
            write(code,
                  QStringLiteral(
                      "report title=\"Relatório %1\"\ndata source=dtsOrdFatu\n"
                      "band kind=detail height=5\ntext x=0 y=0 w=90 h=5 value=\"{NMFANTCLIE} {TOTDIA}\"\n")
                      .arg(QString::fromLatin1(code)));
        // The audit definition names no data source and prints its own parameter, so it does not
        // depend on the billing-order rows.
        write("06", QStringLiteral(
                        "report title=\"Auditoria\"\nparameter name=P_DATAINIAUD\n"
                        "band kind=detail height=5\ntext x=0 y=0 w=90 h=5 value=\"{param.P_DATAINIAUD}\"\n"));
        TfrmContServAss* window = createForm(Cli_kov01500::frmContServAss);
        window->show();
        createForm(Cli_kov01501::frmFiltroContServAss, window);
        window->boFiltroCriado = true;
        // The filter selects client C1 by list and every employee by the flag "T", for the service
        // period 01/03 to 31/03/2008. The expected parameters and server arguments in the tests
        // come from these six values.
        Cli_kov01501::Filtro = {QStringLiteral("_C1_"),
                                QStringLiteral(" "),
                                QStringLiteral(" "),
                                QStringLiteral("T"),
                                at(1),
                                at(31)};
    }

    // The dialog goes first, as it is a child of the main window; if it has already been destroyed
    // the pointer is null and the delete does nothing. Deferred deletions are then carried out at
    // once, so that no form outlives the server and database members and cleanup() finds no window
    // left.
    ~ReportScreen() {
        delete dialog.data();
        if (Cli_kov01500::frmContServAss)
            Cli_kov01500::frmContServAss->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Cli_kov01501::Filtro = {};
        Cli_kov01502::boIdCriado = false;
        qunsetenv("CSA_REPORT_DIR");
    }

    // Writes the definition file of a two-digit code, "02" giving KOV01502.QR2, and replaces one
    // already there. The text goes out as UTF-8 because the titles have accents. QVERIFY leaves
    // only this function when it fails, so the caller carries on with the test marked as failed.
    void write(const char* code, const QString& text) {
        QFile file(folder.filePath(QStringLiteral("KOV015%1.QR2").arg(QString::fromLatin1(code))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // The main window lists one CSA of client C1 and employee 0000000001 on 10/03/2008.
    void listOneCsa() {
        // Decides whether a run fetches anything: with the list empty the handler skips the audit
        // checks and the server calls. The client, employee and date of this row come back as
        // arguments of the second GetHrTrab call.
        Cli_kov01500::frmContServAss->cdsServPres->loadPacket(
            packetOf(layouts::cdsServPres(), {{{"CDEMPRESA", "01"},
                                               {"CDFUNC", "0000000001"},
                                               {"CDCLIENTE", "C1"},
                                               {"DTSERVPREST", at(10)},
                                               {"NRSERVPREST", "00001"},
                                               {"IDSITSERVPREST", "P"}}}));
    }

    // The dialog as CriaRelContServAss makes it, shown without a modal loop.
    TfrmRelContServAss& open(const QString& code = QString()) {
        dialog = createForm(Cli_kov01502::frmRelContServAss, Cli_kov01500::frmContServAss.data());
        Cli_kov01502::boIdCriado = true;
        // Tests that depend on the audit period call cbbReportNamesChange() themselves after this
        // selection. An unknown code gives index -1, which leaves no report selected.
        if (!code.isEmpty())
            dialog->cbbReportNames->setCurrentIndex(dialog->cbbReportNames->findData(code));
        dialog->show();
        // Drops what building the windows recorded, so a test sees just its own calls, prompts and
        // busy signals. Answers queued before open() remain in force; assemblyFetchesAndTotals()
        // relies on that.
        server.clear();
        prompts.clear();
        busy.clear();
        return *dialog;
    }

    // Declared first and therefore destroyed last: the folder and the files in it are removed
    // after everything that reads them is gone.
    QTemporaryDir folder;
    test::GeneralDatabase database;
    test::ScriptedServer server;
    RecordingPrompter prompts;
    BusyProbe busy;
    QPointer<TfrmRelContServAss> dialog;
};

// Types the date as a user would, which can leave an impossible or incomplete date in the box,
// something setDate() cannot do. The mask supplies the slashes: "31022008" reads 31/02/2008, and
// "310220" leaves the last two places of the year blank. No digits leave the box empty.
void typeDate(TDateEditPlus* box, const QString& digits) {
    box->clear();
    box->setCursorPosition(0);
    QTest::keyClicks(box, digits);
}

// The handler as the engine calls it; true when it went through.
bool runHandler(TfrmRelContServAss& dialog, ReportParams& params) {
    // Abort is how the handler stops a run after it has told the user why. Any other exception
    // passes through and fails the test.
    try {
        dialog.rpddPadraoBeforeGetQueryParams(params);
        return true;
    } catch (const Abort&) {
        return false;
    }
}

} // namespace

class TestReportDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and each data row, when the local ReportScreen is already
    // destroyed, so it also checks that its destructor left no window behind.
    void cleanup() {
        QVERIFY(!BusyIndicator::isOn());
        QVERIFY(noWindowLeftOpen());
    }

    void listComesFromTheDefinitionsFound() {
        ReportScreen screen;
        TfrmRelContServAss& dialog = screen.open();
        // Five entries for 01 to 04 and 06, in code order. The text is the title read from the
        // definition and the item data is the code, which puts 06 at index 4.
        QCOMPARE(dialog.cbbReportNames->count(), 5);
        QCOMPARE(dialog.cbbReportNames->itemText(0), QStringLiteral("Relatório 01"));
        QCOMPARE(dialog.cbbReportNames->itemData(4).toString(), QStringLiteral("06"));
        QCOMPARE(dialog.cbbReportNames->itemText(4), QStringLiteral("Auditoria"));
        QVERIFY(dialog.netRelContServAss);
    }

    // The audit period is enabled, in the required-entry colour, for the audit report only; the dates
    // stay as entered either way.
    void auditPeriodFollowsTheReport_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("billing order") << "01" << false;
        QTest::newRow("evaluation") << "04" << false;
        QTest::newRow("audit") << "06" << true;
    }
    void auditPeriodFollowsTheReport() {
        QFETCH(QString, code);
        QFETCH(bool, enabled);
        ReportScreen screen;
        // Starts on the audit report so that the period is enabled and can take a date; the rows
        // for 01 and 04 then test the change from enabled to disabled.
        TfrmRelContServAss& dialog = screen.open(QStringLiteral("06"));
        dialog.cbbReportNamesChange();
        dialog.depDtIniAud->setDate(QDate(2008, 3, 10));
        dialog.cbbReportNames->setCurrentIndex(dialog.cbbReportNames->findData(code));
        dialog.cbbReportNamesChange();
        for (QWidget* control :
             {static_cast<QWidget*>(dialog.grbAuditoria), static_cast<QWidget*>(dialog.depDtIniAud),
              static_cast<QWidget*>(dialog.depDtFinAud), static_cast<QWidget*>(dialog.lblDtIniAud),
              static_cast<QWidget*>(dialog.lblDtFinAud)})
            QCOMPARE(control->isEnabled(), enabled);
        // An enabled box shows the required-entry colour, a disabled one the colour of the form's
        // face.
        const QColor colour = enabled ? requiredEntryColor() : buttonFaceColor();
        QCOMPARE(boxColor(dialog.depDtIniAud), colour);
        QCOMPARE(boxColor(dialog.depDtFinAud), colour);
        QCOMPARE(dialog.depDtIniAud->date(), QDate(2008, 3, 10));
    }

    // Activation looks at the selected report again; without any report the period stays disabled and
    // only designing (a new report) is offered.
    void activationAndAnEmptyList() {
        ReportScreen screen;
        // Leaves 06 as the sole definition, so the dialog opens with the audit report selected
        // without anyone choosing it.
        QFile::remove(screen.folder.filePath(QStringLiteral("KOV01501.QR2")));
        QFile::remove(screen.folder.filePath(QStringLiteral("KOV01502.QR2")));
        QFile::remove(screen.folder.filePath(QStringLiteral("KOV01503.QR2")));
        QFile::remove(screen.folder.filePath(QStringLiteral("KOV01504.QR2")));
        bool enabledWhenShown = false;
        // Registered beforehand because CriaRelContServAss() stays in its modal loop until the
        // dialog closes. The callback notes the state and closes it; if no dialog appeared, the
        // flag would stay false and the check below would fail.
        whenModal(this, [&enabledWhenShown](QWidget* modal) {
            auto* dialog = static_cast<TfrmRelContServAss*>(modal);
            enabledWhenShown = dialog->grbAuditoria->isEnabled();
            dialog->close();
        });
        Cli_kov01502::CriaRelContServAss();
        QVERIFY(enabledWhenShown);

        // With the last definition gone the next dialog finds nothing to list.
        QFile::remove(screen.folder.filePath(QStringLiteral("KOV01506.QR2")));
        TfrmRelContServAss& dialog = screen.open();
        dialog.FormActivate();
        QCOMPARE(dialog.cbbReportNames->count(), 0);
        QVERIFY(!dialog.grbAuditoria->isEnabled());
        QVERIFY(!dialog.sbtVisualizar->isEnabled());
        QVERIFY(!dialog.sbtImprimir->isEnabled());
        QVERIFY(dialog.sbtDesenhar->isEnabled());
    }

    // Each check of the audit period when the report runs, with its message and the focus.
    void auditChecksWhenTheReportRuns_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no initial date") << ""
                                         << "10032008"
                                         << "Data inicial deve ser informada."
                                         << "depDtIniAud";
        QTest::newRow("no final date") << "10032008"
                                       << ""
                                       << "Data final deve ser informada."
                                       << "depDtFinAud";
        // February has no 31st day. The message quotes the text as it stands in the box, slashes
        // included.
        QTest::newRow("invalid initial date") << "31022008"
                                              << "10032008"
                                              << "\"31/02/2008\" não é uma data válida."
                                              << "depDtIniAud";
        // The year has two of its four digits, so the quoted text ends in the two blanks of the
        // mask.
        QTest::newRow("invalid final date") << "10032008"
                                            << "310220"
                                            << "\"31/02/20  \" não é uma data válida."
                                            << "depDtFinAud";
        // Both dates are valid here and only their order is wrong; the focus goes to the initial
        // date.
        QTest::newRow("final before initial") << "10032008"
                                              << "09032008"
                                              << "Data inicial deve ser menor ou igual a data final."
                                              << "depDtIniAud";
        // Equal dates are accepted: a period of one day is the shortest allowed.
        QTest::newRow("one day") << "10032008"
                                 << "10032008"
                                 << ""
                                 << "";
    }
    void auditChecksWhenTheReportRuns() {
        QFETCH(QString, initial);
        QFETCH(QString, final);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ReportScreen screen;
        // Without a listed CSA the handler would skip the checks this test is about.
        screen.listOneCsa();
        TfrmRelContServAss& dialog = screen.open(QStringLiteral("06"));
        dialog.cbbReportNamesChange();
        // focusWidget() returns null while no window of the application is active, so the focus
        // comparison below needs this.
        QApplication::setActiveWindow(&dialog);
        typeDate(dialog.depDtIniAud, initial);
        typeDate(dialog.depDtFinAud, final);
        ReportParams params(kAllParameters);
        const bool ran = runHandler(dialog, params);
        QCOMPARE(ran, message.isEmpty());
        QCOMPARE(screen.prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // A failed check comes before everything else: no server call has been made and the
        // parameters are still unset.
        if (!message.isEmpty()) {
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QVERIFY(screen.server.calls().isEmpty());
            QVERIFY(!params.find(QStringLiteral("P_DATAINI"))->isSet());
        } else {
            QCOMPARE(screen.server.methodNames(), kReportMethods);
        }
    }

    // Leaving an empty date says nothing; leaving an invalid one reports it.
    void leavingADateChecksItWithEmptyAllowed() {
        ReportScreen screen;
        TfrmRelContServAss& dialog = screen.open(QStringLiteral("06"));
        dialog.cbbReportNamesChange();
        // The exit handler is called directly on the untouched box, with no typing and no focus
        // change.
        dialog.depDtIniAudExit();
        QVERIFY(screen.prompts.texts().isEmpty());
        typeDate(dialog.depDtFinAud, QStringLiteral("31022008"));
        // An invalid date raises Abort as well as the message, which stops whatever was to follow
        // leaving the box.
        QVERIFY_THROWS_EXCEPTION(Abort, dialog.depDtFinAudExit());
        QCOMPARE(screen.prompts.texts(), QStringList{"\"31/02/2008\" não é uma data válida."});
    }

    // With an empty list nothing is checked or fetched, and the parameters are filled all the same, in
    // the order of the table, from the filter, the filter dialog's period and the audit boxes.
    void emptyListFillsTheParametersOnly() {
        ReportScreen screen;
        TfrmRelContServAss& dialog = screen.open(QStringLiteral("06"));
        dialog.cbbReportNamesChange();
        // The filter form's own period is February, unlike the global filter's March, so the test
        // can tell which of the two reaches P_DTINICIAL and P_DTFINAL. 2008 is a leap year, hence
        // the 29th.
        Cli_kov01501::frmFiltroContServAss->dtPeriodoIni = QDate(2008, 2, 1);
        Cli_kov01501::frmFiltroContServAss->dtPeriodoFin = QDate(2008, 2, 29);
        // The initial audit date stays empty, which would stop a run with rows in the list. Here
        // it must arrive as a null value and without a message.
        dialog.depDtFinAud->setDate(QDate(2008, 4, 30));
        // P_OUTRO is a parameter the dialog does not know; the handler has to leave its value
        // alone.
        ReportParams params(QStringList{"P_OUTRO"} + kAllParameters);
        params.ParamByName(QStringLiteral("P_OUTRO")).setAsString(QStringLiteral("intacto"));
        QVERIFY(runHandler(dialog, params));
        QVERIFY(screen.prompts.texts().isEmpty());
        QVERIFY(screen.server.calls().isEmpty());
        // One value for P_OUTRO, then one for each name in kAllParameters, in that order. The
        // employee list and flag appear again under P_CDFUNCIO and P_TCDFUNCIO, and the client
        // list and flag again under P_CDEMPRESA and P_TCDEMPRESA.
        const QVariantList expected{"intacto",
                                    "_C1_",
                                    " ",
                                    " ",
                                    "T",
                                    at(1),
                                    at(31),
                                    " ",
                                    "T",
                                    "_C1_",
                                    " ",
                                    at(1, 0, 0, 2),
                                    at(29, 0, 0, 2),
                                    QVariant(),
                                    at(30, 0, 0, 4)};
        QVariantList values;
        for (const ReportParam& param : params.all())
            values << param.value();
        QCOMPARE(values, expected);
    }

    // A query that declares only the two service dates receives exactly those two.
    void queryWithOnlyTheDates() {
        ReportScreen screen;
        screen.listOneCsa();
        TfrmRelContServAss& dialog = screen.open(QStringLiteral("01"));
        // The handler must neither fail on the parameters that are missing nor add them, as the
        // unchanged list of names shows.
        ReportParams params({QStringLiteral("P_DATAINI"), QStringLiteral("P_DATAFIN")});
        QVERIFY(runHandler(dialog, params));
        QCOMPARE(params.names(), (QStringList{"P_DATAINI", "P_DATAFIN"}));
        QCOMPARE(params.all().at(0).asDateTime(), at(1));
        QCOMPARE(params.all().at(1).asDateTime(), at(31));
    }

    // The five calls in order on the dialog's connection under one busy indicator; the day totals of
    // the worked hours and the billing order from the times of day; the evaluation's totals as sent.
    void assemblyFetchesAndTotals() {
        ReportScreen screen;
        screen.listOneCsa();
        QVariantMap hours = shiftRow();
        // The impossible total 99:99 shows whether the dialog replaces what the server sent: after
        // the run it must read 08:30.
        hours.insert({{"CDCLIENTE", "C1"}, {"TOTDIAFAT", "99:99"}});
        QVariantMap billing = shiftRow();
        billing.insert("NMFANTCLIE", "Alfa");
        QVariantMap evaluation = shiftRow();
        // These totals deliberately disagree with the shift times, which would give 08:30 and
        // 04:00, so a recomputed evaluation would be noticed.
        evaluation.insert({{"TOTDIAFAT", "07:00"}, {"TOTDIATUR", "01:00"}});
        // The second billing row has no times at all, to check the total of an empty day.
        screen.server.answer(QStringLiteral("GetOrdFatu"), packetOf(layouts::cdsOrdFatu(), {billing, {}}));
        screen.server.answer(QStringLiteral("GetHrTrab"), packetOf(layouts::cdsHrTrab(), {hours}));
        // Answers to the same method are used up in the order they were queued: the first
        // GetHrTrab answer fills cdsHrTrab, this one cdsAvaliacao.
        screen.server.answer(QStringLiteral("GetHrTrab"), packetOf(layouts::cdsAvaliacao(), {evaluation}));
        TfrmRelContServAss& dialog = screen.open(QStringLiteral("01"));
        dialog.CarregaDadosRelatorio();
        QCOMPARE(screen.server.methodNames(), kReportMethods);
        QCOMPARE(screen.busy.onCount(), 1);
        QCOMPARE(screen.busy.offCount(), 1);
        QCOMPARE(screen.server.calls().at(1).args, (QVariantList{"_C1_", " ", " ", "T", at(1), at(31)}));
        // The second GetHrTrab call takes its lists from the CSAs shown in the main window, not
        // from the filter: client C1, employee 0000000001 and 10/03 as both first and last day.
        // Its flags are empty strings, where the filter has a blank.
        QCOMPARE(screen.server.calls().at(2).args,
                 (QVariantList{"_C1_", "", "_0000000001_", "", at(10), at(10)}));
        QCOMPARE(dialog.cdsHrTrab->field(QStringLiteral("TOTDIAFAT")).asString(), QStringLiteral("08:30"));
        // The shift ends at 02:00 on the following day, so the total has to cross midnight: 22:00
        // to 02:00 is 04:00.
        QCOMPARE(dialog.cdsHrTrab->field(QStringLiteral("TOTDIATUR")).asString(), QStringLiteral("04:00"));
        QCOMPARE(dialog.cdsOrdFatu->field(QStringLiteral("TOTDIA")).asString(), QStringLiteral("08:30"));
        QCOMPARE(dialog.cdsOrdFatu->field(QStringLiteral("TOTDIATUR")).asString(), QStringLiteral("04:00"));
        dialog.cdsOrdFatu->last();
        // A row without times gets the total 00:00 instead of an empty field.
        QCOMPARE(dialog.cdsOrdFatu->field(QStringLiteral("TOTDIA")).asString(), QStringLiteral("00:00"));
        QCOMPARE(dialog.cdsAvaliacao->field(QStringLiteral("TOTDIAFAT")).asString(), QStringLiteral("07:00"));
        QCOMPARE(dialog.cdsAvaliacao->field(QStringLiteral("TOTDIATUR")).asString(), QStringLiteral("01:00"));
        QCOMPARE(dialog.cdsHrTrab->field(QStringLiteral("CHAVE")).asString(), QString());
    }

    // A failing call ends the run: its message, the indicator off, no preview; the sets read before it
    // keep what they got, and no total is computed.
    void failingCallAbandonsTheRun() {
        ReportScreen screen;
        screen.listOneCsa();
        QVariantMap hours = shiftRow();
        // Totals are computed after the last fetch, so this value must survive a run that fails
        // earlier.
        hours.insert("TOTDIAFAT", "99:99");
        screen.server.answer(QStringLiteral("GetOrdFatu"), packetOf(layouts::cdsOrdFatu(), {shiftRow()}));
        screen.server.answer(QStringLiteral("GetHrTrab"), packetOf(layouts::cdsHrTrab(), {hours}));
        // The fourth of the five calls fails, so three sets are already loaded and GetPeriodo must
        // not be called.
        screen.server.fail(QStringLiteral("GetRelServPres"), QStringLiteral("Falha no servidor."));
        TfrmRelContServAss& dialog = screen.open(QStringLiteral("01"));
        // A preview would hold the click until it closes; one that opens is closed and noted.
        bool previewOpened = false;
        whenModal(this, [&previewOpened](QWidget* modal) {
            if (modal->objectName() == QLatin1String("frmVisualizacao")) {
                previewOpened = true;
                modal->close();
            }
        });
        QTest::mouseClick(dialog.sbtVisualizar, Qt::LeftButton);
        QVERIFY(!previewOpened);
        QCOMPARE(screen.prompts.texts(), QStringList{"Falha no servidor."});
        QCOMPARE(screen.server.methodNames(),
                 (QStringList{"GetOrdFatu", "GetHrTrab", "GetHrTrab", "GetRelServPres"}));
        QVERIFY(!BusyIndicator::isOn());
        QCOMPARE(screen.busy.offCount(), screen.busy.onCount());
        QCOMPARE(dialog.cdsOrdFatu->recordCount(), 1);
        QCOMPARE(dialog.cdsHrTrab->field(QStringLiteral("TOTDIAFAT")).asString(), QStringLiteral("99:99"));
        // The billing row has shift times that would total 08:30; the empty field shows that the
        // computation was never reached.
        QCOMPARE(dialog.cdsOrdFatu->field(QStringLiteral("TOTDIA")).asString(), QString());
    }

    void missingAndMalformedDefinitions() {
        ReportScreen screen;
        TfrmRelContServAss& dialog = screen.open(QStringLiteral("02"));
        // The file disappears after the dialog has listed it, so the entry can still be selected
        // and the absence shows up only when the report runs.
        QFile::remove(screen.folder.filePath(QStringLiteral("KOV01502.QR2")));
        QTest::mouseClick(dialog.sbtVisualizar, Qt::LeftButton);
        QCOMPARE(
            screen.prompts.texts(),
            QStringList{QStringLiteral("O arquivo contendo a definição do relatório de código '02' não foi "
                                       "encontrado no diretório '%1'.")
                            .arg(QDir::toNativeSeparators(QDir(screen.folder.path()).absolutePath()))});
        screen.prompts.clear();
        // The blank line counts in the line number of the message: title 1, blank 2, band 3, text
        // 4. The text element has x and y, so w is the first attribute found missing.
        screen.write(
            "02", QStringLiteral("report title=\"Quebrado\"\n\nband kind=detail height=5\ntext x=0 y=0\n"));
        QTest::mouseClick(dialog.sbtImprimir, Qt::LeftButton);
        QCOMPARE(screen.prompts.texts().size(), 1);
        QVERIFY2(screen.prompts.texts().first().contains(
                     QStringLiteral("KOV01502.QR2, linha 4: falta o atributo \"w\"")),
                 qPrintable(screen.prompts.texts().first()));
        QVERIFY(!BusyIndicator::isOn());
    }

    // A printed run is recorded on the server with the filter and the number of rows; a run whose print
    // dialog was cancelled is not.
    void printedRunIsRecorded() {
        ReportScreen screen;
        screen.listOneCsa();
        // A default rather than a queued answer, because printing is clicked twice and both runs
        // may fetch these two rows.
        screen.server.setDefault(
            QStringLiteral("GetOrdFatu"),
            ScriptedAnswer::packet(packetOf(layouts::cdsOrdFatu(), {shiftRow(), shiftRow()})));
        TfrmRelContServAss& dialog = screen.open(QStringLiteral("01"));
        // Returning false is what cancelling the print dialog amounts to.
        dialog.rpddPadrao->choosePrinter = [](QPrinter&, QWidget*) { return false; };
        QTest::mouseClick(dialog.sbtImprimir, Qt::LeftButton);
        QVERIFY(screen.server.callsTo(QStringLiteral("SetImpressaoRel")).isEmpty());

        const QString pdf = screen.folder.filePath(QStringLiteral("impresso.pdf"));
        dialog.rpddPadrao->choosePrinter = [pdf](QPrinter& printer, QWidget*) {
            // Printing to a file lets the run complete without a printer and leaves something to
            // check at the end.
            printer.setOutputFileName(pdf);
            return true;
        };
        QTest::mouseClick(dialog.sbtImprimir, Qt::LeftButton);
        QVERIFY(screen.prompts.texts().isEmpty());
        const QList<test::RecordedCall> logged = screen.server.callsTo(QStringLiteral("SetImpressaoRel"));
        QCOMPARE(logged.size(), 1);
        // The definition's name without its extension, the letter of the run, the six values of
        // the filter, the audit period and the row count. Report 01 has no audit period, so both
        // its dates are null; the 2 is the number of billing rows.
        QCOMPARE(logged.first().args, (QVariantList{"KOV01501", "P", "_C1_", " ", " ", "T", at(1), at(31),
                                                    QVariant(), QVariant(), 2}));
        QVERIFY(QFile::exists(pdf));
    }

    // The audit report's record carries its audit period.
    void auditRunRecordsItsPeriod() {
        ReportScreen screen;
        TfrmRelContServAss& dialog = screen.open(QStringLiteral("06"));
        dialog.cbbReportNamesChange();
        dialog.depDtIniAud->setDate(QDate(2008, 3, 1));
        dialog.depDtFinAud->setDate(QDate(2008, 3, 31));
        const QString pdf = screen.folder.filePath(QStringLiteral("auditoria.pdf"));
        // Exporting goes straight to the engine, without the print button or a printer choice, and
        // is recorded on the server all the same.
        QVERIFY(dialog.rpddPadrao->exportPdf(dialog.reportFileName(), pdf, &dialog));
        const QList<test::RecordedCall> logged = screen.server.callsTo(QStringLiteral("SetImpressaoRel"));
        QCOMPARE(logged.size(), 1);
        // Skips the name, the letter and the six filter values, leaving the two audit dates and
        // the row count, which is 0 because no CSA is listed and nothing was fetched.
        QCOMPARE(logged.first().args.mid(8), (QVariantList{at(1), at(31), 0}));
    }
};

// The tests create real widgets, so the generated main() has to set up a QApplication before
// running them.
QTEST_MAIN(TestReportDialog)
#include "tst_report_dialog.moc"
