#include "native_rows.h"

#include "csa/data/datetime.h"
#include "csa/serverdb/backend.h"
#include "native_rows_backends.h"

#include <QSqlDriver>

namespace csa::methods {

namespace {

int digits(QByteArrayView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

template <typename Handle> Handle* handleOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    return handle.isValid() ? *static_cast<Handle* const*>(handle.constData()) : nullptr;
}

} // namespace

std::optional<QDateTime> parseTimestampText(QByteArrayView text) {
    constexpr qsizetype kSeconds = 19; // "yyyy-MM-ddTHH:mm:ss"
    if (text.size() < kSeconds || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int milliseconds = 0;
    if (text.size() > kSeconds) {
        const QByteArrayView fraction = text.sliced(kSeconds + 1);
        if (text[kSeconds] != '.' || fraction.isEmpty() || fraction.size() > 9 ||
            digits(fraction, 0, fraction.size()) < 0)
            return std::nullopt;
        milliseconds = digits(fraction, 0, std::min<qsizetype>(fraction.size(), 3));
        for (qsizetype i = fraction.size(); i < 3; ++i)
            milliseconds *= 10;
    }
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2), milliseconds);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return wallClock(date, time);
}

QDateTime NativeRows::dateTime(int column) const {
    if (isNull(column))
        return {};
    return parseTimestampText(text(column)).value_or(QDateTime());
}

std::optional<QByteArray> boundText(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<double>())
        return QByteArray::number(value.toDouble(), 'g', 17);
    return value.toString().toUtf8();
}

std::unique_ptr<NativeRows> NativeRows::open(const QSqlDatabase& db, const QString& sql,
                                             const QVariantList& values) {
    if (serverdb::backendOf(db) == serverdb::Backend::Postgresql)
        return openPostgresRows(handleOf<pg_conn>(db), sql, values);
    return openSqliteRows(handleOf<sqlite3>(db), sql, values);
}

} // namespace csa::methods
