/*
 * A masked date box is tested by sending keys straight to it, without opening a window. Its text()
 * is eight places, day, month and four-digit year, with blanks for missing digits, and
 * displayText() adds the slashes. Empty, incomplete and impossible entries all give a null date;
 * isEmptyText() tells the first from the others, and check() lets only an empty box or a valid
 * date pass.
 */
#include "csa/data/errors.h"
#include "csa/lib/prompts.h"
#include "csa/widgets/tdateeditplus.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using csa::TDateEditPlus;

// Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row.
class TestDateEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyBoxIsTheZeroDate();
    void typed_data();
    void typed();
    void setDateShowsAndNullEmpties();
    void checkReportsAndAborts_data();
    void checkReportsAndAborts();
    void checkPassesValidAndEmpty_data();
    void checkPassesValidAndEmpty();
    void weekDayNames_data();
    void weekDayNames();
    void customWeekDayList();
    void validDatesDrawnInBlue();
    void dateChangedOnEveryKey();
};

void TestDateEdit::emptyBoxIsTheZeroDate() {
    TDateEditPlus box;
    QVERIFY(box.date().isNull());
    QVERIFY(box.isEmptyText());
    QVERIFY(!box.isValidDate());
    // The text of an empty box is eight blanks and not an empty string, so emptiness has to be
    // asked through isEmptyText().
    QCOMPARE(box.text(), QStringLiteral("        "));
    QCOMPARE(box.displayText(), QStringLiteral("  /  /    "));
    QCOMPARE(box.weekDayName(), QString());
}

void TestDateEdit::typed_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    // QDate() in this column means that no date is expected; an impossible day such as 29 February
    // 2007 must come out as the same null date.
    QTest::addColumn<QDate>("date");

    QTest::newRow("complete") << "10032008"
                              << "10032008" << false << QDate(2008, 3, 10);
    QTest::newRow("leap day") << "29022008"
                              << "29022008" << false << QDate(2008, 2, 29);
    QTest::newRow("no leap day") << "29022007"
                                 << "29022007" << false << QDate();
    QTest::newRow("day 31 of february") << "31022008"
                                        << "31022008" << false << QDate();
    QTest::newRow("month 13") << "01132008"
                              << "01132008" << false << QDate();
    // The year is not completed to 2008: the digits 08 fill the first two of its four places and
    // two blanks remain.
    QTest::newRow("two-digit year is incomplete") << "010208"
                                                  << "010208  " << false << QDate();
    QTest::newRow("three year digits") << "0102200"
                                       << "0102200 " << false << QDate();
    QTest::newRow("day only") << "15"
                              << "15      " << false << QDate();
    QTest::newRow("letters are refused") << "ab"
                                         << "        " << true << QDate();
    // All places are filled, so the box is not empty, yet there is no day or month zero.
    QTest::newRow("zeros") << "00000000"
                           << "00000000" << false << QDate();
}

void TestDateEdit::typed() {
    QFETCH(QString, keys);
    TDateEditPlus box;
    QTest::keyClicks(&box, keys);
    QTEST(box.text(), "text");
    QTEST(box.isEmptyText(), "empty");
    QTEST(box.date(), "date");
    // Ties the two methods together for each row, so neither can accept an entry that the other
    // rejects.
    QCOMPARE(box.isValidDate(), box.date().isValid());
}

void TestDateEdit::setDateShowsAndNullEmpties() {
    TDateEditPlus box;
    box.setDate(QDate(2008, 12, 31));
    QCOMPARE(box.displayText(), QStringLiteral("31/12/2008"));
    QCOMPARE(box.text(), QStringLiteral("31122008"));
    QCOMPARE(box.date(), QDate(2008, 12, 31));
    // A null date is the way to clear the box from code.
    box.setDate(QDate());
    QVERIFY(box.isEmptyText());
    QVERIFY(box.date().isNull());
}

void TestDateEdit::checkReportsAndAborts_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");

    QTest::newRow("impossible day") << "31022008"
                                    << "\"31/02/2008\" não é uma data válida.";
    // The message quotes the shown text without its trailing blanks: "01/02/08  " loses two.
    // Blanks between the slashes stay, as in "15/  /" below.
    QTest::newRow("two-digit year") << "010208"
                                    << "\"01/02/08\" não é uma data válida.";
    QTest::newRow("day only") << "15"
                              << "\"15/  /\" não é uma data válida.";
}

void TestDateEdit::checkReportsAndAborts() {
    QFETCH(QString, keys);
    csa::RecordingPrompter prompts;
    TDateEditPlus box;
    QTest::keyClicks(&box, keys);
    QFETCH(QString, message);
    // Both effects are needed: the message tells the user, and the Abort stops the caller without
    // a second message.
    QVERIFY_THROWS_EXCEPTION(csa::Abort, box.check());
    QCOMPARE(prompts.texts(csa::PromptKind::Error), QStringList{message});
}

void TestDateEdit::checkPassesValidAndEmpty_data() {
    QTest::addColumn<QString>("keys");
    // An empty box passes: check() judges what was entered, not whether a date is required.
    QTest::newRow("empty") << "";
    QTest::newRow("valid") << "01012000";
}

void TestDateEdit::checkPassesValidAndEmpty() {
    QFETCH(QString, keys);
    csa::RecordingPrompter prompts;
    TDateEditPlus box;
    QTest::keyClicks(&box, keys);
    box.check();
    QVERIFY(prompts.entries().isEmpty());
}

void TestDateEdit::weekDayNames_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    // 9 March 2008 is a Sunday, and the seven days in a row cover the whole list. QDate counts
    // Monday as 1 and Sunday as 7, while the names start with Sunday, so this row guards the
    // wrap-around.
    QTest::newRow("sunday") << QDate(2008, 3, 9) << "Domingo";
    QTest::newRow("monday") << QDate(2008, 3, 10) << "Segunda";
    QTest::newRow("tuesday") << QDate(2008, 3, 11) << "Terça";
    QTest::newRow("wednesday") << QDate(2008, 3, 12) << "Quarta";
    QTest::newRow("thursday") << QDate(2008, 3, 13) << "Quinta";
    QTest::newRow("friday") << QDate(2008, 3, 14) << "Sexta";
    QTest::newRow("saturday") << QDate(2008, 3, 15) << "Sábado";
    QTest::newRow("no date") << QDate() << "";
}

void TestDateEdit::weekDayNames() {
    QFETCH(QDate, date);
    TDateEditPlus box;
    box.setDate(date);
    QTEST(box.weekDayName(), "name");
}

void TestDateEdit::customWeekDayList() {
    TDateEditPlus box;
    // The list starts with Sunday, so Saturday, 15 March 2008, takes the last entry.
    box.setWeekDays({"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sáb"});
    box.setDate(QDate(2008, 3, 15));
    QCOMPARE(box.weekDayName(), QStringLiteral("Sáb"));
}

void TestDateEdit::validDatesDrawnInBlue() {
    TDateEditPlus box;
    const QColor normal = QApplication::palette(&box).color(QPalette::Active, QPalette::Text);
    // If the normal text colour were blue, the comparisons below would prove nothing.
    QVERIFY(normal != QColor(Qt::blue));
    // Seven digits leave the year incomplete, so the colour stays normal; the eighth makes it
    // 01/01/2008 and turns the text blue.
    QTest::keyClicks(&box, "0101200");
    QCOMPARE(box.palette().color(QPalette::Active, QPalette::Text), normal);
    QTest::keyClicks(&box, "8");
    QCOMPARE(box.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::blue));
    // The inactive group is coloured too, so the date stays blue when its window is not the active
    // one.
    QCOMPARE(box.palette().color(QPalette::Inactive, QPalette::Text), QColor(Qt::blue));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.palette().color(QPalette::Active, QPalette::Text), normal);
    // Set while the entry is incomplete; the colour is used as soon as the next valid date
    // arrives.
    box.setValidDateColor(Qt::darkGreen);
    box.setDate(QDate(2000, 1, 1));
    QCOMPARE(box.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::darkGreen));
}

void TestDateEdit::dateChangedOnEveryKey() {
    TDateEditPlus box;
    QSignalSpy spy(&box, &TDateEditPlus::dateChanged);
    QTest::keyClicks(&box, "01012000");
    // Eight keys give eight signals, although the date is null until the last digit: the signal
    // follows the text, not the date value.
    QCOMPARE(spy.count(), 8);
    QCOMPARE(spy.last().at(0).toDate(), QDate(2000, 1, 1));
    QVERIFY(spy.first().at(0).toDate().isNull());
    box.setDate(QDate());
    // Clearing a full box from code is one change, however many digits it removes.
    QCOMPARE(spy.count(), 9);
    QVERIFY(spy.last().at(0).toDate().isNull());
}

// Creates the QApplication that widgets need even when they are not shown.
QTEST_MAIN(TestDateEdit)
#include "tst_date_edit.moc"
