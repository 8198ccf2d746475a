#pragma once

#include <QString>

// Brazilian registration numbers as stored in CLIENTE.NRINSJURCLIE: digits only, CPF (11 digits) for a
// person, CNPJ (14 digits) for a company, the last two digits being check digits (modulo 11).
namespace csa::serverdb {

// The two check digits of the first 9 CPF digits or the first 12 CNPJ digits.
QString cpfCheckDigits(const QString& firstNine);
QString cnpjCheckDigits(const QString& firstTwelve);

bool isValidCpf(const QString& digits);  // 11 digits, not all equal, check digits right
bool isValidCnpj(const QString& digits); // 14 digits, not all equal, check digits right

} // namespace csa::serverdb
