/*
 * Feeds tables of input and expected text through csa::logText and csa::loggedOperatorCode, the
 * functions that make text fit for a log line. Qt Test runs a slot once per row of the matching
 * _data slot, and QFETCH picks the columns up by name, so the names and types must agree in both.
 * The tables cover three rules: characters that break or disguise a line are escaped, long text is
 * cut with a count of what was dropped, and an ill-formed operator code is replaced by a fixed
 * word.
 */
#include "csa/net/log_text.h"

#include <QTest>

class TstLogText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escapesWhatCouldForgeOrHideALine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("plain") << QStringLiteral("GetServPres") << QStringLiteral("GetServPres");
        QTest::newRow("accents kept") << QStringLiteral("JOÃO Ação") << QStringLiteral("JOÃO Ação");
        QTest::newRow("emoji kept") << QStringLiteral("ok \U0001F600") << QStringLiteral("ok \U0001F600");
        // The expected text holds a backslash and an n instead of the line break, so the forged
        // entry stays inside the line it arrived in.
        QTest::newRow("forged line") << QStringLiteral("ADMIN\ncall operator=ADMIN outcome=ok")
                                     << QStringLiteral("ADMIN\\ncall operator=ADMIN outcome=ok");
        QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("a\\rb");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a\\tb");
        QTest::newRow("escape sequence") << QStringLiteral("\x1b[2Jx") << QStringLiteral("\\x1b[2Jx");
        // The length of 4 is given because the text contains a NUL, at which a conversion without
        // a length would stop after the a.
        QTest::newRow("nul and delete")
            << QString::fromUtf16(u"a\0b\x7f", 4) << QStringLiteral("a\\x00b\\x7f");
        // The backslash itself is doubled; otherwise this text and a real newline between a and b
        // would be logged alike.
        QTest::newRow("a backslash stays told apart") << QStringLiteral("a\\nb") << QStringLiteral("a\\\\nb");
        QTest::newRow("next line (C1)") << QStringLiteral("a\u0085b") << QStringLiteral("a\\u0085b");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\\u2028b");
        QTest::newRow("right-to-left override") << QStringLiteral("a\u202Eb") << QStringLiteral("a\\u202eb");
        QTest::newRow("zero width space") << QStringLiteral("a\u200Bb") << QStringLiteral("a\\u200bb");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QStringLiteral("\\ud800");
    }
    void escapesWhatCouldForgeOrHideALine() {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(csa::logText(text), logged);
    }

    void longTextCutWithWhatWent_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("logged");
        // 60,000 less the 120 kept leaves the 59,880 in the suffix.
        QTest::newRow("60,000 characters") << QString(60000, QLatin1Char('A')) << 120
                                           << QString(120, QLatin1Char('A')) + QStringLiteral("…(+59880)");
        QTest::newRow("just fits") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
        // The limit counts characters of the input, not of the output: three newlines use it up
        // although they are written as six characters, and only the x is dropped.
        QTest::newRow("escapes count once")
            << QStringLiteral("\n\n\nx") << 3 << QStringLiteral("\\n\\n\\n…(+1)");
        // The emoji takes two UTF-16 units, so a cut at 2 would split it. The cut moves back to 1
        // and both units count as dropped.
        QTest::newRow("a pair is not cut") << QStringLiteral("a\U0001F600") << 2 << QStringLiteral("a…(+2)");
    }
    void longTextCutWithWhatWent() {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QFETCH(QString, logged);
        QCOMPARE(csa::logText(text, maxChars), logged);
    }

    void operatorCodeLoggedOnlyWhenWellFormed_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("logged");
        QTest::newRow("code") << QStringLiteral("AUDITOR2") << QStringLiteral("AUDITOR2");
        QTest::newRow("accented") << QStringLiteral("ZÉ") << QStringLiteral("ZÉ");
        // Twelve characters is the longest code accepted; the next row has one more.
        QTest::newRow("twelve") << QStringLiteral("ABCDEFGHIJ12") << QStringLiteral("ABCDEFGHIJ12");
        QTest::newRow("thirteen") << QStringLiteral("ABCDEFGHIJ123") << QStringLiteral("(inválido)");
        QTest::newRow("a password typed there") << QStringLiteral("s3nh@!") << QStringLiteral("(inválido)");
        QTest::newRow("newline") << QStringLiteral("ADMIN\nX") << QStringLiteral("(inválido)");
        QTest::newRow("empty") << QString() << QStringLiteral("(inválido)");
    }
    void operatorCodeLoggedOnlyWhenWellFormed() {
        QFETCH(QString, code);
        QFETCH(QString, logged);
        QCOMPARE(csa::loggedOperatorCode(code), logged);
    }
};

QTEST_GUILESS_MAIN(TstLogText)
#include "tst_log_text.moc"
