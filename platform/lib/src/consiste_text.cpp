/*
 * Small independent text helpers: blank test, zero padding, reduction of registration numbers to
 * digits, edit masks by person type and Portuguese weekday names.
 */
#include "csa/lib/consiste.h"

#include <QStringList>

namespace csa::Consiste {
namespace {

bool isRegistrationSeparator(QChar c) {
    return c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/');
}

} // namespace

bool EmptyString(const QString& text) {
    return text.trimmed().isEmpty();
}

QString Ajusta(const QString& text, int width) {
    // Text longer than width comes back whole: width 5 turns "123" into "00123" but leaves
    // "123456" alone.
    return text.rightJustified(width, QLatin1Char('0'));
}

QString Ajusta_Inscricao(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        // isDigit() also accepts digits of other scripts; the bound of 128 keeps ASCII ones only.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (!isRegistrationSeparator(c))
            return text.trimmed();
    }
    return digits;
}

QString PictPess(const QString& personType) {
    const QString type = personType.trimmed().toUpper();
    if (type == QLatin1String("F"))
        return QStringLiteral("000.000.000-00;0;_");
    if (type == QLatin1String("J"))
        return QStringLiteral("00.000.000/0000-00;0;_");
    return {};
}

QString NomeSemana(QDate date) {
    static const QStringList names = {QStringLiteral("Segunda"), QStringLiteral("Terça"),
                                      QStringLiteral("Quarta"),  QStringLiteral("Quinta"),
                                      QStringLiteral("Sexta"),   QStringLiteral("Sábado"),
                                      QStringLiteral("Domingo")};
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday). It is 0 for an invalid date, which would
    // index -1, hence the check.
    return date.isValid() ? names.at(date.dayOfWeek() - 1) : QString();
}

QString NomeSemana(const QDateTime& date) {
    return NomeSemana(date.date());
}

} // namespace csa::Consiste
