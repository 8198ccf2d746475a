#pragma once

#include "csa/data/recordset.h"
#include "csa/widgets/grid_column.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace csa {

// A table model over a record set: one row per visible row of the set, the chosen columns (by default
// the visible fields), display texts through the fields' getText hooks. It follows the set's signals
// row by row and reads values only when the view asks, so large sets cost nothing on load.
// Writing (setData) stores a text through the field's setText hook; it needs the row to be the set's
// current row in the edit or insert state.
class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordSetModel(QObject* parent = nullptr);

    RecordSet* dataSet() const { return m_dataSet; }
    void setDataSet(RecordSet* dataSet);

    const QList<GridColumn>& columns() const { return m_columns; }
    void setColumns(const QList<GridColumn>& columns); // empty: the visible fields of the set

    int fieldIndex(int column) const;        // -1 for a column whose field the set lacks
    int columnOfField(int fieldIndex) const; // -1 when no column shows it

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // True while the views are told of rows that a long list in progress appended.
    bool isAppendingLoad() const { return m_appendingLoad; }

private:
    void reload();
    void resolveColumns();
    int setRow(int row) const; // the set's row behind a model row while a change is being announced
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowsAppended(int first, int last);

    QPointer<RecordSet> m_dataSet;
    QList<GridColumn> m_chosen;
    QList<GridColumn> m_columns;
    QList<int> m_fields;
    int m_rows = 0;
    int m_pendingRow = -1; // row being inserted or removed while the views are told
    int m_pendingShift = 0;
    bool m_appendingLoad = false;
};

} // namespace csa
