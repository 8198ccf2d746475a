/*
 * Builds the head of a SELECT whose columns stand in the layout's order, so that a column's index
 * is also its field's index.
 */
#include "select_list.h"

#include "csa/data/errors.h"

namespace csa::methods {

QString selectList(const FieldDefs& fields, const QStringList& expressions, const QStringList& extra) {
    // A missing expression would shift the later columns onto the wrong fields.
    if (expressions.size() != fields.size())
        throw Error(QStringLiteral("Seleção com %1 colunas para %2 campos.")
                        .arg(expressions.size())
                        .arg(fields.size()));
    QStringList columns;
    for (const QString& expression : expressions)
        columns.append(expression.isEmpty() ? QStringLiteral("NULL") : expression);
    return QStringLiteral("SELECT ") + (columns + extra).join(QStringLiteral(", "));
}

} // namespace csa::methods
