#pragma once

#include <QStringList>
#include <QVariantList>

namespace csa::methods {

// Conditions joined by AND, each with the values of its placeholders, in the order they were added.
class SqlConditions {
public:
    SqlConditions& add(const QString& condition, const QVariantList& values = {});

    QString joined() const;      // "a AND b"; "1 = 1" when empty
    QString whereClause() const; // " WHERE a AND b"; empty when empty
    const QVariantList& values() const { return m_values; }

private:
    QStringList m_conditions;
    QVariantList m_values;
};

// A filter pair: the flag "T" means any value; any other flag, that the value applies.
inline bool anyValue(const QString& flag) {
    return flag.trimmed() == QLatin1String("T");
}

} // namespace csa::methods
