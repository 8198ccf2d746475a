/*
 * Adds and subtracts "hh:nn" texts by converting both operands to minutes and formatting the
 * result back. Parsing is strict: malformed text is thrown as an Error with code "bad_hour".
 */
#include "csa/data/errors.h"
#include "csa/lib/consiste.h"

#include <algorithm>

namespace csa::Consiste {
namespace {

constexpr int minutesPerDay = 24 * 60;

// Minutes of an "hh:nn" text: one or more hour digits, ":", two minute digits 00-59.
qint64 minutesOf(const QString& text) {
    const QString trimmed = text.trimmed();
    // Blank text counts as zero minutes, not as an error.
    if (trimmed.isEmpty())
        return 0;
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    const QStringView hours = QStringView(trimmed).left(colon);
    const QStringView minutes = QStringView(trimmed).mid(colon + 1);
    const auto allDigits = [](QStringView part) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    };
    // A colon index above 0 rules out both a missing colon (-1) and missing hours (0). Nine hour
    // digits at most keep h * 60 far inside qint64.
    bool ok = colon > 0 && hours.size() <= 9 && minutes.size() == 2 && allDigits(hours) && allDigits(minutes);
    const qint64 h = ok ? hours.toLongLong(&ok) : 0;
    const int m = ok ? minutes.toInt(&ok) : 0;
    if (!ok || m > 59)
        throw Error(QStringLiteral("Hora inválida: \"%1\".").arg(text), QStringLiteral("bad_hour"));
    return h * 60 + m;
}

QString hhnn(qint64 minutes) {
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString SubtHtoH(const QString& later, const QString& earlier) {
    const qint64 difference = minutesOf(later) - minutesOf(earlier);
    // A negative difference wraps into one day: 01:00 minus 23:00 is -1320, which becomes 120,
    // "02:00". The outer modulo turns an exact -1440 into 0 instead of 1440. Positive differences
    // are not reduced, so 30:00 minus 01:00 gives "29:00".
    return hhnn(difference < 0 ? (difference % minutesPerDay + minutesPerDay) % minutesPerDay : difference);
}

QString AdicionaHtoH(const QString& a, const QString& b) {
    return hhnn(minutesOf(a) + minutesOf(b));
}

} // namespace csa::Consiste
