#pragma once

#include "csa/data/recordset.h"
#include "csa/widgets/grid_column.h"
#include "csa/widgets/key_press.h"
#include "csa/widgets/tdatasource.h"

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>

namespace csa {

class GridDelegate;
class RecordSetModel;

// What the drawing hook knows of the cell it draws.
struct DrawCellInfo {
    const RecordSet* dataSet = nullptr;
    int row = -1;    // the set's row
    int column = -1; // the grid's column
    QString fieldName;
    bool selected = false;
    bool focused = false; // the grid's current cell
    QColor background;    // the colour the cell was filled with

    QVariant value(const QString& name) const; // a stored value of the drawn row (no hooks)
};

// A grid over the record set of a data source. Its current row and the set's current row follow each
// other; moving to another row goes through the set's navigation, which posts a pending edit (a refused
// post keeps the grid on its row). Editing is off by default; while on, the current cell opens an
// editor on a double click or a key: a text editor, or a drop-down of the column's pick list, whose text
// is stored through the field's setText hook. Opening it asks the data source to edit; a refused edit
// drops the key. The window's key-press handler sees every character key before the grid or its cell
// editor; the drawing hook runs after each cell's own drawing.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    using DrawCellHook = std::function<void(QPainter& painter, const QRect& rect, const DrawCellInfo& cell)>;

    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TDataSource* dataSource);
    RecordSet* dataSet() const;

    const QList<GridColumn>& columns() const;
    void setColumns(const QList<GridColumn>& columns); // empty: the visible fields of the set
    RecordSetModel* recordSetModel() const { return m_model; }

    bool isEditing() const { return m_editing; }
    void setEditing(bool on);
    bool isEditorOpen() const { return state() == EditingState; }

    int selectedColumn() const; // -1 without a current cell
    void setSelectedColumn(int column);
    Field selectedField() const; // the field of the selected column; invalid without one

    void setRowSelect(bool on);
    void setColumnLines(bool on);
    void setResizableColumns(bool on);

    void setDrawCell(DrawCellHook hook);
    const DrawCellHook& drawCell() const { return m_drawCell; }
    void setKeyPress(KeyPressHook hook) { m_keyPress = std::move(hook); }

    using QTableView::edit;

Q_SIGNALS:
    void colEnter(); // the user moved to another column

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridDelegate;

    void bind();
    void followSet();
    void moveSet(int row);
    bool requestEdit(int row);
    void commitOpenEditor();
    void closeOpenEditor();
    void watchEditor(QWidget* editor);

    RecordSetModel* m_model;
    QPointer<TDataSource> m_dataSource;
    QPointer<RecordSet> m_dataSet;
    QPointer<QWidget> m_editor;
    DrawCellHook m_drawCell;
    KeyPressHook m_keyPress;
    bool m_editing = false;
    bool m_following = false;
    bool m_replayingKey = false;
};

} // namespace csa
