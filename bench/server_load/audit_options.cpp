/*
 * Turns the text of command-line options into numbers and backends, and throws instead of falling
 * back to a default when a number doesn't parse.
 */
#include "audit_options.h"

#include "csa/data/errors.h"

int wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0)
        throw csa::Error(QStringLiteral("Not a whole number: %1").arg(text));
    return value;
}

QList<int> positiveNumbers(const QString& text) {
    QList<int> values;
    // Empty parts are skipped, so "16,,64" gives two numbers; text of commas alone reaches the
    // check after the loop.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // A failed toInt appends 0, but the throw below discards the whole list.
        values.append(part.trimmed().toInt(&ok));
        if (!ok || values.last() <= 0)
            throw csa::Error(QStringLiteral("Not a positive number: %1").arg(part));
    }
    if (values.isEmpty())
        throw csa::Error(QStringLiteral("No number in \"%1\"").arg(text));
    return values;
}

QList<csa::serverdb::Backend> backendList(const QString& text) {
    QList<csa::serverdb::Backend> backends;
    for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        backends.append(csa::serverdb::backendFromName(name.trimmed()));
    return backends;
}
