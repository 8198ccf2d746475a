#include "column_widths.h"

#include "csa/widgets/recordset_model.h"

#include <QHeaderView>
#include <QTableView>

namespace csa {

namespace {
constexpr int kCellPadding = 8;
constexpr int kNarrowestColumn = 8; // a picture column is narrower than the style's minimum
} // namespace

void sizeColumns(QTableView& view, const RecordSetModel& model) {
    QHeaderView& header = *view.horizontalHeader();
    header.setMinimumSectionSize(kNarrowestColumn);
    const QList<GridColumn>& columns = model.columns();
    for (int column = 0; column < columns.size(); ++column) {
        const int field = model.fieldIndex(column);
        const int characters = field >= 0 ? model.dataSet()->fields().at(field).displayWidth : 0;
        const int width = columns[column].width > 0 ? columns[column].width
                          : characters > 0 ? characters * view.fontMetrics().averageCharWidth() + kCellPadding
                                           : header.defaultSectionSize();
        header.resizeSection(column, width);
    }
}

} // namespace csa
