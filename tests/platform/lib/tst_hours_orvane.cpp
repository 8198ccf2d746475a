/*
 * Checks the millisecond arithmetic and text forms in hours, and the Orvane functions that expose
 * the sign-on data and the local-cache hook. The hours tests are tables of pure calls. The two
 * Orvane tests change process-wide state, the current session and the installed hook, and put it
 * back on their last line.
 */
#include "csa/data/datetime.h"
#include "csa/lib/hours.h"
#include "csa/lib/orvane.h"
#include "csa/net/session.h"

#include <QTest>

using namespace csa;

class TestHoursOrvane : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void msBetween_data();
    void msBetween();
    void hourMinute_data();
    void hourMinute();
    void durationText_data();
    void durationText();
    void signOnValues();
    void localCacheHook();
};

// Shorthand for a wall-clock value; seconds and milliseconds default to zero so that rows name
// them only when they matter.
static QDateTime at(int y, int m, int d, int h, int min, int s = 0, int ms = 0) {
    return wallClock(QDate(y, m, d), QTime(h, min, s, ms));
}

void TestHoursOrvane::msBetween_data() {
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("four hours") << at(2024, 3, 4, 8, 0) << at(2024, 3, 4, 12, 0) << 4 * hours::msPerHour;
    QTest::newRow("across midnight") << at(2024, 3, 4, 22, 0) << at(2024, 3, 5, 6, 0) << 8 * hours::msPerHour;
    // Noon to noon counts as exactly 24 hours even though a clock change lies between, because the
    // difference is taken between clock readings and not elapsed time.
    QTest::newRow("across the DST change of 2018")
        << at(2018, 11, 3, 12, 0) << at(2018, 11, 4, 12, 0) << hours::msPerDay;
    // Unlike the HH:MM subtraction, a negative difference keeps its sign here and gains no 24
    // hours.
    QTest::newRow("exit before entry")
        << at(2024, 3, 4, 12, 0) << at(2024, 3, 4, 8, 0) << -4 * hours::msPerHour;
    // Four hours less 30 seconds plus 1 millisecond, which is 29,999 ms short of four hours.
    QTest::newRow("seconds and milliseconds")
        << at(2024, 3, 4, 8, 0, 30) << at(2024, 3, 4, 12, 0, 0, 1) << qint64(4 * hours::msPerHour - 29'999);
    QTest::newRow("both empty") << QDateTime() << QDateTime() << qint64(0);
    // An empty value stands for 1899-12-30 00:00, so 06:00 on the following day is 24 + 6 = 30
    // hours later.
    QTest::newRow("empty entry reads as the zero date")
        << QDateTime() << at(1899, 12, 31, 6, 0) << qint64(30 * hours::msPerHour);
}

void TestHoursOrvane::msBetween() {
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(qint64, ms);
    QCOMPARE(hours::msBetween(from, to), ms);
}

void TestHoursOrvane::hourMinute_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("morning") << at(2024, 3, 4, 8, 5) << "08:05";
    QTest::newRow("seconds dropped") << at(2024, 3, 4, 17, 30, 59, 999) << "17:30";
    QTest::newRow("midnight") << at(2024, 3, 5, 0, 0) << "00:00";
    QTest::newRow("last minute") << at(2024, 3, 4, 23, 59) << "23:59";
    QTest::newRow("empty") << QDateTime() << "00:00";
}

void TestHoursOrvane::hourMinute() {
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    QCOMPARE(hours::hourMinute(value), text);
    // The QTime overload must give the same text. A null date-time is passed on as a null QTime,
    // which also reads as 00:00.
    QCOMPARE(hours::hourMinute(value.isNull() ? QTime() : value.time()), text);
}

// Hours are neither padded nor wrapped at 24, and minutes have two digits. Part minutes are cut
// towards zero, so 59,999 ms gives 0:00, and the same amount below zero gives 0:00 without a minus
// sign.
void TestHoursOrvane::durationText_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0:00";
    QTest::newRow("eight and a half") << 8 * hours::msPerHour + 30 * hours::msPerMinute << "8:30";
    QTest::newRow("a second short of a minute") << hours::msPerMinute - 1 << "0:00";
    QTest::newRow("one day") << hours::msPerDay << "24:00";
    QTest::newRow("a day and a half hour") << hours::msPerDay + 30 * hours::msPerMinute << "24:30";
    // 5 days are 120 hours, and the extra minute gives 120:01.
    QTest::newRow("many days") << 5 * hours::msPerDay + hours::msPerMinute << "120:01";
    QTest::newRow("negative") << -(hours::msPerHour + 30 * hours::msPerMinute) << "-1:30";
    QTest::newRow("negative under a minute") << qint64(-59'999) << "0:00";
}

void TestHoursOrvane::durationText() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(hours::durationText(ms), text);
}

// currentSession() gives access to the one shared session, so a copy is kept and written back. The
// Orvane calls return what the session holds at that moment.
void TestHoursOrvane::signOnValues() {
    const Session saved = currentSession();
    currentSession().operatorCode = QStringLiteral("AUDITOR01");
    currentSession().host = QStringLiteral("csa.example.test");
    currentSession().port = 7451;
    QCOMPARE(Orvane::Operador(), QStringLiteral("AUDITOR01"));
    QCOMPARE(Orvane::WebURL(), QStringLiteral("csa.example.test"));
    QCOMPARE(Orvane::WebPort(), quint16(7451));
    currentSession() = saved;
}

void TestHoursOrvane::localCacheHook() {
    Orvane::AtualizaLocalCache({QStringLiteral("SERVPREST")}); // no hook: nothing happens
    QList<QStringList> refreshed;
    // The hook captures the local list by reference, so it must be replaced before this function
    // ends. Installing a hook returns the one it replaces, which is empty here.
    const Orvane::LocalCacheHook previous =
        Orvane::setLocalCacheHook([&](const QStringList& names) { refreshed << names; });
    QVERIFY(!previous);
    Orvane::AtualizaLocalCache({QStringLiteral("SERVPREST")});
    Orvane::AtualizaLocalCache({QStringLiteral("A"), QStringLiteral("B")});
    QCOMPARE(refreshed, QList<QStringList>({{"SERVPREST"}, {"A", "B"}}));
    // Putting the empty hook back returns the lambda, so a true value shows that it was still the
    // installed one.
    QVERIFY(Orvane::setLocalCacheHook(previous));
}

QTEST_GUILESS_MAIN(TestHoursOrvane)
#include "tst_hours_orvane.moc"
