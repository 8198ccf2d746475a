#pragma once

#include "csa/widgets/grid_column.h"

#include <QDialog>

namespace csa {

class RecordSet;
class TDBGrid;

// The modal list of a search: the rows of a record set in a grid, OK and Cancel; a double click or
// Enter picks the current row. The set follows the grid's current row.
class SearchListDialog : public QDialog {
    Q_OBJECT
public:
    SearchListDialog(const QString& title, RecordSet* dataSet, const QList<GridColumn>& columns,
                     QWidget* parent = nullptr);

    TDBGrid* grid() const { return m_grid; }

private:
    TDBGrid* m_grid;
};

} // namespace csa
