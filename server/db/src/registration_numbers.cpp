/*
 * Computes and checks the two check digits of the Brazilian CPF and CNPJ numbers. Both work alike:
 * the first digit is derived from the base number, the second from the base plus the first. The
 * numbers must come as bare digits, since dots, slashes and dashes fail the shape check.
 */
#include "csa/serverdb/registration_numbers.h"

#include <QList>
#include <algorithm>

namespace csa::serverdb {

namespace {

// Accepts ASCII digits only, because QChar::isDigit would also take digits of other scripts.
bool allDigits(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// One modulo-11 check digit of `digits` with the given weights (as many as digits).
QChar checkDigit(const QString& digits, const QList<int>& weights) {
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits.at(i).digitValue() * weights.at(i);
    const int remainder = sum % 11;
    return QChar(u'0' + (remainder < 2 ? 0 : 11 - remainder));
}

QList<int> descendingWeights(int from, int count) {
    QList<int> weights;
    for (int i = 0; i < count; ++i)
        weights.append(from - i);
    return weights;
}

// CNPJ weights run 5..2 then 9..2 (first digit), 6..2 then 9..2 (second).
QList<int> cnpjWeights(int count) {
    QList<int> weights;
    // Works backwards from the last digit: weights rise from 2 to 9, and at i = 8 they start again
    // at 2.
    for (int i = 0; i < count; ++i)
        weights.prepend(2 + i % 8);
    return weights;
}

bool validShape(const QString& digits, int length) {
    // The length test must come first, because front() is not allowed on an empty string. Repeated
    // digits are refused because 11111111111 would otherwise pass as a CPF.
    return digits.size() == length && allDigits(digits) && digits.count(digits.front()) != length;
}

} // namespace

QString cpfCheckDigits(const QString& firstNine) {
    // For 111444777 the weighted sum is 162, remainder 8, digit 3. With that 3 appended the sum is
    // 204, remainder 6, digit 5, so the result is "35".
    const QChar first = checkDigit(firstNine, descendingWeights(10, 9));
    const QChar second = checkDigit(firstNine + first, descendingWeights(11, 10));
    return QString(first) + second;
}

QString cnpjCheckDigits(const QString& firstTwelve) {
    const QChar first = checkDigit(firstTwelve, cnpjWeights(12));
    const QChar second = checkDigit(firstTwelve + first, cnpjWeights(13));
    return QString(first) + second;
}

bool isValidCpf(const QString& digits) {
    return validShape(digits, 11) && digits.right(2) == cpfCheckDigits(digits.left(9));
}

bool isValidCnpj(const QString& digits) {
    return validShape(digits, 14) && digits.right(2) == cnpjCheckDigits(digits.left(12));
}

} // namespace csa::serverdb
