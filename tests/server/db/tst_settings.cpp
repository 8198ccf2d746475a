/*
 * Tests how database settings are read, where the password comes from, which password files are
 * refused, and how connections open and fail. Settings come from an INI file with environment
 * variables on top; the reading tests hand in their own QProcessEnvironment, so variables of the
 * machine running them have no effect. Files live in a QTemporaryDir that is removed when the test
 * ends. A connection name stays taken from openDatabase() until closeDatabase() frees it.
 */
#include "csa/serverdb/connection.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/secret_file.h"
#include "csa/serverdb/sql_query.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace csa::serverdb;

namespace {

// Creates or overwrites a file with an exact mode. A failed write ends the program through
// qFatal(), since the QVERIFY macros cannot be used in a function that returns a value.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content, mode_t mode) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    // Closing flushes the buffered content before chmod sets the mode, which the umask would
    // otherwise influence.
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

// Mask 07777 keeps the setuid, setgid and sticky bits besides the permissions. When stat() fails,
// info stays zeroed and the result is 0, which cannot equal the expected 0600.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

QString pragma(const QSqlDatabase& db, const QString& name) {
    QSqlQuery query = runQuery(db, QStringLiteral("PRAGMA ") + name);
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsFileThenEnvironment() {
        QTemporaryDir dir;
        QSettings ini(dir.filePath(QStringLiteral("csa-server.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("database/backend"), QStringLiteral("postgresql"));
        ini.setValue(QStringLiteral("database/host"), QStringLiteral("db.interno"));
        ini.setValue(QStringLiteral("database/port"), 6543);
        ini.setValue(QStringLiteral("database/name"), QStringLiteral("csa_prod"));
        ini.setValue(QStringLiteral("database/user"), QStringLiteral("csa_app"));
        ini.setValue(QStringLiteral("database/password_file"), QStringLiteral("/etc/csa/db-password"));

        const DatabaseSettings fromFile = readDatabaseSettings(ini, QProcessEnvironment());
        QCOMPARE(fromFile.backend, Backend::Postgresql);
        QCOMPARE(fromFile.host, QStringLiteral("db.interno"));
        QCOMPARE(fromFile.port, 6543);
        QCOMPARE(fromFile.databaseName, QStringLiteral("csa_prod"));
        QCOMPARE(fromFile.user, QStringLiteral("csa_app"));
        QCOMPARE(fromFile.passwordFile, QStringLiteral("/etc/csa/db-password"));

        QProcessEnvironment env;
        env.insert(QStringLiteral("CSA_DB_HOST"), QStringLiteral("outro"));
        env.insert(QStringLiteral("CSA_DB_PORT"), QStringLiteral("5433"));
        env.insert(QStringLiteral("CSA_DB_BACKEND"), QStringLiteral("sqlite"));
        env.insert(QStringLiteral("CSA_DB_SQLITE_PATH"), QStringLiteral("/var/lib/csa/csa.sqlite"));
        // The same ini is read again: the four variables win, and user, which has none, keeps the
        // value from the file.
        const DatabaseSettings overridden = readDatabaseSettings(ini, env);
        QCOMPARE(overridden.backend, Backend::Sqlite);
        QCOMPARE(overridden.sqlitePath, QStringLiteral("/var/lib/csa/csa.sqlite"));
        QCOMPARE(overridden.host, QStringLiteral("outro"));
        QCOMPARE(overridden.port, 5433);
        QCOMPARE(overridden.user, QStringLiteral("csa_app"));
    }

    void defaults() {
        QTemporaryDir dir;
        // The file does not exist, so QSettings holds no keys and the fields must come from their
        // defaults.
        const QSettings ini(dir.filePath(QStringLiteral("empty.ini")), QSettings::IniFormat);
        const DatabaseSettings settings = readDatabaseSettings(ini, QProcessEnvironment());
        QCOMPARE(settings.backend, Backend::Sqlite);
        QCOMPARE(settings.sqlitePath, defaultSqlitePath());
        QVERIFY(settings.sqlitePath.endsWith(QStringLiteral("/csa/csa.sqlite")));
        QCOMPARE(settings.port, 5432);
        QVERIFY(settings.passwordFile.isEmpty());
    }

    void badValuesAreRefused_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::newRow("unknown backend") << QStringLiteral("CSA_DB_BACKEND") << QStringLiteral("oracle");
        QTest::newRow("port not a number") << QStringLiteral("CSA_DB_PORT") << QStringLiteral("cinco");
        QTest::newRow("port zero") << QStringLiteral("CSA_DB_PORT") << QStringLiteral("0");
        // Both 0 and 70000 convert to integers but lie outside the port range 1 to 65535.
        QTest::newRow("port too large") << QStringLiteral("CSA_DB_PORT") << QStringLiteral("70000");
    }
    void badValuesAreRefused() {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QSettings ini(dir.filePath(QStringLiteral("empty.ini")), QSettings::IniFormat);
        QProcessEnvironment env;
        env.insert(variable, value);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, readDatabaseSettings(ini, env));
    }

    void passwordSources() {
        QTemporaryDir dir;
        DatabaseSettings settings;
        QCOMPARE(databasePassword(settings, QProcessEnvironment()), QString());

        settings.passwordFile = writeFile(dir, QStringLiteral("pw"), "s3gr3d0\nignored second line\n", 0600);
        QCOMPARE(databasePassword(settings, QProcessEnvironment()), QStringLiteral("s3gr3d0"));

        // Overwriting works because the file is still 0600. The new mode 0400 shows that read-only
        // for the owner is accepted too, and the CRLF must be stripped whole.
        writeFile(dir, QStringLiteral("pw"), "sem-quebra-de-linha\r\n", 0400);
        QCOMPARE(databasePassword(settings, QProcessEnvironment()), QStringLiteral("sem-quebra-de-linha"));

        QProcessEnvironment env;
        env.insert(QStringLiteral("CSA_DB_PASSWORD"), QStringLiteral("do-ambiente"));
        // The file is still configured here, so this shows that the variable wins over it.
        QCOMPARE(databasePassword(settings, env), QStringLiteral("do-ambiente"));
    }

    void passwordFileReadableByOthersIsRefused_data() {
        QTest::addColumn<int>("mode");
        // The modes here all have a bit in 077, the part for group and others: 0640 & 077 is 040,
        // 0620 & 077 is 020. Write access alone is enough for refusal.
        QTest::newRow("group readable") << 0640;
        QTest::newRow("world readable") << 0604;
        QTest::newRow("group writable") << 0620;
        QTest::newRow("everyone") << 0666;
    }
    void passwordFileReadableByOthersIsRefused() {
        QFETCH(int, mode);
        QTemporaryDir dir;
        DatabaseSettings settings;
        settings.passwordFile = writeFile(dir, QStringLiteral("pw"), "segredo\n", static_cast<mode_t>(mode));
        // The exception is caught by hand because its message is checked as well: it must name the
        // remedy and must not contain the file's content.
        try {
            databasePassword(settings, QProcessEnvironment());
            QFAIL("the password file must be refused");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("chmod 600")), qPrintable(error.message()));
            QVERIFY2(!error.message().contains(QStringLiteral("segredo")),
                     "the message must not show the secret");
        }
    }

    void passwordFileThatIsNotAFileIsRefused() {
        QTemporaryDir dir;
        DatabaseSettings settings;
        settings.passwordFile = dir.filePath(QStringLiteral("missing"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, databasePassword(settings, QProcessEnvironment()));
        settings.passwordFile = dir.path();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, databasePassword(settings, QProcessEnvironment()));
        const QString target = writeFile(dir, QStringLiteral("real"), "segredo\n", 0600);
        const QString link = dir.filePath(QStringLiteral("link"));
        // The target on its own has an accepted mode, 0600; the link to it must be refused all the
        // same.
        QVERIFY(QFile::link(target, link));
        settings.passwordFile = link;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, databasePassword(settings, QProcessEnvironment()));
    }

    void ownerOnlyFilesAreWrittenPrivate() {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh"));
        writeOwnerOnlyFile(fresh, "um\n");
        QCOMPARE(modeOf(fresh), mode_t(0600));
        QCOMPARE(readOwnerOnlyFile(fresh), QByteArray("um\n"));

        // The old content is longer than the new, so a write that did not truncate would leave a
        // tail after the first 5 bytes. The mode must also drop from 0644 to 0600.
        const QString existing =
            writeFile(dir, QStringLiteral("existing"), "um conteudo antigo e longo\n", 0644);
        writeOwnerOnlyFile(existing, "novo\n");
        QCOMPARE(modeOf(existing), mode_t(0600));
        QCOMPARE(readOwnerOnlyFile(existing), QByteArray("novo\n"));
    }

    void sqliteConnection() {
        QTemporaryDir dir;
        DatabaseSettings settings;
        // The folders nova/pasta do not exist yet, so openDatabase() has to create them.
        settings.sqlitePath = dir.filePath(QStringLiteral("nova/pasta/csa.sqlite"));
        settings.busyTimeoutMs = 4321;
        {
            // The block ends the life of this handle before closeDatabase(), because Qt warns that
            // a connection is still in use when it is removed while a QSqlDatabase copy exists.
            const QSqlDatabase db = openDatabase(settings, QStringLiteral("settings_test"));
            QVERIFY(QFile::exists(settings.sqlitePath));
            QCOMPARE(pragma(db, QStringLiteral("journal_mode")), QStringLiteral("wal"));
            QCOMPARE(pragma(db, QStringLiteral("foreign_keys")), QStringLiteral("1"));
            QCOMPARE(pragma(db, QStringLiteral("busy_timeout")), QStringLiteral("4321"));
            // A name already in use must be refused; QSqlDatabase::addDatabase() by itself would
            // replace the old connection.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, openDatabase(settings, QStringLiteral("settings_test")));
        }
        closeDatabase(QStringLiteral("settings_test"));
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("settings_test")));
    }

    void failedOpenLeavesNoConnection() {
        QTemporaryDir dir;
        DatabaseSettings settings;
        settings.backend = Backend::Postgresql;
        settings.passwordFile = writeFile(dir, QStringLiteral("pw"), "segredo\n", 0644);
        // The 0644 password file makes the open fail. The name must be free again afterwards, and
        // the second half reuses it.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, openDatabase(settings, QStringLiteral("refused")));
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("refused")));

        DatabaseSettings sqlite;
        // blocker is a plain file, so a path below it can be neither created nor opened.
        sqlite.sqlitePath =
            writeFile(dir, QStringLiteral("blocker"), "x", 0600) + QStringLiteral("/csa.sqlite");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, openDatabase(sqlite, QStringLiteral("refused")));
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("refused")));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
