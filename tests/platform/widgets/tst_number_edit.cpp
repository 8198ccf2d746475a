/*
 * Checks a number box that uses the comma as decimal separator and has two decimals unless told
 * otherwise. Keys are filtered as they are typed, so the text may be unfinished, such as "12,5" or
 * a lone sign, and GetNumber() still reads it. The full number of decimals appears when
 * setNumber() writes the text or when the focus leaves the box.
 */
#include "csa/widgets/tnumberedit.h"

#include <QTest>

using csa::TNumberEdit;

class TestNumberEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typed_data();
    void typed();
    void setNumber_data();
    void setNumber();
    void leavingShowsTheDecimals_data();
    void leavingShowsTheDecimals();
};

void TestNumberEdit::typed_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("empty is zero") << ""
                                   << "" << 0.0;
    QTest::newRow("integer") << "42"
                             << "42" << 42.0;
    QTest::newRow("comma decimals") << "12,5"
                                    << "12,5" << 12.5;
    QTest::newRow("negative") << "-3,25"
                              << "-3,25" << -3.25;
    // The limit cuts and does not round: the key 4 is refused, which leaves 1,23.
    QTest::newRow("third decimal refused") << "1,234"
                                           << "1,23" << 1.23;
    QTest::newRow("point typed as the decimal separator") << "12.5"
                                                          << "12,5" << 12.5;
    // The point turns into a comma, so this is one and a fraction, not a thousand, and the 4 is
    // refused as a third decimal.
    QTest::newRow("point is no thousands separator") << "1.234"
                                                     << "1,23" << 1.23;
    // Only the point is refused. The 5 after it is still taken as the second decimal.
    QTest::newRow("second separator refused") << "1,2.5"
                                              << "1,25" << 1.25;
    QTest::newRow("letters refused") << "a1b"
                                     << "1" << 1.0;
    // The sign has to stay while typing, or no negative number could be entered; leaving the box
    // clears it.
    QTest::newRow("sign alone is zero") << "-"
                                        << "-" << 0.0;
}

void TestNumberEdit::typed() {
    QFETCH(QString, keys);
    TNumberEdit box;
    QTest::keyClicks(&box, keys);
    QTEST(box.text(), "text");
    QTEST(box.GetNumber(), "number");
}

void TestNumberEdit::setNumber_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("two decimals") << 2 << 1234.5 << "1234,50";
    QTest::newRow("negative") << 2 << -0.5 << "-0,50";
    QTest::newRow("rounded") << 2 << 2.345678 << "2,35";
    QTest::newRow("no decimals") << 0 << 99.4 << "99";
    QTest::newRow("large, no grouping") << 2 << 1234567.0 << "1234567,00";
}

void TestNumberEdit::setNumber() {
    QFETCH(int, decimals);
    QFETCH(double, number);
    TNumberEdit box;
    // The typing and leaving tests rely on this default, as they never call setDecimals().
    QCOMPARE(box.decimals(), 2);
    box.setDecimals(decimals);
    box.setNumber(number);
    QTEST(box.text(), "text");
    // The number read back is the one shown, not the one passed in: 2.345678 with two decimals
    // gives 2.35, and 99.4 with none gives 99.
    QCOMPARE(box.GetNumber(), box.locale().toDouble(box.text()));
}

void TestNumberEdit::leavingShowsTheDecimals_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("decimals added") << "12,5"
                                    << "12,50";
    QTest::newRow("integer") << "7"
                             << "7,00";
    // An empty box is not filled with "0,00", although its number reads as zero.
    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("lone sign is cleared") << "-"
                                          << "";
}

void TestNumberEdit::leavingShowsTheDecimals() {
    QFETCH(QString, keys);
    QWidget window;
    auto* box = new TNumberEdit(&window);
    auto* other = new TNumberEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    // Focus moves only inside an active window, so the test waits for that before it types.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, keys);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QTEST(box->text(), "shown");
}

QTEST_MAIN(TestNumberEdit)
#include "tst_number_edit.moc"
