/*
 * Rewrites SQL with :name parameters into SQL with ? placeholders and lists the names in
 * placeholder order. toPositional scans from left to right and asks skipLiteral at each position
 * whether a quoted text or comment starts there. Such a stretch is copied unchanged, so a colon
 * inside it is not taken for a parameter.
 */
#include "csa/lib/named_parameters.h"

namespace csa {
namespace {

bool startsName(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool continuesName(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Index just past the quoted text or comment starting at `i`, or `i` when none starts there.
qsizetype skipLiteral(const QString& sql, qsizetype i) {
    const qsizetype n = sql.size();
    const QChar c = sql.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < n) {
            if (sql.at(j) == c) {
                if (j + 1 < n && sql.at(j + 1) == c) { // doubled quote inside the literal
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        // An unclosed quote runs to the end of the text, and so does an unclosed block comment
        // below.
        return n;
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
        // The newline is not part of the skipped stretch; the main loop copies it next.
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n : end;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

} // namespace

PositionalSql toPositional(const QString& sql) {
    PositionalSql result;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype afterLiteral = skipLiteral(sql, i);
        if (afterLiteral > i) {
            result.sql += QStringView(sql).mid(i, afterLiteral - i);
            i = afterLiteral;
            continue;
        }
        const QChar c = sql.at(i);
        // The cast operator is copied as a pair. Otherwise the second colon of "x::text" would
        // start a parameter named TEXT.
        if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            result.sql += QLatin1String("::");
            i += 2;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && startsName(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && continuesName(sql.at(end)))
                ++end;
            // Names are stored in upper case, once per occurrence: "a = :x OR b = :X" gives "a = ?
            // OR b = ?" with the names X, X.
            result.names << sql.mid(i + 1, end - i - 1).toUpper();
            result.sql += QLatin1Char('?');
            i = end;
            continue;
        }
        result.sql += c;
        ++i;
    }
    return result;
}

} // namespace csa
