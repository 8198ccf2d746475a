#include "csa/serverdb/migrations.h"

#include <QRegularExpression>

namespace csa::serverdb {

namespace {

// Column definitions start a line: "    NAME TYPE ...".
const QString kColumn = QStringLiteral("^(\\s*)([A-Za-z_][A-Za-z0-9_]*)\\s+");

QString translateForSqlite(QString statement) {
    static const QRegularExpression timestamp(kColumn % QStringLiteral("TIMESTAMP(\\(\\d+\\))?"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression varchar(kColumn % QStringLiteral("VARCHAR\\((\\d+)\\)"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression bytea(QStringLiteral("\\bBYTEA\\b"));
    static const QRegularExpression doublePrecision(QStringLiteral("\\bDOUBLE PRECISION\\b"));

    // SQLite keeps date-times as text: only the one stored form, of a real calendar date, is accepted,
    // so that text order is time order.
    statement.replace(timestamp,
                      QStringLiteral("\\1\\2 TEXT CHECK (strftime('%Y-%m-%dT%H:%M:%f', \\2) IS \\2 "
                                     "AND date(\\2, '+0 days') IS substr(\\2, 1, 10))"));
    statement.replace(varchar, QStringLiteral("\\1\\2 VARCHAR(\\3) CHECK (LENGTH(\\2) <= \\3)"));
    statement.replace(bytea, QStringLiteral("BLOB"));
    statement.replace(doublePrecision, QStringLiteral("REAL"));
    return statement;
}

QString withoutComments(const QString& script) {
    QStringList kept;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QLatin1String("--")))
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace

QStringList scriptStatements(const QString& script, Backend backend) {
    static const QRegularExpression statementEnd(QStringLiteral(";[ \\t]*(\\n|$)"));
    QStringList statements;
    for (const QString& part : withoutComments(script).split(statementEnd)) {
        const QString statement = part.trimmed();
        if (statement.isEmpty())
            continue;
        statements.append(backend == Backend::Sqlite ? translateForSqlite(statement) : statement);
    }
    return statements;
}

} // namespace csa::serverdb
