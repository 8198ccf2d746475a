/*
 * Collects conditions and their values in step, so values() matches the placeholders of joined().
 * No parentheses are added: a condition with OR must bring its own.
 */
#include "sql_conditions.h"

namespace csa::methods {

SqlConditions& SqlConditions::add(const QString& condition, const QVariantList& values) {
    m_conditions.append(condition);
    m_values.append(values);
    return *this;
}

QString SqlConditions::joined() const {
    return m_conditions.isEmpty() ? QStringLiteral("1 = 1") : m_conditions.join(QStringLiteral(" AND "));
}

QString SqlConditions::whereClause() const {
    return m_conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + joined();
}

} // namespace csa::methods
