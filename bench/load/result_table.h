#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace csa::bench {

// The median of a run's samples (the mean of the middle two for an even count); 0 for none.
double median(QList<double> samples);

// The median over the rounds of each round's value divided by the same round's reference, so that drift
// between rounds touches both sides of every ratio alike; 0 when there is no round.
double medianRatio(const QList<double>& values, const QList<double>& references);

// A result table printed as Markdown, so that it can go into docs/performance.md as it stands.
class ResultTable {
public:
    explicit ResultTable(QStringList headers);
    void addRow(const QStringList& cells);
    QString text() const;

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};

QString milliseconds(double ms);                 // "123.4"
QString ratio(double value, double reference);   // "0.87 ×"
QString ratioText(double ratio);                 // "0.87 ×"
QString verdict(double value, double goal);      // "met" / "missed" against an upper bound
QString ratioAgainst(double ratio, double goal); // "0.87 × (met)"

} // namespace csa::bench
