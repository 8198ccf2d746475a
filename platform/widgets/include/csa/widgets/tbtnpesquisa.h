#pragma once

#include "csa/data/recordset.h"
#include "csa/widgets/grid_column.h"

#include <QPointer>
#include <QToolButton>
#include <functional>

namespace csa {

// Search button beside a code box. A click raises beforePesq, which checks its precondition and fills
// the button's record set; it may throw to end the search (csa::Abort silently, another error shown) or
// clear `proceed`. An empty set shows the button's empty-list text as information. Otherwise a modal
// list of the set (title: the button's title) lets the user pick a row: the set stands on it, afterPesq
// runs and the focus goes to the associated box (the box that had it is left, as by a click). Cancelling puts
// the set back on its row. The button never takes the focus, so pressing it does not leave the box being
// typed in.
class TBtnPesquisa : public QToolButton {
    Q_OBJECT
public:
    using BeforeSearch = std::function<void(QObject* sender, bool& proceed)>;
    using AfterSearch = std::function<void(QObject* sender)>;

    explicit TBtnPesquisa(QWidget* parent = nullptr);

    QWidget* associatedEdit() const { return m_associatedEdit; }
    void setAssociatedEdit(QWidget* edit) { m_associatedEdit = edit; }

    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QString& emptyText() const { return m_emptyText; }
    void setEmptyText(const QString& text) { m_emptyText = text; }

    RecordSet* dataSet() const { return m_dataSet; }
    void setDataSet(RecordSet* dataSet) { m_dataSet = dataSet; }
    const QList<GridColumn>& columns() const { return m_columns; }
    void setColumns(const QList<GridColumn>& columns) { m_columns = columns; } // empty: visible fields

    BeforeSearch beforePesq;
    AfterSearch afterPesq;

    // What a click does; throws what beforePesq and afterPesq throw.
    void search();

private:
    QPointer<QWidget> m_associatedEdit;
    QString m_title;
    QString m_emptyText;
    QPointer<RecordSet> m_dataSet;
    QList<GridColumn> m_columns;
};

} // namespace csa
