#pragma once

#include <QByteArray>
#include <QString>

namespace csa::serverdb {

// A salted PBKDF2-HMAC-SHA256 password hash as stored for an operator.
struct PasswordHash {
    QString algorithm;
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

inline constexpr auto kPasswordAlgorithm = "PBKDF2-HMAC-SHA256";
inline constexpr int kDefaultPasswordIterations = 210000;
inline constexpr int kPasswordSaltBytes = 16;
inline constexpr int kPasswordHashBytes = 32;

// Derives a hash with a fresh random salt from the system's secure generator.
PasswordHash hashPassword(const QString& password, int iterations = kDefaultPasswordIterations);

// Derives the hash of `password` with the stored salt and iterations and compares in constant time.
// False for an unknown algorithm or a malformed hash.
bool verifyPassword(const QString& password, const PasswordHash& stored);

// Compares two byte strings in time that depends only on their lengths.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

} // namespace csa::serverdb
