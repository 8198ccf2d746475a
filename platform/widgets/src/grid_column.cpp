/*
 * Builds the default column list: one column per visible field definition, in definition order.
 */
#include "csa/widgets/grid_column.h"

namespace csa {

QList<GridColumn> visibleColumns(const FieldDefs& fields) {
    QList<GridColumn> columns;
    for (const FieldDef& def : fields)
        if (def.visible)
            columns.append({def.name, {}, 0, {}});
    return columns;
}

} // namespace csa
