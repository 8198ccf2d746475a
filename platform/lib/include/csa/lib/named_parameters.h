#pragma once

#include <QString>
#include <QStringList>

namespace csa {

// SQL with its named parameters (":NAME") rewritten to positional ones ("?"), with the name of each
// placeholder in order, so that a name used twice is bound twice. Text inside quotes ('...', "..."),
// comments and PostgreSQL casts ("::type") is left alone. Names are returned in upper case.
struct PositionalSql {
    QString sql;
    QStringList names;
};

PositionalSql toPositional(const QString& sql);

} // namespace csa
