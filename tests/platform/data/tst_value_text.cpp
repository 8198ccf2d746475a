/*
 * Table-driven checks of how dates, floats and formatted numbers turn into text with day-first
 * dates and a decimal comma, and how such text is read back. Qt Test runs a slot once for each row
 * added by the slot of the same name ending in _data, and QFETCH picks up the columns by name, so
 * names and types must agree in both. A parser signals refusal through an empty optional instead
 * of an error. The last test has no table and checks that wall-clock values keep the clock reading
 * whatever zone they carry.
 */
#include "csa/data/datetime.h"
#include "csa/data/value_text.h"

#include <QTest>

class TestValueText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dateTimeText_data();
    void dateTimeText();
    void parseDateTime_data();
    void parseDateTime();
    void floatText_data();
    void floatText();
    void parseFloat_data();
    void parseFloat();
    void formatNumber_data();
    void formatNumber();
    void wallClockIgnoresZones();
};

void TestValueText::dateTimeText_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("date only") << csa::wallClock(QDate(2024, 3, 5)) << "05/03/2024";
    QTest::newRow("with time") << csa::wallClock(QDate(2024, 3, 5), QTime(8, 0, 7)) << "05/03/2024 08:00:07";
    // The text goes down to whole seconds, so half a second past midnight counts as no time and
    // only the date is written.
    QTest::newRow("milliseconds only")
        << csa::wallClock(QDate(2024, 3, 5), QTime(0, 0, 0, 500)) << "05/03/2024";
    QTest::newRow("first year") << csa::wallClock(QDate(1, 1, 1)) << "01/01/0001";
    QTest::newRow("null") << QDateTime() << "";
}

void TestValueText::dateTimeText() {
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    QCOMPARE(csa::dateTimeText(value), text);
}

void TestValueText::parseDateTime_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value"); // null: refused
    QTest::newRow("date") << "05/03/2024" << csa::wallClock(QDate(2024, 3, 5));
    // Surrounding blanks are ignored, and day and month may have a single digit.
    QTest::newRow("short parts") << " 5/3/2024 " << csa::wallClock(QDate(2024, 3, 5));
    QTest::newRow("hours and minutes")
        << "05/03/2024 13:45" << csa::wallClock(QDate(2024, 3, 5), QTime(13, 45));
    QTest::newRow("seconds") << "05/03/2024 13:45:09" << csa::wallClock(QDate(2024, 3, 5), QTime(13, 45, 9));
    QTest::newRow("leap day") << "29/02/2024" << csa::wallClock(QDate(2024, 2, 29));
    QTest::newRow("no leap day") << "29/02/2023" << QDateTime();
    QTest::newRow("month 13") << "01/13/2024" << QDateTime();
    // Short forms are accepted for day and month but not for the year, so no century has to be
    // assumed.
    QTest::newRow("two-digit year") << "01/01/24" << QDateTime();
    QTest::newRow("hour 24") << "01/01/2024 24:00" << QDateTime();
    QTest::newRow("letters") << "abc" << QDateTime();
    QTest::newRow("ISO") << "2024-03-05" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestValueText::parseDateTime() {
    QFETCH(QString, text);
    QFETCH(QDateTime, value);
    const auto parsed = csa::parseDateTimeText(text);
    // Acceptance is compared first. A failed QCOMPARE leaves the function, so a parsed value
    // reaching the next check has a valid date to be compared with.
    QCOMPARE(parsed.has_value(), value.isValid());
    if (parsed)
        QCOMPARE(*parsed, value);
}

void TestValueText::floatText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integral") << 3.0 << "3";
    QTest::newRow("fraction") << 12.5 << "12,5";
    QTest::newRow("shortest") << 0.1 << "0,1";
    QTest::newRow("negative") << -0.001 << "-0,001";
    // The sign of a negative zero is dropped, so "-0" never shows.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("no grouping") << 1234567.25 << "1234567,25";
    QTest::newRow("huge") << 1e20 << "1e+20";
}

void TestValueText::floatText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(csa::floatText(value), text);
    // The text is read back to prove the round trip. 1e20 is the exception: its exponent form is
    // refused by the parser, so value_or supplies -1.
    QCOMPARE(csa::parseFloatText(text).value_or(-1), value == 1e20 ? -1 : value);
}

void TestValueText::parseFloat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "12,5" << true << 12.5;
    QTest::newRow("blanks") << "  7 " << true << 7.0;
    QTest::newRow("sign") << "-0,25" << true << -0.25;
    QTest::newRow("plus") << "+2" << true << 2.0;
    QTest::newRow("leading comma") << ",5" << true << 0.5;
    // The point is refused outright, so "12.5" can't be mistaken for 12,5 or for a grouped 125.
    QTest::newRow("point") << "12.5" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("letters") << "1a" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TestValueText::parseFloat() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const auto parsed = csa::parseFloatText(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestValueText::formatNumber_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The percent sign is plain text here: 45.5 gives 45,50%, with no multiplication by 100.
    QTest::newRow("percent") << "##0.00%" << 45.5 << "45,50%";
    QTest::newRow("percent zero") << "##0.00%" << 0.0 << "0,00%";
    QTest::newRow("percent hundred") << "##0.00%" << 100.0 << "100,00%";
    // 2.125 is exact in binary, so this is a true tie: half-to-even rounding would give 2,12.
    QTest::newRow("rounds half away from zero") << "0.00" << 2.125 << "2,13";
    QTest::newRow("negative") << "0.00" << -3.5 << "-3,50";
    // The sign is decided after rounding: -0.001 at two decimals is zero and gets no minus.
    QTest::newRow("negative rounding to zero") << "0.00" << -0.001 << "0,00";
    QTest::newRow("optional decimals") << "0.##" << 2.5 << "2,5";
    QTest::newRow("optional integer") << "#.00" << 0.5 << ",50";
    // In a format the comma asks for grouping and the point marks the decimals; the output swaps
    // them.
    QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1.234.567,89";
    QTest::newRow("padding") << "000" << 7.0 << "007";
    QTest::newRow("quoted prefix") << "'R$ '0.00" << 9.9 << "R$ 9,90";
    // A second section takes negative values and gets the magnitude, so its parentheses stand in
    // for the minus sign.
    QTest::newRow("negative section") << "0.00;(0.00)" << -2.0 << "(2,00)";
    QTest::newRow("zero section") << "0.00;-0.00;'nada'" << 0.0 << "nada";
}

void TestValueText::formatNumber() {
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(csa::formatNumber(value, format), text);
}

void TestValueText::wallClockIgnoresZones() {
    const QDateTime wall = csa::wallClock(QDate(2024, 10, 20), QTime(0, 30)); // a DST change in São Paulo
    QCOMPARE(csa::fromWallMs(csa::toWallMs(wall)), wall);
    // Local 08:15 and wall-clock 08:15 must give the same number: the conversion takes the clock
    // reading, not the instant.
    const QDateTime local(QDate(2024, 3, 5), QTime(8, 15), Qt::LocalTime);
    QCOMPARE(csa::toWallMs(local), csa::toWallMs(csa::wallClock(QDate(2024, 3, 5), QTime(8, 15))));
    // One millisecond before the start of 1970, so negative counts must borrow from the previous
    // day.
    QCOMPARE(csa::fromWallMs(-1), csa::wallClock(QDate(1969, 12, 31), QTime(23, 59, 59, 999)));
    const QDateTime now = csa::nowWallClock();
    QCOMPARE(now.timeSpec(), Qt::UTC);
    // Both sides are clock readings, so they differ only by the time between the two calls. A zone
    // offset slipping in, such as three hours or 10,800,000 ms, would far exceed the one-minute
    // allowance.
    QVERIFY(qAbs(csa::toWallMs(now) - csa::toWallMs(QDateTime::currentDateTime())) < 60'000);
}

QTEST_GUILESS_MAIN(TestValueText)
#include "tst_value_text.moc"
