/*
 * Feeds the RTF reader broken, oversized and random input and checks that it keeps the text it can
 * reach and reports what it met. A table pairs inputs with the expected text and the three flags
 * of ReadReport; other tests check the limits of numbers, cut the samples at each length and
 * change bytes at random. Except in the test of number limits, the text from read into a document
 * is also compared with that from plainText, so the two ways in have to change together.
 */
#include "csa/rtf/rtf.h"
#include "rtf_samples.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace csa::rtf;
using namespace csa::rtf::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray repeated(QByteArrayView piece, int times) {
    return piece.toByteArray().repeated(times);
}

// Fonts are numbered from 0, so 5000 fonts end at \f4999, the one that the row using this table
// selects.
QByteArray fontTable(int fonts) {
    QByteArray table = R"({\fonttbl)";
    for (int i = 0; i < fonts; ++i)
        table += R"({\f)" + QByteArray::number(i) + " Arial;}";
    return table + '}';
}

// Bytes that are mostly RTF syntax, so that random input reaches deep into the parser.
QByteArray randomRtf(QRandomGenerator& random, int length) {
    // Characters that occur more than once are drawn more often; this favours backslashes, braces
    // and the letters of bin, par and fs.
    static const QByteArrayView alphabet = R"({}{}\\\\\'*;-0123456789abcfghilnprstuvbinparfs )";
    // The fixed start makes the input count as RTF, which randomBytes requires of every round. No
    // closing brace is added.
    QByteArray bytes = "{\\rtf1";
    for (int i = 0; i < length; ++i) {
        // About one byte in eight may have any value from 0 to 255, so NUL and non-ASCII bytes
        // turn up too.
        if (random.bounded(8) == 0)
            bytes += static_cast<char>(random.bounded(256));
        else
            bytes += alphabet[random.bounded(static_cast<int>(alphabet.size()))];
    }
    return bytes;
}

} // namespace

class TestRtfHostile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAsFarAsItGoes_data();
    void readsAsFarAsItGoes();
    void hugeNumbersAreHeldToRange();
    void truncatedAtEveryOffset_data();
    void truncatedAtEveryOffset();
    void randomBytes();
    void mutatedSamples();
};

// The values of a row have to follow the order of these columns: input, text, unterminated,
// depthLimited, clamped.
void TestRtfHostile::readsAsFarAsItGoes_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unterminated");
    QTest::addColumn<bool>("depthLimited");
    QTest::addColumn<bool>("clamped");

    QTest::newRow("missing closing braces")
        << QByteArray(R"({\rtf1{\b{\i texto)") << u"texto"_s << true << false << false;
    // The first brace closes the document, and what follows it is ignored without being reported.
    QTest::newRow("extra closing braces")
        << QByteArray(R"({\rtf1 a}}}}})") << u"a"_s << false << false << false;
    QTest::newRow("a hundred thousand closing braces")
        << QByteArray(R"({\rtf1 a})") + repeated("}", 100000) << u"a"_s << false << false << false;
    // The "b" lies beyond the depth limit and is lost, while the "a" before it stays.
    QTest::newRow("a hundred thousand opening braces")
        << QByteArray(R"({\rtf1 a)") + repeated("{", 100000) + "b" << u"a"_s << true << true << false;
    // "fundo" is lost, but " c" is kept: braces beyond the limit still have to be counted, or the
    // reader would not know when it is back in the document group.
    QTest::newRow("nesting thousands deep, closed again")
        << QByteArray(R"({\rtf1 a)") + repeated("{", 5000) + "fundo" + repeated("}", 5000) + " c}" << u"a c"_s
        << false << true << false;
    // Together with the row above, this places the limit somewhere between 100 and 5000 inner
    // groups.
    QTest::newRow("nesting within the limit keeps its text")
        << QByteArray(R"({\rtf1 a)") + repeated("{", 100) + "fundo" + repeated("}", 100) + "}" << u"afundo"_s
        << false << false << false;
    // The same number of braces does not set depthLimited inside a skipped destination, and the
    // "b" shows that the end of the \pict group was found.
    QTest::newRow("deep skipped destination")
        << QByteArray(R"({\rtf1 a{\pict )") + repeated("{", 100000) + repeated("}", 100000) + "}b}" << u"ab"_s
        << false << false << false;
    QTest::newRow("huge font size") << QByteArray(R"({\rtf1\fs99999999999999999999 grande})") << u"grande"_s
                                    << false << false << true;
    QTest::newRow("huge negative indent")
        << QByteArray(R"({\rtf1\li-99999999999999999999 a})") << u"a"_s << false << false << true;
    // Two flags at once: the count is held to range, and the closing braces are swallowed as data,
    // which leaves the groups open.
    QTest::newRow("\\bin longer than the input")
        << QByteArray(R"({\rtf1 a{\pict\bin99999999 xyz}})") << u"a"_s << true << false << true;
    // One space ends the control word, then exactly three bytes, "{}}", are data. Read as syntax,
    // they would close the document before "b".
    QTest::newRow("\\bin with braces in its data")
        << QByteArray(R"({\rtf1 a\bin3 {}}b})") << u"ab"_s << false << false << false;
    // A negative count skips nothing and is not reported as clamped.
    QTest::newRow("negative \\bin") << QByteArray(R"({\rtf1 a\bin-5 b})") << u"ab"_s << false << false
                                    << false;
    QTest::newRow("very long control word") << QByteArray(R"({\rtf1 \)") + repeated("a", 100000) + " texto}"
                                            << u"texto"_s << false << false << true;
    // Cutting the word down to \par would add a paragraph break to the text; it has to be dropped
    // whole.
    QTest::newRow("long word that begins like a known one")
        << QByteArray(R"({\rtf1 \par)") + repeated("d", 40) + " texto}" << u"texto"_s << false << false
        << true;
    // The value is just 0, so the length of the number alone does not set clamped.
    QTest::newRow("very long number") << QByteArray(R"({\rtf1 \b)") + repeated("0", 100000) + " texto}"
                                      << u"texto"_s << false << false << false;
    // The "?" after each number is its fallback character. It is skipped even though the number
    // itself yields no character.
    QTest::newRow("\\u out of range keeps skipping its fallback")
        << QByteArray(R"({\rtf1 \u99999?a\u-99999?b})") << u"ab"_s << false << false << true;
    // The fallback may not run past its group: "abc" is skipped, the brace still closes the
    // document, and "d" comes after the end.
    QTest::newRow("huge \\uc") << QByteArray(R"({\rtf1\uc99999999 \u231 abc}d})") << u"ç"_s << false << false
                               << true;
    QTest::newRow("escape cut short") << QByteArray(R"({\rtf1 a\')") << u"a"_s << true << false << false;
    QTest::newRow("escape with one digit")
        << QByteArray(R"({\rtf1 a\'4)") << u"a"_s << true << false << false;
    // "zz" is not hexadecimal, so only the \' is dropped and the letters stay as text.
    QTest::newRow("stray escape") << QByteArray(R"({\rtf1 a\'zz})") << u"azz"_s << false << false << false;
    QTest::newRow("backslash at the end") << QByteArray(R"({\rtf1 a\)") << u"a"_s << true << false << false;
    // The length of 15 is given because the NUL would otherwise end the string early. The literal
    // is split before "c", which is a hexadecimal digit and would be read as part of \x7f.
    QTest::newRow("NUL and control bytes") << QByteArray("{\\rtf1 a\0b\x01\x1f\x7f"
                                                         "c}",
                                                         15)
                                           << u"abc"_s << false << false << false;
    QTest::newRow("a hundred thousand cells")
        << QByteArray(R"({\rtf1 )") + repeated(R"(\cell)", 100000) + " x}" << QString(100000, u'\t') + u"x"_s
        << false << false << false;
    QTest::newRow("font table of thousands")
        << QByteArray(R"({\rtf1)") + fontTable(5000) + R"(\f4999 a})" << u"a"_s << false << false << false;
    // Each semicolon ends an entry, so the table runs from 0 to 99999 and \cf99999 picks the last
    // one.
    QTest::newRow("colour table of a hundred thousand")
        << QByteArray(R"({\rtf1{\colortbl)") + repeated(";", 100000) + R"(}\cf99999 a})" << u"a"_s << false
        << false << false;
    QTest::newRow("font name of a hundred thousand letters")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 )") + repeated("A", 100000) + R"(;}}\f0 a})" << u"a"_s << false
        << false << false;
    // These words stand in the document group itself and not in a group of their own, so the text
    // after them is kept.
    QTest::newRow("destinations never redirect the document group")
        << QByteArray(R"({\rtf1\*\foo\pict\fonttbl texto})") << u"texto"_s << false << false << false;
    QTest::newRow("only the header") << QByteArray(R"({\rtf)") << QString() << true << false << false;
    // A \par inside a destination must not put a line break into the text, which stays a bare "a".
    QTest::newRow("paragraph marks in every destination")
        << QByteArray(R"({\rtf1{\fonttbl\par{\f0\par A;}}{\colortbl\par;}{\*\pn\par}{\pntext\par}a})")
        << u"a"_s << false << false << false;
}

void TestRtfHostile::readsAsFarAsItGoes() {
    QFETCH(QByteArray, rtf);

    QTextDocument doc;
    const ReadReport report = read(rtf, doc);
    QVERIFY(report.rtf);
    QTEST(doc.toPlainText(), "text");
    QTEST(report.unterminated, "unterminated");
    QTEST(report.depthLimited, "depthLimited");
    QTEST(report.clamped, "clamped");
    QCOMPARE(plainText(rtf), doc.toPlainText());
}

void TestRtfHostile::hugeNumbersAreHeldToRange() {
    QTextDocument doc;
    // \fs counts half-points, so the limit of 1638 pt is 3276 of them, and \fs0 is raised to 1 pt.
    // \li and \fi count twips, 15 to the pixel: 99999 is held to 31680, which gives 2112, and the
    // negative value is held to the same size.
    read(R"({\rtf1\li99999\fi-99999\fs99999999999999999999 a\par\fs0 b})", doc);

    QTextCursor cursor(&doc);
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontPointSize(), 1638.0);
    QCOMPARE(cursor.blockFormat().leftMargin(), 31680 / 15.0);
    QCOMPARE(cursor.blockFormat().textIndent(), -31680 / 15.0);
    // The text is "a", a break and "b". charFormat describes the character before the cursor, so
    // position 1 asks about "a" and position 3 about "b".
    cursor.setPosition(3);
    QCOMPARE(cursor.charFormat().fontPointSize(), 1.0);
}

void TestRtfHostile::truncatedAtEveryOffset_data() {
    QTest::addColumn<QByteArray>("rtf");
    for (const Sample& sample : allSamples())
        QTest::newRow(sample.name) << sample.rtf;
}

void TestRtfHostile::truncatedAtEveryOffset() {
    QFETCH(QByteArray, rtf);

    // For {\rtf1 a} recognised is 5 and end is 9: lengths 0 to 4 are not RTF, 5 to 8 are
    // unterminated, and 9 is complete. Bytes after the last brace, such as a line end, change
    // nothing.
    const qsizetype end = rtf.lastIndexOf('}') + 1;
    const qsizetype recognised = rtf.indexOf("\\rtf") + 4; // "{\rtf" whole, blanks after the brace or not
    // One document serves all lengths, so read has to replace the content of the round before,
    // even for a prefix that is not RTF yet.
    QTextDocument doc;
    for (qsizetype length = 0; length <= rtf.size(); ++length) {
        const QByteArray prefix = rtf.left(length);
        const ReadReport report = read(prefix, doc);
        QCOMPARE(report.rtf, length >= recognised);
        QCOMPARE(report.unterminated, report.rtf && length < end);
        QCOMPARE(plainText(prefix), doc.toPlainText());
    }
}

void TestRtfHostile::randomBytes() {
    // A fixed seed gives the same inputs in each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    QTextDocument doc;
    for (int round = 0; round < 400; ++round) {
        const QByteArray rtf = randomRtf(random, random.bounded(2048));
        const ReadReport report = read(rtf, doc);
        QVERIFY(report.rtf);
        QCOMPARE(plainText(rtf), doc.toPlainText());
    }
}

void TestRtfHostile::mutatedSamples() {
    QRandomGenerator random(77);
    QTextDocument doc;
    for (const Sample& sample : allSamples()) {
        for (int round = 0; round < 100; ++round) {
            QByteArray rtf = sample.rtf;
            // One to seven changes, as the upper bound is excluded; a position may be hit twice.
            // The copy above lets each round start from the intact sample.
            for (int flips = random.bounded(1, 8); flips > 0; --flips)
                rtf[random.bounded(static_cast<int>(rtf.size()))] = static_cast<char>(random.bounded(256));
            // The report is not checked here, because a changed byte may hit the header and the
            // input is then no longer RTF.
            read(rtf, doc);
            QCOMPARE(plainText(rtf), doc.toPlainText()); // both ways read the same, whatever the input
        }
    }
}

QTEST_MAIN(TestRtfHostile)
#include "tst_rtf_hostile.moc"
