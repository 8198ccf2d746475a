/*
 * Checks, by tables of masks and texts, how EditMask turns a stored value into the text an edit
 * box shows and back again. format() and formatForDisplay() go from stored to shown, strip() goes
 * the other way, and toQtInputMask() translates the mask for a QLineEdit. The tables first fix
 * each direction by itself, then roundTrip() and the QLineEdit test join them and expect the
 * stored value back unchanged.
 */
#include "csa/data/edit_mask.h"

#include <QLineEdit>
#include <QTest>

using csa::EditMask;

namespace {
// A mask has up to three parts split by semicolons: the positions, then 0 or 1 for dropping or
// keeping literals in the stored value, then the blank character. The leading "!" makes values
// fill from the right and takes no position; the blank here is a space.
const QString kHour = QStringLiteral("!99:99;0; ");
const QString kCpf = QStringLiteral("000.000.000-00;0;_");
const QString kCnpj = QStringLiteral("00.000.000/0000-00;0;_");
// The "1" keeps the slashes in the stored value, unlike the three masks above.
const QString kKeptDate = QStringLiteral("99/99/9999;1;_");
} // namespace

// The column names in each _data slot must match those used in QFETCH and QTEST, which look them
// up by string at run time.
class TestEditMask : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parts_data();
    void parts();
    void format_data();
    void format();
    void formatForDisplay_data();
    void formatForDisplay();
    void strip_data();
    void strip();
    void roundTrip_data();
    void roundTrip();
    void qtInputMask_data();
    void qtInputMask();
    void qtLineEditShowsFormattedValue_data();
    void qtLineEditShowsFormattedValue();
};

// maxLength counts literals as well as typed positions: "000.000.000-00" has 11 digits and 3
// literals, giving 14.
void TestEditMask::parts_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("keepsLiterals");
    QTest::addColumn<QChar>("blank");
    QTest::addColumn<bool>("alignsRight");
    QTest::addColumn<int>("maxLength");

    QTest::newRow("hour") << kHour << false << QChar(u' ') << true << 5;
    QTest::newRow("cpf") << kCpf << false << QChar(u'_') << false << 14;
    QTest::newRow("cnpj") << kCnpj << false << QChar(u'_') << false << 18;
    // With both later parts left out, literals are kept and the blank is "_".
    QTest::newRow("defaults: literals kept, blank _")
        << QStringLiteral("99/99") << true << QChar(u'_') << false << 5;
    QTest::newRow("empty blank part keeps default")
        << QStringLiteral("99;0;") << false << QChar(u'_') << false << 2;
    // The C++ literal stands for 9\;9;1;* and the backslash keeps the first semicolon from ending
    // the positions. What remains is a digit, a literal ";" and a digit, so the length is 3.
    QTest::newRow("escaped separator is a literal")
        << QStringLiteral("9\\;9;1;*") << true << QChar(u'*') << false << 3;
    // ">", "<" and "<>" only change the case of what follows, so the four letters alone are
    // counted.
    QTest::newRow("case switches take no position")
        << QStringLiteral(">LL<>ll;1;_") << true << QChar(u'_') << false << 4;
    QTest::newRow("no mask") << QString() << true << QChar(u'_') << false << 0;
}

void TestEditMask::parts() {
    QFETCH(QString, mask);
    const EditMask edit(mask);
    QTEST(edit.keepsLiterals(), "keepsLiterals");
    QTEST(edit.blank(), "blank");
    QTEST(edit.alignsRight(), "alignsRight");
    QTEST(edit.maxLength(), "maxLength");
    // A mask is empty exactly when it has no positions.
    QCOMPARE(edit.isEmpty(), edit.maxLength() == 0);
}

void TestEditMask::format_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("hour complete") << kHour << "0830"
                                   << "08:30";
    QTest::newRow("hour empty") << kHour << ""
                                << "  :  ";
    // Filled from the right, "830" puts 0, 3 and 8 into the last three digit positions and leaves
    // the first blank.
    QTest::newRow("hour short value aligns right") << kHour << "830"
                                                   << " 8:30";
    // The trailing blank is data: it takes the last position and so keeps "083" from sliding to
    // the right.
    QTest::newRow("hour trailing blank kept") << kHour << "083 "
                                              << "08:3 ";
    QTest::newRow("cpf") << kCpf << "12345678901"
                         << "123.456.789-01";
    QTest::newRow("cpf incomplete shows placeholders") << kCpf << "1234"
                                                       << "123.4__.___-__";
    QTest::newRow("cpf empty") << kCpf << ""
                               << "___.___.___-__";
    QTest::newRow("cnpj") << kCnpj << "12345678000195"
                          << "12.345.678/0001-95";
    // The first 11 characters fill the positions and the rest is dropped.
    QTest::newRow("value too long is cut") << kCpf << "123456789012345"
                                           << "123.456.789-01";
    QTest::newRow("kept literals are not repeated") << QStringLiteral("99/99/9999;1;_") << "01/02/2008"
                                                    << "01/02/2008";
    QTest::newRow("kept literals inserted when missing") << QStringLiteral("99/99/9999;1;_") << "01022008"
                                                         << "01/02/2008";
    // When literals are not kept, a "/" in the value is an ordinary character. It takes the third
    // position, right after the mask's own slash, hence "ab//c".
    QTest::newRow("unkept literal char is data") << QStringLiteral("cc/cc;0;_") << "ab/c"
                                                 << "ab//c";
    QTest::newRow("upper and lower case") << QStringLiteral(">ll<ll;0;_") << "abCD"
                                          << "ABcd";
    // "<>" ends the upper case set by ">", so the second letter stays as it was given.
    QTest::newRow("case off again") << QStringLiteral(">l<>l;0;_") << "ab"
                                    << "Ab";
    // The escaped 0 is a literal that the mask adds itself, so "12" fills just the two positions
    // after it.
    QTest::newRow("escaped mask character") << QStringLiteral("\\099;0;_") << "12"
                                            << "012";
    // An underscore among the positions shows as a space, not as the mask's blank character, which
    // is "*" here.
    QTest::newRow("underscore in mask is a blank") << QStringLiteral("99_99;0;*") << "1234"
                                                   << "12 34";
    QTest::newRow("phone") << QStringLiteral("(99) 9999-9999;0;_") << "1133334444"
                           << "(11) 3333-4444";
    QTest::newRow("no mask returns text") << QString() << "abc"
                                          << "abc";
    // A kept literal in the value closes its section: short sections sit against the literal.
    QTest::newRow("short sections against kept literals") << kKeptDate << "1/2/2008"
                                                          << "_1/_2/2008";
    QTest::newRow("one short section") << kKeptDate << "01/2/2008"
                                       << "01/_2/2008";
    QTest::newRow("an empty section") << kKeptDate << "/2/2008"
                                      << "__/_2/2008";
    // "08" is followed by no literal and therefore fills from the left, leaving its blanks at the
    // end.
    QTest::newRow("last section, closed by no literal, from the left") << kKeptDate << "1/2/08"
                                                                       << "_1/_2/08__";
    // "01" fills the first section, the missing slash is put in, and the slash in the value is
    // then matched with the second one in the mask.
    QTest::newRow("a literal missing from the value") << kKeptDate << "0102/2008"
                                                      << "01/02/2008";
    QTest::newRow("phone with a short section") << QStringLiteral("(99) 9999-9999;1;_") << "(11) 333-4444"
                                                << "(11) _333-4444";
    QTest::newRow("right-aligned with kept literals") << QStringLiteral("!99:99;1; ") << "8:30"
                                                      << " 8:30";
    // With "!" the last section aligns right as well, so "3" lands in the final position instead
    // of the one after the colon.
    QTest::newRow("right-aligned, short last section") << QStringLiteral("!99:99;1; ") << "12:3"
                                                       << "12: 3";
    QTest::newRow("right-aligned, kept literals not given") << QStringLiteral("!99:99;1; ") << "830"
                                                            << " 8:30";
}

void TestEditMask::format() {
    QFETCH(QString, mask);
    QFETCH(QString, stored);
    QTEST(EditMask(mask).format(stored), "shown");
}

// Outside an edit box unfilled positions are blanks, whatever the mask's blank character.
void TestEditMask::formatForDisplay_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("cpf complete") << kCpf << "12345678901"
                                  << "123.456.789-01";
    QTest::newRow("cpf incomplete") << kCpf << "1234"
                                    << "123.4  .   -  ";
    QTest::newRow("cnpj empty") << kCnpj << ""
                                << "  .   .   /    -  ";
    // A blank inside the value holds its place, so the digits behind it do not move up.
    QTest::newRow("a blank in the value") << kCpf << "12 45678901"
                                          << "12 .456.789-01";
    QTest::newRow("short sections") << kKeptDate << "1/2/2008"
                                    << " 1/ 2/2008";
    QTest::newRow("hour") << kHour << "830"
                          << " 8:30";
    QTest::newRow("no mask returns text") << QString() << "abc"
                                          << "abc";
}

void TestEditMask::formatForDisplay() {
    QFETCH(QString, mask);
    QFETCH(QString, stored);
    QTEST(EditMask(mask).formatForDisplay(stored), "shown");
}

void TestEditMask::strip_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    QTest::newRow("hour complete") << kHour << "08:30"
                                   << "0830";
    // A box in which nothing was typed must give an empty value, not a row of blanks or a lone
    // separator.
    QTest::newRow("hour untouched") << kHour << "  :  "
                                    << "";
    // A right-aligned mask drops leading blanks, because format() puts them back.
    QTest::newRow("hour leading blank trimmed") << kHour << " 8:30"
                                                << "830";
    // The trailing blank has to stay: "083" would be filled from the right and come back as "
    // 0:83" instead of "08:3 ".
    QTest::newRow("hour missing last digit keeps trailing blank") << kHour << "08:3 "
                                                                  << "083 ";
    QTest::newRow("hour missing minutes") << kHour << "08:  "
                                          << "08  ";
    // Without a colon at its place the text is read as digits only, so the "3" is not lost to the
    // separator.
    QTest::newRow("hour without separator typed") << kHour << "0830"
                                                  << "0830";
    QTest::newRow("cpf") << kCpf << "123.456.789-01"
                         << "12345678901";
    // A left-aligned mask drops the blanks at the end, where format() fills them in again.
    QTest::newRow("cpf partial: placeholders trimmed") << kCpf << "123.4__.___-__"
                                                       << "1234";
    QTest::newRow("cpf placeholders only") << kCpf << "___.___.___-__"
                                           << "";
    // An inner placeholder is stored as a space, not removed, as the later digits would otherwise
    // shift by one place.
    QTest::newRow("cpf inner placeholder becomes a blank") << kCpf << "12_.456.789-01"
                                                           << "12 45678901";
    QTest::newRow("cnpj") << kCnpj << "12.345.678/0001-95"
                          << "12345678000195";
    QTest::newRow("kept literals") << QStringLiteral("99/99/9999;1;_") << "01/02/2008"
                                   << "01/02/2008";
    // Kept literals alone do not count as input, so the slashes go too.
    QTest::newRow("kept literals, nothing typed") << QStringLiteral("99/99/9999;1;_") << "__/__/____"
                                                  << "";
    QTest::newRow("case applied") << QStringLiteral(">ll;0;_") << "ab"
                                  << "AB";
    QTest::newRow("shorter text") << kCpf << "123"
                                  << "123";
    // Without a mask nothing is trimmed, not even outer blanks.
    QTest::newRow("no mask returns text") << QString() << " x "
                                          << " x ";
}

void TestEditMask::strip() {
    QFETCH(QString, mask);
    QFETCH(QString, shown);
    QTEST(EditMask(mask).strip(shown), "stored");
}

void TestEditMask::roundTrip_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("stored");

    QTest::newRow("hour") << kHour << "2359";
    QTest::newRow("hour short") << kHour << "59";
    // "12 " shows as " 1:2 "; only the leading blank is trimmed on the way back, so the value
    // survives.
    QTest::newRow("hour trailing blank") << kHour << "12 ";
    QTest::newRow("cpf") << kCpf << "98765432100";
    QTest::newRow("cpf partial") << kCpf << "987";
    QTest::newRow("cnpj") << kCnpj << "00000000000191";
    QTest::newRow("kept literals") << QStringLiteral("99/99/9999;1;_") << "31/12/1999";
    // The short sections already carry their leading blanks, the form in which strip() must return
    // them.
    QTest::newRow("kept literals, short sections") << kKeptDate << " 1/ 2/2008";
}

void TestEditMask::roundTrip() {
    QFETCH(QString, mask);
    QFETCH(QString, stored);
    const EditMask edit(mask);
    QCOMPARE(edit.strip(edit.format(stored)), stored);
}

// The digit codes swap between the two notations: the classic 9, an optional digit, is Qt's 0, and
// the classic 0, a required one, is Qt's 9. The alignment mark and the flag for literals have no
// counterpart in the result.
void TestEditMask::qtInputMask_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("qtMask");

    QTest::newRow("hour") << kHour << "00\\:00; ";
    QTest::newRow("cpf") << kCpf << "999\\.999\\.999\\-99;_";
    QTest::newRow("cnpj") << kCnpj << "99\\.999\\.999\\/9999\\-99;_";
    QTest::newRow("letters, alphanumerics, any") << QStringLiteral("LlAaCc#;0;*") << "AaNnXx#;*";
    // "<>" becomes "!", which is how Qt switches case conversion off.
    QTest::newRow("case switches") << QStringLiteral(">L<l<>c;0;_") << ">A<a!x;_";
    // H and N mean something in a Qt mask, so literals are escaped; otherwise Qt would ask for
    // input there.
    QTest::newRow("literal that is a Qt mask character") << QStringLiteral("\\0HN;0;_") << "\\0\\H\\N;_";
    QTest::newRow("no mask") << QString() << "";
}

void TestEditMask::qtInputMask() {
    QFETCH(QString, mask);
    QTEST(EditMask(mask).toQtInputMask(), "qtMask");
}

// The translated mask behaves in a real QLineEdit as the classic one: the formatted value shows through
// it unchanged and its display text strips back to the value.
void TestEditMask::qtLineEditShowsFormattedValue_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("stored");

    QTest::newRow("hour") << kHour << "0830";
    QTest::newRow("hour empty") << kHour << "";
    QTest::newRow("hour partial") << kHour << "083 ";
    QTest::newRow("cpf") << kCpf << "12345678901";
    QTest::newRow("cpf partial") << kCpf << "1234";
    QTest::newRow("cnpj") << kCnpj << "12345678000195";
}

void TestEditMask::qtLineEditShowsFormattedValue() {
    QFETCH(QString, mask);
    QFETCH(QString, stored);
    const EditMask edit(mask);
    QLineEdit line;
    // The mask goes in first, so that setText() fits the text into its positions.
    line.setInputMask(edit.toQtInputMask());
    line.setText(edit.format(stored));
    // displayText() includes the blanks, which text() leaves out; strip() needs them to see where
    // digits are missing.
    QCOMPARE(line.displayText(), edit.format(stored));
    QCOMPARE(edit.strip(line.displayText()), stored);
}

QTEST_MAIN(TestEditMask)
#include "tst_edit_mask.moc"
