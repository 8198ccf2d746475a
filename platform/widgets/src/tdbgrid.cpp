/*
 * A table view kept in step with a record set in both directions. The data source supplies the
 * set, bind() hands it to the model, and from then on followSet moves the grid's cursor to the
 * set's record while moveSet moves the set to the row the user picked; m_following keeps the first
 * from triggering the second. Cell editing first has to bring the set to the row and into an
 * editing state. Key presses, in the grid or in an open cell editor, pass through the m_keyPress
 * hook before normal handling.
 */
#include "csa/widgets/tdbgrid.h"

#include "column_widths.h"
#include "csa/lib/guard.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdatasource.h"
#include "grid_delegate.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace csa {

QVariant DrawCellInfo::value(const QString& name) const {
    return dataSet ? dataSet->valueAt(row, dataSet->fieldIndex(name)) : QVariant();
}

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new RecordSetModel(this)) {
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells stay closed to editing until setEditing(true) installs the triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { sizeColumns(*this, *m_model); });
    // Rows added or changed after the load (a new activity, an edited verdict) show whole too; the later
    // parts of a long list do not, as the rows past the first ones of a whole list do not.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (!m_model->isAppendingLoad())
                    widenColumns(*this, first, last);
            });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                widenColumns(*this, from.row(), to.row());
            });
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::setDataSource(TDataSource* dataSource) {
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    if (m_dataSource) {
        connect(m_dataSource, &TDataSource::dataSetChanged, this, &TDBGrid::bind);
        // A destroyed source runs bind() too, so that the grid can let go of the set it got from
        // that source.
        connect(m_dataSource, &QObject::destroyed, this, &TDBGrid::bind);
    }
    bind();
}

RecordSet* TDBGrid::dataSet() const {
    return m_dataSet;
}

void TDBGrid::bind() {
    // The old set is disconnected before the pointer is replaced; otherwise it would go on moving
    // this grid's cursor.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = m_dataSource ? m_dataSource->dataSet() : nullptr;
    m_model->setDataSet(m_dataSet);
    if (m_dataSet) {
        connect(m_dataSet, &RecordSet::currentChanged, this, &TDBGrid::followSet);
        // Text still sitting in an open cell editor is written to the model when the set signals
        // updatingRecord.
        connect(m_dataSet, &RecordSet::updatingRecord, this, &TDBGrid::commitOpenEditor);
        // After a post or a cancel the cell editor has nothing left to write.
        connect(m_dataSet, &RecordSet::stateChanged, this, [this](RecordSet::State state) {
            if (!csa::isEditing(state) && m_editor && isEditorOpen())
                closeEditor(m_editor, QAbstractItemDelegate::NoHint);
        });
    }
    followSet();
}

const QList<GridColumn>& TDBGrid::columns() const {
    return m_model->columns();
}

void TDBGrid::setColumns(const QList<GridColumn>& columns) {
    m_model->setColumns(columns);
    followSet();
}

void TDBGrid::setEditing(bool on) {
    m_editing = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    // Text in an open editor is committed, not dropped, when editing is switched off.
    if (!on)
        closeOpenEditor();
}

int TDBGrid::selectedColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TDBGrid::setSelectedColumn(int column) {
    // Before any cell is current, the set's own record supplies the row; with no set the row is -1
    // and nothing is selected.
    const int row = currentIndex().isValid() ? currentIndex().row() : (m_dataSet ? m_dataSet->recNo() : -1);
    if (row >= 0)
        setCurrentIndex(m_model->index(row, column));
}

Field TDBGrid::selectedField() const {
    const int field = m_model->fieldIndex(selectedColumn());
    return m_dataSet && field >= 0 ? m_dataSet->field(field) : Field();
}

void TDBGrid::setRowSelect(bool on) {
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TDBGrid::setColumnLines(bool on) {
    setShowGrid(on);
}

void TDBGrid::setResizableColumns(bool on) {
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void TDBGrid::setDrawCell(DrawCellHook hook) {
    m_drawCell = std::move(hook);
    viewport()->update();
}

void TDBGrid::followSet() {
    // While this flag is set, currentChanged returns before moveSet, so the cursor change made
    // here does not move the set in turn. The rollback restores the earlier value on each return
    // path.
    const QScopedValueRollback<bool> following(m_following, true);
    const int row = m_dataSet ? m_dataSet->recNo() : -1;
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    // The column the user was in is kept; with no current cell column() is -1, which becomes
    // column 0.
    const int column = qMax(currentIndex().column(), 0);
    const QModelIndex target = m_model->index(row, column);
    QItemSelectionModel::SelectionFlags select = QItemSelectionModel::ClearAndSelect;
    if (selectionBehavior() == SelectRows)
        select |= QItemSelectionModel::Rows;
    if (target != currentIndex())
        selectionModel()->setCurrentIndex(target, select);
    // Scrolls even if the cell was already current, since the view may have been scrolled away
    // from it.
    scrollTo(target);
}

void TDBGrid::moveSet(int row) {
    // The set already being on the row ends the exchange between grid and set.
    if (!m_dataSet || row == m_dataSet->recNo())
        return;
    guard([&] { m_dataSet->moveTo(row); });
    // If the set did not reach the row, the grid's cursor goes back to the record the set is on.
    // The pointer is tested again because the move may have run other code in between.
    if (m_dataSet && m_dataSet->recNo() != row)
        followSet();
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid())
        return;
    moveSet(current.row());
    // A change of row alone emits nothing. The cell must also still be current after moveSet,
    // which may have put the cursor back on another row.
    if (previous.isValid() && current.column() != previous.column() && currentIndex() == current)
        guard([this] { Q_EMIT colEnter(); });
}

// Brings the set to the row and, if it is browsing and the source has autoEdit, into editing. True
// means the set is on that row and in Edit or Insert; with autoEdit off, a browsing set gives
// false.
bool TDBGrid::requestEdit(int row) {
    if (!m_dataSet || !m_dataSource)
        return false;
    moveSet(row);
    if (m_dataSet->recNo() != row)
        return false;
    if (m_dataSet->state() == RecordSet::State::Browse && m_dataSource->autoEdit())
        guard([this] { m_dataSource->edit(); });
    return m_dataSet && csa::isEditing(m_dataSet->state());
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Tells whether this call would open an editor. The view also calls edit() for triggers that
    // open nothing, and those must not put the record into an editing state.
    const bool opens = m_editing && index.isValid() && state() != EditingState &&
                       (editTriggers() & trigger) && (m_model->flags(index) & Qt::ItemIsEditable);
    if (opens && !requestEdit(index.row())) {
        if (event)
            event->accept();
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::keyboardSearch(const QString&) {
    // A typed character is a cell's input or the window's key; it never jumps to another row.
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    // Owns the key the hook may supply instead of the typed one, so it has to outlive the base
    // call that uses it.
    std::unique_ptr<QKeyEvent> replacement;
    if (!runKeyPressHook(m_keyPress, this, event, replacement)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(replacement ? replacement.get() : event);
}

void TDBGrid::watchEditor(QWidget* editor) {
    m_editor = editor;
    editor->installEventFilter(this);
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event) {
    // The replacement key sent below passes through this filter again; m_replayingKey lets it go
    // by without running the hook a second time.
    if (event->type() != QEvent::KeyPress || watched != m_editor || m_replayingKey)
        return QTableView::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    std::unique_ptr<QKeyEvent> replacement;
    // Returning true stops the key before the editor sees it.
    if (!runKeyPressHook(m_keyPress, this, key, replacement))
        return true;
    if (!replacement)
        return QTableView::eventFilter(watched, event);
    const QScopedValueRollback<bool> replaying(m_replayingKey, true);
    QCoreApplication::sendEvent(m_editor, replacement.get());
    return true;
}

void TDBGrid::commitOpenEditor() {
    if (m_editor && state() == EditingState)
        commitData(m_editor);
}

void TDBGrid::closeOpenEditor() {
    if (!m_editor || state() != EditingState)
        return;
    // The commit has to come first, because closing with NoHint does not write the editor's text
    // to the model.
    commitData(m_editor);
    closeEditor(m_editor, QAbstractItemDelegate::NoHint);
}

} // namespace csa
