#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QSqlDatabase>
#include <QVariantList>
#include <memory>
#include <optional>

namespace csa::methods {

// How much a selection may yield, which decides how PostgreSQL's rows are fetched: a few (a CSA's, a
// client's) one at a time in one round trip, or a list of any length in batches through a cursor (and
// selectPacket waits for a LongReadTurn first).
enum class RowVolume { Few, Many };

// The rows of one SELECT, read forward-only from the client library of the connection's own database
// handle (the sqlite3 or PGconn under the Qt connection), every value as the database's text, number or
// date-time: no QVariant and no QString per value, which is what a list of a million rows costs most with
// QtSql.
// Placeholders are "?" as for QtSql; values are bound as text (null for a null QVariant). Throws
// serverdb::DatabaseError. The Qt connection must have no query running meanwhile.
class NativeRows {
public:
    static std::unique_ptr<NativeRows> open(const QSqlDatabase& db, const QString& sql,
                                            const QVariantList& values, RowVolume volume = RowVolume::Few);

    virtual ~NativeRows() = default;

    virtual bool next() = 0;
    virtual bool isNull(int column) const = 0;
    virtual QByteArrayView text(int column) const = 0; // UTF-8; empty for NULL
    virtual double number(int column) const = 0;
    virtual QByteArray bytes(int column) const = 0;
    // A date-time column as wall-clock milliseconds since 1970-01-01T00:00; nothing for NULL or a value
    // that is no date-time of the years 1 to 9999. From the text (SQLite's ISO-8601, PostgreSQL's ISO
    // output) unless the backend reads the value itself.
    virtual std::optional<qint64> wallMs(int column) const;

    QString string(int column) const { return QString::fromUtf8(text(column)); }
    // The same as a wall-clock value; null for NULL or a text that is no date-time.
    QDateTime dateTime(int column) const;
};

// "yyyy-MM-ddTHH:mm:ss.zzz" or "yyyy-MM-dd HH:mm:ss[.ffffff]" (the fraction of 1 to 9 digits, read to the
// millisecond) as wall-clock milliseconds since 1970-01-01T00:00; nothing when the text is not one.
std::optional<qint64> parseTimestampMs(QByteArrayView text);
// The same as a wall-clock value.
std::optional<QDateTime> parseTimestampText(QByteArrayView text);

} // namespace csa::methods
