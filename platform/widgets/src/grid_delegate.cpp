/*
 * Paints the grid's cells and supplies their editors, leaving the ordinary work to
 * QStyledItemDelegate. The window's hook draws over the finished cell, and a column with a pick
 * list is edited through a combo box. Creating, loading and storing an editor each look the pick
 * list up again, so the grid's columns should not change while an editor is open.
 */
#include "grid_delegate.h"

#include "csa/lib/guard.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdbgrid.h"

#include <QComboBox>
#include <QPainter>

namespace csa {

namespace {

// Selection wins over a background brush from the model, which wins over the plain or alternate
// row colour.
QColor cellBackground(const QStyleOptionViewItem& option) {
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : option.state & QStyle::State_Active   ? QPalette::Active
                                                                               : QPalette::Inactive;
    if (option.state & QStyle::State_Selected)
        return option.palette.color(group, QPalette::Highlight);
    if (option.backgroundBrush.style() != Qt::NoBrush)
        return option.backgroundBrush.color();
    return option.palette.color(
        group, option.features & QStyleOptionViewItem::Alternate ? QPalette::AlternateBase : QPalette::Base);
}

} // namespace

GridDelegate::GridDelegate(TDBGrid* grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!m_grid->drawCell() || !m_grid->dataSet())
        return;
    QStyleOptionViewItem cell = option;
    // The option passed in lacks the data of this index; filling the copy lets cellBackground see
    // a brush set by the model.
    initStyleOption(&cell, index);
    const RecordSetModel* model = m_grid->recordSetModel();
    const int field = model->fieldIndex(index.column());
    DrawCellInfo info;
    info.dataSet = m_grid->dataSet();
    info.row = index.row();
    info.column = index.column();
    info.fieldName = field < 0 ? QString() : info.dataSet->fields().at(field).name;
    info.selected = option.state & QStyle::State_Selected;
    info.focused = index == m_grid->currentIndex();
    info.background = cellBackground(cell);
    // Keeps pen, font or clipping changes made by the hook away from the cells painted next.
    painter->save();
    guard([&] { m_grid->drawCell()(*painter, option.rect, info); });
    painter->restore();
}

QStringList GridDelegate::pickList(const QModelIndex& index) const {
    // An index outside the column list yields a default column, whose empty pick list means the
    // ordinary editor.
    return m_grid->columns().value(index.column()).pickList;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const QStringList choices = pickList(index);
    QWidget* editor = nullptr;
    if (choices.isEmpty()) {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    } else {
        auto* combo = new QComboBox(parent);
        combo->addItems(choices);
        // activated comes from a choice by the user and not from setCurrentIndex, so loading the
        // editor does not write anything back.
        connect(combo, &QComboBox::activated, m_grid, [grid = m_grid, combo] { grid->commitData(combo); });
        editor = combo;
    }
    if (editor)
        m_grid->watchEditor(editor);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // A value missing from the list makes findText return -1, which leaves the combo without a
    // selection.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !pickList(index).isEmpty())
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo || pickList(index).isEmpty())
        QStyledItemDelegate::setModelData(editor, model, index);
    else if (combo->currentIndex() >= 0)
        model->setData(index, combo->currentText(), Qt::EditRole);
}

} // namespace csa
