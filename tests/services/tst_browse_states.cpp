/*
 * Checks which commands and pages the services window enables, and which page it shows, as its
 * list, record state, current page and operator change. Two helpers turn the widgets into lists of
 * names, which are compared with the lists in the data tables, so the order of names matters as
 * much as their presence. A test loads a list through the fixture, picks a page, puts cdsServPres
 * into a state and reads the result. Other tests cover the current record's own rules and the
 * server calls an edit makes.
 */
#include "csa/forms/page_control.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdatasource.h"
#include "tst_browse_fixture.h"

#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace browse;
namespace Main = csa::Cli_kov01500;

namespace {

// The commands whose state the window's rules set, each as the menu entry and the button that follows it.
QStringList enabledCommands(const TfrmContServAss& window) {
    // The order here is the order of the names returned, and the expected lists must follow it.
    // "atividades" has no button, hence the null pointer, which the loop below has to allow for.
    const QList<std::tuple<const char*, QAction*, QWidget*>> commands{
        {"cancelar", window.mnuCancelar, window.sbtCancelar},
        {"confirmar", window.mnuConfirmar, window.sbtConfirmar},
        {"alterar", window.mnuAlterar, window.sbtAlterar},
        {"excluir", window.mnuExcluir, window.sbtExcluir},
        {"verificar", window.mnuVerificar, window.sbtVerificar},
        {"filtrar", window.mnuFiltrar, window.sbtFiltrar},
        {"atividades", window.mnuAtividades, nullptr},
        {"confirmarCSA", window.mnuConfirmarCSA, window.sbtOK}};
    QStringList enabled;
    for (const auto& [name, entry, button] : commands) {
        const bool on = entry ? entry->isEnabled() : button->isEnabled();
        // An entry and its button must agree. If they differ, the list returned holds just this
        // text, which equals no expected list, so the failed comparison names the command.
        if (entry && button && button->isEnabled() != on)
            return {QStringLiteral("button apart from its entry: ") + QLatin1String(name)};
        if (on)
            enabled << QString::fromLatin1(name);
    }
    return enabled;
}

// Names come out in tab order from list to description, the same order as in kAllPages, so the
// results can be compared directly.
QStringList enabledPages(const TfrmContServAss& window) {
    QStringList enabled;
    for (QWidget* page : {window.tshFolhaDados, window.tshFormulario, window.tshAtiv, window.tshDescricao})
        if (window.pgcPadrao->isPageEnabled(page))
            enabled << page->objectName();
    return enabled;
}

// Finds a page by its object name; a name that matches no page gives a null pointer, so callers
// pass names from kAllPages.
QWidget* page(const TfrmContServAss& window, const QString& name) {
    return window.pgcPadrao->findChild<QWidget*>(name);
}

const QStringList kAllPages{"tshFolhaDados", "tshFormulario", "tshAtiv", "tshDescricao"};
const QStringList kNoActivities{"tshFolhaDados", "tshFormulario", "tshDescricao"};
const QStringList kListOnly{"tshFolhaDados"};
// The page menu entry of each page.
const QMap<QString, QString> kEntryOf{{"tshFolhaDados", "mnuFolhaDados"},
                                      {"tshFormulario", "mnuFormulario"},
                                      {"tshAtiv", "mnuAtividades"},
                                      {"tshDescricao", "mnuDescricao"}};

} // namespace

class TestBrowseStates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // boCarregaHorario lives in the module and not in the window, so it outlasts each test. Left
    // false by one case, it would carry over into the next.
    void cleanup() {
        QVERIFY(noWindowLeftOpen());
        QVERIFY(Main::boCarregaHorario);
    }

    // Every rule of the command and page states, in browse, edit and insert, on each page, with an empty
    // list and a list of CSAs; then the page the state calls for.
    void commandAndPageStates_data() {
        QTest::addColumn<QString>("list");  // "empty" or "listed"
        QTest::addColumn<QString>("state"); // "browse", "edit" or "insert"
        QTest::addColumn<QString>("onPage");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("shown");
        // Five rows for each of the four pages, 20 cases in all; the page name in the row title
        // keeps the titles distinct.
        for (const QString& onPage : kAllPages) {
            const QByteArray at = onPage.toLatin1();
            const bool listPage = onPage == kAllPages.first();
            // With no record to show, the window goes back to the list page whichever page was
            // chosen before.
            QTest::addRow("empty, browse, %s", at.constData())
                << "empty"
                << "browse" << onPage << QStringList{"filtrar", "atividades"} << kListOnly << "tshFolhaDados";
            // An insert keeps the description page if it is showing and otherwise moves to
            // tshFormulario; the activities page is disabled until the insert ends.
            QTest::addRow("empty, insert, %s", at.constData())
                << "empty"
                << "insert" << onPage << QStringList{"cancelar", "confirmar"} << kNoActivities
                << (onPage == QLatin1String("tshDescricao") ? onPage : QStringLiteral("tshFormulario"));
            QStringList browsing{"excluir", "verificar", "filtrar", "atividades", "confirmarCSA"};
            // Editing starts from the list page alone. The name goes in front because
            // enabledCommands lists "alterar" before "excluir".
            if (listPage)
                browsing.prepend("alterar");
            QTest::addRow("listed, browse, %s", at.constData())
                << "listed"
                << "browse" << onPage << browsing << kAllPages << onPage;
            // An edit stays on the page where it began. Begun on the list page it locks the other
            // three; begun elsewhere it leaves all four enabled.
            QTest::addRow("listed, edit, %s", at.constData())
                << "listed"
                << "edit" << onPage << QStringList{"cancelar", "confirmar"}
                << (listPage ? kListOnly : kAllPages) << onPage;
            QTest::addRow("listed, insert, %s", at.constData())
                << "listed"
                << "insert" << onPage << QStringList{"cancelar", "confirmar"} << kNoActivities
                << (onPage == QLatin1String("tshDescricao") ? onPage : QStringLiteral("tshFormulario"));
        }
    }

    void commandAndPageStates() {
        QFETCH(QString, list);
        QFETCH(QString, state);
        QFETCH(QString, onPage);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, pages);
        QFETCH(QString, shown);
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList(list == QLatin1String("empty") ? QList<QVariantMap>{}
                                                       : QList<QVariantMap>{csaRow(1), csaRow(2)});
        // The page is chosen before the state changes, because the rules depend on the page
        // showing at that moment.
        window.pgcPadrao->setActivePage(page(window, onPage));
        // edit() and insert() change the record state and so set off the rules. In browse nothing
        // changes after the page is set, so the handler is called directly.
        if (state == QLatin1String("edit"))
            window.cdsServPres->edit();
        else if (state == QLatin1String("insert"))
            window.cdsServPres->insert();
        else
            window.dtsPadraoStateChange();
        QCOMPARE(enabledCommands(window), commands);
        QCOMPARE(enabledPages(window), pages);
        QCOMPARE(window.pgcPadrao->activePage()->objectName(), shown);
        // Exactly one page entry may be checked, and it must be that of the page showing, also
        // when the rules moved the window to another page.
        QCOMPARE(checkedPageEntries(window), QStringList{kEntryOf.value(shown)});
        QVERIFY(screen.prompts.entries().isEmpty());
        // An edit or insert still pending is cancelled so that the window is destroyed with its
        // record set back in browse.
        if (window.cdsServPres->state() != RecordSet::State::Browse)
            window.cdsServPres->cancel();
    }

    // The edit command, on the list page, only for a record open to the operator for audit; "Confirmar
    // CSA" only for a pending CSA.
    void commandsOfTheCurrentRecord_data() {
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<bool>("edits");
        QTest::addColumn<bool>("confirms");
        QTest::newRow("auditor, not audited, pending") << kAuditor << QVariantMap{} << true << true;
        QTest::newRow("audited by the operator")
            << kAuditor << QVariantMap{{"CDOPERAUDITCSA", kAuditor}} << true << true;
        QTest::newRow("audited by another operator")
            << kAuditor << QVariantMap{{"CDOPERAUDITCSA", kChief}} << false << true;
        QTest::newRow("operator without the audit permission") << kManager << QVariantMap{} << false << true;
        // The two commands follow separate fields: a confirmed CSA can still be edited for audit,
        // though it cannot be confirmed again.
        QTest::newRow("confirmed CSA") << kAuditor << QVariantMap{{"IDSITSERVPREST", "C"}} << true << false;
        QTest::newRow("CSA with a CHT, pending")
            << kAuditor << QVariantMap{{"NRSEQUCHT", "00003"}} << true << true;
    }

    void commandsOfTheCurrentRecord() {
        QFETCH(QString, operatorCode);
        QFETCH(QVariantMap, values);
        QFETCH(bool, edits);
        QFETCH(bool, confirms);
        BrowseWindow screen(operatorCode);
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1), csaRow(2, values)});
        // The values under test are in the second row, so the states must be worked out again when
        // the current record changes; those of the first row would be wrong in several cases.
        window.cdsServPres->next();
        QCOMPARE(window.mnuAlterar->isEnabled(), edits);
        QCOMPARE(window.sbtAlterar->isEnabled(), edits);
        QCOMPARE(window.mnuConfirmarCSA->isEnabled(), confirms);
        QCOMPARE(window.sbtOK->isEnabled(), confirms);
    }

    // An edit begun reads the description of the CSA, never its shift times.
    void editReadsTheDescriptionWithoutShiftTimes_data() {
        QTest::addColumn<QString>("onPage");
        QTest::addColumn<QStringList>("methods");
        QTest::newRow("list page") << "tshFolhaDados" << QStringList{"GetDescServPres"};
        QTest::newRow("data page") << "tshFormulario" << QStringList{"GetDescServPres"};
        // On this page the edit also needs the activities, so two more calls follow the
        // description, in this order.
        QTest::newRow("activities page")
            << "tshAtiv" << QStringList{"GetDescServPres", "GetAtivProj", "GetAtivCSA"};
    }

    void editReadsTheDescriptionWithoutShiftTimes() {
        QFETCH(QString, onPage);
        QFETCH(QStringList, methods);
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1, {{"DTSERVPREST", at(2008, 3, 14)}})});
        window.pgcPadrao->setActivePage(page(window, onPage));
        window.cdsServPres->edit();
        QCOMPARE(screen.methods(), methods);
        // The third argument is the service date of the row, set to 14 March in this test.
        QCOMPARE(screen.server.callsTo(QStringLiteral("GetDescServPres")).first().args.at(2),
                 QVariant(at(2008, 3, 14)));
        QVERIFY(window.cdsDescServPres->isActive());
        // Checked while the edit is still open: the flag must be true again as soon as edit()
        // returns, not just after the cancel.
        QVERIFY(Main::boCarregaHorario);
        window.cdsServPres->cancel();
    }

    // With an empty list every page but the list page is disabled and the list page is shown.
    void emptyListShowsTheListPage() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1)});
        // Leaves the list page first, so that the return to it has to come from loading the empty
        // list.
        screen.clickPage(window.tshDescricao);
        screen.loadList({});
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFolhaDados);
        QCOMPARE(enabledPages(window), kListOnly);
        QCOMPARE(checkedPageEntries(window), QStringList{"mnuFolhaDados"});
    }
};

QTEST_MAIN(TestBrowseStates)
#include "tst_browse_states.moc"
