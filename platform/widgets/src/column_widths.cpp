#include "column_widths.h"

#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/recordset_model.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <algorithm>

namespace csa {

namespace {

constexpr int kCellPadding = 8;
constexpr int kNarrowestColumn = 8; // a picture column is narrower than the style's minimum
// The rows whose texts a column is fitted to: the first ones of a long list, as a header fits its contents.
constexpr int kMeasuredRows = 500;

// The width the column was given: in classic pixels, else in characters of its field, else the default.
int designedWidth(const QTableView& view, const RecordSetModel& model, int column) {
    const GridColumn& designed = model.columns().at(column);
    if (designed.width > 0)
        return px(designed.width);
    const int field = model.fieldIndex(column);
    const int characters = field >= 0 ? model.dataSet()->fields().at(field).displayWidth : 0;
    return characters > 0 ? characters * view.fontMetrics().averageCharWidth() + kCellPadding
                          : view.horizontalHeader()->defaultSectionSize();
}

// The widest of the texts the column shows in its first rows.
int shownWidth(const QTableView& view, const RecordSetModel& model, int column) {
    const int rows = std::min(model.rowCount(), kMeasuredRows);
    int widest = 0;
    for (int row = 0; row < rows; ++row)
        widest = std::max(widest, view.fontMetrics().horizontalAdvance(
                                      model.index(row, column).data(Qt::DisplayRole).toString()));
    return widest > 0 ? widest + kCellPadding : 0;
}

// The width of a drop-down editor that shows the longest of the column's choices.
int pickListWidth(const QTableView& view, const QStringList& choices) {
    if (choices.isEmpty())
        return 0;
    int widest = 0;
    for (const QString& choice : choices)
        widest = std::max(widest, view.fontMetrics().horizontalAdvance(choice));
    QStyleOptionComboBox option;
    option.initFrom(&view);
    const QSize contents(widest, view.fontMetrics().height());
    return view.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &view).width();
}

} // namespace

void sizeColumns(QTableView& view, const RecordSetModel& model) {
    QHeaderView& header = *view.horizontalHeader();
    header.setMinimumSectionSize(kNarrowestColumn);
    for (int column = 0; column < model.columns().size(); ++column) {
        const int width = std::max({designedWidth(view, model, column), header.sectionSizeHint(column),
                                    shownWidth(view, model, column),
                                    pickListWidth(view, model.columns().at(column).pickList)});
        header.resizeSection(column, width);
    }
}

} // namespace csa
