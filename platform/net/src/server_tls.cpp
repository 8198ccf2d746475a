/*
 * Builds the TLS configuration a server presents to its clients, from a certificate chain and a
 * private key in PEM files. TLS support, the chain and the key are checked in that order, and a
 * failure throws an Error with the code "tls".
 */
#include "server_config.h"

#include <QFile>
#include <QSslKey>
#include <QSslSocket>
#include <sys/stat.h>

namespace csa {

namespace {

Error tlsError(const QString& text) {
    return Error(text, QStringLiteral("tls"));
}

QSslKey readPrivateKey(const QString& file) {
    QFile keyFile(file);
    if (!keyFile.open(QIODevice::ReadOnly))
        throw tlsError(QStringLiteral("Não foi possível ler a chave TLS %1.").arg(file));
    // The mode is read from the open descriptor, so it belongs to the very file whose bytes are
    // read next; 0640 is refused, 0600 passes.
    struct stat info {};
    if (::fstat(keyFile.handle(), &info) != 0 || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw tlsError(QStringLiteral("A chave TLS %1 pode ser lida pelo grupo ou por outros usuários; "
                                      "restrinja-a ao dono (chmod 600 %1).")
                           .arg(file));
    const QByteArray pem = keyFile.readAll();
    // QSslKey has to be told the algorithm, so they are tried in turn until one parses the key.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa, QSsl::Dsa}) {
        const QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    throw tlsError(QStringLiteral("A chave TLS %1 não é uma chave privada PEM sem senha.").arg(file));
}

} // namespace

QSslConfiguration loadServerTls(const QString& certificateFile, const QString& privateKeyFile) {
    if (!QSslSocket::supportsSsl())
        throw tlsError(QStringLiteral("Conexão segura (TLS) indisponível nesta máquina."));
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificateFile, QSsl::Pem);
    if (chain.isEmpty())
        throw tlsError(QStringLiteral("Nenhum certificado TLS em %1.").arg(certificateFile));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(readPrivateKey(privateKeyFile));
    // Clients are not asked for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

} // namespace csa
