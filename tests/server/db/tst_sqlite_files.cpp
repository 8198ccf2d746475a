/*
 * Checks the permission bits left on a SQLite database, its side files and its folders, and the
 * report on files that others can reach. Each test builds its database in a temporary folder of
 * its own and reads the modes back from the file system. The first two tests run under a
 * permissive umask, so that tight modes can only come from the code being tested. The last one
 * sets the modes itself and compares the messages with expected fragments.
 */
#include "csa/serverdb/connection.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sqlite_files.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace csa::serverdb;

namespace {

// A path that cannot be read gives -1, which no mode can equal, so a missing side file fails the
// comparison.
int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
    return int(info.st_mode & 07777);
}

// The usual umask of a service, which lets everyone read what it creates unless told otherwise.
class Umask {
public:
    // umask() sets the new mask and returns the old one in the same call. The mask belongs to the
    // whole process, so it has to be put back.
    explicit Umask(mode_t mask)
        : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_previous;
};

} // namespace

// The SQLite database holds the operators' password hashes and every service record: its files are the
// owner's alone.
class TestSqliteFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newDatabaseAndItsFilesAreTheOwnersAlone() {
        // Under 022 a plainly created file would get 0644 and a folder 0755.
        const Umask everyoneReads(022);
        const QTemporaryDir dir;
        DatabaseSettings settings;
        // Neither folder exists yet, so opening the database has to create both.
        settings.sqlitePath = dir.filePath(QStringLiteral("dados/csa/csa.sqlite"));
        {
            const QSqlDatabase db = openDatabase(settings, QStringLiteral("files"));
            runStatement(db, QStringLiteral("CREATE TABLE T (A INTEGER)"));
            runStatement(db, QStringLiteral("INSERT INTO T VALUES (1)"));
            // The side files are measured while the connection is open, because SQLite removes
            // them when the last connection closes.
            QCOMPARE(modeOf(settings.sqlitePath), 0600);
            QCOMPARE(modeOf(settings.sqlitePath + QStringLiteral("-wal")), 0600);
            QCOMPARE(modeOf(settings.sqlitePath + QStringLiteral("-shm")), 0600);
        }
        closeDatabase(QStringLiteral("files"));
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("dados"))), 0700);
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("dados/csa"))), 0700);
        QVERIFY(sqliteFilesOpenToOthers(settings.sqlitePath).isEmpty());
    }

    // A rollback journal (a database not in WAL mode, as a copy made by other tools may be) takes the
    // database's mode as well.
    void rollbackJournalIsTheOwnersAlone() {
        const Umask everyoneReads(022);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("csa.sqlite"));
        // The file must exist with its tight mode before SQLite opens it, since SQLite gives the
        // journal the mode of the database file.
        prepareSqliteFile(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journal"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            runStatement(db, QStringLiteral("PRAGMA journal_mode = DELETE"));
            runStatement(db, QStringLiteral("CREATE TABLE T (A INTEGER)"));
            // In DELETE mode the journal lives only as long as a write transaction, so its mode is
            // read between the insert and the commit.
            QVERIFY(db.transaction());
            runStatement(db, QStringLiteral("INSERT INTO T VALUES (1)"));
            QCOMPARE(modeOf(path + QStringLiteral("-journal")), 0600);
            QVERIFY(db.commit());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("journal"));
        QCOMPARE(modeOf(path), 0600);
    }

    // An existing database keeps its modes; what others may reach is reported, for the server's warning.
    void existingFilesOpenToOthersReported_data() {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QStringList>("warnings"); // fragments, in order
        QTest::newRow("owner's alone") << 0600 << 0700 << QStringList();
        QTest::newRow("database readable by all")
            << 0644 << 0700
            << QStringList{QStringLiteral(
                   "csa.sqlite do banco de dados pode ser lido por outros usuários (modo 0644)")};
        QTest::newRow("database for the group") << 0660 << 0700 << QStringList{QStringLiteral("(modo 0660)")};
        QTest::newRow("folder open") << 0600 << 0755
                                     << QStringList{
                                            QStringLiteral("está aberta a outros usuários (modo 0755)")};
    }
    void existingFilesOpenToOthersReported() {
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        QFETCH(QStringList, warnings);
        const QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("dados"));
        const QString path = folder + QStringLiteral("/csa.sqlite");
        prepareSqliteFile(path);
        // chmod ignores the umask, so the file gets exactly the mode of the row.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);
        prepareSqliteFile(path); // an existing file is left as it is
        QCOMPARE(modeOf(path), fileMode);
        const QStringList reported = sqliteFilesOpenToOthers(path);
        // A differing count ends the test here, which keeps reported[i] within range below.
        QCOMPARE(reported.size(), warnings.size());
        for (int i = 0; i < warnings.size(); ++i)
            QVERIFY2(reported[i].contains(warnings[i]), qPrintable(reported[i]));
    }
};

QTEST_GUILESS_MAIN(TestSqliteFiles)
#include "tst_sqlite_files.moc"
