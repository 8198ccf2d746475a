/*
 * Hashes passwords with PBKDF2 over SHA-256 and verifies them later. hashPassword returns
 * everything that verification needs, the algorithm, iterations, salt and hash, and verifyPassword
 * derives again with those stored values and compares the results.
 */
#include "csa/serverdb/password_hash.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace csa::serverdb {

namespace {

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    // One normal form, so that the same typed text always gives the same bytes.
    const QByteArray secret = password.normalized(QString::NormalizationForm_C).toUtf8();
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret, salt, iterations,
                                              kPasswordHashBytes);
}

QByteArray randomSalt() {
    QByteArray salt(kPasswordSaltBytes, Qt::Uninitialized);
    // Fills whole 32-bit words, so kPasswordSaltBytes must stay a multiple of 4; otherwise the
    // last bytes would keep uninitialised memory.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kPasswordSaltBytes / 4);
    return salt;
}

} // namespace

PasswordHash hashPassword(const QString& password, int iterations) {
    PasswordHash result;
    result.algorithm = QString::fromLatin1(kPasswordAlgorithm);
    result.iterations = iterations;
    result.salt = randomSalt();
    result.hash = derive(password, result.salt, iterations);
    return result;
}

bool verifyPassword(const QString& password, const PasswordHash& stored) {
    // A record that this code cannot check counts as a mismatch, not as an error.
    if (stored.algorithm != QLatin1String(kPasswordAlgorithm) || stored.iterations <= 0 ||
        stored.salt.isEmpty() || stored.hash.size() != kPasswordHashBytes)
        return false;
    return constantTimeEquals(derive(password, stored.salt, stored.iterations), stored.hash);
}

// Collects the differences of all bytes instead of stopping at the first, so the time taken does
// not show how much of a guess was right. Only a difference in length returns at once.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace csa::serverdb
