/*
 * Turns samples into medians and ratios, and those into the cells of a Markdown table. Rows are
 * only collected as they are added; the column widths are worked out when the text is asked for,
 * because a later row may be wider.
 */
#include "result_table.h"

#include <algorithm>

namespace csa::bench {

// Takes the list by value, so the sort leaves the caller's samples in round order, which
// medianRatio() relies on for its pairs.
double median(QList<double> samples) {
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const qsizetype middle = samples.size() / 2;
    // For 1, 3, 5, 9 the middle is 2, and the result (3 + 5) / 2 = 4.
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

double medianRatio(const QList<double>& values, const QList<double>& references) {
    QList<double> ratios;
    // Pairs rounds up to the shorter list and skips a reference of zero or less. Values 10 and 30
    // against 20 and 20 give 0.5 and 1.5, so 1.0.
    for (qsizetype round = 0; round < values.size() && round < references.size(); ++round) {
        if (references[round] > 0)
            ratios.append(values[round] / references[round]);
    }
    return median(ratios);
}

ResultTable::ResultTable(QStringList headers)
    : m_headers(std::move(headers)) {}

void ResultTable::addRow(const QStringList& cells) {
    m_rows.append(cells);
}

QString ResultTable::text() const {
    QList<qsizetype> widths;
    for (const QString& header : m_headers)
        widths.append(header.size());
    for (const QStringList& row : m_rows) {
        for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    // Has one cell per header: value(i) fills a short row with empty cells, and cells beyond the
    // headers are dropped.
    const auto line = [&widths](const QStringList& cells) -> QString {
        QString text = QStringLiteral("|");
        for (qsizetype i = 0; i < widths.size(); ++i)
            text += QLatin1Char(' ') + cells.value(i).leftJustified(widths[i]) + QStringLiteral(" |");
        return text + QLatin1Char('\n');
    };
    QStringList rule;
    for (const qsizetype width : widths)
        rule.append(QString(width, QLatin1Char('-')));
    QString text = line(m_headers) + line(rule);
    for (const QStringList& row : m_rows)
        text += line(row);
    return text;
}

QString milliseconds(double ms) {
    // 7.5 becomes "7.50" and 123.44 becomes "123.4".
    return QString::number(ms, 'f', ms < 100 ? 2 : 1);
}

QString ratio(double value, double reference) {
    return reference > 0 ? ratioText(value / reference) : QStringLiteral("-");
}

QString ratioText(double ratio) {
    return QString::number(ratio, 'f', 2) + QStringLiteral(" ×");
}

QString verdict(double value, double goal) {
    return value <= goal ? QStringLiteral("met") : QStringLiteral("missed");
}

// The verdict uses the unrounded ratio: 1.104 against a goal of 1.1 prints as "1.10 ×" and still
// reads "missed".
QString ratioAgainst(double ratio, double goal) {
    return ratioText(ratio) + QStringLiteral(" (") + verdict(ratio, goal) + QLatin1Char(')');
}

} // namespace csa::bench
