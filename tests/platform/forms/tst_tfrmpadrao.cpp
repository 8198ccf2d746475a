/*
 * Exercises the maintenance window base through a small derived window with a two-field record set
 * and three bound boxes. A test usually builds the window, brings the record set to a state with
 * putIn, and shows it only where focus or real clicks matter. It then drives buttons, menu
 * entries, tabs or the record set directly, and compares record state, active page, enabled
 * controls and the handler counters. Errors meant for the user are caught by a recording prompter,
 * which has to exist before the action that raises them.
 */
#include "csa/data/errors.h"
#include "csa/data/packet.h"
#include "csa/forms/box_color.h"
#include "csa/forms/host_frame.h"
#include "csa/forms/page_control.h"
#include "csa/forms/tdbtext.h"
#include "csa/forms/tfrmpadrao.h"
#include "csa/lib/prompts.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tedit.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace csa;
using State = RecordSet::State;

namespace {

FieldDefs testLayout() {
    return {stringField("CODIGO", 5), stringField("NOME", 20)};
}

// Rows count from 1: rows(2) gives C1/Nome 1 and C2/Nome 2. rows(0) gives a packet that has the
// layout but no records, which opens an empty list.
DataPacket rows(int count) {
    QList<QVariantList> list;
    for (int row = 1; row <= count; ++row)
        list.append({QStringLiteral("C%1").arg(row), QStringLiteral("Nome %1").arg(row)});
    return DataPacket::fromRows(testLayout(), list);
}

// A maintenance window as a screen builds one: a record set, a data page with a box of each rule, its
// own rules for confirm, cancel and edit, and counters of the handlers the base raises.
class TestWindow : public TfrmPadrao {
public:
    // The boxes are bound and registered before the data source gets its record set, so whatever
    // that last call raises already finds them in place. The counters are initialised before this
    // body runs, so the overridden handlers can count from here on.
    TestWindow()
        : set(new RecordSet(QStringLiteral("cdsTeste"), testLayout(), this)) {
        code = addBox(QStringLiteral("dbeCodigo"), QStringLiteral("CODIGO"), InputRule::InsertOnly, 10);
        name = addBox(QStringLiteral("dbeNome"), QStringLiteral("NOME"), InputRule::EditAndInsert, 40);
        shown = addBox(QStringLiteral("dbeMostra"), QStringLiteral("NOME"), InputRule::DisplayOnly, 70);
        setPageCaption(tshFolhaDados, QStringLiteral("&Lista de testes"));
        dbtNome->setDataField(QStringLiteral("NOME"));
        setDesignSize({600, 400});
        dtsPadrao->setDataSet(set);
    }

    // The base handler runs first, then the rules of this window. Confirm and cancel are open only
    // during an edit or insertion; change needs browse and at least one row, so an empty list
    // leaves it closed. The delete and refresh entries are not touched here, and tests that need
    // them enable them by hand.
    void dtsPadraoStateChange() override {
        TfrmPadrao::dtsPadraoStateChange();
        ++stateChanges;
        const bool editing = isEditing(dtsPadrao->state());
        mnuConfirmar->setEnabled(editing);
        mnuCancelar->setEnabled(editing);
        mnuAlterar->setEnabled(dtsPadrao->state() == State::Browse && !set->isEmpty());
    }
    void pgcPadraoChange() override { ++pageChanges; }
    void FormActivate() override { ++activations; }
    // Without a stored answer CanClose keeps the value it came in with. An error thrown by the
    // answer leaves this method uncaught, and leaves CanClose unchanged.
    void FormCloseQuery(bool& CanClose) override {
        ++closeQueries;
        if (closeQuery)
            CanClose = closeQuery();
    }
    // The base sets its action first; Hide must be written after that call, or the base could
    // overwrite it.
    void FormClose(CloseAction& action) override {
        TfrmPadrao::FormClose(action);
        ++closes;
        if (keepOnClose)
            action = CloseAction::Hide;
    }
    // Does nothing unless a test supplies a body. What the body throws passes straight through to
    // whoever called the handler.
    void sbtVerificarClick() override {
        if (refresh)
            refresh();
    }

    // Places a bound box on the form page and registers it with its rule. The registry is what
    // later opens or closes the box, so a box left out of it would not follow the record state.
    TDBEdit* addBox(const QString& objectName, const QString& field, InputRule rule, int top) {
        auto* box = new TDBEdit(tshFormulario);
        box->setObjectName(objectName);
        box->setDataSource(dtsPadrao);
        box->setDataField(field);
        box->setGeometry(10, top, 150, 22);
        inputControls().add(box, rule);
        return box;
    }

    // Owned by the window as a QObject child, so it must not be used after the window is gone.
    RecordSet* set;
    TDBEdit* code;
    TDBEdit* name;
    TDBEdit* shown;
    int stateChanges = 0;
    int pageChanges = 0;
    int activations = 0;
    int closeQueries = 0;
    int closes = 0;
    bool keepOnClose = false;
    std::function<void()> refresh;
    std::function<bool()> closeQuery; // the answer of FormCloseQuery; none lets the window close
};

// Clicks and focus checks need an active window. A failed wait marks the test as failed but
// returns from this helper only; the caller goes on with its next line.
void showAndActivate(QWidget& window) {
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Loading the packet is what brings the set to browse, and edit or insert then start from there.
// Inactive returns before the load, so `listed` has no effect in that case.
void putIn(TestWindow& window, State state, int listed) {
    if (state == State::Inactive)
        return;
    window.set->loadPacket(rows(listed));
    if (state == State::Edit)
        window.set->edit();
    else if (state == State::Insert)
        window.set->insert();
}

} // namespace

class TestTfrmPadrao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Windows that were closed may still wait for their deferred deletion, and no event loop runs
    // between tests to carry it out. Those events are therefore delivered before the check for
    // open windows.
    void cleanup() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(noWindowLeftOpen());
    }

    // The record set is never loaded here, so this is the window as its constructor leaves it:
    // each command and the code box closed, the list page first and the form page second.
    void designStateIsClosed() {
        TestWindow window;
        for (QAction* entry : {window.mnuIncluir, window.mnuAlterar, window.mnuExcluir, window.mnuConfirmar,
                               window.mnuCancelar, window.mnuVerificar, window.mnuImprimir})
            QVERIFY2(!entry->isEnabled(), qPrintable(entry->objectName()));
        for (QToolButton* button :
             {window.sbtIncluir, window.sbtAlterar, window.sbtExcluir, window.sbtConfirmar,
              window.sbtCancelar, window.sbtVerificar, window.sbtImprimir})
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(!window.code->isEnabled());
        QVERIFY(window.code->isReadOnly());
        QCOMPARE(window.pgcPadrao->count(), 2);
        QCOMPARE(window.pgcPadrao->widget(0), window.tshFolhaDados);
        QCOMPARE(window.pgcPadrao->widget(1), window.tshFormulario);
        // The tab drops the ampersand of the caption, while the menu entry below keeps it as its
        // access key.
        QCOMPARE(window.pgcPadrao->tabText(0), QStringLiteral("Lista de testes"));
        QCOMPARE(window.mnuFolhaDados->text(), QStringLiteral("&Lista de testes"));
        QVERIFY(window.scbFolhaDados->isAncestorOf(window.dbgPadrao));
        QCOMPARE(window.dbgPadrao->dataSource(), window.dtsPadrao);
        // Building the window and its pages must not count as a page change.
        QCOMPARE(window.pageChanges, 0);
    }

    // The code box is registered as InsertOnly and opens in insert alone; the name box is
    // EditAndInsert and opens in both. The display-only box has no column because it stays closed
    // in all four rows.
    void registryFollowsTheRecordState_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("codeOpen");
        QTest::addColumn<bool>("nameOpen");
        QTest::newRow("inactive") << State::Inactive << false << false;
        QTest::newRow("browse") << State::Browse << false << false;
        QTest::newRow("edit") << State::Edit << false << true;
        QTest::newRow("insert") << State::Insert << true << true;
    }

    void registryFollowsTheRecordState() {
        QFETCH(State, state);
        QFETCH(bool, codeOpen);
        QFETCH(bool, nameOpen);
        TestWindow window;
        putIn(window, state, 2);
        QCOMPARE(window.code->isEnabled(), codeOpen);
        QCOMPARE(window.code->isReadOnly(), !codeOpen);
        QCOMPARE(window.name->isEnabled(), nameOpen);
        QCOMPARE(window.name->isReadOnly(), !nameOpen);
        QVERIFY(!window.shown->isEnabled());
        // The colour has to agree with the enabled state: normal window colour when open, button
        // face when closed.
        QCOMPARE(boxColor(window.code), codeOpen ? normalWindowColor() : buttonFaceColor());
        QCOMPARE(boxColor(window.shown), buttonFaceColor());

        // Back to browse closes everything again.
        if (isEditing(state)) {
            window.set->cancel();
            QVERIFY(!window.code->isEnabled());
            QVERIFY(!window.name->isEnabled());
        }
    }

    // Three separate conditions are covered. The form entry needs a row or an insertion under way,
    // the navigator needs browse and a row, and insert and print need only browse. An empty list
    // in browse therefore opens insert and print but neither of the other two.
    void stateControls_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("formEntry");
        QTest::addColumn<bool>("navigator");
        QTest::addColumn<bool>("insertAndPrint");
        QTest::newRow("list not opened") << State::Inactive << 0 << false << false << false;
        QTest::newRow("empty list") << State::Browse << 0 << false << false << true;
        QTest::newRow("browsing a list") << State::Browse << 3 << true << true << true;
        QTest::newRow("editing") << State::Edit << 3 << true << false << false;
        QTest::newRow("inserting into an empty list") << State::Insert << 0 << true << false << false;
    }

    void stateControls() {
        QFETCH(State, state);
        QFETCH(int, listed);
        QFETCH(bool, formEntry);
        QFETCH(bool, navigator);
        QFETCH(bool, insertAndPrint);
        TestWindow window;
        putIn(window, state, listed);
        QCOMPARE(window.mnuFormulario->isEnabled(), formEntry);
        QCOMPARE(window.dbnPadrao->isEnabled(), navigator);
        QCOMPARE(window.mnuIncluir->isEnabled(), insertAndPrint);
        QCOMPARE(window.sbtIncluir->isEnabled(), insertAndPrint);
        QCOMPARE(window.mnuImprimir->isEnabled(), insertAndPrint);
        QCOMPARE(window.sbtImprimir->isEnabled(), insertAndPrint);
    }

    // Deleting the last row keeps the state at browse: the list rules follow the rows all the same.
    void stateControlsFollowTheRows() {
        TestWindow window;
        putIn(window, State::Browse, 1);
        QVERIFY(window.mnuFormulario->isEnabled());
        const int stateChanges = window.stateChanges;
        // One row was loaded, so this empties the list without leaving browse. Controls refreshed
        // on state changes alone could miss it.
        window.set->deleteRecord();
        QCOMPARE(window.set->state(), State::Browse);
        QVERIFY(!window.mnuFormulario->isEnabled());
        QVERIFY(!window.dbnPadrao->isEnabled());
        // Loading rows again must reopen both controls, so the rule works in both directions.
        window.set->loadPacket(rows(2));
        QVERIFY(window.mnuFormulario->isEnabled());
        QVERIFY(window.dbnPadrao->isEnabled());
        QVERIFY(window.stateChanges >= stateChanges);
    }

    // The record set stays closed and only the menu entry is switched, so the button can have
    // followed nothing but the entry.
    void buttonsFollowTheirMenuEntries() {
        TestWindow window;
        window.mnuExcluir->setEnabled(true);
        QVERIFY(window.sbtExcluir->isEnabled());
        window.mnuExcluir->setEnabled(false);
        QVERIFY(!window.sbtExcluir->isEnabled());
    }

    void confirmPostsTheRecord() {
        TestWindow window;
        putIn(window, State::Browse, 2);
        showAndActivate(window);
        // The button both starts the edit and brings up the form page, which the name box must be
        // on before it can take the focus.
        QTest::mouseClick(window.sbtAlterar, Qt::LeftButton);
        QCOMPARE(window.set->state(), State::Edit);
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        window.name->setFocus();
        // Typing then replaces "Nome 1"; without the selection the new text would be mixed with
        // the old.
        window.name->selectAll();
        QTest::keyClicks(window.name, QStringLiteral("Outro"));
        QVERIFY(window.sbtConfirmar->isEnabled());
        QTest::mouseClick(window.sbtConfirmar, Qt::LeftButton);
        QCOMPARE(window.set->state(), State::Browse);
        QCOMPARE(window.set->field(QStringLiteral("NOME")).asString(), QStringLiteral("Outro"));
        // Posting returns the set to browse, and the window's state handler closes confirm again.
        QVERIFY(!window.sbtConfirmar->isEnabled());
        QVERIFY(!window.name->isEnabled());
    }

    void confirmKeepsTheEditWhenThePostIsRefused_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("check that aborts silently") << true;
        QTest::newRow("check that fails with a message") << false;
    }

    // Both kinds of refusal must leave the record in edit with "Pendente" still in the field, so
    // the user can correct it and confirm again. They differ only in what is shown.
    void confirmKeepsTheEditWhenThePostIsRefused() {
        QFETCH(bool, silent);
        RecordingPrompter prompts;
        TestWindow window;
        putIn(window, State::Edit, 2);
        window.set->field(QStringLiteral("NOME")).setAsString(QStringLiteral("Pendente"));
        // Set after putIn and before the click, so the post started by the confirm button is the
        // one that meets it.
        window.set->beforePost = [silent](RecordSet&) {
            if (silent)
                throw Abort();
            throw Error(QStringLiteral("Nome recusado."));
        };
        showAndActivate(window);
        QTest::mouseClick(window.sbtConfirmar, Qt::LeftButton);
        QCOMPARE(window.set->state(), State::Edit);
        QCOMPARE(window.set->field(QStringLiteral("NOME")).asString(), QStringLiteral("Pendente"));
        // Abort carries no message and leaves the prompter empty; Error shows its text exactly
        // once.
        QCOMPARE(prompts.texts(), silent ? QStringList() : QStringList{QStringLiteral("Nome recusado.")});
        QVERIFY(window.sbtConfirmar->isEnabled());
    }

    void cancelLeavesTheEditOrInsertion_data() {
        QTest::addColumn<State>("state");
        QTest::newRow("edit") << State::Edit;
        QTest::newRow("insert") << State::Insert;
    }

    // Starts from two rows in both cases. Cancelling an edit must restore "Nome 1", and cancelling
    // an insertion must drop the third record, so the same checks on count and values serve both.
    // The change count of 0 shows that nothing is left pending.
    void cancelLeavesTheEditOrInsertion() {
        QFETCH(State, state);
        TestWindow window;
        putIn(window, state, 2);
        window.set->field(QStringLiteral("NOME")).setAsString(QStringLiteral("Descartado"));
        showAndActivate(window);
        QTest::mouseClick(window.sbtCancelar, Qt::LeftButton);
        QCOMPARE(window.set->state(), State::Browse);
        QCOMPARE(window.set->recordCount(), 2);
        const int name = window.set->fieldIndex(QStringLiteral("NOME"));
        QCOMPARE(window.set->valueAt(0, name).toString(), QStringLiteral("Nome 1"));
        QCOMPARE(window.set->valueAt(1, name).toString(), QStringLiteral("Nome 2"));
        QCOMPARE(window.set->changeCount(), 0);
    }

    // Starting from an empty list shows that the form page opens for an insertion even though
    // there is no row to display.
    void insertCommandOpensTheDataPage() {
        TestWindow window;
        putIn(window, State::Browse, 0);
        showAndActivate(window);
        QTest::mouseClick(window.sbtIncluir, Qt::LeftButton);
        QCOMPARE(window.set->state(), State::Insert);
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        // The code box can take the focus here because an insertion opens it; during an edit it
        // would be closed.
        QTRY_VERIFY(window.code->hasFocus());
        // The command changed the page in code, so the handler stays silent although the menu
        // marks below follow the new page.
        QCOMPARE(window.pageChanges, 0);
        QVERIFY(window.mnuFormulario->isChecked());
        QVERIFY(!window.mnuFolhaDados->isChecked());
    }

    void pageChangeIsRaisedByTheUserOnly() {
        TestWindow window;
        putIn(window, State::Browse, 2);
        showAndActivate(window);
        QTabBar* tabs = window.pgcPadrao->tabBar();

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        QCOMPARE(window.pageChanges, 1);
        QVERIFY(window.mnuFormulario->isChecked());

        // A change made in code moves the marks but must leave the count at 1.
        window.pgcPadrao->setActivePage(window.tshFolhaDados);
        QCOMPARE(window.pageChanges, 1);
        QVERIFY(window.mnuFolhaDados->isChecked());
        QVERIFY(!window.mnuFormulario->isChecked());

        // Disabling the active page moves the tab bar elsewhere: still a change made in code.
        window.pgcPadrao->setActivePage(window.tshFormulario);
        window.pgcPadrao->setPageEnabled(window.tshFormulario, false);
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFolhaDados);
        QVERIFY(!window.pgcPadrao->isPageEnabled(window.tshFormulario));
        QCOMPARE(window.pageChanges, 1);
        QVERIFY(window.mnuFolhaDados->isChecked());

        // A disabled page cannot be chosen.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFolhaDados);
        QCOMPARE(window.pageChanges, 1);
    }

    // The box's exit check runs before the page changes; when it fails the focus stays in the box and
    // the page stays, whichever way the user asked for another page.
    void failedExitCheckKeepsThePage_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("typed");
        const QList<std::pair<const char*, int>> ways{
            {"tab click", 0}, {"Ctrl+Tab", 1}, {"Ctrl+Shift+Tab", 2}, {"menu entry", 3}};
        for (const auto& [name, way] : ways) {
            QTest::newRow(qPrintable(QStringLiteral("%1, check fails").arg(QLatin1String(name))))
                << way << "ruim";
            QTest::newRow(qPrintable(QStringLiteral("%1, check passes").arg(QLatin1String(name))))
                << way << "bom";
        }
    }

    void failedExitCheckKeepsThePage() {
        QFETCH(int, way);
        QFETCH(QString, typed);
        TestWindow window;
        putIn(window, State::Edit, 2);
        showAndActivate(window);
        window.pgcPadrao->setActivePage(window.tshFormulario);
        int checks = 0;
        // The focus is set back before the throw, since nothing after the throw would run. "ruim"
        // is the one text refused.
        QObject::connect(window.name, &TEdit::exited, &window, [&] {
            ++checks;
            if (window.name->text() == QLatin1String("ruim")) {
                window.name->setFocus();
                throw Abort();
            }
        });
        window.name->setFocus();
        QTRY_VERIFY(window.name->hasFocus());
        window.name->selectAll();
        QTest::keyClicks(window.name, typed);
        QTabBar* tabs = window.pgcPadrao->tabBar();
        // The form page is the second of two, so each way leads to the list page: Ctrl+Tab wraps
        // round from the last page to the first, and Ctrl+Shift+Tab steps back to it.
        switch (way) {
        case 0:
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
            break;
        case 1:
            QTest::keyClick(window.name, Qt::Key_Tab, Qt::ControlModifier);
            break;
        case 2:
            // Qt reports Shift+Tab as Key_Backtab, so the backward step is sent with that key and
            // not with Key_Tab.
            QTest::keyClick(window.name, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        default:
            window.mnuFolhaDados->trigger();
            break;
        }
        // The check must run once per attempt, whether it passes or fails; a second run would
        // raise a user's message twice.
        QCOMPARE(checks, 1);
        const bool refused = typed == QLatin1String("ruim");
        QCOMPARE(window.pgcPadrao->activePage(), refused ? window.tshFormulario : window.tshFolhaDados);
        QCOMPARE(window.pageChanges, refused ? 0 : 1);
        // After a refusal the focus is still in the box. After a change it must sit somewhere
        // inside the list page, not on a widget of the page just hidden.
        if (refused)
            QVERIFY(window.name->hasFocus());
        else
            QVERIFY(window.tshFolhaDados->isAncestorOf(QApplication::focusWidget()));
    }

    // Choosing a page from the menu counts as the user's change, unlike setActivePage, so the
    // handler runs once. The window needs no showing because entries are triggered directly.
    void pageMenuEntriesShowTheirPage() {
        TestWindow window;
        putIn(window, State::Browse, 2);
        window.mnuFormulario->trigger();
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        QCOMPARE(window.pageChanges, 1);
        QVERIFY(window.mnuFormulario->isChecked());
        QVERIFY(!window.mnuFolhaDados->isChecked());

        // Asking for a disabled page must change nothing: the form page stays, the count stays at
        // 1, and the triggered entry must not end up marked.
        window.pgcPadrao->setPageEnabled(window.tshFolhaDados, false);
        window.mnuFolhaDados->trigger();
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        QCOMPARE(window.pageChanges, 1);
        QVERIFY(!window.mnuFolhaDados->isChecked());
    }

    // Positions count from 0, so one step from the first row gives recNo 1 and the caption "Nome
    // 2". The caption is bound to the NOME field and so follows each move of the record.
    void navigatorMovesAndCaptionFollows() {
        TestWindow window;
        putIn(window, State::Browse, 3);
        showAndActivate(window);
        QCOMPARE(window.dbtNome->text(), QStringLiteral("Nome 1"));
        // The navigator's buttons are reached by object name, so renaming one there breaks this
        // test.
        auto* next = window.dbnPadrao->findChild<QToolButton*>(QStringLiteral("nbtProximo"));
        auto* last = window.dbnPadrao->findChild<QToolButton*>(QStringLiteral("nbtUltimo"));
        auto* first = window.dbnPadrao->findChild<QToolButton*>(QStringLiteral("nbtPrimeiro"));
        QVERIFY(next && last && first);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(window.set->recNo(), 1);
        QCOMPARE(window.dbtNome->text(), QStringLiteral("Nome 2"));
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(window.dbtNome->text(), QStringLiteral("Nome 3"));
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(window.set->recNo(), 0);
        // The edit is not posted, yet the caption must already show the new text; closing the set
        // then empties it.
        window.set->edit();
        window.set->field(QStringLiteral("NOME")).setAsString(QStringLiteral("Mudou"));
        QCOMPARE(window.dbtNome->text(), QStringLiteral("Mudou"));
        window.set->close();
        QCOMPARE(window.dbtNome->text(), QString());
    }

    // Runs the same failing command once from the menu and once from its button. Each run must end
    // in a message and not in an exception reaching the test, so the text is expected twice.
    void commandErrorsAreShownNotThrown() {
        RecordingPrompter prompts;
        TestWindow window;
        putIn(window, State::Browse, 1);
        window.refresh = [] { throw Error(QStringLiteral("Servidor indisponível.")); };
        // Neither putIn nor this window's own rules open the entry, and the button is enabled only
        // through it.
        window.mnuVerificar->setEnabled(true);
        window.mnuVerificar->trigger();
        showAndActivate(window);
        QTest::mouseClick(window.sbtVerificar, Qt::LeftButton);
        QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("Servidor indisponível."),
                                               QStringLiteral("Servidor indisponível.")}));
    }

    void closingFreesTheWindow_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("released") << false;
        QTest::newRow("kept when the close handler says hide") << true;
    }

    // The window is on the heap because closing may delete it, and the guarded pointer tells
    // whether that happened.
    void closingFreesTheWindow() {
        QFETCH(bool, keep);
        auto* window = new TestWindow;
        window->keepOnClose = keep;
        QPointer<TestWindow> alive = window;
        showAndActivate(*window);
        QVERIFY(window->close());
        QCOMPARE(window->closes, 1);
        // Deletion is deferred, so right after close() the window still exists and its counter can
        // be read. The posted events are then delivered by hand, as no event loop is running here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(alive.isNull(), !keep);
        // Frees the window that was kept; for the released one the pointer is null and delete does
        // nothing.
        delete alive.data();
    }

    // The close query decides before the close handling runs; a failing query keeps the window open too.
    void closeQueryCanKeepTheWindowOpen_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("allowed") << "yes" << true;
        QTest::newRow("refused") << "no" << false;
        QTest::newRow("query fails") << "error" << false;
    }

    // The query must run exactly once for each answer, and the close handler only after a yes. An
    // error counts as a refusal, but its text is shown, whereas a plain no is silent.
    void closeQueryCanKeepTheWindowOpen() {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        RecordingPrompter prompts;
        auto* window = new TestWindow;
        QPointer<TestWindow> alive = window;
        // The answer is captured by value, so the stored function does not depend on this test's
        // local variable.
        window->closeQuery = [answer] {
            if (answer == QLatin1String("error"))
                throw Error(QStringLiteral("Falha ao fechar."));
            return answer == QLatin1String("yes");
        };
        showAndActivate(*window);
        QCOMPARE(window->close(), closed);
        QCOMPARE(window->closeQueries, 1);
        QCOMPARE(window->closes, closed ? 1 : 0);
        QCOMPARE(window->isVisible(), !closed);
        QCOMPARE(prompts.texts(),
                 answer == QLatin1String("error") ? QStringList{"Falha ao fechar."} : QStringList());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(alive.isNull(), closed);
        delete alive.data();
    }

    // Inside an MDI area the handler must run when the child is first activated and again when the
    // user comes back to it from another child.
    void activationInsideTheHostFrame() {
        QMainWindow main;
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(900, 700);
        HostFrame::setMdiArea(area);
        showAndActivate(main);
        auto* window = new TestWindow;
        // The frame is watched through a guarded pointer because closing the sub-windows deletes
        // it later.
        QPointer<QWidget> frame = HostFrame::addChildWindow(window);
        QVERIFY(qobject_cast<QMdiSubWindow*>(frame.data()));
        QCOMPARE(window->size(), px(QSize(600, 400))); // its design size, not what its layout would ask
        QTRY_VERIFY(window->activations >= 1);
        // The first activation may raise the handler more than once, so the count is stored and
        // only a rise is checked afterwards.
        const int before = window->activations;
        auto* other = new QWidget;
        HostFrame::addChildWindow(other);
        // Waits until the other child is really active; otherwise switching back would be no
        // change and might raise nothing.
        QTRY_COMPARE(area->activeSubWindow(), HostFrame::frameOf(other));
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame.data()));
        QTRY_VERIFY(window->activations > before);
        area->closeAllSubWindows();
        // The area is set on the class and not on an object, so it is cleared before `main`
        // destroys the area; a later use would otherwise find a dangling pointer.
        HostFrame::setMdiArea(nullptr);
        QTRY_VERIFY(frame.isNull());
    }
};

QTEST_MAIN(TestTfrmPadrao)
#include "tst_tfrmpadrao.moc"
