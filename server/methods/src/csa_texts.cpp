#include "csa_texts.h"

namespace csa::methods {

namespace {

// Written digit by digit: the service list formats two of these per row.
QString minuteText(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString text(16, Qt::Uninitialized);
    QChar* out = text.data();
    const auto put = [&out](int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = QChar(u'0' + value % 10);
            value /= 10;
        }
        out += width;
    };
    const auto literal = [&out](char16_t c) { *out++ = QChar(c); };
    put(date.day(), 2);
    literal(u'/');
    put(date.month(), 2);
    literal(u'/');
    put(date.year(), 4);
    literal(u' ');
    put(time.hour(), 2);
    literal(u':');
    put(time.minute(), 2);
    return text;
}

} // namespace

QString stampText(const QDateTime& moment, const QString& operatorCode) {
    if (!moment.isValid())
        return {};
    if (operatorCode.isEmpty())
        return minuteText(moment);
    return minuteText(moment) + QStringLiteral(" por ") + operatorCode;
}

QString shiftsText(const QDateTime& entry1, const QDateTime& exit1, const QDateTime& entry2,
                   const QDateTime& exit2) {
    const auto minutes = [](const QDateTime& entry, const QDateTime& exit) -> qint64 {
        if (!entry.isValid() || !exit.isValid() || exit <= entry)
            return 0;
        return entry.secsTo(exit) / 60;
    };
    const qint64 total = minutes(entry1, exit1) + minutes(entry2, exit2);
    return QStringLiteral("%1:%2")
        .arg(total / 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

QString proposalText(const QString& number, const QString& version) {
    if (number.isEmpty())
        return {};
    return number + QStringLiteral(" - ") + version;
}

} // namespace csa::methods
