/*
 * Converts dates, times and numbers to and from text written day first and with a decimal comma,
 * whatever the machine's locale. The two parsers trim their input, check it character by character
 * and return nullopt on a mismatch, so a caller gets a complete value or none. Number display runs
 * in stages: formatNumber() picks a section of the format, reads it into a NumberPattern, rounds
 * the magnitude to that pattern and then assembles sign, prefix, digits and suffix. The functions
 * share no state.
 */
#include "csa/data/value_text.h"

#include "csa/data/datetime.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace csa {

namespace {

// The value of `text` when it is between minLength and maxLength decimal digits.
std::optional<int> digitsValue(QStringView text, int minLength, int maxLength) {
    // The length check also bounds the result: callers ask for at most four digits, so the sum
    // below cannot overflow an int.
    if (text.size() < minLength || text.size() > maxLength)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        // Compared with the ASCII range on purpose: QChar::isDigit() would also accept the digits
        // of other scripts, which the subtraction below would turn into wrong values.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

std::optional<QDate> parseDate(QStringView text) {
    // The split keeps empty parts, so "1//2024" still has three and is refused by the minimum
    // length of the month.
    const QList<QStringView> parts = text.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    const auto day = digitsValue(parts[0], 1, 2);
    const auto month = digitsValue(parts[1], 1, 2);
    const auto year = digitsValue(parts[2], 4, 4);
    if (!day || !month || !year)
        return std::nullopt;
    // QDate applies the calendar: "5/3/2024" becomes 5 March 2024, while "31/02/2024" has
    // well-formed parts but is refused as invalid.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> parseTime(QStringView text) {
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    const auto hour = digitsValue(parts[0], 1, 2);
    const auto minute = digitsValue(parts[1], 2, 2);
    // Seconds may be left out and then count as 0; if a third part is present it must be two
    // digits, so "8:30:" fails.
    const auto second = parts.size() == 3 ? digitsValue(parts[2], 2, 2) : std::optional<int>(0);
    if (!hour || !minute || !second)
        return std::nullopt;
    const QTime time(*hour, *minute, *second);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// Writes exactly two characters and moves the caller's pointer past them; `value` must lie in 0 to
// 99.
void appendTwoDigits(char*& out, int value) {
    *out++ = char('0' + value / 10);
    *out++ = char('0' + value % 10);
}

// One section of a display format, read into the parts that shape the number.
struct NumberPattern {
    QString prefix;
    QString suffix;
    int integerDigits = 0; // '0' before the decimal point
    int minDecimals = 0;   // '0' after it
    int maxDecimals = 0;   // '0' and '#' after it
    bool grouped = false;
};

// Literals met before the first digit mark form the prefix and those after it the suffix, even
// when they stand between digit marks: "00-00" gives four integer digits and the suffix "-".
NumberPattern readPattern(QStringView section) {
    NumberPattern pattern;
    bool seenDigit = false;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        QString literal;
        if (c == u'"' || c == u'\'') {
            const qsizetype close = section.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text. Setting `i` to the
            // closing quote lets the loop's own increment step over it.
            const qsizetype end = close < 0 ? section.size() : close;
            literal = section.mid(i + 1, end - i - 1).toString();
            i = end;
        } else if (c == u'0' || c == u'#') {
            seenDigit = true;
            if (afterPoint) {
                ++pattern.maxDecimals;
                // A '0' makes every decimal up to its place mandatory, including a '#' before it:
                // ".0#0" demands three decimals.
                if (c == u'0')
                    pattern.minDecimals = pattern.maxDecimals;
            } else if (c == u'0') {
                ++pattern.integerDigits;
            }
            continue;
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            continue;
        } else if (c == u',') {
            // A comma anywhere outside quotes turns grouping on; its position is not kept.
            pattern.grouped = true;
            continue;
        } else {
            literal = c;
        }
        (seenDigit ? pattern.suffix : pattern.prefix) += literal;
    }
    return pattern;
}

// Splits at semicolons outside quotes into one to three sections; after the second split, further
// semicolons stay in the last one. The views point into `format`, whose text must outlive them.
QList<QStringView> formatSections(QStringView format) {
    QList<QStringView> sections;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';' && sections.size() < 2) {
            sections.append(format.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.append(format.mid(start));
    return sections;
}

QString groupThousands(const QString& digits) {
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot goes in wherever a multiple of three digits remains: "1234567" gets one before the
        // 2 and one before the 5, giving "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u'.';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

QString dateTimeText(const QDateTime& value) {
    if (!value.isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    char buffer[32];
    char* out = buffer;
    appendTwoDigits(out, date.day());
    *out++ = '/';
    appendTwoDigits(out, date.month());
    *out++ = '/';
    const int year = date.year();
    // The two-digit writes below handle four-digit years only, so other years drop the buffer and
    // go through QLocale, which prints the time even at midnight.
    if (year < 1 || year > 9999)
        return QLocale::c().toString(value, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    appendTwoDigits(out, year / 100);
    appendTwoDigits(out, year % 100);
    const int ms = time.msecsSinceStartOfDay();
    // The time is left out during the first second of the day, so a midnight value reads as a
    // plain date; milliseconds are not shown at any time.
    if (ms / 1000 != 0) {
        *out++ = ' ';
        appendTwoDigits(out, time.hour());
        *out++ = ':';
        appendTwoDigits(out, time.minute());
        *out++ = ':';
        appendTwoDigits(out, time.second());
    }
    return QString::fromLatin1(buffer, out - buffer);
}

std::optional<QDateTime> parseDateTimeText(QStringView text) {
    text = text.trimmed();
    // The first blank separates date from time; further blanks before the time are trimmed away.
    const qsizetype blank = text.indexOf(u' ');
    const auto date = parseDate(blank < 0 ? text : text.left(blank));
    if (!date)
        return std::nullopt;
    if (blank < 0)
        return wallClock(*date);
    const auto time = parseTime(text.mid(blank + 1).trimmed());
    if (!time)
        return std::nullopt;
    return wallClock(*date, *time);
}

QString floatText(double value) {
    // Also catches negative zero, which would otherwise print with a minus sign.
    if (value == 0)
        return QStringLiteral("0");
    // Plain notation below 1e15 in magnitude, exponent notation from there on. The shortest
    // precision writes just the digits needed to identify the double, so 0.1 gives "0,1".
    const char style = std::fabs(value) < 1e15 ? 'f' : 'g';
    QString text = QString::number(value, style, QLocale::FloatingPointShortest);
    text.replace(u'.', u',');
    return text;
}

// Accepts a leading sign, digits and one comma; a thousands dot or an exponent is refused. ",5"
// and "5," both pass, but a sign or comma without any digit does not.
std::optional<double> parseFloatText(QStringView text) {
    text = text.trimmed();
    QByteArray plain;
    plain.reserve(text.size());
    bool digits = false;
    bool comma = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
            plain += char(c.unicode());
        } else if (c == u',' && !comma) {
            comma = true;
            plain += '.';
        } else if ((c == u'-' || c == u'+') && i == 0) {
            // The plus is dropped because std::from_chars does not accept one.
            if (c == u'-')
                plain += '-';
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatNumber(double value, QStringView format) {
    const QList<QStringView> sections = formatSections(format);
    QStringView section = sections[0];
    bool showSign = value < 0;
    // A section for negatives carries its own mark, so the minus is suppressed: -5 with "0;(0)"
    // gives "(5)". An empty section falls back to the first.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        showSign = false;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    const NumberPattern pattern = readPattern(section);

    // Rounds to the most decimals allowed, then trims zeros down to the required ones: 2.5 with
    // "0.0#" goes from "2.50" to "2,5".
    const QString fixed = QString::number(std::fabs(value), 'f', pattern.maxDecimals);
    const qsizetype point = fixed.indexOf(u'.');
    QString integer = point < 0 ? fixed : fixed.left(point);
    QString decimals = point < 0 ? QString() : fixed.mid(point + 1);
    while (decimals.size() > pattern.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    if (integer == u"0" && pattern.integerDigits == 0)
        integer.clear();
    // Padding comes before grouping so that the added zeros are grouped too: 5 with "0,000" gives
    // "0.005".
    while (integer.size() < pattern.integerDigits)
        integer.prepend(u'0');
    if (pattern.grouped)
        integer = groupThousands(integer);

    const auto significant = [](QChar c) { return c >= u'1' && c <= u'9'; };
    // Judged on the rounded digits, so -0.004 with "0.00" shows "0,00" without a minus.
    const bool nonZero = std::any_of(integer.begin(), integer.end(), significant) ||
                         std::any_of(decimals.begin(), decimals.end(), significant);
    QString text = showSign && nonZero ? QStringLiteral("-") : QString();
    text += pattern.prefix + integer;
    if (!decimals.isEmpty())
        text += u',' + decimals;
    return text + pattern.suffix;
}

} // namespace csa
