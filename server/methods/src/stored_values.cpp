#include "stored_values.h"

#include "csa/data/datetime.h"
#include "csa/serverdb/sql_values.h"

namespace csa::methods {

namespace {

// "yyyy-MM-ddTHH:mm:ss.zzz"
constexpr qsizetype kStoredLength = 23;

int digits(QStringView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

std::optional<QDateTime> parseStoredText(QStringView text) {
    if (text.size() != kStoredLength || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' ||
        text[13] != u':' || text[16] != u':' || text[19] != u'.')
        return std::nullopt;
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2), digits(text, 20, 3));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return wallClock(date, time);
}

bool isText(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<QString>();
}

} // namespace

QDateTime storedDateTime(const QVariant& value) {
    if (value.isNull())
        return {};
    if (isText(value)) {
        if (const std::optional<QDateTime> parsed = parseStoredText(value.toString()))
            return *parsed;
    }
    return serverdb::timestampFromValue(value);
}

bool sameStoredValue(FieldType type, const QVariant& stored, const QVariant& value) {
    switch (type) {
    case FieldType::DateTime:
        return storedDateTime(stored) == storedDateTime(value);
    case FieldType::Float:
    case FieldType::Integer:
        return stored.isNull() == value.isNull() && stored.toDouble() == value.toDouble();
    case FieldType::Blob:
        return stored.toByteArray() == value.toByteArray();
    case FieldType::String:
        break;
    }
    return stored.toString() == value.toString();
}

} // namespace csa::methods
