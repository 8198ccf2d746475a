/*
 * Checks the arithmetic and the acceptance rules of CPF (11 digits) and CNPJ (14 digits) numbers
 * from two data tables, one of valid and one of refused numbers. Each test function runs once per
 * row that its _data slot adds. A valid number goes through the check-digit function and both
 * validators, so that neither kind passes for the other.
 */
#include "csa/serverdb/registration_numbers.h"

#include <QTest>

using namespace csa::serverdb;

class TestRegistrationNumbers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkDigits_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("person");
        QTest::newRow("CPF 529.982.247-25") << QStringLiteral("52998224725") << true;
        QTest::newRow("CPF 111.444.777-35") << QStringLiteral("11144477735") << true;
        QTest::newRow("CPF with remainder below 2") << QStringLiteral("00000000191") << true;
        QTest::newRow("CNPJ 11.222.333/0001-81") << QStringLiteral("11222333000181") << false;
        QTest::newRow("CNPJ 11.444.777/0001-61") << QStringLiteral("11444777000161") << false;
        QTest::newRow("CNPJ 00.000.000/0001-91") << QStringLiteral("00000000000191") << false;
    }
    void checkDigits() {
        QFETCH(QString, number);
        QFETCH(bool, person);
        if (person) {
            // The 9-digit base must yield the last two digits: for 52998224725 the weighted sum is
            // 295, remainder 9 by 11, digit 2; then 347, remainder 6, digit 5.
            QCOMPARE(cpfCheckDigits(number.left(9)), number.right(2));
            QVERIFY(isValidCpf(number));
            QVERIFY(!isValidCnpj(number));
        } else {
            QCOMPARE(cnpjCheckDigits(number.left(12)), number.right(2));
            QVERIFY(isValidCnpj(number));
            QVERIFY(!isValidCpf(number));
        }
    }

    void invalidNumbers_data() {
        QTest::addColumn<QString>("number");
        QTest::newRow("CPF, wrong 1st check digit") << QStringLiteral("52998224735");
        QTest::newRow("CPF, wrong 2nd check digit") << QStringLiteral("52998224726");
        // Equal digits can satisfy the arithmetic, so they need a rule of their own: nine ones
        // weighted 10 to 2 add up to 54, remainder 10, digit 1.
        QTest::newRow("CPF, all digits equal") << QStringLiteral("11111111111");
        QTest::newRow("CPF with its mask") << QStringLiteral("529.982.247-25");
        QTest::newRow("CNPJ, wrong check digit") << QStringLiteral("11222333000182");
        QTest::newRow("CNPJ, all digits equal") << QStringLiteral("00000000000000");
        QTest::newRow("CNPJ with its mask") << QStringLiteral("11.222.333/0001-81");
        QTest::newRow("letters") << QStringLiteral("1122233300018A");
        QTest::newRow("empty") << QString();
        QTest::newRow("12 digits") << QStringLiteral("112223330001");
    }
    void invalidNumbers() {
        QFETCH(QString, number);
        QVERIFY(!isValidCpf(number));
        QVERIFY(!isValidCnpj(number));
    }
};

QTEST_GUILESS_MAIN(TestRegistrationNumbers)
#include "tst_registration_numbers.moc"
