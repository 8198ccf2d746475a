/*
 * Builds the search dialog around a row-selecting grid, bound to the record set through a data
 * source the dialog owns. Columns and source are set before buildListWindow, which measures the
 * view.
 */
#include "search_list_dialog.h"

#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbgrid.h"
#include "list_window.h"

namespace csa {

SearchListDialog::SearchListDialog(const QString& title, RecordSet* dataSet, const QList<GridColumn>& columns,
                                   QWidget* parent)
    : QDialog(parent)
    , m_grid(new TDBGrid(this)) {
    setObjectName(QStringLiteral("frmPesquisa"));
    m_grid->setObjectName(QStringLiteral("dbgPesquisa"));
    auto* source = new TDataSource(dataSet, this);
    source->setAutoEdit(false);
    m_grid->setRowSelect(true);
    m_grid->setColumns(columns);
    m_grid->setDataSource(source);
    buildListWindow(*this, title, m_grid);
    // A double click ends the dialog with the same result as OK.
    connect(m_grid, &TDBGrid::doubleClicked, this, &QDialog::accept);
}

} // namespace csa
