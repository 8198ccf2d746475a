#include "column_widths.h"

#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/recordset_model.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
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

// The widest of the texts the column shows in the rows from `first` to `last` (at most kMeasuredRows of
// them), with what the view draws around a text (its margins, a check box) measured on the first one.
int shownWidth(const QTableView& view, int column, int first, int last) {
    const QAbstractItemModel& shown = *view.model();
    last = std::min({last, shown.rowCount() - 1, first + kMeasuredRows - 1});
    if (first < 0 || last < first)
        return 0;
    const auto textWidth = [&](int row) {
        return view.fontMetrics().horizontalAdvance(
            shown.index(row, column).data(Qt::DisplayRole).toString());
    };
    int widest = 0;
    for (int row = first; row <= last; ++row)
        widest = std::max(widest, textWidth(row));
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    const QModelIndex measured = shown.index(first, column);
    const int around =
        view.itemDelegateForIndex(measured)->sizeHint(option, measured).width() - textWidth(first);
    return widest + std::max(around, kCellPadding);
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
                                    shownWidth(view, column, 0, kMeasuredRows - 1),
                                    pickListWidth(view, model.columns().at(column).pickList)});
        header.resizeSection(column, width);
    }
}

void widenColumns(QTableView& view, int first, int last) {
    QHeaderView& header = *view.horizontalHeader();
    for (int column = 0; column < header.count(); ++column) {
        if (const int width = shownWidth(view, column, first, last); width > header.sectionSize(column))
            header.resizeSection(column, width);
    }
}

} // namespace csa
