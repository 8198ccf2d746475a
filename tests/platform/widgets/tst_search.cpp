/*
 * Checks the two ways to search a record set. TBtnPesquisa runs beforePesq, opens a modal list
 * and, once a row is picked, moves the set to it, runs afterPesq and puts the focus in the
 * associated box. Pesqlista::PesquisaLista offers check boxes instead and reads and writes the
 * choice as one string of codes. Both calls block until their dialog closes, so a test hands its
 * steps to whenModal() before it starts the search. Messages are read back from a
 * RecordingPrompter.
 */
#include "csa/data/errors.h"
#include "csa/data/packet.h"
#include "csa/data/recordset.h"
#include "csa/lib/prompts.h"
#include "csa/testsupport/modal.h"
#include "csa/testsupport/uncut.h"
#include "csa/widgets/pesqlista.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tedit.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace csa;

namespace {

// Where the view's style draws the check box of a checkable cell.
QPoint checkBoxOf(const QTableView& view, const QModelIndex& index) {
    // The style places the check box from this option, so it needs the cell's rectangle, text and
    // both feature flags to match what the view draws. The rectangle is in viewport coordinates,
    // and so is the point returned.
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = view.visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
}

FieldDefs layout() {
    // The display width of 15 differs from the field length of 10, so a column sized by the wrong
    // one can be told apart. The third field is loaded with each row but is not a column of the
    // list.
    return {stringField("CDFUNC", 10, "Código").withDisplayWidth(15), stringField("NMFUNC", 40, "Nome"),
            stringField("CDEMPRESA", 2, {}, false)};
}

DataPacket employees() {
    // Row numbers start at 0 and codes at 1, so row 2 holds code 0000000003.
    return DataPacket::fromRows(
        layout(),
        {{"0000000001", "Ana", "01"}, {"0000000002", "Bruno", "01"}, {"0000000003", "Carla", "01"}});
}

// A shown window with a code box and its search button over a set of three employees.
class Fixture {
public:
    Fixture()
        : set("qryFuncionario", layout()) {
        set.loadPacket(employees());
        auto* row = new QHBoxLayout(&window);
        edit = new QLineEdit(&window);
        other = new QLineEdit(&window);
        button = new TBtnPesquisa(&window);
        button->setTitle(QStringLiteral("Funcionário"));
        button->setEmptyText(QStringLiteral("Não há funcionário cadastrado."));
        button->setDataSet(&set);
        button->setAssociatedEdit(edit);
        row->addWidget(edit);
        row->addWidget(button);
        row->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus starts away from the associated box, so finding it there later is the work of
        // the search.
        other->setFocus();
    }

    // Declared before the window so that it is destroyed after it: the button, a child of the
    // window, was given this set's address.
    RecordSet set;
    QWidget window;
    QLineEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    TBtnPesquisa* button = nullptr;
};

// Gives null when the dialog has no TDBGrid among its children.
TDBGrid* listGrid(QWidget* modal) {
    return modal->findChild<TDBGrid*>();
}

// Finds the button by its object name, so renaming btnOk or btnCancelar in a dialog breaks these
// tests.
void clickButton(QWidget* modal, const char* name) {
    auto* button = modal->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks go to the viewport because visualRect() gives viewport coordinates; sent to the view
// itself they would be off by its headers.
void clickRow(QAbstractItemView* view, int row, bool twice = false) {
    const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonHintAndFocus();
    void beforeSearchFailureShowsNoList_data();
    void beforeSearchFailureShowsNoList();
    void emptySetShowsItsText();
    void pickPositionsTheSetAndRunsAfterPesq_data();
    void pickPositionsTheSetAndRunsAfterPesq();
    void cancelLeavesTheSetWhereItWas();
    void pickLeavesTheBoxTypedIn();
    void codeListForm_data();
    void codeListForm();
    void listPicksCheckedCodes();
    void listsShowTheirLongestValuesUncut();
    void listCancelKeepsTheList();
    void listSingleChoice();
    void listOfAnEmptySetShowsItsText();
    void cleanup();
};

// QtTest calls this after each test function and each data row. It retries because a window may
// take a moment to go away, and a dialog left open would disturb the next test.
void TestSearch::cleanup() {
    QTRY_VERIFY(noWindowLeftOpen());
}

void TestSearch::buttonHintAndFocus() {
    TBtnPesquisa button;
    QCOMPARE(button.toolTip(), QStringLiteral("Pesquisar"));
    // Without focus of its own, the button leaves the focus in the box the user was typing in when
    // it is clicked.
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
}

// The number picks how beforePesq ends the search: 0 throws Abort, 1 throws Error, 2 clears
// proceed. Only the Error has a message to show.
void TestSearch::beforeSearchFailureShowsNoList_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("abort") << 0 << QStringList();
    QTest::newRow("error") << 1 << QStringList{"Data de serviço deve ser informada."};
    QTest::newRow("proceed cleared") << 2 << QStringList();
}

void TestSearch::beforeSearchFailureShowsNoList() {
    QFETCH(int, failure);
    RecordingPrompter prompts;
    Fixture f;
    bool listed = false;
    // A list that opened anyway is noted and closed, so that the click returns.
    QTimer::singleShot(50, this, [&] {
        // The cast gives null when no modal dialog is open, which is the expected case.
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            listed = true;
            modal->reject();
        }
    });
    bool afterRan = false;
    // proceed arrives as true, so a handler that does not touch it lets the search go on.
    f.button->beforePesq = [&](QObject* sender, bool& proceed) {
        QCOMPARE(sender, f.button);
        QVERIFY(proceed);
        // The exception has to be dealt with inside the button's click handling, since
        // mouseClick() below is expected to return normally.
        if (failure == 0)
            throw Abort();
        if (failure == 1)
            throw Error(QStringLiteral("Data de serviço deve ser informada."));
        proceed = false;
    };
    f.button->afterPesq = [&](QObject*) { afterRan = true; };
    QTest::mouseClick(f.button, Qt::LeftButton);
    // Longer than the timer's 50 ms, so its check has run before listed is read and before the
    // locals it refers to are gone.
    QTest::qWait(100);
    QVERIFY(!listed);
    QVERIFY(!afterRan);
    QTEST(prompts.texts(PromptKind::Error), "errors");
    QVERIFY(prompts.texts(PromptKind::Information).isEmpty());
}

void TestSearch::emptySetShowsItsText() {
    RecordingPrompter prompts;
    Fixture f;
    bool afterRan = false;
    // The set starts with three rows and is emptied only here, so the button must look for rows
    // after beforePesq has run, not before. No list opens, so no whenModal() is needed.
    f.button->beforePesq = [&](QObject*, bool&) { f.set.loadPacket(DataPacket::fromRows(layout(), {})); };
    f.button->afterPesq = [&](QObject*) { afterRan = true; };
    QTest::mouseClick(f.button, Qt::LeftButton);
    QCOMPARE(prompts.texts(PromptKind::Information), QStringList{"Não há funcionário cadastrado."});
    QVERIFY(!afterRan);
}

void TestSearch::pickPositionsTheSetAndRunsAfterPesq_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("OK button") << false;
    QTest::newRow("double click") << true;
}

void TestSearch::pickPositionsTheSetAndRunsAfterPesq() {
    QFETCH(bool, doubleClick);
    Fixture f;
    int filled = 0;
    // Reloads the set, and counts the calls to show that one click fills it once.
    f.button->beforePesq = [&](QObject*, bool&) {
        ++filled;
        f.set.loadPacket(employees());
    };
    QString picked;
    f.button->afterPesq = [&](QObject* sender) {
        QCOMPARE(sender, f.button);
        // Reading the field inside the callback proves that the set already stands on the picked
        // row when afterPesq runs.
        picked = f.set.field("CDFUNC").asString();
    };
    whenModal(this, [&](QWidget* modal) {
        QCOMPARE(modal->windowTitle(), QStringLiteral("Funcionário"));
        TDBGrid* grid = listGrid(modal);
        QVERIFY(grid);
        QCOMPARE(grid->model()->rowCount(), 3);
        // Two columns from three fields: CDEMPRESA is left out.
        QCOMPARE(grid->model()->columnCount(), 2);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
        // 15 is the display width given to CDFUNC in layout(). The column must be wider than that
        // many average characters.
        QVERIFY(grid->columnWidth(0) > grid->fontMetrics().averageCharWidth() * 15);
        // A double click has to accept the row by itself; a single click only selects it and needs
        // the OK button.
        clickRow(grid, 2, doubleClick);
        if (!doubleClick)
            clickButton(modal, "btnOk");
    });
    QTest::mouseClick(f.button, Qt::LeftButton);
    QCOMPARE(filled, 1);
    QCOMPARE(picked, QStringLiteral("0000000003"));
    QCOMPARE(f.set.recNo(), 2);
    // Asks the window for its focus widget instead of calling hasFocus(), so the result does not
    // depend on the window being active again after the dialog.
    QCOMPARE(f.window.focusWidget(), f.edit);
}

void TestSearch::cancelLeavesTheSetWhereItWas() {
    Fixture f;
    bool afterRan = false;
    f.button->afterPesq = [&](QObject*) { afterRan = true; };
    // Starts on row 1 and clicks row 2, so a set that followed the click would be noticed.
    f.set.moveTo(1);
    whenModal(this, [&](QWidget* modal) {
        clickRow(listGrid(modal), 2);
        clickButton(modal, "btnCancelar");
    });
    QTest::mouseClick(f.button, Qt::LeftButton);
    QVERIFY(!afterRan);
    QCOMPARE(f.set.recNo(), 1);
}

// The box that had the focus before the search is left when the focus goes to the associated box.
void TestSearch::pickLeavesTheBoxTypedIn() {
    Fixture f;
    auto* typedIn = new TEdit(&f.window);
    // A child added after its parent is already visible stays hidden until it is shown, and a
    // hidden box cannot take the focus.
    typedIn->show();
    typedIn->setFocus();
    QVERIFY(typedIn->hasFocus());
    int exits = 0;
    connect(typedIn, &TEdit::exited, this, [&] { ++exits; });
    whenModal(this, [&](QWidget* modal) {
        clickRow(listGrid(modal), 1);
        clickButton(modal, "btnOk");
    });
    QTest::mouseClick(f.button, Qt::LeftButton);
    // Exactly one exit: the dialog taking over as active window must not count, and the move to
    // the associated box must.
    QCOMPARE(exits, 1);
    QVERIFY(f.edit->hasFocus());
}

void TestSearch::codeListForm_data() {
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("list");
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("one") << QStringList{"0001"} << "_0001_";
    QTest::newRow("two") << QStringList{"0001", "0002"} << "_0001_,_0002_";
    // Codes are text, so leading zeros have to survive the way to the string and back.
    QTest::newRow("padded codes kept") << QStringList{"0000000010", "01"} << "_0000000010_,_01_";
}

void TestSearch::codeListForm() {
    QFETCH(QStringList, codes);
    QFETCH(QString, list);
    QCOMPARE(Pesqlista::codeList(codes), list);
    QCOMPARE(Pesqlista::codesOf(list), codes);
    // Pieces without the underscores, such as junk, and the empty code in "__" are skipped, which
    // leaves 7 and 8.
    QCOMPARE(Pesqlista::codesOf(QStringLiteral("_7_, junk ,__,_8_")), (QStringList{"7", "8"}));
}

void TestSearch::listPicksCheckedCodes() {
    RecordSet set("qryFuncionario", layout());
    set.loadPacket(employees());
    TDataSource source(&set);
    // One code is in the set and the other, 99, is not. The first must come up checked; the second
    // has no row to show it.
    QString list = QStringLiteral("_0000000003_,_0000000099_");
    whenModal(this, [&](QWidget* modal) {
        QCOMPARE(modal->windowTitle(), QStringLiteral("Funcionário"));
        auto* view = modal->findChild<QTableView*>();
        QVERIFY(view);
        QAbstractItemModel* model = view->model();
        QCOMPARE(model->index(2, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        QVERIFY(model->index(0, 0).flags() & Qt::ItemIsUserCheckable);
        // A real click on the drawn check box, so that the view's mouse handling is tested along
        // with the model.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, checkBoxOf(*view, model->index(0, 0)));
        QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        clickButton(modal, "btnOk");
    });
    // The text before the bar is the dialog's title, and the text after it is the message for an
    // empty set.
    QVERIFY(Pesqlista::PesquisaLista(&source, "CDFUNC", "Funcionário|Não há funcionário cadastrado.", false,
                                     list));
    // The result is rebuilt from the checked rows in the order of the set: 1 comes before 3
    // although it was checked later, and the unknown 99 is gone.
    QCOMPARE(list, QStringLiteral("_0000000001_,_0000000003_"));
}

// Both lists show their longest code and name whole, the check boxes of the multiple choice included.
void TestSearch::listsShowTheirLongestValuesUncut() {
    RecordSet set("qryFuncionario", layout());
    set.loadPacket(
        DataPacket::fromRows(layout(), {{"0000000001", "Ana", "01"},
                                        {"9999999999", "Maria Aparecida dos Santos Nascimento", "02"}}));
    TDataSource source(&set);
    QString list;
    // An empty result means that nothing is cut, so the start value must not be empty. If the
    // dialog never opened, the comparison below would fail.
    QString cutInChoice = QStringLiteral("not shown");
    whenModal(this, [&](QWidget* modal) {
        cutInChoice = firstCutText(*modal->findChild<QTableView*>());
        clickButton(modal, "btnCancelar");
    });
    Pesqlista::PesquisaLista(&source, "CDFUNC", "Funcionário|Não há funcionário cadastrado.", false, list);
    QCOMPARE(cutInChoice, QString());

    Fixture f;
    // No beforePesq is set here, so the button lists the rows loaded by this call.
    f.set.loadPacket(
        DataPacket::fromRows(layout(), {{"0000000001", "Ana", "01"},
                                        {"9999999999", "Maria Aparecida dos Santos Nascimento", "02"}}));
    QString cutInSearch = QStringLiteral("not shown");
    whenModal(this, [&](QWidget* modal) {
        cutInSearch = firstCutText(*listGrid(modal));
        clickButton(modal, "btnCancelar");
    });
    QTest::mouseClick(f.button, Qt::LeftButton);
    QCOMPARE(cutInSearch, QString());
}

void TestSearch::listCancelKeepsTheList() {
    RecordSet set("qryFuncionario", layout());
    set.loadPacket(employees());
    TDataSource source(&set);
    QString list = QStringLiteral("_0000000002_");
    whenModal(this, [&](QWidget* modal) {
        auto* view = modal->findChild<QTableView*>();
        // Checks a second row through the model. The caller's string must not see it, because the
        // dialog ends with Cancel.
        view->model()->setData(view->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        clickButton(modal, "btnCancelar");
    });
    QVERIFY(!Pesqlista::PesquisaLista(&source, "CDFUNC", "Funcionário|vazio", false, list));
    QCOMPARE(list, QStringLiteral("_0000000002_"));
}

void TestSearch::listSingleChoice() {
    RecordSet set("qryFuncionario", layout());
    set.loadPacket(employees());
    TDataSource source(&set);
    QString list = QStringLiteral("_0000000002_");
    whenModal(this, [&](QWidget* modal) {
        QAbstractItemModel* model = modal->findChild<QTableView*>()->model();
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        // Row 1 came up checked from the list passed in. In single choice, checking row 0 has to
        // clear it.
        QCOMPARE(model->index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        clickButton(modal, "btnOk");
    });
    QVERIFY(Pesqlista::PesquisaLista(&source, "CDFUNC", "Funcionário|vazio", true, list));
    QCOMPARE(list, QStringLiteral("_0000000001_"));
}

void TestSearch::listOfAnEmptySetShowsItsText() {
    RecordingPrompter prompts;
    RecordSet set("qryEmpresa", layout());
    set.loadPacket(DataPacket::fromRows(layout(), {}));
    TDataSource source(&set);
    QString list = QStringLiteral("_01_");
    QVERIFY(!Pesqlista::PesquisaLista(&source, "CDFUNC", "Empresa|Não há empresa cadastrada.", false, list));
    QCOMPARE(prompts.texts(PromptKind::Information), QStringList{"Não há empresa cadastrada."});
    // With nothing to choose from, the call returns false and keeps the caller's codes, as a
    // cancel does.
    QCOMPARE(list, QStringLiteral("_01_"));
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
