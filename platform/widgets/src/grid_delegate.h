#pragma once

#include <QStyledItemDelegate>

namespace csa {

class TDBGrid;

// Cell drawing and editors of TDBGrid: the grid's own drawing followed by the window's drawing hook; a
// drop-down editor for a column with a pick list.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(TDBGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList pickList(const QModelIndex& index) const;

    TDBGrid* m_grid;
};

} // namespace csa
