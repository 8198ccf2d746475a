/*
 * Drives the main window against a real server fixture and checks that an activity entered in the
 * dialog reaches both the on-screen list and the ATIVCSA table. Each test builds a server for the
 * chosen backend, opens the window through openAnasActivities, double-clicks a row to get the
 * dialog, types and confirms. It then compares the window's record sets with what SQL reads
 * straight from the server's database. The window, session, filter and general connection are
 * globals shared by the tests, so cleanup puts them back after every data row.
 */
#include "activity_fixture.h"
#include "csa/activities/tfrmativcsa.h"
#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/forms/create_form.h"
#include "csa/forms/page_control.h"
#include "csa/lib/dbgeral.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tnumberedit.h"
#include "method_fixture.h"

#include <QLoggingCategory>
#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace methodstest;
namespace Main = csa::Cli_kov01500;

namespace {

// Counts over all service dates, so a row belonging to another CSA of Ana for this client is
// included, not just those in the window's list.
qint64 activitiesOfAna(const QSqlDatabase& db) {
    return stored(db, QStringLiteral("SELECT COUNT(*) FROM ATIVCSA WHERE CDFUNC = ? AND CDCLIENTE = ?"),
                  {kAna, kHorizonte})
        .toLongLong();
}

// The main window of a signed-on operator on the server, whose database is also the general database, its
// list holding the CSAs of 08/12/2026 and Ana's pending CSA current on the activities page.
void openAnasActivities(const ServerFixture& server) {
    dbgeral::useConnection(server.db());
    // The session is emptied first because the port has to be set on the fresh one before signOn
    // uses it.
    currentSession() = Session{};
    currentSession().port = server.port();
    signOn(kAuditor, kPassword);
    createForm(Main::frmContServAss);
    TfrmContServAss& window = *Main::frmContServAss;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TFILTRO& filtro = Cli_kov01501::Filtro;
    // Both dates are 08/12/2026, so the period is a single day and a CSA of 09/12 stays out of the
    // list.
    filtro = {QString(),           QStringLiteral("T"), QString(),
              QStringLiteral("T"), at(2026, 12, 8),     at(2026, 12, 8)};
    // Fills cdsServPres directly with the filter's values, without going through a filter dialog.
    calls::GetServPres(*window.netContServAss, &window, filtro.dtServIni, filtro.dtServFin, filtro.stEmpresa,
                       filtro.stTodasEmp, filtro.stFuncionario, filtro.stTodosFunc, *window.cdsServPres);
    // Makes Ana's pending CSA the current record. This has to come before the menu action, since
    // the activities page shows the CSA that is current.
    QVERIFY(window.cdsServPres->locate(QStringLiteral("CDFUNC;IDSITSERVPREST"), {kAna, QStringLiteral("P")}));
    window.mnuAtividades->trigger();
    QCOMPARE(window.pgcPadrao->currentWidget(), window.tshAtiv);
}

// The row of a grid whose first column shows `text`; -1 when none does.
int rowShowing(TDBGrid* grid, const QString& text) {
    // Compares the displayed text exactly and returns the first match, so a later row with the
    // same text is never reported.
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(Qt::DisplayRole).toString() == text)
            return row;
    }
    return -1;
}

} // namespace

// Every test has a _data twin that adds the backend rows, so each runs once per backend with its
// own server. The fixture is a local of the test function and is already destroyed when cleanup
// closes the window.
class TestAtivCSAEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("csa.service.info=false")); }

    void cleanup() {
        // The pointer is null when a test stopped before the form was created.
        if (Main::frmContServAss)
            Main::frmContServAss->close();
        // Deferred deletions normally wait for the event loop. Delivering them here destroys the
        // closed forms before the check for leftover windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dbgeral::useConnection(QString());
        currentSession() = Session{};
        Cli_kov01501::Filtro = {};
        QVERIFY(noWindowLeftOpen());
    }

    // An activity entered in the dialog is stored: it is still in the list once the list is read again,
    // and the CSA can then be confirmed.
    void enteredActivityOutlivesTheNextLoad_data() { addBackendRows(); }
    void enteredActivityOutlivesTheNextLoad() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        RecordingPrompter prompts;
        openAnasActivities(server);
        TfrmContServAss& window = *Main::frmContServAss;
        // The starting point for the later counts: two stored activities, so a successful entry
        // makes three.
        QCOMPARE(window.cdsAtivCSA->recordCount(), 2);
        QCOMPARE(window.cdsAtivProj->recordCount(), 1);

        activitytest::withDialogOpenedBy(
            this, [&] { activitytest::doubleClickRow(window.dbgAtivProj, 0); },
            [&](TfrmAtivCSA& dialog) {
                // One minute after the lunch, the last activity, billed or not.
                QCOMPARE(dialog.medHrInic->displayText(), QStringLiteral("13:01"));
                activitytest::typeInto(dialog.medHrFin, QStringLiteral("1400"));
                activitytest::typeInto(dialog.nbePerc, QStringLiteral("50"));
                QTest::mouseClick(dialog.sbtConfirma, Qt::LeftButton);
                QCOMPARE(prompts.texts(), QStringList());
            });
        // Read before the list is refreshed, which shows that confirming the dialog stores the row
        // by itself.
        QCOMPARE(activitiesOfAna(server.db()), 3);
        RecordSet& list = *window.cdsAtivCSA;
        QCOMPARE(list.field(QStringLiteral("DSATIVCSA")).asString(), QStringLiteral("Levantamento"));

        QVERIFY(window.sbtVerificar->isEnabled());
        QTest::mouseClick(window.sbtVerificar, Qt::LeftButton);
        QCOMPARE(list.recordCount(), 3);
        // The new activity starts at 13:01, after the others, so it is expected as the last record
        // once the list is read again.
        list.last();
        QCOMPARE(list.field(QStringLiteral("DSATIVCSA")).asString(), QStringLiteral("Levantamento"));
        // No date was typed: the start keeps the proposed 13:01 and the typed 1400 becomes 14:00,
        // both on the day of the CSA.
        QCOMPARE(list.field(QStringLiteral("DTHRINIAPROCSA")).asDateTime(), at(2026, 12, 8, 13, 1));
        QCOMPARE(list.field(QStringLiteral("DTHRFIMAPROCSA")).asDateTime(), at(2026, 12, 8, 14, 0));
        QCOMPARE(list.field(QStringLiteral("VRPERCCONCL")).asFloat(), 50.0);
        QCOMPARE(list.field(QStringLiteral("CDSEQCRONPRJ")).asString(), QStringLiteral("00001"));
        QCOMPARE(list.field(QStringLiteral("IDCSAFATURADA")).asString(), QStringLiteral("S"));

        QVERIFY(window.sbtOK->isEnabled());
        QTest::mouseClick(window.sbtOK, Qt::LeftButton);
        // The prompter keeps all messages since the test began, so this also proves that nothing
        // else was shown before.
        QCOMPARE(prompts.texts(), QStringList{"CSA confirmada com sucesso."});
        QCOMPARE(window.cdsServPres->field(QStringLiteral("CDFUNC")).asString(), kAna);
        // The same record went from P to C, without a new locate.
        QCOMPARE(window.cdsServPres->field(QStringLiteral("IDSITSERVPREST")).asString(), QStringLiteral("C"));
    }

    // A general activity is entered from its list and stored like a project activity: with the catalogue's
    // billed flag and kind, no schedule item and no percentage. Its row shows the activity's name at once
    // and again once the list is read again.
    void generalActivityIsStored_data() { addBackendRows(); }
    void generalActivityIsStored() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        RecordingPrompter prompts;
        openAnasActivities(server);
        TfrmContServAss& window = *Main::frmContServAss;
        const int meeting = rowShowing(window.dbgAtivGer, QStringLiteral("Reunião"));
        QVERIFY(meeting >= 0);

        activitytest::withDialogOpenedBy(
            this, [&] { activitytest::doubleClickRow(window.dbgAtivGer, meeting); },
            [&](TfrmAtivCSA& dialog) {
                QCOMPARE(dialog.medHrInic->displayText(), QStringLiteral("13:01"));
                QVERIFY(!dialog.nbePerc->isEnabled());
                activitytest::typeInto(dialog.medHrFin, QStringLiteral("1430"));
                QTest::mouseClick(dialog.sbtConfirma, Qt::LeftButton);
                QCOMPARE(prompts.texts(), QStringList());
            });
        RecordSet& list = *window.cdsAtivCSA;
        QCOMPARE(list.recordCount(), 3);
        QCOMPARE(list.field(QStringLiteral("DSATIVCSA")).asString(), QStringLiteral("Reunião"));
        QCOMPARE(activitiesOfAna(server.db()), 3);
        // A column name cannot be a bound value, so it is put into the text with arg, while the
        // employee and client stay bound. The activity code narrows the query to the new row.
        const auto storedValue = [&server](const char* column) {
            return stored(server.db(),
                          QStringLiteral("SELECT %1 FROM ATIVCSA WHERE CDFUNC = ? AND CDCLIENTE = ?"
                                         " AND CDATIVGERALCSA = '0002'")
                              .arg(QLatin1String(column)),
                          {kAna, kHorizonte});
        };
        QCOMPARE(storedValue("IDCSAFATURADA"), QVariant(QStringLiteral("S")));
        QCOMPARE(storedValue("IDATIVGERALCSA"), QVariant(QStringLiteral("O")));
        QCOMPARE(storedValue("VRPERCCONCL").toDouble(), 0.0);
        QVERIFY(storedValue("CDSEQCRONPRJ").isNull());
        // The table holds no name for a general activity, so the "Reunião" seen in the list comes
        // from elsewhere than this column.
        QVERIFY(storedValue("DSATIVCSA").isNull());

        QTest::mouseClick(window.sbtVerificar, Qt::LeftButton);
        QCOMPARE(list.recordCount(), 3);
        list.last();
        QCOMPARE(list.field(QStringLiteral("DTHRINIAPROCSA")).asDateTime(), at(2026, 12, 8, 13, 1));
        QCOMPARE(list.field(QStringLiteral("DTHRFIMAPROCSA")).asDateTime(), at(2026, 12, 8, 14, 30));
        QCOMPARE(list.field(QStringLiteral("DSATIVCSA")).asString(), QStringLiteral("Reunião"));
        QCOMPARE(list.field(QStringLiteral("CDATIVGERALCSA")).asString(), QStringLiteral("0002"));
        // displayText gives the wording shown to the user, "Sim", for the stored S.
        QCOMPARE(list.field(QStringLiteral("IDCSAFATURADA")).displayText(), QStringLiteral("Sim"));
        QCOMPARE(list.field(QStringLiteral("VRPERCCONCL")).asFloat(), 0.0);
    }

    // The server refuses an activity that the dialog's own checks let through: it runs into an activity of
    // Ana's next CSA, which is in no list of the page. The row leaves the list again, the dialog stays open
    // and the database is unchanged.
    void refusedActivityLeavesNothing_data() { addBackendRows(); }
    void refusedActivityLeavesNothing() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        // Occupies 08:00 to 09:00 on 09/12, and raises Ana's stored activities from two to three
        // before the dialog opens.
        insert(server.db(), QStringLiteral("ATIVCSA"),
               {{QStringLiteral("CDEMPRESA"), QStringLiteral("01")},
                {QStringLiteral("CDFUNC"), kAna},
                {QStringLiteral("CDCLIENTE"), kHorizonte},
                {QStringLiteral("DTSERVPREST"), QStringLiteral("2026-12-09T00:00:00.000")},
                {QStringLiteral("NRSERVPREST"), QStringLiteral("00001")},
                {QStringLiteral("DTHRINIAPROCSA"), QStringLiteral("2026-12-09T08:00:00.000")},
                {QStringLiteral("DTHRFIMAPROCSA"), QStringLiteral("2026-12-09T09:00:00.000")},
                {QStringLiteral("CDATIVGERALCSA"), QStringLiteral("0002")},
                {QStringLiteral("IDCSAFATURADA"), QStringLiteral("S")}});
        RecordingPrompter prompts;
        openAnasActivities(server);
        TfrmContServAss& window = *Main::frmContServAss;

        activitytest::withDialogOpenedBy(
            this, [&] { activitytest::doubleClickRow(window.dbgAtivProj, 0); },
            [&](TfrmAtivCSA& dialog) {
                // With the end moved to 09/12 at 10:00, the activity spans the night and covers
                // the inserted 08:00 to 09:00.
                activitytest::typeInto(dialog.depFin, QStringLiteral("09122026"));
                activitytest::typeInto(dialog.medHrFin, QStringLiteral("1000"));
                activitytest::typeInto(dialog.nbePerc, QStringLiteral("50"));
                QTest::mouseClick(dialog.sbtConfirma, Qt::LeftButton);
                QCOMPARE(prompts.texts(),
                         QStringList{"Já existe uma atividade cadastrada para esse horário."});
                // Checked inside the callback, while the dialog is still up: the typed end time
                // survives the refusal, so the operator can correct it.
                QVERIFY(dialog.isVisible());
                QCOMPARE(dialog.medHrFin->displayText(), QStringLiteral("10:00"));
            });
        QCOMPARE(window.cdsAtivCSA->recordCount(), 2);
        // No pending change may remain either, or the refused row could still be sent with a later
        // update.
        QCOMPARE(window.cdsAtivCSA->changeCount(), 0);
        // Two original activities plus the inserted one; a stored refusal would give four.
        QCOMPARE(activitiesOfAna(server.db()), 3);
    }
};

QTEST_MAIN(TestAtivCSAEndToEnd)
#include "tst_ativcsa_end_to_end.moc"
