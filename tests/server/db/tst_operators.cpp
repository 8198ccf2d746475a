/*
 * Checks password hashing, the operator store and the session store, from the pure functions up to
 * their use on a database. The hashing tests work on PasswordHash values in memory. The store
 * tests start from a Fixture, which migrates a new database and creates the operator ANA, and then
 * compare what the stores answer with what the tables hold. Sessions depend on operators: a token
 * is opened for an operator code, and its answer changes when that operator is deactivated, so
 * both stores share one database in those tests.
 */
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/password_hash.h"
#include "csa/serverdb/sessions.h"
#include "csa/serverdb/sql_query.h"
#include "test_database.h"

#include <QTest>

using namespace csa::serverdb;

namespace {

constexpr int kFastIterations = 1000; // the stored count decides; tests need no real cost

// Gives a test a migrated database with one active operator, ANA. Member order matters: operators
// is built from database.db(), so database must be declared first, and it is then also destroyed
// last.
struct Fixture {
    explicit Fixture(Backend backend)
        : database(backend)
        , operators(database.db(), kFastIterations) {
        // The store already exists at this point but its tables do not, so migrate has to run
        // before the first call that touches OPERADOR.
        migrate(database.db());
        operators.createOperator(QStringLiteral("ANA"), QStringLiteral("Ana Lima"),
                                 QStringLiteral("Senha-Certa-1"));
    }
    TestDatabase database;
    OperatorStore operators;
};

// Reads the hash straight from the table, so that tests can judge what was written without going
// through the store. The column order in the SELECT must follow the field order of PasswordHash.
// An unknown code gives an empty hash.
PasswordHash storedHash(const QSqlDatabase& db, const QString& code) {
    QSqlQuery query =
        runQuery(db,
                 QStringLiteral("SELECT DSALGSENHA, QTITERSENHA, DSSALTSENHA, DSHASHSENHA FROM OPERADOR "
                                "WHERE CDOPERADOR = ?"),
                 {code});
    if (!query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toInt(), query.value(2).toByteArray(),
            query.value(3).toByteArray()};
}

} // namespace

// Slots without a _data partner run once and use either no database or SQLite alone; the others
// repeat for the rows that their partner adds.
class TestOperators : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // RFC 7914 section 11 vectors for PBKDF2-HMAC-SHA256 (first 32 bytes).
    void derivationMatchesKnownVectors_data() {
        // The expected hash is given as 64 hex digits, which fromHex turns into the 32 bytes to
        // compare.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("hashHex");
        QTest::newRow("1 iteration")
            << QStringLiteral("passwd") << QByteArray("salt") << 1
            << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
        QTest::newRow("80000 iterations")
            << QStringLiteral("Password") << QByteArray("NaCl") << 80000
            << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
    }
    void derivationMatchesKnownVectors() {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, hashHex);
        // Puts the published result in the place of a stored hash, so verifyPassword has to derive
        // the same bytes from the given salt and count. The counts of 1 and 80000 also show that
        // the stored count is used, not a fixed one.
        const PasswordHash stored{QString::fromLatin1(kPasswordAlgorithm), iterations, salt,
                                  QByteArray::fromHex(hashHex)};
        QVERIFY(verifyPassword(password, stored));
        // Without this counter-check, a verifyPassword that accepted everything would pass.
        QVERIFY(!verifyPassword(password + QLatin1Char('x'), stored));
    }

    // Hashing the same password twice must give different salts and so different hashes, while
    // both still verify because the salt is kept beside the hash.
    void hashesAreSaltedPerCall() {
        const PasswordHash first = hashPassword(QStringLiteral("mesma senha"), kFastIterations);
        const PasswordHash second = hashPassword(QStringLiteral("mesma senha"), kFastIterations);
        QCOMPARE(first.salt.size(), kPasswordSaltBytes);
        QCOMPARE(first.hash.size(), kPasswordHashBytes);
        QCOMPARE(first.iterations, kFastIterations);
        QVERIFY(first.salt != second.salt);
        QVERIFY(first.hash != second.hash);
        QVERIFY(verifyPassword(QStringLiteral("mesma senha"), first));
        QVERIFY(verifyPassword(QStringLiteral("mesma senha"), second));
    }

    void tamperedHashesDoNotVerify_data() {
        QTest::addColumn<QString>("part");
        QTest::newRow("salt changed") << QStringLiteral("salt");
        QTest::newRow("iterations changed") << QStringLiteral("iterations");
        QTest::newRow("hash changed") << QStringLiteral("hash");
        QTest::newRow("hash cut short") << QStringLiteral("short");
        QTest::newRow("unknown algorithm") << QStringLiteral("algorithm");
        QTest::newRow("no iterations") << QStringLiteral("zero");
    }
    void tamperedHashesDoNotVerify() {
        QFETCH(QString, part);
        // Starts from a hash that would verify and changes one field, so a refusal can come only
        // from that field. The password given below is the right one in all cases.
        PasswordHash stored = hashPassword(QStringLiteral("correta"), kFastIterations);
        // Flipping a single bit is the smallest possible change: the lowest bit of the first salt
        // byte here, the highest bit of the last hash byte further down. Index 31 relies on the
        // hash being at least 32 bytes long.
        if (part == QLatin1String("salt"))
            stored.salt[0] = static_cast<char>(stored.salt.at(0) ^ 1);
        else if (part == QLatin1String("iterations"))
            stored.iterations += 1;
        else if (part == QLatin1String("hash"))
            stored.hash[31] = static_cast<char>(stored.hash.at(31) ^ 0x80);
        else if (part == QLatin1String("short"))
            stored.hash.chop(1);
        else if (part == QLatin1String("algorithm"))
            stored.algorithm = QStringLiteral("MD5");
        else
            stored.iterations = 0;
        QVERIFY(!verifyPassword(QStringLiteral("correta"), stored));
    }

    // The same visible text can reach the program as different code points, depending on keyboard
    // and system. Here it is 11 UTF-16 units composed and 13 decomposed, so the encoded bytes
    // differ, and the two verify against each other only if the password is normalised before it
    // is derived.
    void equalTextsInAnyNormalFormVerify() {
        const QString composed = QStringLiteral("a\u00e7\u00e3o-segura");     // ç ã precomposed
        const QString decomposed = QStringLiteral("ac\u0327a\u0303o-segura"); // c + cedilla, a + tilde
        QVERIFY(verifyPassword(decomposed, hashPassword(composed, kFastIterations)));
    }

    // The rows cover the result, not the timing. The prefix row matters because a loop over the
    // shorter length alone would find "ab" equal to "abc".
    void constantTimeEquality_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << QByteArray("abc") << QByteArray("abc") << true;
        QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
        QTest::newRow("last byte differs") << QByteArray("abc") << QByteArray("abd") << false;
        QTest::newRow("first byte differs") << QByteArray("xbc") << QByteArray("abc") << false;
        QTest::newRow("prefix") << QByteArray("ab") << QByteArray("abc") << false;
    }
    void constantTimeEquality() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        QCOMPARE(constantTimeEquals(a, b), equal);
    }

    void signOnChecks_data() { addBackendRows(); }
    void signOnChecks() {
        FETCH_BACKEND(backend);
        Fixture fixture(backend);
        OperatorStore& operators = fixture.operators;
        // The first call is the one good sign-on; the next four each differ from it in one
        // respect. Passwords and operator codes are both case-sensitive, and an unknown code
        // yields false instead of an exception, unlike setPassword.
        QVERIFY(operators.verifyPassword(QStringLiteral("ANA"), QStringLiteral("Senha-Certa-1")));
        QVERIFY(!operators.verifyPassword(QStringLiteral("ANA"), QStringLiteral("senha-certa-1")));
        QVERIFY(!operators.verifyPassword(QStringLiteral("ANA"), QString()));
        QVERIFY(!operators.verifyPassword(QStringLiteral("ana"), QStringLiteral("Senha-Certa-1")));
        QVERIFY(!operators.verifyPassword(QStringLiteral("NINGUEM"), QStringLiteral("Senha-Certa-1")));

        // Deactivation blocks sign-on but leaves the stored hash in place, so the old password
        // works again after reactivation without being reset.
        operators.setActive(QStringLiteral("ANA"), false);
        QVERIFY(!operators.verifyPassword(QStringLiteral("ANA"), QStringLiteral("Senha-Certa-1")));
        operators.setActive(QStringLiteral("ANA"), true);
        QVERIFY(operators.verifyPassword(QStringLiteral("ANA"), QStringLiteral("Senha-Certa-1")));
    }

    void storedHashIsSaltedAndNeverThePassword_data() { addBackendRows(); }
    void storedHashIsSaltedAndNeverThePassword() {
        FETCH_BACKEND(backend);
        Fixture fixture(backend);
        // Gives the second operator the same password as ANA, so that equal passwords can be shown
        // to produce different rows.
        fixture.operators.createOperator(QStringLiteral("BETO"), QStringLiteral("Beto Reis"),
                                         QStringLiteral("Senha-Certa-1"));
        const PasswordHash ana = storedHash(fixture.database.db(), QStringLiteral("ANA"));
        const PasswordHash beto = storedHash(fixture.database.db(), QStringLiteral("BETO"));
        QCOMPARE(ana.algorithm, QString::fromLatin1(kPasswordAlgorithm));
        QCOMPARE(ana.iterations, kFastIterations);
        QVERIFY(ana.salt != beto.salt);
        QVERIFY(ana.hash != beto.hash);
        QVERIFY(!ana.hash.contains("Senha-Certa-1"));

        // A row whose salt was changed behind the store's back no longer signs on.
        QByteArray salt = ana.salt;
        // Changes the test's own copy; ana.salt keeps its value because QByteArray detaches on
        // write.
        salt[0] = static_cast<char>(salt.at(0) ^ 1);
        runQuery(fixture.database.db(),
                 QStringLiteral("UPDATE OPERADOR SET DSSALTSENHA = ? WHERE CDOPERADOR = ?"),
                 {salt, QStringLiteral("ANA")});
        QVERIFY(!fixture.operators.verifyPassword(QStringLiteral("ANA"), QStringLiteral("Senha-Certa-1")));
    }

    void passwordChange_data() { addBackendRows(); }
    // After a change the old password must stop working at once, and a new salt must be drawn
    // instead of the old one being reused. Setting a password for an unknown code throws, so a
    // caller cannot mistake an update of no rows for success.
    void passwordChange() {
        FETCH_BACKEND(backend);
        Fixture fixture(backend);
        const PasswordHash before = storedHash(fixture.database.db(), QStringLiteral("ANA"));
        fixture.operators.setPassword(QStringLiteral("ANA"), QStringLiteral("Outra-Senha-2"));
        QVERIFY(fixture.operators.verifyPassword(QStringLiteral("ANA"), QStringLiteral("Outra-Senha-2")));
        QVERIFY(!fixture.operators.verifyPassword(QStringLiteral("ANA"), QStringLiteral("Senha-Certa-1")));
        QVERIFY(storedHash(fixture.database.db(), QStringLiteral("ANA")).salt != before.salt);
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError,
            fixture.operators.setPassword(QStringLiteral("NINGUEM"), QStringLiteral("Outra-Senha-2")));
    }

    // Lists input that createOperator must refuse. The test sees that a DatabaseError is thrown
    // but not which rule threw it, so a new row should break one rule only. The "code taken" row
    // depends on the fixture having created ANA.
    void refusedOperators_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("empty code") << QString() << QStringLiteral("Nome") << QStringLiteral("12345678");
        QTest::newRow("13 characters")
            << QStringLiteral("ABCDEFGHIJKLM") << QStringLiteral("Nome") << QStringLiteral("12345678");
        QTest::newRow("blank inside")
            << QStringLiteral("ANA LIMA") << QStringLiteral("Nome") << QStringLiteral("12345678");
        QTest::newRow("leading blank")
            << QStringLiteral(" ANA2") << QStringLiteral("Nome") << QStringLiteral("12345678");
        QTest::newRow("blank name") << QStringLiteral("ANA2") << QStringLiteral("  ")
                                    << QStringLiteral("12345678");
        QTest::newRow("7-character password")
            << QStringLiteral("ANA2") << QStringLiteral("Nome") << QStringLiteral("1234567");
        QTest::newRow("code taken") << QStringLiteral("ANA") << QStringLiteral("Nome")
                                    << QStringLiteral("12345678");
    }
    void refusedOperators() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, password);
        // These rows carry no backend column, so the test names SQLite itself.
        Fixture fixture(Backend::Sqlite);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, fixture.operators.createOperator(code, name, password));
    }

    void authorisationsThroughGroups_data() { addBackendRows(); }
    // Operators hold authorisations through their groups: ANA is in AUD, which is granted AUDP,
    // and BETO is in OPE, which starts with no grants. AUDP and ACSA are rows that the migrations
    // insert, so only codes found there can be granted.
    void authorisationsThroughGroups() {
        FETCH_BACKEND(backend);
        Fixture fixture(backend);
        OperatorStore& operators = fixture.operators;
        operators.createOperator(QStringLiteral("BETO"), QStringLiteral("Beto Reis"),
                                 QStringLiteral("Senha-Certa-1"));
        operators.createGroup(QStringLiteral("AUD"), QStringLiteral("Auditores"));
        operators.createGroup(QStringLiteral("OPE"), QStringLiteral("Operadores"));
        operators.grant(QStringLiteral("AUD"), QStringLiteral("AUDP"));
        operators.addToGroup(QStringLiteral("ANA"), QStringLiteral("AUD"));
        operators.addToGroup(QStringLiteral("BETO"), QStringLiteral("OPE"));

        QVERIFY(operators.hasAuthorisation(QStringLiteral("ANA"), QStringLiteral("AUDP")));
        QVERIFY(!operators.hasAuthorisation(QStringLiteral("ANA"), QStringLiteral("ACSA")));
        QVERIFY(!operators.hasAuthorisation(QStringLiteral("BETO"), QStringLiteral("AUDP")));
        // BETO joined OPE before this grant and still gains ACSA, so membership and grants are
        // looked up when asked, not copied when an operator joins.
        operators.grant(QStringLiteral("OPE"), QStringLiteral("ACSA"));
        QVERIFY(operators.hasAuthorisation(QStringLiteral("BETO"), QStringLiteral("ACSA")));
        // Unknown authorisations and unknown operators must raise an error instead of leaving a
        // link to nothing.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 operators.grant(QStringLiteral("OPE"), QStringLiteral("XXXX")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 operators.addToGroup(QStringLiteral("NINGUEM"), QStringLiteral("OPE")));
    }

    void sessions_data() { addBackendRows(); }
    void sessions() {
        FETCH_BACKEND(backend);
        Fixture fixture(backend);
        fixture.operators.createOperator(QStringLiteral("BETO"), QStringLiteral("Beto Reis"),
                                         QStringLiteral("Senha-Certa-1"));
        QDateTime now(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);
        SessionStore sessions(fixture.database.db());
        // The lambda captures now by reference, so changing the variable later moves the store's
        // time without waiting. The variable is declared before the store and so outlives it.
        sessions.setClock([&now] { return now; });

        // Lifetimes are in seconds from 12:00, so ANA's session ends at 13:00 and BETO's at 14:00.
        const QByteArray ana = sessions.open(QStringLiteral("ANA"), 3600);
        const QByteArray beto = sessions.open(QStringLiteral("BETO"), 7200);
        QCOMPARE(ana.size(), 32);
        QVERIFY(ana != beto);
        QCOMPARE(sessions.operatorOf(ana), std::optional<QString>(QStringLiteral("ANA")));
        QCOMPARE(sessions.operatorOf(beto), std::optional<QString>(QStringLiteral("BETO")));
        // A token of the right length that was not issued gives an empty result, not an exception.
        QCOMPARE(sessions.operatorOf(QByteArray(32, 'x')), std::nullopt);

        // Only the hash of a token is kept.
        QSqlQuery stored =
            runQuery(fixture.database.db(), QStringLiteral("SELECT DSHASHTOKEN FROM SESSAOSERV"));
        while (stored.next())
            QVERIFY(stored.value(0).toString() != QString::fromLatin1(ana.toHex()));

        // Another server process sees the same sessions.
        {
            // A second connection with its own store stands for the other process and shares the
            // clock. Its revocation must show in the first store straight away, which rules out
            // answering from a cache held in memory.
            SessionStore elsewhere(fixture.database.openAnother(QStringLiteral("other")));
            elsewhere.setClock([&now] { return now; });
            QCOMPARE(elsewhere.operatorOf(ana), std::optional<QString>(QStringLiteral("ANA")));
            elsewhere.revoke(ana);
        }
        QCOMPARE(sessions.operatorOf(ana), std::nullopt);

        // An open session stops counting while its operator is inactive, even though it was not
        // revoked and has not expired.
        fixture.operators.setActive(QStringLiteral("BETO"), false);
        QCOMPARE(sessions.operatorOf(beto), std::nullopt);
        // Reactivating BETO first makes sure that the next empty result comes from expiry and not
        // from the inactive flag.
        fixture.operators.setActive(QStringLiteral("BETO"), true);

        // 12:00 plus 7200 seconds is 14:00, the very end of BETO's session, so the end itself is
        // no longer valid.
        now = now.addSecs(7200); // exactly at expiry the session is over
        QCOMPARE(sessions.operatorOf(beto), std::nullopt);
        // Both sessions are counted, ANA's revoked one and BETO's expired one, so revoking leaves
        // the row in place until a purge.
        QCOMPARE(sessions.purge(), 2);
    }

    void revokeAllOfAnOperator_data() { addBackendRows(); }
    void revokeAllOfAnOperator() {
        FETCH_BACKEND(backend);
        Fixture fixture(backend);
        // No clock is set here, so the store keeps its default one. An hour is far longer than the
        // test takes, so the empty results below come from revokeAll and not from expiry.
        SessionStore sessions(fixture.database.db());
        const QByteArray first = sessions.open(QStringLiteral("ANA"), 3600);
        const QByteArray second = sessions.open(QStringLiteral("ANA"), 3600);
        sessions.revokeAll(QStringLiteral("ANA"));
        QCOMPARE(sessions.operatorOf(first), std::nullopt);
        QCOMPARE(sessions.operatorOf(second), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestOperators)
#include "tst_operators.moc"
