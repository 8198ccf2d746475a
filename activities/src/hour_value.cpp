#include "hour_value.h"

namespace csa::hour_value {

namespace {

// Characters `from` (1-based) to `from + count - 1`, as far as the value reaches.
QString part(const QString& value, int from, int count) {
    return value.mid(from - 1, count);
}

} // namespace

bool passes(const QString& value) {
    if (value.isEmpty())
        return true;
    if (value.size() < 4) // leading positions left blank: "  :15" is not 15:00
        return false;
    const QString minutes = part(value, 3, 2);
    if (minutes.contains(QLatin1Char(' ')) || part(value, 2, 2).contains(QLatin1Char(' ')))
        return false;
    if (minutes > QLatin1String("59"))
        return false;
    return part(value, 1, 2) <= QLatin1String("23");
}

QTime timeOf(const QString& value) {
    return QTime(part(value, 1, 2).toInt(), part(value, 3, 2).toInt());
}

QString valueOf(const QTime& time) {
    return time.toString(QStringLiteral("HHmm"));
}

} // namespace csa::hour_value
