/*
 * Tests that seedDatabase() fills a migrated database with demo data that is valid, varied,
 * repeatable and equal on SQLite and PostgreSQL. Read-only checks share one database per backend,
 * made by seeded() on first use; tests that need other options or a refusal build their own
 * TestDatabase. Options start from demoOptions(), and migrate() runs before the seeding except
 * where its absence is the case under test. dump() turns tables into comparable text and number()
 * reads a single count.
 */
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/registration_numbers.h"
#include "csa/serverdb/seed.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"
#include "test_database.h"

#include <QFile>
#include <QSqlRecord>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using namespace csa::serverdb;

namespace {

// Stands for today in the data, so the results do not depend on the clock: CSAs are expected up to
// this day, agenda entries also after it.
const QDate kReferenceDate(2026, 12, 18);

// The screen's permission queries qryAcesso and qryAuditoria.
const QString kQryAcesso = QStringLiteral(
    "SELECT O.CDOPERADOR FROM OPERGRUPOP O JOIN GRUPOPER G ON G.CDGRUPOPER = O.CDGRUPOPER JOIN AUTGRUPOP A "
    "ON "
    "A.CDGRUPOPER = G.CDGRUPOPER WHERE O.CDOPERADOR = :P_CDOPERADOR AND A.IDAUTGRUPOP = 'ACSA'");
// An operator holds an authorisation through its groups: OPERGRUPOP ties operator to group,
// AUTGRUPOP ties group to authorisation. Without such a group there is no row, and two groups with
// AUDP would give two.
const QString kQryAuditoria = QStringLiteral(
    "SELECT O.CDOPERADOR FROM OPERGRUPOP O JOIN GRUPOPER G ON G.CDGRUPOPER = O.CDGRUPOPER JOIN AUTGRUPOP A "
    "ON "
    "A.CDGRUPOPER = G.CDGRUPOPER WHERE O.CDOPERADOR = :P_CDOPERADOR AND A.IDAUTGRUPOP = 'AUDP'");

// The tables of the data, each with an order that makes its dump unique.
const QList<QPair<QString, QString>> kDumpedTables = {
    {QStringLiteral("FUNCIONARIO"), QStringLiteral("CDFUNC")},
    {QStringLiteral("CLIENTE"), QStringLiteral("CDCLIENTE")},
    {QStringLiteral("LICENCAUSO"), QStringLiteral("CDCLIENTE, NRLICENCAUSO")},
    {QStringLiteral("INTECLIE"), QStringLiteral("CDCLIENTE, CDINTECLIE")},
    {QStringLiteral("ATIVGERALCSA"), QStringLiteral("CDATIVGERALCSA")},
    {QStringLiteral("OPERGRUPOP"), QStringLiteral("CDOPERADOR, CDGRUPOPER")},
    {QStringLiteral("AUTGRUPOP"), QStringLiteral("CDGRUPOPER, IDAUTGRUPOP")},
    {QStringLiteral("VERPROPKOV"), QStringLiteral("NRPROPOSKOV, NRVERPROPKOV")},
    {QStringLiteral("SERVPROPKOV"), QStringLiteral("NRPROPOSKOV, NRVERPROPKOV, NRSEQAGESERV")},
    {QStringLiteral("AGENDASERV"), QStringLiteral("NRCONTATO")},
    {QStringLiteral("ITCRONPRJ"), QStringLiteral("CDPROJETO, NRBASELINEPR, CDSEQCRONPRJ")},
    {QStringLiteral("CHTSERV"), QStringLiteral("NRSEQUCHT")},
    {QStringLiteral("SERVPREST"), QStringLiteral("CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST")},
    {QStringLiteral("DESCSERVPREST"),
     QStringLiteral("CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST")},
    {QStringLiteral("ATIVCSA"),
     QStringLiteral("CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST, DTHRINIAPROCSA")},
};

// One line per row, values in a backend-neutral text form (date-times as stored text, blobs in hex).
QStringList dump(const QSqlDatabase& db, const QString& table, const QString& order) {
    // The table name and the ORDER BY list are joined into the text because SQL parameters can
    // stand for values only. Without the ORDER BY, rows may come in any sequence and equal data
    // could compare as different.
    QSqlQuery query =
        runQuery(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + order);
    QStringList lines;
    while (query.next()) {
        QStringList values;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            const QVariant value = query.value(i);
            // PostgreSQL folds unquoted names to lower case, so the DT test below needs the
            // upper-case form on both backends.
            const QString column = record.fieldName(i).toUpper();
            // The order of these cases matters. Null comes first so that it stays distinct from an
            // empty string, and the DT test comes before the type tests so that a date-time takes
            // the same path whatever type the driver gives. A double gets four fixed decimals: 1.5
            // becomes 1.5000.
            if (value.isNull())
                values.append(QStringLiteral("<null>"));
            else if (column.startsWith(QLatin1String("DT")))
                values.append(timestampValue(timestampFromValue(value)).toString());
            else if (value.metaType() == QMetaType::fromType<QByteArray>())
                values.append(QString::fromLatin1(value.toByteArray().toHex()));
            else if (value.metaType() == QMetaType::fromType<double>())
                values.append(QString::number(value.toDouble(), 'f', 4));
            else
                values.append(value.toString());
        }
        lines.append(values.join(QLatin1Char('|')));
    }
    return lines;
}

// Returns the first column of the first row, for queries that yield one count. No row gives -1,
// which fails both a > 0 check and a comparison with an expected count.
qint64 number(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query = runQuery(db, sql, values);
    return query.next() ? query.value(0).toLongLong() : -1;
}

// The password file lies in the folder of the given database, so a test that seeds two databases
// with the same options must change the path in between. csaCount keeps its default; tests that
// need a certain size set it afterwards.
SeedOptions demoOptions(const TestDatabase& database, quint32 seed = 7) {
    SeedOptions options;
    options.seed = seed;
    options.referenceDate = kReferenceDate;
    options.passwordFile = database.folder() + QStringLiteral("/operadores.txt");
    options.passwordIterations = 1000;
    options.commitEvery = 500; // several transactions even for the small set
    return options;
}

// A database per backend seeded once with the demo set, shared by the read-only checks.
struct Seeded {
    // migrate() must come first, since seedDatabase() refuses a database without the schema. The
    // summary is kept so that its totals can be compared with the tables.
    explicit Seeded(Backend backend)
        : database(backend) {
        migrate(database.db());
        summary = seedDatabase(database.db(), demoOptions(database));
    }
    TestDatabase database;
    SeedSummary summary;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and takes the rows of a slot X
// from X_data. The shared databases outlive the single tests, so a test that wrote to one would
// change what later ones see.
class TestSeed : public QObject {
    Q_OBJECT

    std::unique_ptr<Seeded> m_seeded[2];

    // Slot 0 is SQLite, slot 1 PostgreSQL. A database is seeded when a test first asks for it, so
    // a test that uses only SQLite does not touch the other backend. The reference stays valid
    // until cleanupTestCase().
    const Seeded& seeded(Backend backend) {
        auto& slot = m_seeded[backend == Backend::Sqlite ? 0 : 1];
        if (!slot)
            slot = std::make_unique<Seeded>(backend);
        return *slot;
    }

private Q_SLOTS:
    void cleanupTestCase() {
        for (auto& slot : m_seeded)
            slot.reset();
    }

    // The screen's permission query, exactly as it runs on the general connection.
    void permissionQueryOfTheScreen_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("authorisation");
        QTest::addColumn<bool>("granted");
        // One operator holds AUDP without ACSA and another the reverse, so a query that ignored
        // the authorisation would fail. The twelve cases run on two backends, which gives 24 rows.
        const QList<std::tuple<const char*, const char*, bool>> cases = {
            {"ADMIN", "ACSA", true},    {"ADMIN", "AUDP", true},     {"MSOUZA", "AUDP", true},
            {"MSOUZA", "ACSA", false},  {"RLIMA", "ACSA", true},     {"RLIMA", "AUDP", false},
            {"PCOSTA", "AUDP", true},   {"PCOSTA", "ACSA", false},   {"JSANTOS", "ACSA", false},
            {"JSANTOS", "AUDP", false}, {"CALMEIDA", "ACSA", false}, {"NINGUEM", "ACSA", false},
        };
        for (const char* backend : {"sqlite", "postgresql"}) {
            for (const auto& [code, authorisation, granted] : cases)
                QTest::addRow("%s: %s %s", backend, code, authorisation)
                    << QString::fromLatin1(backend) << QString::fromLatin1(code)
                    << QString::fromLatin1(authorisation) << granted;
        }
    }
    void permissionQueryOfTheScreen() {
        FETCH_BACKEND(backend);
        QFETCH(QString, operatorCode);
        QFETCH(QString, authorisation);
        QFETCH(bool, granted);
        const QSqlDatabase db = seeded(backend).database.db();
        QSqlQuery query =
            prepareQuery(db, authorisation == QLatin1String("ACSA") ? kQryAcesso : kQryAuditoria);
        query.bindValue(QStringLiteral(":P_CDOPERADOR"), operatorCode);
        execQuery(query);
        // Denial is an empty result, not an error, so next() alone carries the answer. The value
        // is read only when a row is expected, as there is none to read otherwise.
        QCOMPARE(query.next(), granted);
        if (granted)
            QCOMPARE(query.value(0).toString(), operatorCode);
    }

    void registrationNumbersAreValid_data() { addBackendRows(); }
    void registrationNumbersAreValid() {
        FETCH_BACKEND(backend);
        const QSqlDatabase db = seeded(backend).database.db();
        QSqlQuery clients = runQuery(db, QStringLiteral("SELECT NRINSJURCLIE, IDTPIJURCLIE FROM CLIENTE"));
        // Both counters must end above zero, or a table that lacks one kind of client would pass
        // with that branch never run. Any type other than F is checked as a CNPJ.
        int persons = 0;
        int companies = 0;
        while (clients.next()) {
            const QString registration = clients.value(0).toString();
            if (clients.value(1).toString() == QLatin1String("F")) {
                QVERIFY2(isValidCpf(registration), qPrintable(registration));
                ++persons;
            } else {
                QVERIFY2(isValidCnpj(registration), qPrintable(registration));
                ++companies;
            }
        }
        QVERIFY(persons > 0);
        QVERIFY(companies > 0);
    }

    void operatorPasswordsGoToAPrivateFile() {
        // The path repeats the one built in demoOptions() and must change with it.
        const Seeded& data = seeded(Backend::Sqlite);
        const QString path = data.database.folder() + QStringLiteral("/operadores.txt");
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        OperatorStore operators(data.database.db(), 1000);
        QStringList seen;
        QStringList passwords;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Splitting at newlines leaves an empty last piece after a final newline.
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> parts = line.split('\t');
            QCOMPARE(parts.size(), 2);
            const QString code = QString::fromLatin1(parts.at(0));
            const QString password = QString::fromLatin1(parts.at(1));
            QVERIFY(password.size() >= 16);
            seen.append(code);
            passwords.append(password);
            // Each password in the file is tried against the stored operator, so file and table
            // must come from the same seeding. The inactive operator has a line too, but even its
            // right password must be refused.
            QCOMPARE(operators.verifyPassword(code, password),
                     code != QLatin1String("AFERREIRA")); // inactive
        }
        seen.sort();
        QStringList expected = data.summary.operators;
        expected.sort();
        QCOMPARE(seen, expected);
        // If two operators shared a password, the list would shrink below the number of codes.
        passwords.removeDuplicates();
        QCOMPARE(passwords.size(), seen.size());
    }

    void passwordsDifferBetweenRuns() {
        TestDatabase first(Backend::Sqlite);
        TestDatabase second(Backend::Sqlite);
        migrate(first.db());
        migrate(second.db());
        SeedOptions options = demoOptions(first);
        options.csaCount = 10;
        seedDatabase(first.db(), options);
        // Only the path changes; seed, reference date and size stay the same, so passwords drawn
        // from the seed would give two equal files. With the old path, nothing would be written to
        // the second folder and b could not be opened.
        options.passwordFile = second.folder() + QStringLiteral("/operadores.txt");
        seedDatabase(second.db(), options);
        QFile a(first.folder() + QStringLiteral("/operadores.txt"));
        QFile b(second.folder() + QStringLiteral("/operadores.txt"));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() != b.readAll(), "passwords must not follow from the seed");
    }

    void demoDataCoversTheCases_data() { addBackendRows(); }
    void demoDataCoversTheCases() {
        FETCH_BACKEND(backend);
        const Seeded& data = seeded(backend);
        const QSqlDatabase db = data.database.db();
        QVERIFY(data.summary.serviceRecords > 1000);
        QCOMPARE(number(db, QStringLiteral("SELECT COUNT(*) FROM SERVPREST")), data.summary.serviceRecords);
        QCOMPARE(number(db, QStringLiteral("SELECT COUNT(*) FROM ATIVCSA")), data.summary.activities);

        // Tells whether at least one CSA meets the condition, which is pasted into the SQL and so
        // must be a literal of this test.
        const auto has = [&](const char* condition) {
            return number(db, QStringLiteral("SELECT COUNT(*) FROM SERVPREST WHERE ") +
                                  QString::fromLatin1(condition)) > 0;
        };
        for (const char* situation : {"IDSITSERVPREST = 'P'", "IDSITSERVPREST = 'C'", "IDSITSERVPREST = 'R'"})
            QVERIFY2(has(situation), situation);
        QVERIFY2(has("NRSEQUCHT IS NOT NULL AND IDSITSERVPREST = 'R'"), "CHT on closed CSAs");
        QVERIFY2(has("NRSEQUCHT IS NOT NULL AND IDSITSERVPREST <> 'R'"), "CHT on a pending or confirmed CSA");
        for (const char* verdict : {"IDRESUAUDITCSA = 'CO'", "IDRESUAUDITCSA = 'NC'", "IDRESUAUDITCSA = 'NR'",
                                    "IDRESUAUDITCSA IS NULL"})
            QVERIFY2(has(verdict), verdict);
        QVERIFY2(has("DTHRENTR2TUR IS NULL"), "days with only a 1st shift");
        QVERIFY2(has("NRSERVPREST = '00002'"), "a second CSA of the same employee, client and date");
        QVERIFY2(has("CDPROJETO IS NOT NULL") && has("CDPROJETO IS NULL"), "CSAs with and without a project");
        QVERIFY2(has("CDINTECLIE IS NULL AND NMINTCLIENTE IS NOT NULL"),
                 "a representative given by name only");
        QVERIFY2(has("DTHRENTR1FAT IS NULL"), "a CSA that is not billed");
        QVERIFY2(has("CDEMPRESA = '02'"), "CSAs of another company's employee");

        // Shifts across midnight: the exit lies on the next day.
        QSqlQuery shifts = runQuery(db, QStringLiteral("SELECT DTSERVPREST, DTHRSAID2TUR FROM SERVPREST "
                                                       "WHERE DTHRSAID2TUR IS NOT NULL"));
        bool acrossMidnight = false;
        // The comparison uses dates, not times: a CSA of 10 June whose shift ends at 02:00 on 11
        // June counts, one that ends at 23:00 on 10 June does not. One hit is enough, so the loop
        // stops there.
        while (shifts.next() && !acrossMidnight)
            acrossMidnight =
                timestampFromValue(shifts.value(1)).date() > timestampFromValue(shifts.value(0)).date();
        QVERIFY(acrossMidnight);

        // Every month from June to December 2026 has CSAs, none after the reference date.
        for (int month = 6; month <= 12; ++month) {
            // The range is half open, so no month length is needed: December runs from 1 December
            // to before 1 January 2027. With nothing allowed after the reference date, its rows
            // must lie in 1 to 18 December.
            const QDate first(2026, month, 1);
            QVERIFY2(number(db,
                            QStringLiteral(
                                "SELECT COUNT(*) FROM SERVPREST WHERE DTSERVPREST >= ? AND DTSERVPREST < ?"),
                            {dateValue(first), dateValue(first.addMonths(1))}) > 0,
                     qPrintable(first.toString()));
        }
        QCOMPARE(number(db, QStringLiteral("SELECT COUNT(*) FROM SERVPREST WHERE DTSERVPREST > ?"),
                        {dateValue(kReferenceDate)}),
                 0);

        const auto count = [&](const char* sql) { return number(db, QString::fromLatin1(sql)); };
        QVERIFY2(count("SELECT COUNT(*) FROM FUNCIONARIO WHERE DTDESLFUNC IS NOT NULL") > 0,
                 "dismissed employees");
        QVERIFY2(count("SELECT COUNT(*) FROM FUNCIONARIO WHERE CDEMPRESA <> '01'") > 0, "another company");
        // The inner query gives one row per project with exactly one baseline; the outer one
        // counts these projects. The alias P is needed because some PostgreSQL releases refuse a
        // subquery in FROM without one.
        QVERIFY2(count("SELECT COUNT(*) FROM (SELECT CDPROJETO FROM BASELINEPROJ GROUP BY CDPROJETO "
                       "HAVING COUNT(*) = 1) P") > 0,
                 "a project with one baseline");
        QVERIFY2(count("SELECT COUNT(*) FROM (SELECT CDPROJETO FROM BASELINEPROJ GROUP BY CDPROJETO "
                       "HAVING COUNT(*) > 1) P") > 0,
                 "a project with several baselines");
        for (const char* kind : {"A", "O", "S"}) {
            QVERIFY2(number(db, QStringLiteral("SELECT COUNT(*) FROM ATIVCSA WHERE IDATIVGERALCSA = ?"),
                            {QString::fromLatin1(kind)}) > 0,
                     kind);
        }
        QVERIFY2(count("SELECT COUNT(*) FROM ATIVCSA WHERE CDSEQCRONPRJ IS NOT NULL") > 0,
                 "project activities");
        QVERIFY2(count("SELECT COUNT(*) FROM ATIVGERALCSA WHERE IDATIVCSAFATURA = 'S'") > 0 &&
                     count("SELECT COUNT(*) FROM ATIVGERALCSA WHERE IDATIVCSAFATURA = 'N'") > 0,
                 "billed and unbilled general activities");
        // All five columns must match, as together they identify a CSA. Without NRSERVPREST, the
        // activities of CSA 00001 would hide an empty CSA 00002 of the same employee, client and
        // date.
        QVERIFY2(
            count(
                "SELECT COUNT(*) FROM SERVPREST S WHERE NOT EXISTS (SELECT 1 FROM ATIVCSA A WHERE "
                "A.CDEMPRESA = S.CDEMPRESA AND A.CDFUNC = S.CDFUNC AND A.CDCLIENTE = S.CDCLIENTE AND "
                "A.DTSERVPREST = S.DTSERVPREST AND A.NRSERVPREST = S.NRSERVPREST) AND IDSITSERVPREST = 'P'") >
                0,
            "pending CSAs without activities yet");
    }

    void screenLookupsAnswer_data() { addBackendRows(); }
    void screenLookupsAnswer() {
        FETCH_BACKEND(backend);
        const QSqlDatabase db = seeded(backend).database.db();
        // qryFuncionario as the screen runs it, listing every current employee of company "01".
        QSqlQuery employees =
            prepareQuery(db, QStringLiteral("SELECT CDFUNC, NMFUNC FROM FUNCIONARIO WHERE "
                                            "(CDFUNC = :P_CDFUNC OR :P_TCDFUNC = 'T') AND "
                                            "DTDESLFUNC IS NULL AND CDEMPRESA = '01' ORDER BY CDFUNC"));
        // With T in P_TCDFUNC the parenthesis is true for every row, whatever the comparison with
        // P_CDFUNC gives, so no employee code is needed here.
        employees.bindValue(QStringLiteral(":P_CDFUNC"), QString());
        employees.bindValue(QStringLiteral(":P_TCDFUNC"), QStringLiteral("T"));
        execQuery(employees);
        // Rows are counted one by one because QSqlQuery::size() gives -1 on SQLite.
        int listed = 0;
        while (employees.next())
            ++listed;
        const qint64 all = number(db, QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIO"));
        QVERIFY(listed > 0);
        QVERIFY2(listed < all, "dismissed employees and those of other companies are not offered");

        // qryAtivGer, its text exactly as stored.
        QSqlQuery general(db);
        QVERIFY(general.exec(
            QStringLiteral("SELECT CDATIVGERALCSA, NMATIVGERALCSA, IDATIVGERALCSA, IDATIVCSAFATURA\n"
                           "  FROM ATIVGERALCSA\n ")));
        QVERIFY(general.next());

        // An agenda exists today for the employees who may still type in today's CSA.
        QVERIFY(number(db, QStringLiteral("SELECT COUNT(*) FROM AGENDASERV WHERE DTAGENDA = ?"),
                       {dateValue(kReferenceDate)}) > 0);
        // Unlike CSAs, agenda entries must also reach past the reference date.
        QVERIFY(number(db, QStringLiteral("SELECT COUNT(*) FROM AGENDASERV WHERE DTAGENDA > ?"),
                       {dateValue(kReferenceDate)}) > 0);
    }

    void descriptionsAreRtfWithAccents_data() { addBackendRows(); }
    void descriptionsAreRtfWithAccents() {
        FETCH_BACKEND(backend);
        const QSqlDatabase db = seeded(backend).database.db();
        QSqlQuery query = runQuery(db, QStringLiteral("SELECT DSSERVPREST FROM DESCSERVPREST"));
        int accented = 0;
        int rows = 0;
        while (query.next()) {
            const QByteArray rtf = query.value(0).toByteArray();
            QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "),
                     rtf.constData());
            QVERIFY(rtf.endsWith("\\par}"));
            // The cast matters where char is signed: byte 0xE7 would be -25, below 0x80, and slip
            // through; as unsigned it is 231 and fails.
            for (const char byte : rtf)
                QVERIFY2(static_cast<unsigned char>(byte) < 0x80, "RTF text is 7-bit; accents are escaped");
            // In code page 1252 these escapes are ç, ã and é. A single text may have none of them,
            // so only the total is checked.
            if (rtf.contains("\\'e7") || rtf.contains("\\'e3") || rtf.contains("\\'e9"))
                ++accented;
            ++rows;
        }
        QVERIFY(rows > 0);
        QVERIFY(accented > 0);
    }

    // The same seed gives the same data (passwords apart); another seed other data.
    void seedingIsDeterministic() {
        // Inside this test the lambda hides the member function of the same name. It fills the
        // given database instead of returning a shared one.
        const auto seeded = [](TestDatabase& database, quint32 seed) {
            migrate(database.db());
            SeedOptions options = demoOptions(database, seed);
            options.csaCount = 600;
            seedDatabase(database.db(), options);
        };
        TestDatabase first(Backend::Sqlite);
        TestDatabase again(Backend::Sqlite);
        TestDatabase other(Backend::Sqlite);
        seeded(first, 7);
        seeded(again, 7);
        seeded(other, 8);
        for (const auto& [table, order] : kDumpedTables)
            QVERIFY2(dump(first.db(), table, order) == dump(again.db(), table, order), qPrintable(table));
        // Entry 12, counted from 0, is SERVPREST; a table inserted before it would shift the index
        // and give this dump another table's order.
        const QString& key = kDumpedTables.at(12).second;
        QVERIFY(dump(first.db(), QStringLiteral("SERVPREST"), key) !=
                dump(other.db(), QStringLiteral("SERVPREST"), key));
    }

    void backendsHoldTheSameData() {
        // This check must come before seeded(), which would otherwise try to create a database on
        // a server that is not there.
        if (const QString reason = TestDatabase::unavailableReason(Backend::Postgresql); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        const QSqlDatabase sqlite = seeded(Backend::Sqlite).database.db();
        const QSqlDatabase postgresql = seeded(Backend::Postgresql).database.db();
        for (const auto& [table, order] : kDumpedTables) {
            const QStringList a = dump(sqlite, table, order);
            const QStringList b = dump(postgresql, table, order);
            // Equal sizes keep b.at(i) within range. The rows are then compared one at a time, so
            // a failure shows the first pair that differs.
            QCOMPARE(a.size(), b.size());
            for (qsizetype i = 0; i < a.size(); ++i)
                QCOMPARE(b.at(i), a.at(i));
        }
    }

    void exactSizeForBenchmarks() {
        TestDatabase database(Backend::Sqlite);
        migrate(database.db());
        SeedOptions options = demoOptions(database);
        options.csaCount = 701;
        // The size is checked in the summary and in the table, so a summary that merely echoes the
        // request would not be enough.
        const SeedSummary summary = seedDatabase(database.db(), options);
        QCOMPARE(summary.serviceRecords, qint64(701));
        QCOMPARE(number(database.db(), QStringLiteral("SELECT COUNT(*) FROM SERVPREST")), qint64(701));
    }

    // The steps share one database and their order matters: no schema, then a schema but no
    // password file path, then a database already filled. After the second refusal OPERADOR must
    // still be empty, and after the last the count of 5 shows that the refused call added no CSA.
    void refusals() {
        TestDatabase database(Backend::Sqlite);
        SeedOptions options = demoOptions(database);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, seedDatabase(database.db(), options)); // not migrated
        migrate(database.db());
        options.passwordFile.clear();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, seedDatabase(database.db(), options));
        QCOMPARE(number(database.db(), QStringLiteral("SELECT COUNT(*) FROM OPERADOR")), 0);
        options = demoOptions(database);
        options.csaCount = 5;
        seedDatabase(database.db(), options);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, seedDatabase(database.db(), options)); // not empty any more
        QCOMPARE(number(database.db(), QStringLiteral("SELECT COUNT(*) FROM SERVPREST")), 5);
    }
};

QTEST_GUILESS_MAIN(TestSeed)
#include "tst_seed.moc"
