/*
 * Checks a masked edit box by comparing what it shows with the value it returns. The mask puts
 * separators such as the colon on screen, while value() and setValue() work without them. Typing,
 * setting a value and changing the mask are tested on boxes that are never shown. The test of the
 * exited signal needs real, active windows, because it depends on where the focus goes.
 */
#include "csa/widgets/tmaskedit.h"

#include <QSignalSpy>
#include <QTest>

using csa::TMaskEdit;

namespace {
// The character after the last semicolon is what an unfilled place shows: a space here, an
// underscore in the mask below.
const QString kHour = QStringLiteral("!99:99;0; ");
const QString kCpf = QStringLiteral("000.000.000-00;0;_");
} // namespace

class TestMaskEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedValue_data();
    void typedValue();
    void setValueShowsThroughTheMask_data();
    void setValueShowsThroughTheMask();
    void changingTheMaskKeepsTheValue();
    void exitedOnlyWhenTheFocusMovesOn();
};

void TestMaskEdit::typedValue_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");

    QTest::newRow("hour") << kHour << "0830"
                          << "08:30"
                          << "0830";
    // An untouched box gives an empty value, not four blanks.
    QTest::newRow("hour nothing typed") << kHour << ""
                                        << "  :  "
                                        << "";
    // Once something is typed, this mask keeps the unfilled place in the value: "083" comes back
    // as four characters, the last a blank.
    QTest::newRow("hour last digit missing") << kHour << "083"
                                             << "08:3 "
                                             << "083 ";
    // A refused letter takes up no place, so 1 and 2 end up side by side.
    QTest::newRow("hour letters refused") << kHour << "a1b2"
                                          << "12:  "
                                          << "12  ";
    // The five characters include the colon, so four digits fit and the 5 and 6 are dropped.
    QTest::newRow("hour at most 5 characters") << kHour << "123456"
                                               << "12:34"
                                               << "1234";
    QTest::newRow("cpf") << kCpf << "12345678901"
                         << "123.456.789-01"
                         << "12345678901";
    // Unlike the hour mask, this one leaves unfilled places out of the value, which ends at the
    // last digit typed.
    QTest::newRow("cpf partial") << kCpf << "1234"
                                 << "123.4__.___-__"
                                 << "1234";
    QTest::newRow("no mask") << QString() << "abc"
                             << "abc"
                             << "abc";
}

void TestMaskEdit::typedValue() {
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    TMaskEdit box;
    box.setEditMask(mask);
    QTest::keyClicks(&box, keys);
    QTEST(box.displayText(), "shown");
    QTEST(box.value(), "value");
}

void TestMaskEdit::setValueShowsThroughTheMask_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("hour") << kHour << "2359"
                          << "23:59";
    QTest::newRow("hour empty") << kHour << ""
                                << "  :  ";
    QTest::newRow("cpf") << kCpf << "98765432100"
                         << "987.654.321-00";
}

void TestMaskEdit::setValueShowsThroughTheMask() {
    QFETCH(QString, mask);
    QFETCH(QString, value);
    TMaskEdit box;
    box.setEditMask(mask);
    box.setValue(value);
    QTEST(box.displayText(), "shown");
    QCOMPARE(box.value(), value);
    // Setting a value must leave the length limit that came from the mask in place.
    QCOMPARE(box.maxLength(), box.editMask().maxLength());
}

// The value is set before there is a mask. Applying one only adds the points and the dash on
// screen, and removing it gives back the same eleven digits.
void TestMaskEdit::changingTheMaskKeepsTheValue() {
    TMaskEdit box;
    box.setValue(QStringLiteral("12345678901"));
    box.setEditMask(kCpf);
    QCOMPARE(box.displayText(), QStringLiteral("123.456.789-01"));
    box.setEditMask(QString());
    QVERIFY(box.inputMask().isEmpty());
    QCOMPARE(box.value(), QStringLiteral("12345678901"));
}

// exited must count only moves to another widget of the same window. Losing the focus because
// another window became active is not an exit.
void TestMaskEdit::exitedOnlyWhenTheFocusMovesOn() {
    QWidget window;
    auto* box = new TMaskEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy exits(box, &TMaskEdit::exited);
    box->setFocus();
    other->setFocus();
    QCOMPARE(exits.count(), 1);
    box->setFocus();
    QWidget popupOwner;
    popupOwner.show();
    popupOwner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&popupOwner));
    // The box has lost the focus to the other window by now, yet the count stays at 1.
    QCOMPARE(exits.count(), 1);
    popupOwner.close();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Qt gives the focus back to the box when its window is active again, so the next move is a
    // true exit and brings the count to 2.
    QVERIFY(box->hasFocus());
    other->setFocus();
    QCOMPARE(exits.count(), 2);
}

QTEST_MAIN(TestMaskEdit)
#include "tst_mask_edit.moc"
