#include "csa/serverdb/migrations.h"

#include <QRegularExpression>
#include <optional>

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

// A comment line that gives the statement after it to one backend only: "-- backend: sqlite".
std::optional<Backend> backendMark(const QString& line) {
    static const QRegularExpression mark(QStringLiteral("^\\s*--\\s*backend:\\s*(sqlite|postgresql)\\s*$"));
    const QRegularExpressionMatch match = mark.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return backendFromName(match.captured(1));
}

} // namespace

QStringList scriptStatements(const QString& script, Backend backend) {
    static const QRegularExpression statementEnd(QStringLiteral(";[ \\t]*$"));
    QStringList statements;
    QStringList lines;
    std::optional<Backend> only;
    bool inBody = false; // between the $$ that open and close a function body
    const auto finish = [&] {
        const QString statement = lines.join(QLatin1Char('\n')).trimmed();
        if (!statement.isEmpty() && (!only || *only == backend))
            statements.append(backend == Backend::Sqlite ? translateForSqlite(statement) : statement);
        lines.clear();
        only.reset();
    };
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (!inBody && line.trimmed().startsWith(QLatin1String("--"))) {
            if (const std::optional<Backend> marked = backendMark(line))
                only = marked;
            continue;
        }
        if (line.count(QLatin1String("$$")) % 2 == 1)
            inBody = !inBody;
        if (!inBody && statementEnd.match(line).hasMatch()) {
            lines.append(line.left(line.lastIndexOf(QLatin1Char(';'))));
            finish();
        } else {
            lines.append(line);
        }
    }
    finish();
    return statements;
}

} // namespace csa::serverdb
