/*
 * Collects the samples and counts of one user and merges them into a total. A merge keeps the
 * first non-empty error text in the order the tallies are added, which need not be the earliest in
 * time. The number of calls is not stored but derived from the latency samples kept.
 */
#include "load_tally.h"

void LoadTally::addError(const QString& message) {
    ++errors;
    if (firstError.isEmpty())
        firstError = message;
}

void LoadTally::add(const LoadTally& other) {
    for (int kind = 0; kind < kCallKinds; ++kind)
        latencyMs[std::size_t(kind)] += other.latencyMs[std::size_t(kind)];
    cycles += other.cycles;
    listedRows += other.listedRows;
    conflicts += other.conflicts;
    errors += other.errors;
    if (firstError.isEmpty())
        firstError = other.firstError;
    acknowledged += other.acknowledged;
}

qint64 LoadTally::calls() const {
    qint64 count = 0;
    for (const QList<double>& samples : latencyMs)
        count += samples.size();
    return count;
}

QString csaKeyText(const QString& company, const QString& employee, const QString& client, const QString& day,
                   const QString& number) {
    return company + QLatin1Char('|') + employee + QLatin1Char('|') + client + QLatin1Char('|') + day +
           QLatin1Char('|') + number;
}
