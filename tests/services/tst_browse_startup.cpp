/*
 * Follows the services window from its entry point to the first list: creation, the operator's
 * permissions, the filter dialog and the list it reads. The fixture supplies a scripted server, a
 * database and a record of prompts, so a test prepares answers or failures first, then creates the
 * window, then compares the server calls made and the resulting state. Because the filter dialog
 * is modal, its handler has to be registered before the action that opens it.
 */
#include "csa/data/datetime.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/forms/page_control.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/iniproc.h"
#include "csa/module/module_state.h"
#include "csa/net/tnetconnection.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbrichedit.h"
#include "tst_browse_fixture.h"

#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace browse;
namespace Main = csa::Cli_kov01500;
namespace Filter = csa::Cli_kov01501;

namespace {

// Confirms the filter dialog for the first week of March 2008, every company and every employee.
void confirmFilter(QWidget* modal) {
    // The check stops the helper before a null pointer is used if some other modal window came up.
    auto* dialog = qobject_cast<TfrmFiltroContServAss*>(modal);
    QVERIFY(dialog);
    dialog->depDtServIni->setDate(QDate(2008, 3, 1));
    dialog->depDtServFin->setDate(QDate(2008, 3, 7));
    QTest::mouseClick(dialog->sbtConfirma, Qt::LeftButton);
}

} // namespace

class TestBrowseStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checked after each case, failing creation included, so a busy indicator switched on by a
    // step must also be switched off when that step fails.
    void cleanup() {
        QVERIFY(noWindowLeftOpen());
        QVERIFY(!BusyIndicator::isOn());
    }

    // Entry, creation, the filter's confirmation and the first list, with every server call in order.
    void entryToTheFirstList() {
        Screen screen;
        screen.server.answer(QStringLiteral("GetServPres"), servPresPacket({csaRow(1), csaRow(2)}));
        // IniProc opens the dialog and comes back after it is closed, so the handler that clicks
        // the confirm button must already be waiting.
        whenModal(this, confirmFilter);
        IniProc();
        TfrmContServAss& window = screen.window();
        // GetDataServ belongs to the creation and GetServPres to the confirmed filter; the two
        // GetPesqProjeto calls come after the list has arrived.
        QCOMPARE(screen.methods(),
                 (QStringList{"GetDataServ", "GetServPres", "GetPesqProjeto", "GetPesqProjeto"}));
        // The dialog helper sets just the two dates, so the last four arguments are what the
        // dialog sends for choices left untouched.
        QCOMPARE(
            screen.server.callsTo(QStringLiteral("GetServPres")).first().args,
            (QVariantList{wallClock(QDate(2008, 3, 1)), wallClock(QDate(2008, 3, 7)), " ", "T", " ", "T"}));
        QCOMPARE(screen.server.callsTo(QStringLiteral("GetPesqProjeto")).last().args,
                 (QVariantList{"C1", "0000000001"}));
        QVERIFY(screen.prompts.entries().isEmpty());
        QCOMPARE(window.cdsDataServ->recordCount(), 1);
        QCOMPARE(window.cdsServPres->recordCount(), 2);
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFolhaDados);
        QVERIFY(window.depAtivFut->isEmptyText());
        QVERIFY(window.boFiltroCriado);
        // Activated again once the dialog has closed: both filter commands are available.
        QTRY_VERIFY(window.mnuFiltrar->isEnabled());
        QVERIFY(window.sbtFiltrar->isEnabled());
        QCOMPARE(window.focusWidget(), window.dbgPadrao);
    }

    // The two permissions are independent, hence the four combinations. The last row shows that
    // the operator code is compared with case: "auditor" gets neither permission.
    void permissionsOfTheOperator_data() {
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<bool>("deletes");
        QTest::addColumn<bool>("audits");
        QTest::newRow("auditor") << kAuditor << false << true;
        QTest::newRow("manager") << kManager << true << false;
        QTest::newRow("both") << kChief << true << true;
        QTest::newRow("neither") << kClerk << false << false;
        QTest::newRow("code in another case") << QStringLiteral("auditor") << false << false;
    }

    void permissionsOfTheOperator() {
        QFETCH(QString, operatorCode);
        QFETCH(bool, deletes);
        QFETCH(bool, audits);
        BrowseWindow screen(operatorCode);
        TfrmContServAss& window = screen.window();
        // Both permission queries carry the operator code under the same parameter name, and each
        // has to be given it separately.
        QCOMPARE(window.qryAcesso->ParamByName(QStringLiteral("P_CDOPERADOR")).asString(), operatorCode);
        QCOMPARE(window.qryAuditoria->ParamByName(QStringLiteral("P_CDOPERADOR")).asString(), operatorCode);
        QCOMPARE(window.temAcesso(), deletes);
        QCOMPARE(window.temAuditoria(), audits);
    }

    // A record is open when the operator holds the audit permission and the auditor field is blank
    // or equals the operator's own code, case included. Spaces alone count as blank.
    void openForAudit_data() {
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("auditedBy");
        QTest::addColumn<bool>("open");
        QTest::newRow("not audited yet") << kAuditor << "" << true;
        QTest::newRow("audited by the operator") << kAuditor << kAuditor << true;
        QTest::newRow("audited by another operator") << kAuditor << kChief << false;
        QTest::newRow("audited by the operator's code in another case") << kAuditor << "auditor" << false;
        QTest::newRow("blank auditor") << kAuditor << "   " << true;
        QTest::newRow("operator without the audit permission") << kManager << "" << false;
        QTest::newRow("operator with both permissions") << kChief << kChief << true;
    }

    void openForAudit() {
        QFETCH(QString, operatorCode);
        QFETCH(QString, auditedBy);
        QFETCH(bool, open);
        BrowseWindow screen(operatorCode);
        screen.loadList({csaRow(1, {{"CDOPERAUDITCSA", auditedBy}})});
        QCOMPARE(screen.window().abertoParaAuditoria(), open);
    }

    // A failing step of the creation is shown; the steps after it are skipped, the window is created.
    void creationStepFails_data() {
        // The rows follow the order of the creation: connection, permission queries, GetDataServ.
        // The methods column lists the calls reached, including the failing one, and
        // permissionsRead tells whether the query step was completed.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<bool>("permissionsRead");
        QTest::newRow("server connection") << "connection"
                                           << "Servidor de aplicação fora do ar." << QStringList{} << false;
        // An empty message means that the text is not compared, since it comes from the database
        // and not from the test.
        QTest::newRow("permission query") << "query"
                                          << "" << QStringList{} << false;
        QTest::newRow("first server call") << "GetDataServ"
                                           << "Sem data de serviço." << QStringList{"GetDataServ"} << true;
    }

    void creationStepFails() {
        QFETCH(QString, failing);
        QFETCH(QString, message);
        QFETCH(QStringList, methods);
        QFETCH(bool, permissionsRead);
        Screen screen;
        // The failure is set up before createWindow, because the steps under test run while the
        // window is being created.
        if (failing == QLatin1String("connection"))
            screen.server.refuseConnections(message);
        else if (failing == QLatin1String("query"))
            QSqlQuery(screen.database.connection()).exec(QStringLiteral("DROP TABLE AUTGRUPOP"));
        else
            screen.server.fail(failing, message);
        TfrmContServAss& window = screen.createWindow();
        QCOMPARE(screen.prompts.texts(PromptKind::Error).size(), 1);
        if (!message.isEmpty())
            QCOMPARE(screen.prompts.texts(PromptKind::Error).first(), message);
        QCOMPARE(screen.methods(), methods);
        QCOMPARE(window.qryAuditoria->Active(), permissionsRead);
        QVERIFY(!window.cdsDataServ->isActive());
        QVERIFY(!window.boFiltroCriado);
        QVERIFY(!BusyIndicator::isOn());
    }

    // The window's activation offers the filter even before a list was read.
    void activationEnablesTheFilterCommands() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        QVERIFY(!window.cdsServPres->isActive());
        QTRY_VERIFY(window.mnuFiltrar->isEnabled());
        QVERIFY(window.sbtFiltrar->isEnabled());
    }

    // "Filtrar" closes the list and the description, shows the list page and opens the filter dialog,
    // whose confirmation reads the list again.
    void filterCommand_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu entry") << true;
    }

    void filterCommand() {
        QFETCH(bool, fromMenu);
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1), csaRow(2)});
        // Opens the description as well, so that the filter command has both record sets to close.
        window.mnuDescricao->trigger();
        QVERIFY(window.cdsDescServPres->isActive());
        // A disabled action ignores trigger() and a disabled button ignores clicks, so without
        // this wait the dialog might not open.
        QTRY_VERIFY(window.mnuFiltrar->isEnabled());
        // Drops the calls made so far, so that the list checked below holds those of the filter
        // command alone.
        screen.clear();
        screen.server.answer(QStringLiteral("GetServPres"), servPresPacket({csaRow(3)}));
        // Sampled while the dialog is open, since the list is active again once the command
        // returns. Starting from false also makes the test fail if no dialog appears.
        bool closedFirst = false;
        whenModal(this, [&](QWidget* modal) {
            closedFirst = !window.cdsServPres->isActive() && !window.cdsDescServPres->isActive() &&
                          window.pgcPadrao->activePage() == window.tshFolhaDados;
            confirmFilter(modal);
        });
        if (fromMenu)
            window.mnuFiltrar->trigger();
        else
            QTest::mouseClick(window.sbtFiltrar, Qt::LeftButton);
        QVERIFY(closedFirst);
        // GetDataServ is missing here because it belongs to the creation, and no description is
        // read for the new list.
        QCOMPARE(screen.methods(), (QStringList{"GetServPres", "GetPesqProjeto", "GetPesqProjeto"}));
        QCOMPARE(window.cdsServPres->recordCount(), 1);
        QCOMPARE(window.cdsServPres->field(QStringLiteral("CDCLIENTE")).asString(), QStringLiteral("C3"));
        QVERIFY(!window.cdsDescServPres->isActive());
        QVERIFY(!window.dbrDescServ->isEnabled());
        QVERIFY(window.boFiltroCriado);
    }
};

QTEST_MAIN(TestBrowseStartup)
#include "tst_browse_startup.moc"
