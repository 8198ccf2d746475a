/*
 * Prints a plain-text table in two passes, first measuring each column and then writing headings,
 * rule and rows through one shared lambda.
 */
#include "text_table.h"

namespace csa::serverapp {

void writeTextTable(QTextStream& out, const QStringList& headings, const QList<QStringList>& rows) {
    QList<qsizetype> widths;
    for (const QString& heading : headings)
        widths << heading.size();
    for (const QStringList& row : rows)
        for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = qMax(widths[i], row.at(i).size());
    const auto line = [&](const QStringList& cells) {
        QStringList padded;
        // The last cell stays unpadded to avoid trailing blanks. Cells beyond the headings have no
        // measured width, so value(i) gives 0 and they print as they are.
        for (qsizetype i = 0; i < cells.size(); ++i)
            padded << (i + 1 < cells.size() ? cells.at(i).leftJustified(widths.value(i)) : cells.at(i));
        out << padded.join(QStringLiteral("  ")) << '\n';
    };
    line(headings);
    QStringList rules;
    for (const qsizetype width : widths)
        rules << QString(width, QLatin1Char('-'));
    line(rules);
    for (const QStringList& row : rows)
        line(row);
}

} // namespace csa::serverapp
