#include "list_select.h"

#include "csa/methods/statements.h"

namespace csa::bench {

namespace {

// "?" placeholders numbered for libpq; the list's statement holds no "?" in a literal.
QString numbered(const QString& sql) {
    QString text;
    int next = 0;
    for (const QChar c : sql)
        text += c == QLatin1Char('?') ? QLatin1Char('$') + QString::number(++next) : QString(c);
    return text;
}

} // namespace

QByteArrayList ListSelect::texts() const {
    QByteArrayList bound;
    for (const QVariant& value : values)
        bound.append(value.toString().toUtf8());
    return bound;
}

ListSelect listSelect(QDate first, QDate last) {
    const methods::statements::BoundStatement list = methods::statements::servPresList(first, last);
    return {list.sql, numbered(list.sql), list.values};
}

} // namespace csa::bench
