/*
 * Streams a list to an open device as semicolon-separated text, titles first and then one line per
 * row. A cell's value is turned into text by its column's kind, quoted where needed and added to a
 * line buffer, which goes out in one write. The caller owns the device and decides what becomes of
 * the output when the writing is stopped.
 */
#include "csa/data/errors.h"
#include "list_writers.h"

#include <QDateTime>
#include <QIODevice>
#include <QLocale>

namespace csa {

namespace {

void appendText(QByteArray& line, const QString& text) {
    // A separator, quote or line break would otherwise split the cell; a decimal comma needs no
    // quotes because cells are parted by semicolons.
    const bool quoted = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quoted) {
        line += text.toUtf8();
        return;
    }
    line += '"';
    // Inner quotes are doubled, so a;"b" is written as "a;""b""". The replacement works on a copy
    // because it changes the string in place.
    line += QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8();
    line += '"';
}

QString cellText(const ExportColumn& column, const QVariant& value, const QLocale& locale) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.kind) {
    case CellKind::Date: {
        const QDateTime moment = value.toDateTime();
        return moment.time() == QTime(0, 0) ? moment.toString(QStringLiteral("dd/MM/yyyy"))
                                            : moment.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    case CellKind::Number:
        return locale.toString(value.toDouble(), 'f', column.decimals);
    case CellKind::Text:
        break;
    }
    return value.toString();
}

void writeLine(QIODevice& out, const QByteArray& line) {
    // A short write counts as a failure too, not only the -1 of an error.
    if (out.write(line) != line.size())
        throw Error(QStringLiteral("Não foi possível gravar a lista: %1").arg(out.errorString()));
}

} // namespace

bool writeCsv(const ExportList& list, QIODevice& out, const RowsWritten& written) {
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    // Keeps thousands unseparated: 1234.5 with two decimals becomes 1234,50 and not 1.234,50.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The byte order mark shares the buffer with the titles, so it goes out once, ahead of
    // everything else.
    QByteArray line("\xEF\xBB\xBF");
    for (qsizetype column = 0; column < list.columns.size(); ++column) {
        if (column > 0)
            line += ';';
        appendText(line, list.columns.at(column).title);
    }
    line += "\r\n";
    writeLine(out, line);
    for (int row = 0; row < list.rows; ++row) {
        line.clear();
        for (qsizetype column = 0; column < list.columns.size(); ++column) {
            const ExportColumn& cell = list.columns.at(column);
            if (column > 0)
                line += ';';
            appendText(line, cellText(cell, cell.value(row), locale));
        }
        line += "\r\n";
        writeLine(out, line);
        if ((row + 1) % kExportProgressRows == 0 && !written(row + 1))
            return false;
    }
    // The closing report is made even after a full block: 2000 rows report 1000, 2000 and 2000
    // again. Its answer counts as well, so a cancel at the very end still returns false.
    return written(list.rows);
}

} // namespace csa
