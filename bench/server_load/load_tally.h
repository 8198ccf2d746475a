#pragma once

#include <QList>
#include <QString>
#include <array>

// The calls of one audit cycle, in the order a user makes them.
enum class CallKind { List, Description, Horario, Activities, Post };
inline constexpr int kCallKinds = 5;

// A verdict the server acknowledged: which CSA, what was posted and when the post was sent (nanoseconds
// on the load's clock). Two acknowledged posts of one CSA were applied in the order they were sent: the
// later one read the CSA after the earlier one was committed, or it would have been refused.
struct Acknowledged {
    QString csa; // csaKeyText()
    QString verdict;
    QString observation;
    qint64 sentNs = 0;
};

// What the users of a load did. Latencies and cycles count only inside the measured window; conflicts,
// errors and acknowledged verdicts count over the whole run.
struct LoadTally {
    std::array<QList<double>, kCallKinds> latencyMs;
    qint64 cycles = 0;
    qint64 listedRows = 0; // of the lists whose latency is kept
    qint64 conflicts = 0;
    qint64 errors = 0;
    QString firstError;
    QList<Acknowledged> acknowledged;

    void addError(const QString& message);
    void add(const LoadTally& other);
    qint64 calls() const; // calls inside the window
};

// "company|employee|client|yyyy-MM-dd|number": one CSA, whoever read it.
QString csaKeyText(const QString& company, const QString& employee, const QString& client, const QString& day,
                   const QString& number);
