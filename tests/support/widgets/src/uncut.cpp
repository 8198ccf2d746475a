/*
 * Checks whether text fits the widgets that show it, by comparing the width that the delegate,
 * header or style asks for with the width the widget really has. The table check goes column by
 * column, the title before the cells, and stops at the first text that does not fit. The line edit
 * check builds the needed size from the text outwards.
 */
#include "csa/testsupport/uncut.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace {

// Asks the cell's own delegate, so a custom one is measured by its own rules. The view's font
// replaces the viewport's, since the hint depends on it.
int neededWidth(const QTableView& view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    return view.itemDelegateForIndex(index)->sizeHint(option, index).width();
}

} // namespace

// The view must have a model. Rows in the result count from 0.
QString firstCutText(const QTableView& view) {
    const QAbstractItemModel& model = *view.model();
    const QHeaderView& header = *view.horizontalHeader();
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString title = model.headerData(column, Qt::Horizontal).toString();
        if (header.sectionSizeHint(column) > header.sectionSize(column))
            return QStringLiteral("[%1] title").arg(title);
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, column);
            if (neededWidth(view, index) > header.sectionSize(column))
                return QStringLiteral("[%1, row %2] %3").arg(title).arg(row).arg(index.data().toString());
        }
    }
    return {};
}

bool showsWhole(const QLineEdit& box, const QString& text) {
    constexpr int kInnerMargin = 2; // the box's own margin on either side of its text
    const QMargins margins = box.textMargins();
    // A text 60 pixels wide with no text margins gives 64 here, before the style adds the frame.
    const QSize contents(box.fontMetrics().horizontalAdvance(text) + 2 * kInnerMargin + margins.left() +
                             margins.right(),
                         box.fontMetrics().height());
    QStyleOptionFrame option;
    option.initFrom(&box);
    // A box without a frame passes 0, so that no frame width is counted for it.
    option.lineWidth =
        box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    return box.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &box).width() <= box.width();
}
