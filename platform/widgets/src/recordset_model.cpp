/*
 * Presents a RecordSet to Qt's views as a table and keeps the row count in step with the set's
 * signals. Single insertions, removals and appended blocks are passed on as such, while other
 * changes of structure go through reload. m_columns and m_fields run in parallel, the second
 * holding the field index of each column. Reads pass through setRow, which corrects row numbers
 * while a change is being announced; writes reach only the current record of a set being edited.
 */
#include "csa/widgets/recordset_model.h"

#include "csa/lib/guard.h"
#include "csa/widgets/tdatasource.h"

#include <QScopedValueRollback>

namespace csa {

RecordSetModel::RecordSetModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void RecordSetModel::setDataSet(RecordSet* dataSet) {
    // Without this the former set would go on changing the row count, and setting the same set
    // twice would connect it twice.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &RecordSet::rowsReset, this, &RecordSetModel::reload);
        connect(m_dataSet, &RecordSet::rowInserted, this, &RecordSetModel::rowInserted);
        connect(m_dataSet, &RecordSet::rowRemoved, this, &RecordSetModel::rowRemoved);
        connect(m_dataSet, &RecordSet::rowsAppended, this, &RecordSetModel::rowsAppended);
        connect(m_dataSet, &RecordSet::rowChanged, this, [this](int row) {
            // Rows the model does not hold are ignored, and without columns there would be no
            // valid index for the last one.
            if (row >= 0 && row < m_rows && !m_columns.isEmpty())
                Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        });
        connect(m_dataSet, &QObject::destroyed, this, &RecordSetModel::reload);
    }
    reload();
}

void RecordSetModel::setColumns(const QList<GridColumn>& columns) {
    m_chosen = columns;
    reload();
}

void RecordSetModel::reload() {
    beginResetModel();
    resolveColumns();
    m_rows = m_dataSet && m_dataSet->isActive() ? m_dataSet->recordCount() : 0;
    endResetModel();
}

void RecordSetModel::resolveColumns() {
    // Chosen columns take precedence; the set's visible fields serve only when none were chosen.
    // Without a set each column gets -1, which keeps both lists the same length.
    m_columns = m_chosen.isEmpty() && m_dataSet ? visibleColumns(m_dataSet->fields()) : m_chosen;
    m_fields.clear();
    for (const GridColumn& column : std::as_const(m_columns))
        m_fields.append(m_dataSet ? m_dataSet->fieldIndex(column.fieldName) : -1);
}

int RecordSetModel::fieldIndex(int column) const {
    return m_fields.value(column, -1);
}

int RecordSetModel::columnOfField(int fieldIndex) const {
    // A negative index is turned away first, because m_fields holds -1 for unresolved columns and
    // the search would find one of those.
    return fieldIndex < 0 ? -1 : int(m_fields.indexOf(fieldIndex));
}

// Views may read by their old row numbers during a begin call, when the set has already changed.
// After an insertion at 3, view row 2 stays 2 and view row 3 is set row 4. After a removal at 3,
// view row 3 gives -1 and view row 4 is set row 3.
int RecordSetModel::setRow(int row) const {
    if (m_pendingRow < 0 || row < m_pendingRow)
        return row;
    if (m_pendingShift > 0)
        return row + 1;
    return row == m_pendingRow ? -1 : row - 1;
}

void RecordSetModel::rowInserted(int row) {
    m_pendingRow = row;
    m_pendingShift = 1;
    beginInsertRows({}, row, row);
    // The correction ends before endInsertRows, since the views read by the new numbers from then
    // on.
    m_pendingRow = -1;
    m_rows += 1;
    endInsertRows();
}

void RecordSetModel::rowRemoved(int row) {
    m_pendingRow = row;
    m_pendingShift = -1;
    beginRemoveRows({}, row, row);
    // As with an insertion, the old numbering is valid only during the begin call.
    m_pendingRow = -1;
    m_rows -= 1;
    endRemoveRows();
}

void RecordSetModel::rowsAppended(int first, int last) {
    if (first != m_rows) { // the model missed a change: follow the set as it is
        reload();
        return;
    }
    // The flag is true only while the views are told of the new rows, and is put back on every way
    // out.
    const QScopedValueRollback<bool> appending(m_appendingLoad, true);
    beginInsertRows({}, first, last);
    // last is inclusive: with 100 rows held, a block from 100 to 149 makes 150.
    m_rows = last + 1;
    endInsertRows();
}

int RecordSetModel::rowCount(const QModelIndex& parent) const {
    // In a table the cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows;
}

int RecordSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_dataSet)
        return {};
    const int row = setRow(index.row());
    const int field = fieldIndex(index.column());
    if (row < 0 || field < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_dataSet->displayTextAt(row, field);
    case Qt::EditRole:
        // Only the current record can give a field's edit text; other rows offer their display
        // text to an editor.
        return row == m_dataSet->recNo() ? m_dataSet->field(field).editText()
                                         : m_dataSet->displayTextAt(row, field);
    case Qt::TextAlignmentRole: {
        const FieldType type = m_dataSet->fields().at(field).type;
        const bool number = type == FieldType::Float || type == FieldType::Integer;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = m_columns[section];
    if (role != Qt::DisplayRole)
        return {};
    if (!column.title.isEmpty())
        return column.title;
    const int field = fieldIndex(section);
    return field < 0 ? column.fieldName : m_dataSet->fields().at(field).displayLabel();
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    const int field = fieldIndex(index.column());
    // This reflects the field alone; whether the set is being edited is checked in setData.
    if (index.isValid() && m_dataSet && field >= 0 && !m_dataSet->fields().at(field).readOnly)
        result |= Qt::ItemIsEditable;
    return result;
}

bool RecordSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int field = fieldIndex(index.column());
    // Another row is refused instead of moving the set to it, and a set that is only browsing is
    // not put into editing here.
    if (role != Qt::EditRole || !m_dataSet || field < 0 || index.row() != m_dataSet->recNo() ||
        !isEditing(m_dataSet->state()))
        return false;
    bool stored = false;
    guard([&] {
        m_dataSet->field(field).setText(value.toString());
        stored = true;
    });
    // Stays false when setText throws, so the view learns of the refusal. dataChanged is not
    // emitted here but on the set's rowChanged.
    return stored;
}

} // namespace csa
