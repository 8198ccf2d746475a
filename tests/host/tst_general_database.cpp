/*
 * Opens the general database from host options and stored settings, using SQLite files in a
 * temporary folder. Success leaves the process-wide csa::dbgeral connection open for reading only;
 * failure returns false, shows one error prompt and leaves the connection closed. A recording
 * prompter catches the prompts, and cleanup closes the connection so that each test starts from
 * the closed state.
 */
#include "csa/host/general_database.h"
#include "csa/host/host_options.h"
#include "csa/lib/dbgeral.h"
#include "csa/lib/prompts.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using csa::host::HostOptions;

class TestGeneralDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        // The prompter lives as long as the test object; without this, a data row would also find
        // the errors of the rows before it.
        m_prompts.clear();
    }
    void cleanup() { csa::dbgeral::close(); }

    void opensTheFileReadOnly() {
        const QString file = m_dir.filePath(QStringLiteral("geral.sqlite"));
        {
            // The block ends the life of the connection object and its query before
            // removeDatabase, which Qt requires: a connection still in use must not be removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE GRUPOPER (CDGRUPOPER TEXT)")));
            QVERIFY(query.exec(QStringLiteral("INSERT INTO GRUPOPER VALUES ('ADM')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));

        HostOptions options;
        options.generalDatabase = file;
        QVERIFY(csa::host::openGeneralDatabase(options, settings()));
        QVERIFY(m_prompts.entries().isEmpty());
        QVERIFY(csa::dbgeral::isOpen());
        QSqlQuery query(csa::dbgeral::database());
        QVERIFY(query.exec(QStringLiteral("SELECT CDGRUPOPER FROM GRUPOPER")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("ADM"));
        // The table exists and was just read, so a failing DELETE shows that the connection
        // refuses writes.
        QVERIFY(!query.exec(QStringLiteral("DELETE FROM GRUPOPER")));
    }

    void failuresAreShownAndTheHostGoesOn_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file")
            << "sqlite"
            << "ausente.sqlite"
            << "O banco de dados geral não está disponível: O banco de dados geral %1 "
               "não foi encontrado.";
        QTest::newRow("unknown driver")
            << "oracle"
            << ""
            << "O banco de dados geral não está disponível: Driver do banco de dados "
               "geral desconhecido: \"oracle\".";
    }

    void failuresAreShownAndTheHostGoesOn() {
        QFETCH(QString, driver);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QSettings& stored = settings();
        stored.setValue(QStringLiteral("GeneralDatabase/driver"), driver);
        HostOptions options;
        // The "unknown driver" row has no file and leaves the path unset, so the driver name alone
        // decides its failure.
        if (!file.isEmpty())
            options.generalDatabase = m_dir.filePath(file);
        QVERIFY(!csa::host::openGeneralDatabase(options, stored));
        // The folder's name is known only at run time, so %1 in the "missing file" row becomes the
        // full path here; a text without %1 is compared as it stands. Comparing with a one-element
        // list also demands exactly one error.
        QCOMPARE(m_prompts.texts(csa::PromptKind::Error),
                 QStringList{message.contains(QLatin1String("%1")) ? message.arg(options.generalDatabase)
                                                                   : message});
        QVERIFY(!csa::dbgeral::isOpen());
    }

private:
    QSettings& settings() {
        // Each call replaces the previous object, so a reference from an earlier call is dead
        // afterwards. The counter gives csa-host-1.ini, then csa-host-2.ini, so a driver stored by
        // one row never reaches the next.
        m_settings = std::make_unique<QSettings>(
            m_dir.filePath(QStringLiteral("csa-host-%1.ini").arg(++m_count)), QSettings::IniFormat);
        return *m_settings;
    }

    csa::RecordingPrompter m_prompts;
    QTemporaryDir m_dir;
    // Declared after m_dir, so the settings are written out and released before the folder is
    // removed.
    std::unique_ptr<QSettings> m_settings;
    int m_count = 0;
};

QTEST_GUILESS_MAIN(TestGeneralDatabase)
#include "tst_general_database.moc"
