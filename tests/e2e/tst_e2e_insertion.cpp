/*
 * Enters a new CSA through the main window by clicks and keystrokes, against a server and its
 * database for each backend. Desk fixes the clock, records the prompts, signs the operator on and
 * loads the list; enterNewCsa then fills in the record without confirming it. One test confirms
 * it, adds an activity and takes it to the confirmed state. The other removes a referenced row
 * just before the post and checks that what was typed is kept. Stored values are read straight
 * from the database, apart from what the window shows.
 */
#include "activity_fixture.h"
#include "csa/activities/tfrmativcsa.h"
#include "csa/contracts/calls.h"
#include "csa/forms/create_form.h"
#include "csa/forms/page_control.h"
#include "csa/lib/dbgeral.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/fixed_clock.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbrichedit.h"
#include "csa/widgets/tnumberedit.h"
#include "method_fixture.h"

#include <QLoggingCategory>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace methodstest;
namespace Main = csa::Cli_kov01500;

namespace {

constexpr int kSituationColumn = 0;
// Degrees on Qt's 0 to 359 hue scale; the test accepts 10 either way, so 42 to 62.
constexpr int kYellowHue = 52;

// The main window of a signed-on operator on the server (whose database is the general database too),
// its list holding the CSAs of 08/12/2026 to 10/12/2026, today on the screen's clock as on the server's.
class Desk {
public:
    // The clock and the prompter are members, so both are in place before this body creates the
    // window. The order inside matters too: the port goes into the session before signOn, and the
    // sign-on precedes the list call.
    Desk(const ServerFixture& server, const QString& operatorCode)
        : clock(now()) {
        dbgeral::useConnection(server.db());
        currentSession() = Session{};
        currentSession().port = server.port();
        signOn(operatorCode, kPassword);
        window = createForm(Main::frmContServAss);
        window->show();
        // QVERIFY returns on failure; the lambda confines that return, so the constructor still
        // loads the list and creates the parking box.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window)); }();
        TFILTRO& filtro = Cli_kov01501::Filtro;
        // The last day is the date enterNewCsa types, so the new CSA falls within the period when
        // the list is read again.
        filtro = {QString(),           QStringLiteral("T"), QString(),
                  QStringLiteral("T"), at(2026, 12, 8),     at(2026, 12, 10)};
        calls::GetServPres(*window->netContServAss, window, filtro.dtServIni, filtro.dtServFin,
                           filtro.stEmpresa, filtro.stTodasEmp, filtro.stFuncionario, filtro.stTodosFunc,
                           *window->cdsServPres);
        // A plain box with no check of its own, which gives the focus somewhere to go. The window
        // owns it, and as it is created after the window was shown it needs its own show().
        parking = new QLineEdit(window);
        parking->setGeometry(window->width() - 45, window->height() - 25, 40, 20);
        parking->show();
    }

    // Goes by the global form pointer rather than the raw window member, which cannot tell whether
    // the form still exists. The members outlive this body, so closing still runs under the fixed
    // clock and the recording prompter.
    ~Desk() {
        if (Main::frmContServAss)
            Main::frmContServAss->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // The user types into the box, then moves on to another box, which runs the box's check.
    void typeAndLeave(QLineEdit* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        // Without the selection the keys would be added to what the box already holds.
        box->selectAll();
        QTest::keyClicks(box, text);
        parking->setFocus(Qt::TabFocusReason);
    }

    void clickPage(QWidget* page) {
        QTabBar* tabs = window->pgcPadrao->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->pgcPadrao->indexOf(page)).center());
    }

    // A new CSA of Ana at Cerâmica Horizonte today, every reference typed as a code and checked.
    void enterNewCsa(const QString& representative) {
        // Starts the new record that the boxes below fill. Codes are typed short and padded on the
        // way: representative 1 ends up as 01, baseline 1 as 001 and proposal 100 as 0000000100.
        QTest::mouseClick(window->sbtIncluir, Qt::LeftButton);
        typeAndLeave(window->depDtServico, QStringLiteral("10122026"));
        typeAndLeave(window->dbeCdFunc, QStringLiteral("1"));
        typeAndLeave(window->dbeCdCliente, QStringLiteral("11.222.333/0001-81"));
        typeAndLeave(window->dbeNrLicUso, QStringLiteral("1"));
        typeAndLeave(window->dbeCdRepClie, representative);
        typeAndLeave(window->dbeNrProp, QStringLiteral("100"));
        typeAndLeave(window->dbeNrVersProp, QStringLiteral("01"));
        typeAndLeave(window->dbeCdTipoServ, QStringLiteral("1"));
        typeAndLeave(window->dbeCdProjeto, QStringLiteral("PRJ1"));
        typeAndLeave(window->dbeCdBaseLine, QStringLiteral("1"));
        // The description sits on another page, so its tab is opened before the editor is given
        // the focus.
        clickPage(window->tshDescricao);
        window->dbrDescServ->setFocus();
        QTest::keyClicks(window->dbrDescServ, QStringLiteral("Levantamento na sede"));
        QCOMPARE(prompts.texts(), QStringList());
    }

    QString text(const QString& field) const { return window->cdsServPres->field(field).asString(); }

    test::FixedClock clock;
    RecordingPrompter prompts;
    TfrmContServAss* window = nullptr;
    QLineEdit* parking = nullptr;
};

qint64 csasOf(const QSqlDatabase& db, const QString& employee) {
    return stored(db, QStringLiteral("SELECT COUNT(*) FROM SERVPREST WHERE CDFUNC = ?"), {employee})
        .toLongLong();
}

// A column of the CSA that the operator entered (the fixture's CSAs were entered by GESTOR).
QVariant enteredBy(const QSqlDatabase& db, const QString& operatorCode, const QString& column) {
    // Picks out the new CSA by its operator, which works while that operator has entered at most
    // one. The refusal test takes a null result as proof that none was stored.
    return stored(db, QStringLiteral("SELECT %1 FROM SERVPREST WHERE CDOPERINCLCSA = ?").arg(column),
                  {operatorCode});
}

// The hue of the situation picture in the current row of the list grid.
int situationHue(TfrmContServAss& window) {
    TDBGrid* grid = window.dbgPadrao;
    const QRect cell =
        grid->visualRect(grid->recordSetModel()->index(window.cdsServPres->recNo(), kSituationColumn));
    const QImage image = grid->viewport()->grab().toImage();
    // Samples one pixel of the rendered grid, 12 to the right of the cell's corner and 11 below
    // it. White and greys have hue -1 in Qt, which is 53 away from the expected yellow, so a
    // colourless cell cannot pass.
    return QColor(image.pixel(cell.topLeft() + QPoint(4 + 8, 11))).hue();
}

} // namespace

class TestE2eInsertion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("csa.service.info=false")); }

    void cleanup() {
        dbgeral::useConnection(QString());
        currentSession() = Session{};
        Cli_kov01501::Filtro = {};
        QVERIFY(noWindowLeftOpen());
    }

    // A CSA entered through the window is stored with every reference and its description, and comes back
    // in the list with the server's number and entry stamp; with an activity it can be confirmed, and the
    // list then shows it confirmed (yellow).
    void newCsaFromTheWindow_data() { addBackendRows(); }
    void newCsaFromTheWindow() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        Desk desk(server, kAuditor);
        RecordingPrompter& prompts = desk.prompts;
        TfrmContServAss& window = *desk.window;
        // Taken before the entry, so that CSAs of Ana already in the fixture do not matter and the
        // difference is what counts.
        const qint64 before = csasOf(server.db(), kAna);

        desk.enterNewCsa(QStringLiteral("1"));
        QCOMPARE(desk.text("NMFUNC"), QStringLiteral("Ana Lima"));
        QCOMPARE(desk.text("NMFANTCLIE"), QStringLiteral("Cerâmica Horizonte"));
        QCOMPARE(desk.text("NMFANTLUSO"), QStringLiteral("Matriz"));
        QCOMPARE(desk.text("NMINTCLIENTE"), QStringLiteral("Paulo Rocha"));
        QCOMPARE(desk.text("NMTIPOSERV"), QStringLiteral("Consultoria"));
        QCOMPARE(desk.text("DSREFERENCIA"), QStringLiteral("Portal do Cliente"));
        QCOMPARE(desk.text("NRBASELINEPR"), QStringLiteral("001"));

        QTest::mouseClick(window.sbtConfirmar, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(window.cdsServPres->state(), RecordSet::State::Browse);
        QCOMPARE(csasOf(server.db(), kAna), before + 1);
        QCOMPARE(enteredBy(server.db(), kAuditor, QStringLiteral("NRSERVPREST")).toString(),
                 QStringLiteral("00001"));
        QCOMPARE(enteredBy(server.db(), kAuditor, QStringLiteral("CDINTECLIE")).toString(),
                 QStringLiteral("01"));
        QCOMPARE(enteredBy(server.db(), kAuditor, QStringLiteral("NRSERVCONT")).toString(),
                 QStringLiteral("001"));
        QCOMPARE(enteredBy(server.db(), kAuditor, QStringLiteral("CDPROJETO")).toString(),
                 QStringLiteral("PRJ1"));
        // Counts the description rows of all Ana's CSAs, not just those of the new one.
        QCOMPARE(
            stored(server.db(), QStringLiteral("SELECT COUNT(*) FROM DESCSERVPREST WHERE CDFUNC = ?"), {kAna})
                .toLongLong(),
            2);
        // The list read again stands on the new CSA, as the server numbered and stamped it.
        QCOMPARE(desk.text("CDFUNC"), kAna);
        QCOMPARE(window.cdsServPres->field(QStringLiteral("DTSERVPREST")).asDateTime(), at(2026, 12, 10));
        QCOMPARE(desk.text("NRSERVPREST"), QStringLiteral("00001"));
        QCOMPARE(desk.text("DTINCLUSAO"), QStringLiteral("10/12/2026 15:30 por AUDITOR"));
        QCOMPARE(desk.text("IDSITSERVPREST"), QStringLiteral("P"));
        // Ten digits of number, a separator of three and two digits of version make 15 characters,
        // within the 23 that the layout gives PROPOSTA.
        QCOMPARE(desk.text("PROPOSTA"), QStringLiteral("0000000100 - 01"));

        // An activity of the project's schedule, then the confirmation.
        window.mnuAtividades->trigger();
        QCOMPARE(window.pgcPadrao->activePage(), window.tshAtiv);
        QCOMPARE(window.cdsAtivProj->recordCount(), 1);
        // The first lambda opens the dialog by a double click on the schedule's single row; the
        // second fills it in and confirms while it is open.
        activitytest::withDialogOpenedBy(
            this, [&] { activitytest::doubleClickRow(window.dbgAtivProj, 0); },
            [&](TfrmAtivCSA& dialog) {
                activitytest::typeInto(dialog.medHrInic, QStringLiteral("0800"));
                activitytest::typeInto(dialog.medHrFin, QStringLiteral("1000"));
                activitytest::typeInto(dialog.nbePerc, QStringLiteral("50"));
                QTest::mouseClick(dialog.sbtConfirma, Qt::LeftButton);
                QCOMPARE(prompts.texts(), QStringList());
            });
        QCOMPARE(window.cdsAtivCSA->recordCount(), 1);
        QVERIFY(window.sbtOK->isEnabled());
        QTest::mouseClick(window.sbtOK, Qt::LeftButton);
        // The prompter was empty at the earlier checks, so this one entry comes from the
        // confirmation and nothing else was said.
        QCOMPARE(prompts.texts(), QStringList{"CSA confirmada com sucesso."});
        QCOMPARE(desk.text("NRSERVPREST"), QStringLiteral("00001"));
        QCOMPARE(window.cdsServPres->field(QStringLiteral("DTSERVPREST")).asDateTime(), at(2026, 12, 10));
        QCOMPARE(desk.text("IDSITSERVPREST"), QStringLiteral("C"));
        QVERIFY(!window.sbtOK->isEnabled());
        // The hue is read from rendered pixels, so the page with the list is brought back first.
        window.mnuFolhaDados->trigger();
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFolhaDados);
        QVERIFY(qAbs(situationHue(window) - kYellowHue) <= 10);
    }

    // The representative typed and checked is deleted on the server before the post: the server's word
    // reaches the user, the new CSA stays in the window with everything typed, and nothing is stored.
    void refusedInsertionKeepsTheRecord_data() { addBackendRows(); }
    void refusedInsertionKeepsTheRecord() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        Desk desk(server, kAuditor);
        RecordingPrompter& prompts = desk.prompts;
        TfrmContServAss& window = *desk.window;
        const qint64 before = csasOf(server.db(), kAna);
        desk.enterNewCsa(QStringLiteral("2"));
        QCOMPARE(desk.text("NMINTCLIENTE"), QStringLiteral("Rita Alves"));
        // Has to come after the entry: deleted earlier, the representative would already fail the
        // check of its box, and the refusal would not be the server's.
        stored(server.db(), QStringLiteral("DELETE FROM INTECLIE WHERE CDCLIENTE = ? AND CDINTECLIE = ?"),
               {kHorizonte, QStringLiteral("02")});

        QTest::mouseClick(window.sbtConfirmar, Qt::LeftButton);
        QCOMPARE(prompts.texts(PromptKind::Error), QStringList{"Representante do cliente não cadastrado."});
        QVERIFY(!BusyIndicator::isOn());
        // Still Insert, so the user can correct the code and confirm again.
        QCOMPARE(window.cdsServPres->state(), RecordSet::State::Insert);
        QCOMPARE(desk.text("CDFUNC"), kAna);
        QCOMPARE(desk.text("CDCLIENTE"), kHorizonte);
        QCOMPARE(desk.text("CDINTECLIE"), QStringLiteral("02"));
        QCOMPARE(desk.text("NMINTCLIENTE"), QStringLiteral("Rita Alves"));
        QCOMPARE(desk.text("CDPROJETO"), QStringLiteral("PRJ1"));
        QCOMPARE(window.dbrDescServ->toPlainText(), QStringLiteral("Levantamento na sede"));
        QCOMPARE(csasOf(server.db(), kAna), before);
        QVERIFY(enteredBy(server.db(), kAuditor, QStringLiteral("NRSERVPREST")).isNull());
        // Ends the pending insertion before the Desk closes the window.
        window.sbtCancelar->click();
    }
};

QTEST_MAIN(TestE2eInsertion)
#include "tst_e2e_insertion.moc"
