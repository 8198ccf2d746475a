/*
 * Checks how the window TfrmContServAss is built: names and captions, pages and menus, input by
 * record state, tab order, search buttons, field bindings and placement. Four table-driven tests
 * that change nothing share one window, m_shared, which is built before the first test and freed
 * after the last; the others build their own. Input rules are tried in two ways: by handing a
 * state straight to inputControls(), or by moving cdsServPres through insert, post, edit and
 * cancel. Tab order needs real keyboard focus, so its test goes through ShownWindow, which waits
 * until the window is active.
 */
#include "csa/data/packet.h"
#include "csa/forms/box_color.h"
#include "csa/forms/page_control.h"
#include "csa/forms/tdbtext.h"
#include "csa/lib/tadoibquery.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/testsupport/uncut.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbmemo.h"
#include "csa/widgets/tdbrichedit.h"
#include "csa/widgets/tformatpanel.h"
#include "csa/widgets/tmaskedit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace csa;
using State = RecordSet::State;

// The table of inputRules carries this type in a column, and Qt Test stores column values through
// the meta-type system.
Q_DECLARE_METATYPE(csa::InputRule)

namespace {

// What the user reads on a control: a label's or group's text, a command's caption, a button's hint.
QString captionOf(const QObject* object) {
    if (const auto* label = qobject_cast<const QLabel*>(object))
        return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(object))
        return group->title();
    // The text comes back with its ampersand, so the expected menu captions have to spell the
    // mnemonic too, as in "D&escrição do Serviço".
    if (const auto* entry = qobject_cast<const QAction*>(object))
        return entry->text();
    if (const auto* check = qobject_cast<const QCheckBox*>(object))
        return check->text();
    // A tool button is judged by its hint and not by its text; the search buttons with the caption
    // "Pesquisar" are read here as well.
    if (const auto* button = qobject_cast<const QToolButton*>(object))
        return button->toolTip();
    // A control of another class gives an empty text. A table row that expects a caption for such
    // a control therefore fails instead of passing unnoticed.
    return {};
}

// Adds one table row for each pair, using the name both as the row's label and as its first value.
// The texts are read as UTF-8 because the captions hold accented letters. An empty caption means
// that only the control's existence is checked.
void addControls(std::initializer_list<std::pair<const char*, const char*>> rows) {
    for (const auto& [name, caption] : rows)
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(caption);
}

// The window with its service list open and the data page on screen.
struct ShownWindow {
    // The record set is loaded first, with no rows, so that a test can insert or append at once.
    // The window must then be shown and active, because Qt moves keyboard focus only inside an
    // active window.
    ShownWindow() {
        window.cdsServPres->loadPacket(DataPacket::fromRows(window.cdsServPres->fields(), {}));
        window.pgcPadrao->setActivePage(window.tshFormulario);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    TfrmContServAss window;
};

// Lets a test set the record states directly: the window's edit guard and saving are switched off, since
// the input states of the boxes follow the record state alone.
void withoutSavingRules(TfrmContServAss& window) {
    // The handlers are not put back afterwards, so pass a window that belongs to the test and
    // never the shared one.
    window.cdsServPres->beforeEdit = {};
    window.cdsServPres->beforePost = {};
    window.cdsServPres->afterPost = {};
}

// Follows the tab key from `start` for `steps` steps, naming each box reached.
QStringList tabChain(QWidget* start, int steps) {
    // The start box must be enabled and on the visible page of an active window, or it cannot take
    // the focus. Its own name is the first entry, so the result holds one name more than there are
    // steps: 4 steps give 5 names.
    start->setFocus(Qt::TabFocusReason);
    QStringList reached{QApplication::focusWidget()->objectName()};
    for (int step = 0; step < steps; ++step) {
        // The key goes to whichever box has the focus now, so each press continues from where the
        // last one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    return reached;
}

} // namespace

// Use m_shared only in a test that leaves the window as it found it. A test that changes a page, a
// record state, an enabled flag or a size needs its own window, or its result would leak into the
// rows and tests that follow.
class TestMainWindowLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test, when the application object that a widget
    // needs already exists.
    void initTestCase() { m_shared = std::make_unique<TfrmContServAss>(); }
    void cleanupTestCase() { m_shared.reset(); }
    // Runs after each test and each table row. The shared window is alive during these checks, but
    // the tests never call show() on it.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    void window() {
        TfrmContServAss window;
        QCOMPARE(window.objectName(), QStringLiteral("frmContServAss"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Controle de Serviços Associados"));
        QCOMPARE(window.lblCodTela->text(), QStringLiteral("KOV01500"));
        // The size is read before show(), so it is the one that the constructor sets, without a
        // window manager having had a say.
        QCOMPARE(window.size(), px(QSize(850, 566)));
        QCOMPARE(window.dtsPadrao->dataSet(), window.cdsServPres);
        QCOMPARE(window.dbtNome->dataField(), QStringLiteral("DSREFERENCIA"));
        QVERIFY(!window.boFiltroCriado);
    }

    // Lists the controls by object name, page by page. The names include menu entries and data
    // sources as well as widgets, which is why the test searches for QObject.
    void everyControlExists_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        addControls({{"sbtFiltrar", "Filtrar"},
                     {"sbtOK", "Confirmar CSA"},
                     {"sbtImprimir", "Imprimir"},
                     {"mnuFolhaDados", "&Serviços"},
                     {"mnuFormulario", "&Dados do Serviço"},
                     {"mnuAtividades", "&Atividades"},
                     {"mnuDescricao", "D&escrição do Serviço"},
                     {"mnuLinha", ""},
                     {"mnuFiltrar", "Filtrar"},
                     {"mnuConfirmarCSA", "Confirmar CSA"},
                     {"lblCodTela", "KOV01500"},
                     {"dbtNome", ""},
                     {"pgcPadrao", ""},
                     {"dtsPadrao", ""},
                     {"netContServAss", ""}});
        // List page.
        addControls({{"tshFolhaDados", ""},
                     {"scbFolhaDados", ""},
                     {"dbgPadrao", ""},
                     {"Splitter1", ""},
                     {"Panel1", ""},
                     {"panObserva", ""},
                     {"Label1", "Observação sobre a Auditoria"},
                     {"dbmObservAudit", ""},
                     {"panLegenda", ""},
                     {"imgVerde", ""},
                     {"lblPendente", "CSA Pendente"},
                     {"imgAmarelo", ""},
                     {"lblConfirmada", "CSA Confirmada"},
                     {"imgVermelho", ""},
                     {"lblCHTGerada", "CSA com CHT Gerada"},
                     {"imgConforme", ""},
                     {"lblConfirma", "Conforme"},
                     {"imgCancela", ""},
                     {"lblCancela", "Não - conforme"}});
        // Data page.
        addControls({{"tshFormulario", ""},
                     {"lblDtServico", "Data do Serviço"},
                     {"depDtServico", ""},
                     {"edtDiaSemana", ""},
                     {"lblInclusao", "Inclusão"},
                     {"dbeInclusao", ""},
                     {"lblFuncionario", "Funcionário"},
                     {"dbeCdFunc", ""},
                     {"btpFuncionario", "Pesquisar"},
                     {"dbeNmFunc", ""},
                     {"lblCliente", "Cliente"},
                     {"dbeCdCliente", ""},
                     {"btpCliente", "Pesquisar"},
                     {"dbeNmCliente", ""},
                     {"lblLicUso", "Filial (Licença  de Uso)"},
                     {"dbeNrLicUso", ""},
                     {"btpLicUso", "Pesquisar"},
                     {"dbeNmLicUso", ""},
                     {"lblRepClie", "Representante do Cliente"},
                     {"dbeCdRepClie", ""},
                     {"btpRepClie", "Pesquisar"},
                     {"dbeNmRepClie", ""},
                     {"lblProposta", "Proposta"},
                     {"dbeNrProp", ""},
                     {"dbeNrVersProp", ""},
                     {"btpProposta", "Pesquisar"},
                     {"dbeRefProposKov", ""},
                     {"lblTipoServ", "Tipo de Serviço"},
                     {"dbeCdTipoServ", ""},
                     {"btpTipoServ", "Pesquisar"},
                     {"dbeNmTipoServ", ""},
                     {"lblProjeto", "Projeto"},
                     {"dbeCdProjeto", ""},
                     {"btpProjeto", "Pesquisar"},
                     {"dbeNmProjeto", ""},
                     {"lblBaseLine", "Baseline"},
                     {"dbeCdBaseLine", ""},
                     {"btpBaseLine", "Pesquisar"}});
        // The two time groups have the same controls and differ in the ending of their names, so
        // the rows are built from both parts: "lblTur1" with "Pont" gives lblTur1Pont. Each ending
        // yields 15 rows: the group, five labels and nine boxes.
        for (const auto& [suffix, caption] :
             {std::pair{"Pont", "Horário de Serviço"}, std::pair{"Serv", "Horário de Faturamento"}}) {
            const QString end = QString::fromLatin1(suffix);
            QTest::addRow("grbHorario%s", suffix)
                << QStringLiteral("grbHorario") + end << QString::fromUtf8(caption);
            for (const auto& [role, text] :
                 {std::pair{"lblTur1", "1º Turno"}, std::pair{"lblTur2", "2º Turno"},
                  std::pair{"lblEnt1", "Entrada"}, std::pair{"lblSai1", "Saída"},
                  std::pair{"lblTotal", "Total"}})
                QTest::addRow("%s%s", role, suffix)
                    << QString::fromLatin1(role) + end << QString::fromUtf8(text);
            // These boxes carry no caption, so the empty text limits their rows to the check that
            // they exist.
            for (const char* role : {"depDtEnt1", "medHrEnt1", "depDtSai1", "medHrSai1", "depDtEnt2",
                                     "medHrEnt2", "depDtSai2", "medHrSai2", "medTotal"})
                QTest::addRow("%s%s", role, suffix) << QString::fromLatin1(role) + end << QString();
        }
        // Activities and description pages.
        addControls({{"tshAtiv", ""},
                     {"panAtivFut", ""},
                     {"ckbAtivFut", "Mostrar atividades futuras até"},
                     {"depAtivFut", ""},
                     {"lblAtivProj", "Atividades Projeto"},
                     {"dbgAtivProj", ""},
                     {"lblAtivGer", "Atividades Gerais"},
                     {"dbgAtivGer", ""},
                     {"dbgAtiv", ""},
                     {"Splitter2", ""},
                     {"Splitter3", ""},
                     {"tshDescricao", ""},
                     {"lblReferencia", "Referência"},
                     {"dbeReferencia", ""},
                     {"fpnDescServ", ""},
                     {"dbrDescServ", ""}});
    }

    void everyControlExists() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        // The search covers the whole object tree. Asking for exactly one hit catches a missing
        // control as well as a name used twice, which findChild would hide by returning just one
        // of them. It also makes first() below valid.
        const QList<QObject*> found = m_shared->findChildren<QObject*>(name);
        QCOMPARE(found.size(), 1);
        if (!caption.isEmpty())
            QCOMPARE(captionOf(found.first()), caption);
    }

    void pagesInOrder() {
        TfrmContServAss window;
        const QList<std::pair<QWidget*, QString>> pages{
            {window.tshFolhaDados, QStringLiteral("Serviços")},
            {window.tshFormulario, QStringLiteral("Dados do Serviço")},
            {window.tshAtiv, QStringLiteral("Atividades")},
            {window.tshDescricao, QStringLiteral("Descrição do Serviço")}};
        // Checked before the loop, so a missing or added page is reported as a wrong count and not
        // as a wrong title further on.
        QCOMPARE(window.pgcPadrao->count(), int(pages.size()));
        for (int index = 0; index < pages.size(); ++index) {
            QCOMPARE(window.pgcPadrao->widget(index), pages[index].first);
            QCOMPARE(window.pgcPadrao->tabText(index), pages[index].second);
        }
        const QList<QAction*> entries = window.mnuPaginas->actions();
        // The page menu lists its entries in the same order as the tabs. A page added or moved has
        // to be changed in both lists here.
        QCOMPARE(entries, (QList<QAction*>{window.mnuFolhaDados, window.mnuFormulario, window.mnuAtividades,
                                           window.mnuDescricao}));
        // A new window starts on the list page, and the menu entry of that page carries the check
        // mark, so tab and menu agree from the beginning.
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFolhaDados);
        QVERIFY(window.mnuFolhaDados->isChecked());
    }

    void maintenanceMenu() {
        TfrmContServAss window;
        const QList<QAction*> entries = window.mnuManutencao->actions();
        // Looks at the last five entries only: with 12 entries, mid(7) gives those at 7 to 11.
        // Entries before them may change without touching this check.
        QCOMPARE(entries.mid(entries.size() - 5),
                 (QList<QAction*>{window.mnuLinha, window.mnuFiltrar, window.mnuConfirmarCSA,
                                  window.mnuHistorico, window.mnuExportar}));
        QVERIFY(window.mnuLinha->isSeparator());
        // This loop covers the whole menu, the entries before the last five included. With no data
        // loaded each entry must be disabled, apart from the separator, which is exempt.
        for (QAction* entry : entries)
            QVERIFY2(window.mnuLinha == entry || !entry->isEnabled(), qPrintable(entry->objectName()));
        QCOMPARE(window.mnuFiltrar->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QCOMPARE(window.mnuConfirmarCSA->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        for (QToolButton* button : {window.sbtFiltrar, window.sbtOK, window.sbtImprimir})
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    }

    void confirmCsaEntryAndButtonShareTheirEnabledState() {
        TfrmContServAss window;
        QVERIFY(!window.sbtOK->isEnabled());
        // Only the menu entry is switched, and the button has to follow. Both directions are
        // tried, since a button that merely stayed on after the first change would pass half of
        // the test.
        window.mnuConfirmarCSA->setEnabled(true);
        QVERIFY(window.sbtOK->isEnabled());
        window.mnuConfirmarCSA->setEnabled(false);
        QVERIFY(!window.sbtOK->isEnabled());
        // The filter button has its own rule, apart from its menu entry.
        window.mnuFiltrar->setEnabled(true);
        QVERIFY(!window.sbtFiltrar->isEnabled());
    }

    void inputRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<InputRule>("rule");
        // One rule is given for a group of names, and each name becomes its own row, so a failure
        // points at a single control.
        const auto add = [](InputRule rule, std::initializer_list<const char*> names) {
            for (const char* name : names)
                QTest::newRow(name) << QString::fromLatin1(name) << rule;
        };
        // A search button is listed under the same rule as the code box it serves, so the two open
        // and close together.
        add(InputRule::InsertOnly,
            {"depDtServico", "dbeCdFunc", "btpFuncionario", "dbeCdCliente", "btpCliente", "dbeNrLicUso",
             "btpLicUso", "dbeNrProp", "dbeNrVersProp", "btpProposta"});
        // dbeNmRepClie takes input, unlike the other name boxes, which are listed as display only
        // below.
        add(InputRule::EditAndInsert,
            {"dbeCdRepClie", "btpRepClie", "dbeNmRepClie", "dbeCdTipoServ", "btpTipoServ", "dbeCdProjeto",
             "btpProjeto", "dbeCdBaseLine", "btpBaseLine"});
        // From the two time groups only a sample is listed here; shiftTimeGroups checks the boxes
        // of both groups in each state.
        add(InputRule::DisplayOnly, {"edtDiaSemana", "dbeInclusao", "dbeNmFunc", "dbeNmCliente",
                                     "dbeNmLicUso", "dbeRefProposKov", "dbeNmTipoServ", "dbeNmProjeto",
                                     "medHrEnt1Pont", "depDtSai2Serv", "medTotalPont", "medTotalServ"});
    }

    void inputRules() {
        QFETCH(QString, name);
        QFETCH(InputRule, rule);
        TfrmContServAss window;
        auto* control = window.findChild<QWidget*>(name);
        QVERIFY(control);
        // Membership comes first, so a control that was never registered is reported as such
        // before its rule is read.
        QVERIFY(window.inputControls().contains(control));
        QCOMPARE(window.inputControls().rule(control), rule);
        // As placed: disabled, and a box is read-only in the button-face colour.
        QVERIFY(!control->isEnabled());
        // The search buttons are no line edits and skip this block; for them only the enabled
        // state counts.
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            QVERIFY(box->isReadOnly());
            QCOMPARE(boxColor(box), buttonFaceColor());
        }
        for (const State state : {State::Browse, State::Edit, State::Insert}) {
            // The state is handed over directly, so no record set has to be open. What is expected
            // comes from takesInput, so this test shows that the controls obey their rule, while
            // boxesTakeInputByRecordState spells out the outcome for single boxes.
            window.inputControls().apply(state);
            QCOMPARE(control->isEnabled(), takesInput(rule, state));
        }
    }

    // Drives the record set itself and so covers the link from its state to the boxes, which
    // inputRules leaves out. A few boxes stand for each rule: dbeCdFunc for insert only,
    // dbeCdRepClie for edit and insert, dbeNmFunc for display only.
    void boxesTakeInputByRecordState() {
        TfrmContServAss window;
        withoutSavingRules(window);
        window.cdsServPres->loadPacket(DataPacket::fromRows(window.cdsServPres->fields(), {}));
        window.cdsServPres->insert();
        QVERIFY(window.dbeCdFunc->isEnabled());
        QVERIFY(!window.dbeCdFunc->isReadOnly());
        QCOMPARE(boxColor(window.dbeCdFunc), normalWindowColor());
        QVERIFY(window.depDtServico->isEnabled());
        QVERIFY(window.btpProposta->isEnabled());
        QVERIFY(window.dbeNmRepClie->isEnabled());
        QVERIFY(!window.dbeNmFunc->isEnabled());
        QVERIFY(!window.horarioPont.medHrEnt1->isEnabled());
        // Posting leaves a stored record for edit() to work on. The same window now goes from
        // insert to edit, so boxes that were open a moment ago must close again.
        window.cdsServPres->post();
        window.cdsServPres->edit();
        QVERIFY(!window.dbeCdFunc->isEnabled());
        QVERIFY(window.dbeCdRepClie->isEnabled());
        QVERIFY(window.btpTipoServ->isEnabled());
        QVERIFY(!window.btpCliente->isEnabled());
        window.cdsServPres->cancel();
        // Cancelling ends the edit, and a box that was open under it has to close.
        QVERIFY(!window.dbeCdRepClie->isEnabled());
    }

    // The edit chain is the insert chain without the boxes that take input on insert only: 11
    // names less 6 leaves 5. dbeNmRepClie stays in both, being the one name box that can be typed
    // in.
    void tabOrderSkipsTheNameBoxes_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("insert") << State::Insert
                                << QStringList{"depDtServico", "dbeCdFunc",     "dbeCdCliente",
                                               "dbeNrLicUso",  "dbeCdRepClie",  "dbeNmRepClie",
                                               "dbeNrProp",    "dbeNrVersProp", "dbeCdTipoServ",
                                               "dbeCdProjeto", "dbeCdBaseLine"};
        QTest::newRow("edit") << State::Edit
                              << QStringList{"dbeCdRepClie", "dbeNmRepClie", "dbeCdTipoServ", "dbeCdProjeto",
                                             "dbeCdBaseLine"};
    }

    void tabOrderSkipsTheNameBoxes() {
        QFETCH(State, state);
        QFETCH(QStringList, chain);
        ShownWindow shown;
        TfrmContServAss& window = shown.window;
        withoutSavingRules(window);
        if (state == State::Insert) {
            window.cdsServPres->insert();
        } else {
            // An edit needs an existing record, and the list starts empty, so one is appended and
            // posted first. This works without filled fields because withoutSavingRules has
            // emptied the handlers around saving.
            window.cdsServPres->append();
            window.cdsServPres->post();
            window.cdsServPres->edit();
        }
        // Chosen again after the state has changed, since a box on a hidden page cannot take the
        // focus.
        window.pgcPadrao->setActivePage(window.tshFormulario);
        auto* first = window.findChild<QWidget*>(chain.first());
        // The first box is already focused, so there is one key press fewer than there are names:
        // 10 for the insert chain and 4 for the edit chain.
        QCOMPARE(tabChain(first, int(chain.size()) - 1), chain);
        // Ends the open insert or edit first, so the window does not close on an unfinished
        // record.
        window.cdsServPres->cancel();
        window.close();
    }

    // Each row ties a button to its search title, the text for an empty result, the box it belongs
    // to and the record set it searches, the last two by object name.
    void searchButtons_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("emptyText");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("list");
        const auto add = [](const char* name, const char* title, const char* empty, const char* box,
                            const char* list) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(title)
                                << QString::fromUtf8(empty) << QString::fromLatin1(box)
                                << QString::fromLatin1(list);
        };
        add("btpFuncionario", "Funcionário", "Não há funcionário cadastrado.", "dbeCdFunc", "qryFuncionario");
        add("btpCliente", "Cliente", "Não há cliente cadastrado.", "dbeCdCliente", "qryCliente");
        add("btpLicUso", "Filial (Licença de Uso)",
            "Não há filial (licença de uso) cadastrada para o cliente informado.", "dbeNrLicUso",
            "qryLicUso");
        add("btpRepClie", "Representante do Cliente", "Não há representante do cliente cadastrado.",
            "dbeCdRepClie", "qryRepClie");
        // The proposal has two boxes, number and version, and the button is tied to the number
        // box.
        add("btpProposta", "Proposta", "Não existe agenda cadastrada.", "dbeNrProp", "cdsProposta");
        add("btpTipoServ", "Tipo de Serviço", "Não há tipo de serviço cadastrado.", "dbeCdTipoServ",
            "cdsTipoServ");
        add("btpProjeto", "Projeto", "Não há projeto cadastrado para o cliente informado.", "dbeCdProjeto",
            "cdsPesqProjeto");
        add("btpBaseLine", "Baseline", "Não há baseline cadastrada para o projeto informado.",
            "dbeCdBaseLine", "cdsPesqBaseline");
    }

    void searchButtons() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, emptyText);
        QFETCH(QString, box);
        QFETCH(QString, list);
        TfrmContServAss& window = *m_shared;
        auto* button = window.findChild<TBtnPesquisa*>(name);
        QVERIFY(button);
        QCOMPARE(button->title(), title);
        QCOMPARE(button->emptyText(), emptyText);
        QCOMPARE(button->associatedEdit()->objectName(), box);
        QCOMPARE(button->dataSet()->objectName(), list);
        // Without focus the button stays out of the tab order, which is why no button appears in
        // the chains of tabOrderSkipsTheNameBoxes.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(button->toolTip(), QStringLiteral("Pesquisar"));
        QCOMPARE(button->parentWidget(), window.tshFormulario);
        // right() is the last column inside the box, so the button has to start beyond it and
        // cannot overlap.
        QVERIFY(button->geometry().left() > button->associatedEdit()->geometry().right());
    }

    void boundBoxes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("width");
        // A width of 0 is a marker for "not checked", not an expected size; for those boxes only
        // the binding to the field is compared.
        const auto add = [](const char* name, const char* field, int width) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(field) << width;
        };
        add("dbeInclusao", "DTINCLUSAO", 0);
        add("dbeCdFunc", "CDFUNC", 100);
        add("dbeNmFunc", "NMFUNC", 0);
        add("dbeCdCliente", "NRINSJURCLIE", 130);
        add("dbeNmCliente", "NMFANTCLIE", 0);
        add("dbeNrLicUso", "NRLICENCAUSO", 100);
        add("dbeNmLicUso", "NMFANTLUSO", 0);
        add("dbeCdRepClie", "CDINTECLIE", 25);
        add("dbeNmRepClie", "NMINTCLIENTE", 487);
        add("dbeNrProp", "NRPROPOSKOV", 100);
        add("dbeNrVersProp", "NRVERPROPKOV", 30);
        add("dbeRefProposKov", "DSREFEPROPOSKOV", 0);
        add("dbeCdTipoServ", "CDTIPOSERV", 40);
        add("dbeNmTipoServ", "NMTIPOSERV", 0);
        add("dbeCdProjeto", "CDPROJETO", 100);
        add("dbeNmProjeto", "NMPROJETO", 412);
        add("dbeCdBaseLine", "NRBASELINEPR", 100);
        add("dbeReferencia", "DSREFERENCIA", 409);
    }

    void boundBoxes() {
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(int, width);
        TfrmContServAss& window = *m_shared;
        // The cast inside findChild makes this a check of the type too: a box of that name which
        // is no TDBEdit gives null.
        auto* box = window.findChild<TDBEdit*>(name);
        QVERIFY(box);
        QCOMPARE(box->dataSource(), window.dtsPadrao);
        QCOMPARE(box->dataField(), field);
        if (width > 0)
            QCOMPARE(box->width(), px(width));
    }

    void serviceDateRow() {
        TfrmContServAss window;
        // In these units the date box covers columns 154 to 253 and the weekday box starts at 259,
        // which leaves a gap of 5.
        QCOMPARE(window.depDtServico->geometry(), px(QRect(154, 20, 100, 21)));
        QCOMPARE(window.edtDiaSemana->geometry(), px(QRect(259, 20, 100, 21)));
        QCOMPARE(window.edtDiaSemana->focusPolicy(), Qt::NoFocus);
        // The order counts, not just the names: the list starts with Sunday.
        QCOMPARE(window.depDtServico->weekDays(),
                 (QStringList{"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"}));
        // Every row label is bold and ends before the boxes of its row.
        for (QLabel* label : {window.lblDtServico, window.lblFuncionario, window.lblCliente, window.lblLicUso,
                              window.lblRepClie, window.lblProposta, window.lblTipoServ, window.lblProjeto,
                              window.lblBaseLine}) {
            QVERIFY2(label->font().bold(), qPrintable(label->objectName()));
            // The left edge of the date box serves as the limit for the labels of all these rows.
            QVERIFY2(label->geometry().right() < window.depDtServico->x(), qPrintable(label->objectName()));
        }
        QVERIFY(window.lblInclusao->geometry().right() < window.dbeInclusao->x());
        QVERIFY(window.edtDiaSemana->geometry().right() < window.lblInclusao->x());
    }

    // Each box is wide enough for the longest value it shows.
    void boxesShowTheirLongestValue_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("longest");
        const auto add = [](const char* name, const char* longest) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(longest);
        };
        add("depDtServico", "00/00/0000");
        // All seven names are tried, because the one with the most letters need not be the widest
        // on screen. The rows are labelled by day, as the box is the same in each.
        for (const char* day : {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"})
            QTest::newRow(day) << "edtDiaSemana" << QString::fromUtf8(day);
        add("dbeInclusao", "28/12/2026 23:59 por WWWWWWWWWWWW");
        add("dbeCdFunc", "0000000000");
        add("dbeCdCliente", "00.000.000/0000-00");
        add("dbeNrLicUso", "0000000000");
        add("dbeCdRepClie", "00");
        add("dbeNrProp", "0000000000");
        add("dbeNrVersProp", "00");
        add("dbeCdTipoServ", "000");
        add("dbeCdProjeto", "0000000000");
        add("dbeCdBaseLine", "000");
    }

    void boxesShowTheirLongestValue() {
        QFETCH(QString, name);
        QFETCH(QString, longest);
        // The search starts at the data page and accepts line edits only. The text is passed to
        // showsWhole and is not typed into the box here, so the shared window keeps its contents.
        auto* box = m_shared->tshFormulario->findChild<QLineEdit*>(name);
        QVERIFY(box);
        QVERIFY2(showsWhole(*box, longest), qPrintable(QString::number(box->width())));
    }

    // The groups share one layout and differ in their left edge. At 344 wide the first covers
    // columns 5 to 348, so the second, at 354, leaves a gap of 5.
    void shiftTimeGroups_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("left");
        QTest::newRow("served") << "Pont" << 5;
        QTest::newRow("billed") << "Serv" << 354;
    }

    void shiftTimeGroups() {
        QFETCH(QString, suffix);
        QFETCH(int, left);
        TfrmContServAss window;
        auto* group = window.findChild<QGroupBox*>(QStringLiteral("grbHorario") + suffix);
        QVERIFY(group);
        QCOMPARE(group->geometry(), px(QRect(left, 300, 344, 132)));
        QVERIFY(group->font().bold());
        // Positions are relative to the group. A width of 0 marks a label, which has to be bold; a
        // larger width marks a box, which is checked for that width, its colour and its disabled
        // state. A new control therefore needs the right kind of width here.
        const QList<std::tuple<const char*, QPoint, int>> places{
            {"lblTur1", {55, 17}, 0},     {"lblTur2", {195, 13}, 0},    {"lblEnt1", {5, 41}, 0},
            {"lblSai1", {5, 69}, 0},      {"depDtEnt1", {55, 38}, 87},  {"medHrEnt1", {147, 38}, 40},
            {"depDtSai1", {55, 66}, 87},  {"medHrSai1", {147, 66}, 40}, {"depDtEnt2", {195, 38}, 87},
            {"medHrEnt2", {287, 38}, 40}, {"depDtSai2", {195, 66}, 87}, {"medHrSai2", {287, 66}, 40},
            {"lblTotal", {202, 107}, 0},  {"medTotal", {263, 104}, 65}};
        for (const auto& [role, at, width] : places) {
            auto* control = group->findChild<QWidget*>(QString::fromLatin1(role) + suffix);
            QVERIFY2(control, role);
            QCOMPARE(control->parentWidget(), group);
            QCOMPARE(control->pos(), px(at));
            // The whole rectangle has to lie inside the group: medHrEnt2 starts at 287 and is 40
            // wide, so it ends within the 344 available.
            QVERIFY2(group->rect().contains(control->geometry()), role);
            if (width > 0) {
                QCOMPARE(control->width(), px(width));
                QVERIFY(!control->isEnabled());
                QCOMPARE(boxColor(control), buttonFaceColor());
                // Tests the single tab bit, because policies such as StrongFocus include it and
                // would slip past a comparison with TabFocus.
                QVERIFY(!(control->focusPolicy() & Qt::TabFocus));
                // A child widget inherits its parent's font, and the group is bold, so the boxes
                // need a plain font of their own.
                QVERIFY2(!control->font().bold(), role);
            } else {
                QVERIFY2(control->font().bold(), role);
            }
        }
        for (const char* role : {"medHrEnt1", "medHrSai1", "medHrEnt2", "medHrSai2"}) {
            auto* time = group->findChild<TMaskEdit*>(QString::fromLatin1(role) + suffix);
            QVERIFY(time);
            QCOMPARE(time->editMask().text(), QStringLiteral("!99:99;0; "));
            // Five characters are what the 99:99 part of the mask takes up, the colon included.
            QCOMPARE(time->maxLength(), 5);
        }
        auto* total = group->findChild<QLineEdit*>(QStringLiteral("medTotal") + suffix);
        // The total may be a plain line edit or a mask edit, but in the second case its mask must
        // be empty, unlike the time boxes above.
        QVERIFY(!qobject_cast<TMaskEdit*>(total) || qobject_cast<TMaskEdit*>(total)->editMask().isEmpty());
        for (const State state : {State::Browse, State::Edit, State::Insert}) {
            window.inputControls().apply(state);
            // The boxes are found by class and not by name, so a line edit added to the group
            // later falls under this check as well.
            for (QLineEdit* box : group->findChildren<QLineEdit*>())
                QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
        }
    }

    void activitiesPage() {
        TfrmContServAss window;
        // The heights and widths below depend on the window's size, so it is set here and does not
        // rest on the default.
        window.resize(px(QSize(850, 566)));
        window.pgcPadrao->setActivePage(window.tshAtiv);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.panAtivFut->height(), px(31));
        QVERIFY(!window.ckbAtivFut->isChecked());
        QVERIFY(!window.depAtivFut->isEnabled());
        QVERIFY(window.depAtivFut->isEmptyText());
        // Measured on the widget that holds the grid, not on the grid itself, since this holder is
        // what takes up the pane.
        QCOMPARE(window.dbgAtivGer->parentWidget()->width(), px(282));
        QCOMPARE(window.Splitter2->orientation(), Qt::Horizontal);
        QCOMPARE(window.Splitter3->orientation(), Qt::Vertical);
        // The splitters are nested: the upper half of the vertical one is the horizontal one with
        // the two activity lists, the lower half is dbgAtiv. The height of Splitter2 is therefore
        // that of the upper half.
        QCOMPARE(window.Splitter3->widget(0), window.Splitter2);
        QCOMPARE(window.Splitter3->widget(1), window.dbgAtiv);
        QCOMPARE(window.Splitter2->height(), px(161));
        QVERIFY(window.dbgAtivProj->parentWidget()->width() > window.dbgAtivGer->parentWidget()->width());
        window.close();
    }

    void descriptionPage() {
        TfrmContServAss window;
        QVERIFY(window.dbeReferencia->isReadOnly());
        QVERIFY(!window.dbeReferencia->isEnabled());
        QVERIFY(!window.dbrDescServ->isEnabled());
        QVERIFY(!window.fpnDescServ->isEnabled());
        QCOMPARE(window.fpnDescServ->editor(), window.dbrDescServ);
        // The description has a data source of its own, apart from dtsPadrao, which the boxes in
        // boundBoxes use.
        QCOMPARE(window.dbrDescServ->dataSource(), window.dtsDescServPres);
        QCOMPARE(window.dbrDescServ->dataField(), QStringLiteral("DSSERVPREST"));
        QCOMPARE(window.dbrDescServ->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(window.dbrDescServ->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Collects the hints in the order in which the panel returns its controls, so the
        // comparison fixes both their order and their number, 14.
        QStringList hints;
        for (const QWidget* control : window.fpnDescServ->controls())
            hints << control->toolTip();
        QCOMPARE(hints, (QStringList{"Recortar", "Copiar", "Colar", "Desfazer", "Fonte", "Tamanho da fonte",
                                     "Negrito", "Itálico", "Sublinhado", "Alinhar à esquerda", "Centralizar",
                                     "Alinhar à direita", "Marcadores", "Cor da fonte"}));
        // Only the editor is enabled, and the format panel has to follow it by itself.
        window.dbrDescServ->setEnabled(true);
        QVERIFY(window.fpnDescServ->isEnabled());
    }

private:
    // Null until initTestCase has run and again after cleanupTestCase, so it must not be used
    // outside the tests between them.
    std::unique_ptr<TfrmContServAss> m_shared; // for the checks that change nothing
};

// Creates the application object and runs the tests. The moc output is included because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestMainWindowLayout)
#include "tst_main_window_layout.moc"
