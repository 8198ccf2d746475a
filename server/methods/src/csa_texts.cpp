/*
 * Formats moments, proposals and worked time as the texts shown in lists. A moment goes from
 * wall-clock milliseconds through wallMinute to calendar fields, and appendMinute writes those as
 * digits straight into the caller's buffer. No time zone is applied along that path.
 */
#include "csa_texts.h"

namespace csa::methods {

namespace {

struct WallMinute {
    int year, month, day, hour, minute;
};

// The calendar fields of wall-clock milliseconds (proleptic Gregorian calendar, days counted in eras of
// 400 years from 0000-03-01), without going through QDateTime: the service list formats two per row.
WallMinute wallMinute(qint64 wallMs) {
    constexpr qint64 msPerDay = 86'400'000;
    qint64 days = wallMs / msPerDay;
    qint64 msOfDay = wallMs % msPerDay;
    // Division truncates toward zero, so a moment before 1970 leaves a negative remainder. For -1
    // ms this borrows a day: day -1 with 86399999 ms, which is 31/12/1969 23:59.
    if (msOfDay < 0) {
        msOfDay += msPerDay;
        --days;
    }
    const qint64 shifted = days + 719468; // days since 0000-03-01
    // The subtraction makes the division round down for negative days: -1 gives era -1 and day
    // 146096 of it.
    const qint64 era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const qint64 dayOfEra = shifted - era * 146097;
    // The corrections take out the leap days. The last day of an era, 146096, gives (146096 - 100
    // + 4 - 1) / 365 = 399, where a plain division by 365 would give 400.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counting from March puts the leap day at the end of the year. Day 31 gives 157 / 153 = 1,
    // April, and the day formula below then gives 1.
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int minuteOfDay = int(msOfDay / 60'000);
    return {int(yearOfEra + era * 400) + (month <= 2 ? 1 : 0), month,
            int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1), minuteOfDay / 60, minuteOfDay % 60};
}

// "dd/MM/yyyy HH:mm", written digit by digit.
void appendMinute(QByteArray& out, qint64 wallMs) {
    const WallMinute moment = wallMinute(wallMs);
    // Exactly the 16 characters of the format, with no terminator, so the append below passes the
    // size.
    char text[16];
    char* at = text;
    const auto put = [&at](int value, int width) {
        // Filled from the right, which pads with zeros: 7 in width 2 becomes "07".
        for (int i = width - 1; i >= 0; --i) {
            at[i] = char('0' + value % 10);
            value /= 10;
        }
        at += width;
    };
    const auto literal = [&at](char c) { *at++ = c; };
    put(moment.day, 2);
    literal('/');
    put(moment.month, 2);
    literal('/');
    put(moment.year, 4);
    literal(' ');
    put(moment.hour, 2);
    literal(':');
    put(moment.minute, 2);
    out.append(text, sizeof text);
}

} // namespace

void appendStampUtf8(QByteArray& out, std::optional<qint64> wallMs, QByteArrayView operatorCode) {
    if (!wallMs)
        return;
    appendMinute(out, *wallMs);
    if (!operatorCode.isEmpty())
        out.append(" por ").append(operatorCode);
}

QString shiftsText(const QDateTime& entry1, const QDateTime& exit1, const QDateTime& entry2,
                   const QDateTime& exit2) {
    const auto minutes = [](const QDateTime& entry, const QDateTime& exit) -> qint64 {
        if (!entry.isValid() || !exit.isValid() || exit <= entry)
            return 0;
        // Seconds are dropped per shift, before the sum: two shifts of 90 seconds count 2 minutes,
        // not 3.
        return entry.secsTo(exit) / 60;
    };
    const qint64 total = minutes(entry1, exit1) + minutes(entry2, exit2);
    // 495 minutes give "08:15". The width is a minimum, so 6000 minutes give "100:00".
    return QStringLiteral("%1:%2")
        .arg(total / 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

void appendProposalUtf8(QByteArray& out, QByteArrayView number, QByteArrayView version) {
    if (!number.isEmpty())
        out.append(number).append(" - ").append(version);
}

QString proposalText(const QString& number, const QString& version) {
    QByteArray text;
    appendProposalUtf8(text, number.toUtf8(), version.toUtf8());
    return QString::fromUtf8(text);
}

} // namespace csa::methods
