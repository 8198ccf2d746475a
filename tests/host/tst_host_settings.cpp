#include "csa/data/errors.h"
#include "csa/host/host_options.h"
#include "csa/host/host_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using csa::host::HostOptions;
using csa::host::SignOnValues;

namespace {

// A command line read as csa-host reads it, with what it printed.
struct ReadLine {
    csa::host::HostCommandLine line;
    QString out;
    QString err;
};

ReadLine readLine(const QStringList& arguments) {
    ReadLine read;
    QTextStream out(&read.out);
    QTextStream err(&read.err);
    read.line = csa::host::readHostCommandLine(QStringList{QStringLiteral("csa-host")} + arguments, out, err);
    return read;
}

// The options of a line the program runs with; a line it ends at once fails the test with its answer.
HostOptions optionsOf(const QStringList& arguments) {
    const ReadLine read = readLine(arguments);
    if (read.line.exitCode)
        throw csa::Error(read.err);
    return read.line.options;
}

} // namespace

class TestHostSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_settings = std::make_unique<QSettings>(
            m_dir.filePath(QStringLiteral("csa-host-%1.ini").arg(++m_count)), QSettings::IniFormat);
    }

    void everyOptionIsRead() {
        const HostOptions options = optionsOf(
            {QStringLiteral("--server"), QStringLiteral("srv.exemplo"), QStringLiteral("--port"),
             QStringLiteral("7460"), QStringLiteral("--operator"), QStringLiteral(" ANA "),
             QStringLiteral("--password-file"), QStringLiteral("/tmp/senha"), QStringLiteral("--general-db"),
             QStringLiteral("/tmp/geral.sqlite"), QStringLiteral("--module-dir"),
             QStringLiteral("/opt/csa/lib"), QStringLiteral("--open-screen"), QStringLiteral("--tls")});
        QCOMPARE(options.server, QStringLiteral("srv.exemplo"));
        QCOMPARE(options.port, std::optional<quint16>(7460));
        QCOMPARE(options.operatorCode, QStringLiteral("ANA"));
        QCOMPARE(options.passwordFile, QStringLiteral("/tmp/senha"));
        QCOMPARE(options.generalDatabase, QStringLiteral("/tmp/geral.sqlite"));
        QCOMPARE(options.moduleFolder, QStringLiteral("/opt/csa/lib"));
        QVERIFY(options.openScreen);
        QVERIFY(options.tls);

        const HostOptions none = optionsOf({});
        QVERIFY(none.server.isEmpty());
        QVERIFY(!none.port);
        QVERIFY(!none.openScreen);
        QVERIFY(!none.tls);
    }

    // What Qt's application object takes off the line itself must not be refused before it exists.
    void toolkitOptionsPassThrough() {
        const HostOptions options =
            optionsOf({"-style", "fusion", "-platform", "offscreen", "-reverse", "--port", "7460"});
        QCOMPARE(options.port, std::optional<quint16>(7460));
    }

    void badOptionsAreRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("port zero") << QStringList{"--port", "0"} << "Porta do servidor inválida: \"0\".";
        QTest::newRow("port too large") << QStringList{"--port", "65536"} << "Porta do servidor inválida";
        QTest::newRow("port not a number") << QStringList{"--port", "7x"} << "Porta do servidor inválida";
        QTest::newRow("operator too long") << QStringList{"--operator", "ABCDEFGHIJKLM"}
                                           << "O código do operador tem no máximo 12 caracteres.";
        QTest::newRow("unknown option") << QStringList{"--senha", "x"} << "senha";
        QTest::newRow("stray argument") << QStringList{"extra"} << "Argumento inesperado: \"extra\".";
        QTest::newRow("option without value") << QStringList{"--server"} << "Falta o valor de --server.";
        QTest::newRow("value to a switch") << QStringList{"--tls=sim"} << "A opção --tls não leva valor.";
    }

    void badOptionsAreRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, messagePart);
        const ReadLine read = readLine(arguments);
        QCOMPARE(read.line.exitCode, std::optional<int>(2));
        QVERIFY2(read.err.contains(messagePart), qPrintable(read.err));
        QVERIFY2(read.err.contains(QStringLiteral("Uso: csa-host [opções]")), qPrintable(read.err));
        QVERIFY(read.out.isEmpty());
    }

    void signOnValuesTakeOptionsOverSettingsOverDefaults_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withSettings");
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("defaults") << QStringList{} << false << ""
                                  << "127.0.0.1" << 7450;
        QTest::newRow("settings") << QStringList{} << true << "ANA"
                                  << "srv.salvo" << 7001;
        QTest::newRow("options over settings")
            << QStringList{"--operator", "BIA", "--server", "srv.opcao", "--port", "7002"} << true << "BIA"
            << "srv.opcao" << 7002;
        QTest::newRow("one option, the rest from settings") << QStringList{"--port", "7003"} << true << "ANA"
                                                            << "srv.salvo" << 7003;
    }

    void signOnValuesTakeOptionsOverSettingsOverDefaults() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withSettings);
        QFETCH(QString, operatorCode);
        QFETCH(QString, host);
        QFETCH(int, port);
        if (withSettings)
            csa::host::saveSignOnValues(*m_settings,
                                        {QStringLiteral("ANA"), QStringLiteral("srv.salvo"), 7001});
        const SignOnValues values = csa::host::signOnValues(optionsOf(arguments), *m_settings);
        QCOMPARE(values, (SignOnValues{operatorCode, host, quint16(port)}));
    }

    void tlsFromSettingsOrOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("tlsSetting");
        QTest::addColumn<QString>("caSetting");
        QTest::addColumn<bool>("useTls");
        QTest::addColumn<QString>("caFile");
        QTest::newRow("off by default") << QStringList{} << ""
                                        << "" << false << "";
        QTest::newRow("setting") << QStringList{} << "true"
                                 << "" << true << "";
        QTest::newRow("option") << QStringList{"--tls"} << "false"
                                << "" << true << "";
        QTest::newRow("authority file setting implies tls") << QStringList{} << ""
                                                            << "/etc/csa/ca.pem" << true << "/etc/csa/ca.pem";
        QTest::newRow("authority file option over setting") << QStringList{"--tls-ca", "/tmp/ca.pem"} << ""
                                                            << "/etc/csa/ca.pem" << true << "/tmp/ca.pem";
    }

    void tlsFromSettingsOrOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, tlsSetting);
        QFETCH(QString, caSetting);
        QFETCH(bool, useTls);
        QFETCH(QString, caFile);
        if (!tlsSetting.isEmpty())
            m_settings->setValue(QStringLiteral("SignOn/tls"), tlsSetting);
        if (!caSetting.isEmpty())
            m_settings->setValue(QStringLiteral("SignOn/tlsCaFile"), caSetting);
        const SignOnValues values = csa::host::signOnValues(optionsOf(arguments), *m_settings);
        QCOMPARE(values.useTls, useTls);
        QCOMPARE(values.tlsCaFile, caFile);
    }

    void savingKeepsOperatorServerAndPortOnly() {
        csa::host::saveSignOnValues(*m_settings, {QStringLiteral("ANA"), QStringLiteral("srv"), 7001, true,
                                                  QStringLiteral("/tmp/ca.pem")});
        QCOMPARE(m_settings->allKeys(),
                 (QStringList{QStringLiteral("SignOn/operator"), QStringLiteral("SignOn/port"),
                              QStringLiteral("SignOn/server")}));
    }

    void aBadPortInTheSettingsFallsBackToTheDefault() {
        m_settings->setValue(QStringLiteral("SignOn/port"), QStringLiteral("porta"));
        QCOMPARE(csa::host::signOnValues({}, *m_settings).port, quint16(7450));
    }

    void largestReplyFromTheSettings_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<qsizetype>("expected");
        const qsizetype megabyte = 1024 * 1024;
        QTest::newRow("default: room for a million CSAs") << QString() << 1024 * megabyte;
        QTest::newRow("setting") << "1500" << 1500 * megabyte;
        QTest::newRow("largest the header can declare") << "4095" << 4095 * megabyte;
        QTest::newRow("zero falls back") << "0" << csa::kDefaultMaxFrameBytes;
        QTest::newRow("beyond the header falls back") << "4096" << csa::kDefaultMaxFrameBytes;
        QTest::newRow("text falls back") << "muito" << csa::kDefaultMaxFrameBytes;
    }

    void largestReplyFromTheSettings() {
        QFETCH(QString, setting);
        QFETCH(qsizetype, expected);
        if (!setting.isEmpty())
            m_settings->setValue(QStringLiteral("SignOn/maxFrameMb"), setting);
        QCOMPARE(csa::host::signOnValues({}, *m_settings).maxFrameBytes, expected);
    }

    void moduleFolderIsAbsolute_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        const QString beside =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../" CSA_PRIVATE_LIBDIR));
        QTest::newRow("default: the libraries' folder beside the program's") << QStringList{} << "" << beside;
        QTest::newRow("setting") << QStringList{} << "/opt/csa/modulos"
                                 << "/opt/csa/modulos";
        QTest::newRow("option over setting")
            << QStringList{"--module-dir", "/srv/modulos/"} << "/opt/csa/modulos"
            << "/srv/modulos";
        QTest::newRow("relative option") << QStringList{"--module-dir", "modulos/../mods"} << ""
                                         << QDir::current().absoluteFilePath(QStringLiteral("mods"));
    }

    void moduleFolderIsAbsolute() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        if (!setting.isEmpty())
            m_settings->setValue(QStringLiteral("Module/folder"), setting);
        QCOMPARE(csa::host::moduleFolder(optionsOf(arguments), *m_settings), expected);
    }

    void generalDatabaseSettings() {
        using Driver = csa::dbgeral::Settings::Driver;
        // Nothing set: the embedded server's SQLite file.
        csa::dbgeral::Settings settings = csa::host::generalDatabaseSettings({}, *m_settings);
        QCOMPARE(settings.driver, Driver::SQLite);
        QCOMPARE(settings.path, csa::host::defaultGeneralDatabaseFile());
        QVERIFY(settings.path.endsWith(QStringLiteral("/csa/csa.sqlite")));

        m_settings->setValue(QStringLiteral("GeneralDatabase/driver"), QStringLiteral("postgresql"));
        m_settings->setValue(QStringLiteral("GeneralDatabase/host"), QStringLiteral("db.exemplo"));
        settings = csa::host::generalDatabaseSettings({}, *m_settings);
        QCOMPARE(settings.driver, Driver::PostgreSQL);
        QCOMPARE(settings.host, QStringLiteral("db.exemplo"));
        QVERIFY(settings.path.isEmpty());

        // --general-db takes the place of whatever the settings say.
        const HostOptions options = optionsOf({"--general-db", "/tmp/geral.sqlite"});
        settings = csa::host::generalDatabaseSettings(options, *m_settings);
        QCOMPARE(settings.driver, Driver::SQLite);
        QCOMPARE(settings.path, QStringLiteral("/tmp/geral.sqlite"));

        m_settings->setValue(QStringLiteral("GeneralDatabase/driver"), QStringLiteral("oracle"));
        QVERIFY_THROWS_EXCEPTION(csa::Error, csa::host::generalDatabaseSettings({}, *m_settings));
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
    int m_count = 0;
};

QTEST_GUILESS_MAIN(TestHostSettings)
#include "tst_host_settings.moc"
