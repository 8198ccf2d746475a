#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The history of the CSAs (table HISTSERVPREST): rows are only added, in the transaction of the write they
// record, and each carries a hash chained to the row before it of the same CSA.
namespace csa::methods {

enum class HistoryEvent : char {
    Insertion = 'I',
    Verdict = 'V',      // before and after: the verdict codes
    Observation = 'O',  // before and after: the observation texts
    Confirmation = 'C', // before and after: the situations
    Deletion = 'E',
};

// One row of the history. Empty texts stand for NULL.
struct HistoryEntry {
    QString company;
    QString employee;
    QString client;
    QDate date;
    QString number;
    int sequence = 0; // 1, 2, ... within the CSA
    QString event;    // the letter of a HistoryEvent
    QString before;
    QString after;
    QString operatorCode;
    QDateTime moment;     // the server's wall clock
    QString address;      // the client's address and port
    QString previousHash; // empty for the first row of a CSA
    QString hash;
};

// The SHA-256 (hex) of the entry's fields and its previous hash: what `hash` must hold.
QString historyHash(const HistoryEntry& entry);

// The first row whose link is broken, and why (Portuguese text for the operator).
struct BrokenLink {
    HistoryEntry entry;
    QString reason;
};

struct ChainCheck {
    qint64 rows = 0;
    qint64 csas = 0;
    std::optional<BrokenLink> broken; // empty while every chain holds
};

// Walks every CSA's chain in key order and stops at the first broken link: a row whose content no longer
// gives its hash, whose previous hash is not the hash of the row before, or whose number does not follow.
// Throws serverdb::DatabaseError.
ChainCheck verifyHistory(const QSqlDatabase& db);

// The rows of the days from `from` to `to` (both included; an invalid date leaves that side open), of one
// operator when `operatorCode` is not empty, in the order they were written. Throws serverdb::DatabaseError.
void readHistory(const QSqlDatabase& db, QDate from, QDate to, const QString& operatorCode,
                 const std::function<void(const HistoryEntry&)>& row);

} // namespace csa::methods
