// csa-server backup and restore on both backends, as an administrator runs them: the built program on a
// seeded database, the lists compared as a signed-on client gets them from a server.

#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/net/tnetconnection.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/sql_query.h"
#include "csa/testsupport/pg_cluster.h"
#include "csa/testsupport/program_run.h"
#include "csa/testsupport/server_process.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using csa::serverdb::Backend;
using csa::serverdb::DatabaseSettings;
using csa::testsupport::ProgramRun;

namespace {

// Must be an operator the seed creates, as its password is looked up in the seed's password file.
const QString kAuditor = QStringLiteral("MSOUZA");

// Built on the first call, so a run that touches only SQLite does not create one. All tests share
// it, which is why each PostgreSQL database here has a name of its own.
csa::testsupport::PgCluster& cluster() {
    static csa::testsupport::PgCluster instance; // stopped when the test program ends
    return instance;
}

// Runs one command to its end and hands back its exit code and output. The serve command goes
// through ServerProcess instead, because it runs until it is stopped.
ProgramRun server(const QStringList& arguments) {
    return csa::testsupport::runProgram(csa::testsupport::builtProgram(QStringLiteral("csa-server")),
                                        arguments, QProcessEnvironment::systemEnvironment(), {}, 240000);
}

// One database of the test and the settings file that names it.
struct Site {
    // The test opens the database through these settings and the program through the config file;
    // both must name the same database.
    DatabaseSettings database;
    QString config;
};

// Prepares a site without a schema. For SQLite the file is only named and does not exist yet,
// while for PostgreSQL an empty database is created at once. The name "csa_origem" gives
// csa_origem.ini and, on SQLite, csa_origem.sqlite.
Site siteIn(const QTemporaryDir& dir, Backend backend, const QString& name) {
    Site site;
    site.database.backend = backend;
    if (backend == Backend::Sqlite) {
        site.database.sqlitePath = dir.filePath(name + QStringLiteral(".sqlite"));
    } else {
        cluster().createDatabase(name);
        site.database.host = cluster().host();
        site.database.port = cluster().port();
        site.database.user = cluster().user();
        site.database.databaseName = name;
    }
    site.config = dir.filePath(name + QStringLiteral(".ini"));
    // A local object: its destructor writes out what is pending, so the file is complete before a
    // program is started with it.
    QSettings ini(site.config, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    ini.setValue(QStringLiteral("backend"), csa::serverdb::backendName(backend));
    ini.setValue(QStringLiteral("sqlite_path"), site.database.sqlitePath);
    ini.setValue(QStringLiteral("host"), site.database.host);
    ini.setValue(QStringLiteral("port"), site.database.port);
    ini.setValue(QStringLiteral("user"), site.database.user);
    ini.setValue(QStringLiteral("name"), site.database.databaseName);
    return site;
}

// Takes the arguments by value and adds the site's config at the end: {"backup", copy} becomes
// backup, copy, --config and the ini file's path.
QStringList on(const Site& site, QStringList arguments) {
    return arguments << QStringLiteral("--config") << site.config;
}

// The lists a client gets: every CSA (GetServPres before any period was chosen) and the server's data;
// none when a call is refused.
QList<QByteArray> listsOf(csa::TNetConnection& connection) {
    QList<QByteArray> lists;
    for (const auto& [method, arguments] :
         {std::pair{QStringLiteral("GetServPres"),
                    QCborArray{QCborValue(QCborValue::Null), QCborValue(QCborValue::Null), QString(),
                               QStringLiteral("T"), QString(), QStringLiteral("T")}},
          std::pair{QStringLiteral("GetDataServ"), QCborArray{}}}) {
        // A copy that may be changed, since the loop's own arguments are const.
        QCborArray values = arguments;
        const csa::CallReply reply = connection.call(method, values);
        if (!reply.ok) {
            qWarning().noquote() << method << reply.errorMessage;
            // One refused call discards the lists already read, so a caller sees either both lists
            // or none.
            return {};
        }
        // Kept as encoded bytes, so comparing two results also covers the order of the rows and
        // each value in them.
        lists << reply.result.toCbor();
    }
    return lists;
}

// Serves the site's database for the time of one sign-on and returns its lists; empty when the server
// did not come up.
QList<QByteArray> servedLists(const Site& site, const QString& password) {
    // Port 0 lets the system choose a free port, so this server does not collide with another one;
    // waitForPort() then tells which it was, or 0 when there is none.
    csa::testsupport::ServerProcess serving(
        csa::testsupport::builtProgram(QStringLiteral("csa-server")),
        on(site, {QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0")}));
    const quint16 port = serving.waitForPort();
    if (port == 0) {
        qWarning().noquote() << serving.output();
        return {};
    }
    // A new session with this server's port, as the one before may point to a server that has
    // stopped.
    csa::currentSession() = csa::Session();
    csa::currentSession().port = port;
    csa::signOn(kAuditor, password);
    QList<QByteArray> lists;
    {
        // Lives in a block of its own, so the connection is gone before the sign-off and the stop.
        csa::TNetConnection connection;
        connection.open();
        lists = listsOf(connection);
    }
    // Signing off comes while the server is still there to be told.
    csa::signOff();
    serving.stop();
    return lists;
}

// Writes straight into the database, as no client could: every observation of an audit changed.
void changeEveryObservation(const Site& site) {
    const QString name = QStringLiteral("tst_backup_restore");
    {
        // The handle must go out of scope before closeDatabase(), because Qt cannot cleanly remove
        // a connection that a QSqlDatabase still refers to.
        const QSqlDatabase db = csa::serverdb::openDatabase(site.database, name);
        // Without a WHERE clause the text goes into every row, so the list of CSAs is sure to
        // differ from the one read before.
        csa::serverdb::runQuery(db, QStringLiteral("UPDATE SERVPREST SET DSOBSAUDITCSA = ?"),
                                {QStringLiteral("escrito depois da cópia")});
    }
    csa::serverdb::closeDatabase(name);
}

QString passwordOf(const QString& passwordFile, const QString& operatorCode) {
    QFile file(passwordFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The tab belongs to what is compared, so a code that merely begins with the wanted one does
    // not match: "ANA" does not find the line of "ANALU".
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(QByteArray(operatorCode.toUtf8() + '\t')))
            return QString::fromUtf8(line.mid(operatorCode.size() + 1));
    return {};
}

} // namespace

// Each test runs once per backend with its own temporary folder, so files do not carry over from
// one row to the next.
class TestBackupRestore : public QObject {
    Q_OBJECT

    static void skipWithoutCluster(Backend backend) {
        if (backend == Backend::Postgresql && !csa::testsupport::PgCluster::unavailableReason().isEmpty())
            QSKIP(qPrintable(csa::testsupport::PgCluster::unavailableReason()));
    }

private Q_SLOTS:
    // Feeds the _data function of each test here. Its own name ends in _data too, which keeps Qt
    // Test from running this slot as a test.
    void backends_data() {
        QTest::addColumn<Backend>("backend");
        QTest::newRow("SQLite") << Backend::Sqlite;
        QTest::newRow("PostgreSQL") << Backend::Postgresql;
    }

    // A backup taken while a server runs, restored over a database changed since and into a fresh one:
    // both serve the lists of the moment of the backup.
    void aRestoredDatabaseServesTheSameLists_data() { backends_data(); }
    void aRestoredDatabaseServesTheSameLists() {
        QFETCH(Backend, backend);
        skipWithoutCluster(backend);
        QTemporaryDir dir;
        const Site site = siteIn(dir, backend, QStringLiteral("csa_origem"));
        const QString passwords = dir.filePath(QStringLiteral("senhas.txt"));
        // The date is fixed and the passwords go to a file named here, from which the auditor's
        // password is then read.
        const ProgramRun seeded = server(
            on(site, {QStringLiteral("seed"), QStringLiteral("--size"), QStringLiteral("300"),
                      QStringLiteral("--today"), QStringLiteral("2026-12-18"), QStringLiteral("--iterations"),
                      QStringLiteral("1000"), QStringLiteral("--passwords"), passwords}));
        QVERIFY2(seeded.exitCode == 0, qPrintable(seeded.err));
        const QString password = passwordOf(passwords, kAuditor);
        QVERIFY(!password.isEmpty());

        // This server stays up during the backup and the change after it, and is stopped only
        // before the restore.
        csa::testsupport::ServerProcess serving(
            csa::testsupport::builtProgram(QStringLiteral("csa-server")),
            on(site, {QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0")}));
        const quint16 port = serving.waitForPort();
        QVERIFY2(port != 0, qPrintable(serving.output()));
        csa::currentSession() = csa::Session();
        csa::currentSession().port = port;
        csa::signOn(kAuditor, password);
        csa::TNetConnection connection;
        connection.open();
        const QList<QByteArray> before = listsOf(connection);
        // A refused call yields no lists, and two empty results would compare equal further down,
        // so the reference must hold both.
        QCOMPARE(before.size(), 2);
        QVERIFY(before.constFirst().size() > 300 * 100); // every CSA, some hundred bytes each

        const QString copy = dir.filePath(QStringLiteral("copia.backup"));
        const ProgramRun backedUp = server(on(site, {QStringLiteral("backup"), copy}));
        QVERIFY2(backedUp.exitCode == 0, qPrintable(backedUp.err));
        QCOMPARE(
            backedUp.out,
            QStringLiteral("Cópia de segurança do banco de dados (esquema na versão %1) gravada em %2.\n")
                .arg(csa::serverdb::latestSchemaVersion())
                .arg(copy));
        // Qt reports the rights of the owner and, separately, those of the current user. The
        // latter are masked out; what remains must be exactly read and write for the owner, with
        // nothing for group or others.
        QCOMPARE(QFile::permissions(copy) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // A finished backup leaves no partial file beside it.
        QVERIFY(!QFile::exists(copy + QStringLiteral(".partial")));

        changeEveryObservation(site);
        // Shows through the running server that the data really changed; otherwise the restore
        // could do nothing and the later comparison would still hold.
        QVERIFY(listsOf(connection) != before);
        connection.close();
        csa::signOff();
        // The restore below runs with no server on the database, and the server has to end with
        // exit code 0.
        QCOMPARE(serving.stop(), 0);

        const ProgramRun restored = server(on(site, {QStringLiteral("restore"), copy}));
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
        QCOMPARE(restored.out, QStringLiteral("Banco de dados restaurado de %1 (esquema na versão %2).\n")
                                   .arg(copy)
                                   .arg(csa::serverdb::latestSchemaVersion()));
        // A new server on the restored file or database, with the old password: the operators must
        // have come back as well as the lists.
        QVERIFY(servedLists(site, password) == before);
        QCOMPARE(server(on(site, {QStringLiteral("history"), QStringLiteral("verify")})).exitCode, 0);

        // No migrate here: the copy has to bring the schema along with the data.
        const Site fresh = siteIn(dir, backend, QStringLiteral("csa_nova"));
        QCOMPARE(server(on(fresh, {QStringLiteral("restore"), copy})).exitCode, 0);
        QVERIFY(servedLists(fresh, password) == before);
    }

    // What is refused leaves everything as it was.
    void refusals_data() { backends_data(); }
    void refusals() {
        QFETCH(Backend, backend);
        skipWithoutCluster(backend);
        QTemporaryDir dir;
        const Site site = siteIn(dir, backend, QStringLiteral("csa_recusas"));
        // Gives the database its schema, so the refusals that follow come from the files and not
        // from an empty database.
        QCOMPARE(server(on(site, {QStringLiteral("migrate")})).exitCode, 0);

        // A backup never overwrites a file.
        const QString existing = dir.filePath(QStringLiteral("existente"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A known content, read again after the refused backup to prove that the file was left
        // alone.
        file.write("anterior");
        file.close();
        const ProgramRun over = server(on(site, {QStringLiteral("backup"), existing}));
        QCOMPARE(over.exitCode, 1);
        QVERIFY2(over.err.contains(QStringLiteral("já existe")), qPrintable(over.err));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("anterior"));
        file.close();

        // A file that is no backup: refused before the database is touched.
        const ProgramRun garbage = server(on(site, {QStringLiteral("restore"), existing}));
        QCOMPARE(garbage.exitCode, 1);
        QVERIFY2(garbage.err.contains(existing), qPrintable(garbage.err));
        QVERIFY(!garbage.err.isEmpty());
        const QString missing = dir.filePath(QStringLiteral("nao-existe"));
        QCOMPARE(server(on(site, {QStringLiteral("restore"), missing})).exitCode, 1);
        // Checked after both refused restores: the database still has a history that verifies.
        QCOMPARE(server(on(site, {QStringLiteral("history"), QStringLiteral("verify")})).exitCode, 0);

        // A database without the schema has nothing to back up, and no file is left behind.
        const Site empty = siteIn(dir, backend, QStringLiteral("csa_vazio"));
        const QString nothing = dir.filePath(QStringLiteral("nada.backup"));
        // siteIn() only names the SQLite file. An empty one is put there, so that what is missing
        // is the schema and not the file.
        if (backend == Backend::Sqlite)
            QFile(empty.database.sqlitePath).open(QIODevice::WriteOnly);
        const ProgramRun emptyBackup = server(on(empty, {QStringLiteral("backup"), nothing}));
        QCOMPARE(emptyBackup.exitCode, 1);
        // Neither the copy nor its partial file may remain after the refusal.
        QVERIFY(!QFile::exists(nothing) && !QFile::exists(nothing + QStringLiteral(".partial")));
    }

    // A backup of an older schema: SQLite replaces the whole file, so it is restored (and then
    // migrated); PostgreSQL would keep the newer tables beside it, so it is restored only into a
    // database no newer than the copy.
    void aCopyOfAnOlderSchema_data() { backends_data(); }
    void aCopyOfAnOlderSchema() {
        QFETCH(Backend, backend);
        skipWithoutCluster(backend);
        QTemporaryDir dir;
        const Site old = siteIn(dir, backend, QStringLiteral("csa_antiga"));
        const int olderVersion = csa::serverdb::latestSchemaVersion() - 1;
        {
            const QSqlDatabase db = csa::serverdb::openDatabase(old.database, QStringLiteral("antiga"));
            // Migrates through the library, which can stop at a given version: were the latest 12,
            // this database would end at 11.
            csa::serverdb::migrate(db, csa::serverdb::schemaMigrations(), olderVersion);
        }
        csa::serverdb::closeDatabase(QStringLiteral("antiga"));
        const QString copy = dir.filePath(QStringLiteral("antiga.backup"));
        QCOMPARE(server(on(old, {QStringLiteral("backup"), copy})).exitCode, 0);

        const Site current = siteIn(dir, backend, QStringLiteral("csa_atual"));
        QCOMPARE(server(on(current, {QStringLiteral("migrate")})).exitCode, 0);
        const ProgramRun restored = server(on(current, {QStringLiteral("restore"), copy}));
        // The same copy and the same newer database, but the two backends must answer differently.
        if (backend == Backend::Sqlite) {
            QCOMPARE(restored.exitCode, 0);
            QVERIFY2(restored.out.contains(QStringLiteral("Execute csa-server migrate")),
                     qPrintable(restored.out));
            // The restored file is back at the older version, so migrate has work to do and must
            // name the latest version in its output.
            QVERIFY(server(on(current, {QStringLiteral("migrate")}))
                        .out.contains(QString::number(csa::serverdb::latestSchemaVersion())));
        } else {
            QCOMPARE(restored.exitCode, 1);
            QVERIFY2(restored.err.contains(QStringLiteral("restaure-a num banco vazio")),
                     qPrintable(restored.err));
            // An empty database has no newer tables that could stay beside the copy's, so here the
            // restore is accepted, and migrate then brings it up to date.
            const Site fresh = siteIn(dir, backend, QStringLiteral("csa_vazia"));
            QCOMPARE(server(on(fresh, {QStringLiteral("restore"), copy})).exitCode, 0);
            QCOMPARE(server(on(fresh, {QStringLiteral("migrate")})).exitCode, 0);
        }
    }
};

// The tests need an event loop for processes and network but no windows, so they run without a
// display.
QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"
