/*
 * Drives a real grid window by mouse and keyboard and checks that the grid and its record set stay
 * in step. Most tests build a Fixture, which loads a set, binds it through a data source and shows
 * the grid; they then act at one end, such as a click or a moveTo(), and read the result at the
 * other, such as recNo() or the current index. Handlers hooked into the set or the grid count,
 * change or refuse steps on the way. Two tests do without the Fixture: one runs the model under
 * Qt's model tester, the other loads 100000 rows and counts reads.
 */
#include "csa/data/errors.h"
#include "csa/data/packet.h"
#include "csa/data/recordset.h"
#include "csa/testsupport/modal.h"
#include "csa/testsupport/uncut.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbgrid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace csa;

// Lets a GridColumn travel through the QTest data table, where addColumn() and QFETCH need a known
// metatype. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(csa::GridColumn)

namespace {

// OCULTO is the one field marked not visible, so a grid without columns of its own shows three of
// the four. NOME has no label and falls back to its field name as title.
FieldDefs layout() {
    return {stringField("CODIGO", 4, "Código"), stringField("AUDIT", 2, "Auditoria"), stringField("NOME", 30),
            stringField("OCULTO", 5, {}, false)};
}

// Builds a packet in the field order of layout(): each row must add exactly one string per field,
// in that order. Row 0 becomes "0001", "NR", "Nome 1", "x", so the codes and names count from 1
// while record numbers count from 0.
DataPacket rows(int count) {
    PacketWriter writer(layout());
    for (int i = 0; i < count; ++i) {
        writer.beginRow();
        writer.addString(QString::number(i + 1).rightJustified(4, QLatin1Char('0')));
        // Even rows get "NR", a code the fixture's handler has no text for, and odd rows "CO".
        // Tests use this to tell an empty verdict cell from a filled one.
        writer.addString(i % 2 ? QStringLiteral("CO") : QStringLiteral("NR"));
        writer.addString(QStringLiteral("Nome %1").arg(i + 1));
        writer.addString(QStringLiteral("x"));
        writer.endRow();
    }
    return writer.finish();
}

// A shown grid over a set of `count` rows; the verdict column maps "CO"/"NC" to texts and back.
class Fixture {
public:
    explicit Fixture(int count = 5)
        : set("cdsTeste", layout())
        , source(&set) {
        set.loadPacket(rows(count));
        // Any code other than "CO" and "NC" shows as an empty text, which is what row 0 with "NR"
        // gives.
        set.setGetText("AUDIT", [](const Field& field, bool) {
            const QString code = field.asString();
            return code == "CO"   ? QStringLiteral("Conforme")
                   : code == "NC" ? QStringLiteral("Não - Conforme")
                                  : QString();
        });
        // Each text that arrives is recorded before it is judged, so `written` also holds texts
        // that match neither choice and leave the field as it was.
        set.setSetText("AUDIT", [this](Field& field, const QString& text) {
            written << text;
            if (text == "Conforme")
                field.setAsString("CO");
            else if (text == "Não - Conforme")
                field.setAsString("NC");
        });
        // The choices must equal the texts in the two handlers above letter for letter, or a
        // picked choice would not be turned back into a code.
        grid.setColumns({{"CODIGO", {}, 60, {}},
                         {"AUDIT", {}, 95, {"Conforme", "Não - Conforme"}},
                         {"NOME", "Nome", 0, {}}});
        grid.setDataSource(&source);
        grid.resize(400, 200);
        grid.show();
        grid.activateWindow();
        // Key events, focusWidget() and the active highlight colour depend on the window being
        // active, so the tests must not start before it is.
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

    // The point is in viewport coordinates, so the cell has to be scrolled into view for a click
    // to hit it.
    QPoint cellCenter(int row, int column) const {
        return grid.visualRect(grid.model()->index(row, column)).center();
    }
    void click(int row, int column) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(row, column));
    }
    // The plain click first makes the cell current, so the double click acts on the record already
    // moved to.
    void doubleClick(int row, int column) {
        click(row, column);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(row, column));
    }

    // The order of the members matters: the source takes the address of the set and the grid that
    // of the source, and destruction runs backwards, so the grid goes first and the set outlives
    // both of its users.
    RecordSet set;
    TDataSource source;
    TDBGrid grid;
    QStringList written;
};

} // namespace

// QTest runs the private slots in order of declaration. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class TestDBGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnsTitlesAndWidths();
    void columnsWidenToWhatTheyShow_data();
    void columnsWidenToWhatTheyShow();
    void addedRowsWidenTheColumns();
    void defaultColumnsAreTheVisibleFields();
    void currentRowFollowsTheSet();
    void setFollowsTheGrid();
    void movingToAnotherRowPosts();
    void refusedPostKeepsTheRow();
    void editingIsOffByDefault();
    void textEditorWritesThroughSetText();
    void pickListWritesThroughSetText();
    void cancelClosesTheCellEditor();
    void refusedEditOpensNoEditor();
    void keyHookSeesKeysFirst();
    void keyHookAlsoInTheCellEditor();
    void typedKeysNeverJumpToAnotherRow();
    void drawingHookForVisibleCells();
    void colEnterOnColumnChange();
    void modelPassesTheTester();
    void largeSetLoadsLazily();
};

void TestDBGrid::columnsTitlesAndWidths() {
    Fixture f;
    QAbstractItemModel* model = f.grid.model();
    QCOMPARE(model->columnCount(), 3);
    // The first two columns give no title and take the label of their field; the third brings its
    // own "Nome".
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Auditoria"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Conforme"));
    QCOMPARE(model->index(0, 1).data().toString(), QString());
    QCOMPARE(model->index(2, 2).data().toString(), QStringLiteral("Nome 3"));
    // Widths are given in classic pixels; what they hold shows whole.
    QCOMPARE(f.grid.horizontalHeader()->sectionSize(0), px(60));
    QCOMPARE(firstCutText(f.grid), QString());
}

// A column narrower than its title, its longest text or its longest choice widens to show it whole.
void TestDBGrid::columnsWidenToWhatTheyShow_data() {
    QTest::addColumn<GridColumn>("column");
    QTest::newRow("title") << GridColumn{"CODIGO", QStringLiteral("Código do funcionário"), 10, {}};
    QTest::newRow("texts") << GridColumn{"NOME", {}, 10, {}};
    QTest::newRow("choices") << GridColumn{"AUDIT", {}, 10, {"Conforme", "Não - Conforme"}};
}

void TestDBGrid::columnsWidenToWhatTheyShow() {
    QFETCH(GridColumn, column);
    Fixture f;
    f.grid.setColumns({column});
    QCOMPARE(firstCutText(f.grid), QString());
    if (column.pickList.isEmpty())
        return;
    // A column with choices must also fit its combo box, which needs more room than the bare text
    // because of its frame and arrow.
    f.grid.setEditing(true);
    f.doubleClick(0, 0);
    auto* editor = f.grid.viewport()->findChild<QComboBox*>();
    QVERIFY(editor);
    editor->setCurrentText(QStringLiteral("Não - Conforme"));
    QVERIFY2(editor->width() >= editor->sizeHint().width(), qPrintable(QString::number(editor->width())));
}

// A row added after the load, into an empty list, widens the columns it would not fit.
void TestDBGrid::addedRowsWidenTheColumns() {
    // With no rows at load time there was nothing to measure, so only the posted row can have
    // widened the two columns.
    Fixture f(0);
    f.grid.setColumns({{"CODIGO", {}, 10, {}}, {"NOME", {}, 10, {}}});
    f.set.append();
    f.set.field("CODIGO").setAsString(QStringLiteral("0001"));
    f.set.field("NOME").setAsString(QStringLiteral("Reunião de alinhamento com a diretoria"));
    f.set.post();
    QCOMPARE(f.grid.model()->rowCount(), 1);
    QCOMPARE(firstCutText(f.grid), QString());
}

void TestDBGrid::defaultColumnsAreTheVisibleFields() {
    Fixture f;
    f.grid.setColumns({});
    QCOMPARE(f.grid.model()->columnCount(), 3);
    QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("NOME"));
}

void TestDBGrid::currentRowFollowsTheSet() {
    Fixture f;
    QCOMPARE(f.grid.currentIndex().row(), 0);
    f.set.moveTo(3);
    QCOMPARE(f.grid.currentIndex().row(), 3);
    f.set.last();
    QCOMPARE(f.grid.currentIndex().row(), 4);
    // A fresh load puts the set back on its first record, and the grid has to leave row 4, which
    // no longer exists among two rows.
    f.set.loadPacket(rows(2));
    QCOMPARE(f.grid.currentIndex().row(), 0);
}

void TestDBGrid::setFollowsTheGrid() {
    Fixture f;
    f.click(2, 0);
    QCOMPARE(f.set.recNo(), 2);
    QTest::keyClick(&f.grid, Qt::Key_Down);
    QCOMPARE(f.set.recNo(), 3);
    QTest::keyClick(&f.grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.set.recNo(), 4);
}

void TestDBGrid::movingToAnotherRowPosts() {
    Fixture f;
    int posts = 0;
    f.set.afterPost = [&](RecordSet&) { ++posts; };
    f.set.edit();
    f.set.field("NOME").setAsString("Alterado");
    // The click leaves a record with a pending change. The set must post it exactly once before
    // moving, so the state is back to Browse, one change is logged and record 3 is current.
    f.click(3, 0);
    QCOMPARE(posts, 1);
    QCOMPARE(f.set.state(), RecordSet::State::Browse);
    QCOMPARE(f.set.changeCount(), 1);
    QCOMPARE(f.set.recNo(), 3);
    QCOMPARE(f.grid.model()->index(0, 2).data().toString(), QStringLiteral("Alterado"));
}

void TestDBGrid::refusedPostKeepsTheRow() {
    Fixture f;
    // Abort refuses the post, and with it the move. The grid must then return its own current row
    // to 0, or it would show a row other than the one being edited.
    f.set.beforePost = [](RecordSet&) { throw Abort(); };
    f.set.edit();
    f.click(3, 0);
    QCOMPARE(f.set.recNo(), 0);
    QCOMPARE(f.set.state(), RecordSet::State::Edit);
    QCOMPARE(f.grid.currentIndex().row(), 0);
    // The keyboard takes the same path as the mouse, so the refusal has to hold here too.
    QTest::keyClick(&f.grid, Qt::Key_Down);
    QCOMPARE(f.grid.currentIndex().row(), 0);
}

void TestDBGrid::editingIsOffByDefault() {
    Fixture f;
    QVERIFY(!f.grid.isEditing());
    f.doubleClick(0, 2);
    QTest::keyClicks(&f.grid, "abc");
    QVERIFY(!f.grid.isEditorOpen());
    QCOMPARE(f.set.state(), RecordSet::State::Browse);
}

void TestDBGrid::textEditorWritesThroughSetText() {
    Fixture f;
    f.grid.setEditing(true);
    f.click(1, 2);
    // Opening the editor already puts the set into Edit, before a character is typed.
    QTest::keyClick(&f.grid, Qt::Key_F2);
    QVERIFY(f.grid.isEditorOpen());
    QCOMPARE(f.set.state(), RecordSet::State::Edit);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Nome 2"));
    editor->selectAll();
    QTest::keyClicks(editor, "Novo");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate may commit on a later turn of the event loop after Return, so both the value
    // and the closing are waited for.
    QTRY_COMPARE(f.set.field("NOME").asString(), QStringLiteral("Novo"));
    QTRY_VERIFY(!f.grid.isEditorOpen());
    // Return only writes the field; moving to another row is what posts the record.
    f.click(4, 2);
    QCOMPARE(f.set.state(), RecordSet::State::Browse);
    QCOMPARE(f.set.changeCount(), 1);
}

void TestDBGrid::pickListWritesThroughSetText() {
    Fixture f;
    f.grid.setEditing(true);
    f.doubleClick(0, 1);
    auto* combo = f.grid.viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("Não - Conforme"));
    combo->setFocus();
    // Two presses end on the second of two choices whether the combo starts with none selected or
    // on the first. Nothing else confirms the choice: the field is compared straight after the
    // keys.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QVERIFY(f.written.contains(QStringLiteral("Não - Conforme")));
    QCOMPARE(f.set.field("AUDIT").asString(), QStringLiteral("NC"));
    QCOMPARE(f.grid.model()->index(0, 1).data().toString(), QStringLiteral("Não - Conforme"));
}

void TestDBGrid::cancelClosesTheCellEditor() {
    Fixture f;
    f.grid.setEditing(true);
    f.click(1, 2);
    QTest::keyClick(&f.grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, "xyz");
    // The cancel comes from the set, not the grid, and must still close the open editor without
    // writing "xyz" to the field.
    f.set.cancel();
    QVERIFY(!f.grid.isEditorOpen());
    QCOMPARE(f.set.field("NOME").asString(), QStringLiteral("Nome 2"));
    QCOMPARE(f.set.state(), RecordSet::State::Browse);
}

void TestDBGrid::refusedEditOpensNoEditor() {
    Fixture f;
    // Both ways of starting an edit, typing and double-clicking, meet this refusal, and neither
    // may leave an editor open over a record in Browse.
    f.set.beforeEdit = [](RecordSet&) { throw Abort(); };
    f.grid.setEditing(true);
    f.click(1, 2);
    QTest::keyClicks(&f.grid, "zz");
    f.doubleClick(1, 2);
    QVERIFY(!f.grid.isEditorOpen());
    QCOMPARE(f.set.state(), RecordSet::State::Browse);
    QCOMPARE(f.set.field("NOME").asString(), QStringLiteral("Nome 2"));
}

void TestDBGrid::keyHookSeesKeysFirst() {
    Fixture f;
    QStringList seen;
    // The hook gets the key by reference and may replace it; a null QChar swallows it. Here "x"
    // and "1" are swallowed, while "n" makes the hook itself start the edit and store "NC", though
    // cell editing is off.
    f.grid.setKeyPress([&](QObject* sender, QChar& key) {
        QCOMPARE(sender, &f.grid);
        seen << QString(key);
        if (f.grid.selectedField().name() != "AUDIT")
            return;
        const QChar upper = key.toUpper();
        if (upper != QLatin1Char('C') && upper != QLatin1Char('N')) {
            key = QChar();
            return;
        }
        f.source.edit();
        f.set.field("AUDIT").setAsString(upper == QLatin1Char('N') ? "NC" : "CO");
    });
    f.click(0, 1);
    QTest::keyClicks(&f.grid, "x1n");
    QCOMPARE(seen, (QStringList{"x", "1", "n"}));
    QCOMPARE(f.set.field("AUDIT").asString(), QStringLiteral("NC"));
    QCOMPARE(f.set.state(), RecordSet::State::Edit);
    QTest::keyClick(&f.grid, Qt::Key_Right); // no character
    QCOMPARE(seen.size(), 3);
}

void TestDBGrid::keyHookAlsoInTheCellEditor() {
    Fixture f;
    f.grid.setEditing(true);
    // With an editor open the hook must filter the keys sent to the line edit: "a1b2" loses its
    // digits and arrives as "AB".
    f.grid.setKeyPress([](QObject*, QChar& key) {
        if (key.isDigit())
            key = QChar();
        else
            key = key.toUpper();
    });
    f.click(2, 2);
    QTest::keyClick(&f.grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "a1b2");
    QCOMPARE(editor->text(), QStringLiteral("AB"));
}

void TestDBGrid::typedKeysNeverJumpToAnotherRow() {
    Fixture f;
    f.click(0, 2);
    // Qt's item views search for typed text by default, and "Nome 4" matches row 3, so this fails
    // if that search is left active.
    QTest::keyClicks(&f.grid, "Nome 4");
    QCOMPARE(f.set.recNo(), 0);
}

void TestDBGrid::drawingHookForVisibleCells() {
    Fixture f(1000);
    QSet<QPair<int, int>> drawn;
    QColor selectedBackground;
    f.grid.setDrawCell([&](QPainter& painter, const QRect& rect, const DrawCellInfo& cell) {
        QVERIFY(painter.isActive());
        QVERIFY(rect.isValid());
        QCOMPARE(cell.dataSet, &f.set);
        drawn.insert({cell.row, cell.column});
        if (cell.column == 1)
            QCOMPARE(cell.fieldName, QStringLiteral("AUDIT"));
        if (cell.row == 0 && cell.column == 0) {
            // The first cell is current after loading and the fixture gave the grid focus, so it
            // must be drawn selected and focused.
            QVERIFY(cell.selected && cell.focused);
            selectedBackground = cell.background;
            // The hook can read fields that have no column, even one that is not visible.
            QCOMPARE(cell.value("OCULTO").toString(), QStringLiteral("x"));
        }
    });
    // repaint() draws at once, so the hook has run by the next line. At 200 pixels of height only
    // the top rows fit, hence the limit of 50 out of 1000.
    f.grid.viewport()->repaint();
    QVERIFY(drawn.contains({0, 0}));
    QVERIFY(drawn.contains({1, 2}));
    QVERIFY(!drawn.contains({999, 0}));
    for (const auto& cell : std::as_const(drawn))
        QVERIFY(cell.first < 50);
    QCOMPARE(selectedBackground, f.grid.palette().color(QPalette::Active, QPalette::Highlight));
}

void TestDBGrid::colEnterOnColumnChange() {
    Fixture f;
    // The spy starts after the fixture is built, so signals from the set-up are not counted.
    QSignalSpy entered(&f.grid, &TDBGrid::colEnter);
    f.click(0, 1);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(f.grid.selectedColumn(), 1);
    QCOMPARE(f.grid.selectedField().name(), QStringLiteral("AUDIT"));
    f.set.moveTo(3);
    // Row and record change here but the column stays 1, so no further signal may come.
    f.click(3, 1);
    QCOMPARE(entered.count(), 1);
    QTest::keyClick(&f.grid, Qt::Key_Tab);
    QCOMPARE(entered.count(), 2);
    QCOMPARE(f.grid.selectedColumn(), 2);
}

void TestDBGrid::modelPassesTheTester() {
    RecordSet set("cdsTeste", layout());
    RecordSetModel model;
    // The tester watches the model before it has a set, so every later reset, insertion and
    // removal is checked for matching signals.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDataSet(&set);
    set.loadPacket(rows(4));
    QCOMPARE(model.rowCount(), 4);
    set.moveTo(1);
    set.edit();
    set.field("NOME").setAsString("Editado");
    // A change not yet posted is visible through the model.
    QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("Editado"));
    set.post();
    // A record being inserted counts as a row at once, making 5, and cancel() takes it away again.
    set.insert();
    QCOMPARE(model.rowCount(), 5);
    set.cancel();
    QCOMPARE(model.rowCount(), 4);
    set.append();
    set.field("CODIGO").setAsString("9999");
    set.post();
    QCOMPARE(model.index(4, 0).data().toString(), QStringLiteral("9999"));
    set.moveTo(0);
    set.deleteRecord();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("0002"));
    // The rows left are "0002" (CO), "0003" (NR), "0004" (CO) and "9999" with no verdict, so two
    // pass the filter.
    set.setFilter("AUDIT = 'CO'");
    set.setFiltered(true);
    QCOMPARE(model.rowCount(), 2);
    // A column naming an unknown field keeps its place but yields an invalid QVariant.
    model.setColumns({{"NOME", {}, 0, {}}, {"SEM_CAMPO", "Vazio", 0, {}}});
    QCOMPARE(model.index(0, 1).data(), QVariant());
    set.close();
    QCOMPARE(model.rowCount(), 0);
}

void TestDBGrid::largeSetLoadsLazily() {
    RecordSet set("cdsGrande", layout());
    TDataSource source(&set);
    TDBGrid grid;
    int reads = 0;
    // The handler runs whenever the text of NOME is asked for, which makes it a counter of how
    // many rows the grid really looks at.
    set.setGetText("NOME", [&](const Field& field, bool) {
        ++reads;
        return field.asString();
    });
    grid.setDataSource(&source);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    set.loadPacket(rows(100000));
    QCOMPARE(grid.model()->rowCount(), 100000);
    grid.viewport()->repaint();
    // Only the first rows, measured for the column widths, and the rows on screen are read.
    QVERIFY(reads > 0);
    QVERIFY(reads < 1000);
    set.last();
    QCOMPARE(grid.currentIndex().row(), 99999);
}

// Supplies main(), so this source builds as a program of its own. The .moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
