/*
 * Runs a loopback server with throw-away certificates and checks when TLS calls succeed, when a
 * client is refused and when the server will not start. The set-up writes two unrelated key pairs
 * into a temporary directory, and the tests build their server options from those files. The
 * client side is steered through the current session, so each test that signs on sets that state
 * after starting its server and before signing on. Refusals are checked by catching the error and
 * comparing its code or message.
 */
#include "csa/net/tnetconnection.h"
#include "error_of.h"
#include "loopback_server.h"

#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class TstServerTls : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A throw-away self-signed certificate for 127.0.0.1, made with the openssl tool.
    void makeCertificate(const char* stem) {
        // The Qt Test macros used here leave by a plain return, so this helper has to return void.
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            QSKIP("the openssl tool is not installed");
        const QString base = path(stem);
        QProcess process;
        // The arguments go to openssl as a list, with no shell to quote for. Without -nodes the
        // tool would ask for a passphrase, and the subjectAltName entry lets a client that
        // connects by IP address match the certificate.
        process.start(openssl,
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), base + QStringLiteral(".key"), QStringLiteral("-out"),
                       base + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
    }

    csa::ServerOptions tlsOptions() const {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.tlsCertificateFile = path("server.pem");
        options.tlsPrivateKeyFile = path("server.key");
        return options;
    }

    // Answers through both channels of a reply: the operator code replaces args[0] and the bytes
    // are the result, so a caller can check each of them.
    static void addEcho(LoopbackServer& loop) {
        loop.add(QStringLiteral("Echo"), [](csa::CallContext& ctx, QCborArray& args) {
            args[0] = ctx.operatorCode;
            return QCborValue(QByteArray("secret packet"));
        });
    }

private Q_SLOTS:
    // A skip here skips the whole class, since the other tests need the files made below.
    void initTestCase() {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        QVERIFY(m_dir.isValid());
        makeCertificate("server");
        makeCertificate("stranger");
    }

    void callsTravelEncrypted() {
        LoopbackServer loop(tlsOptions());
        addEcho(loop);
        loop.start();
        csa::currentSession().useTls = true;
        // The certificate is self-signed, so the file the server presents is also the authority
        // the client must trust.
        csa::currentSession().tlsCaFile = path("server.pem");
        csa::signOn(QStringLiteral("ANA"), QStringLiteral("s3nha"));
        csa::TNetConnection net;
        QCborArray args{QString()};
        const csa::CallReply reply = net.call(QStringLiteral("Echo"), args);
        QVERIFY(reply.ok);
        QCOMPARE(reply.result.toByteArray(), QByteArray("secret packet"));
        QCOMPARE(args.at(0).toString(), QStringLiteral("ANA"));
    }

    void serverWithAnUntrustedCertificateRefused() {
        LoopbackServer loop(tlsOptions());
        loop.start();
        csa::currentSession().useTls = true;
        // Both certificates carry the same subject and address, so the name matches and only the
        // missing trust can make the sign-on fail.
        csa::currentSession().tlsCaFile = path("stranger.pem");
        QCOMPARE(errorCodeOf([] { csa::signOn(QStringLiteral("ANA"), QStringLiteral("s3nha")); }),
                 QString::fromLatin1(csa::kConnectionFailed));
    }

    void plainClientOfATlsServerDropped() {
        LoopbackServer loop(tlsOptions());
        loop.start();
        // Set explicitly because the session may still hold the true left by an earlier test.
        csa::currentSession().useTls = false;
        QCOMPARE(errorCodeOf([] { csa::signOn(QStringLiteral("ANA"), QStringLiteral("s3nha")); }),
                 QString::fromLatin1(csa::kConnectionFailed));
    }

    void unreadableTlsFilesStopTheStart_data() {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("key");
        QTest::newRow("missing key") << path("server.pem") << path("none.key");
        // This file exists and can be read but holds no private key, unlike the missing file of
        // the row above.
        QTest::newRow("certificate as key") << path("server.pem") << path("server.pem");
        QTest::newRow("missing certificate") << path("none.pem") << path("server.key");
        // A key alone must stop the start too, rather than leave the server listening without TLS.
        QTest::newRow("key without certificate") << QString() << path("server.key");
    }
    void unreadableTlsFilesStopTheStart() {
        QFETCH(QString, certificate);
        QFETCH(QString, key);
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.tlsCertificateFile = certificate;
        options.tlsPrivateKeyFile = key;
        LoopbackServer loop(options);
        QCOMPARE(errorCodeOf([&] { loop.start(); }), QStringLiteral("tls"));
        QVERIFY(!loop.server.isListening());
    }

    // The private key must be its owner's alone, as the database's password file must.
    void keyOthersMayReadRefused_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("refused");
        QTest::newRow("0600") << 0600 << false;
        QTest::newRow("0400") << 0400 << false;
        QTest::newRow("0640: group may read") << 0640 << true;
        QTest::newRow("0604: others may read") << 0604 << true;
        QTest::newRow("0644") << 0644 << true;
        // Write access for the group is refused as well, though it grants no reading, and the same
        // message is expected.
        QTest::newRow("0620: group may write") << 0620 << true;
    }
    void keyOthersMayReadRefused() {
        QFETCH(int, mode);
        QFETCH(bool, refused);
        const QString key = path("copy.key");
        // QFile::copy does not overwrite, so the copy of the previous row must go first. On the
        // first row there is nothing to remove, hence the unchecked result.
        QFile::remove(key);
        QVERIFY(QFile::copy(path("server.key"), key));
        // Sets the exact mode whatever the copy inherited; 0640, for instance, leaves the group's
        // read bit on. Working on a copy keeps server.key usable for the other tests.
        QVERIFY(::chmod(QFile::encodeName(key).constData(), mode_t(mode)) == 0);
        csa::ServerOptions options = tlsOptions();
        options.tlsPrivateKeyFile = key;
        LoopbackServer loop(options);
        const QString message = errorMessageOf([&] { loop.start(); });
        // An empty message means that start() threw nothing.
        if (!refused) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QVERIFY(loop.server.isListening());
            return;
        }
        // One arg() call fills both %1 places with the path.
        QCOMPARE(message, QStringLiteral("A chave TLS %1 pode ser lida pelo grupo ou por outros usuários; "
                                         "restrinja-a ao dono (chmod 600 %1).")
                              .arg(key));
        QVERIFY(!loop.server.isListening());
    }
};

QTEST_GUILESS_MAIN(TstServerTls)
#include "tst_server_tls.moc"
