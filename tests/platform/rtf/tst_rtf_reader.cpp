/*
 * Feeds RTF and plain text as byte strings to read() and checks the QTextDocument that results.
 * Most checks are table-driven: a slot ending in _data adds one row per input, and Qt Test runs
 * the slot of the same name once for each row, which takes its columns with QFETCH or QTEST.
 * Documents are compared as strings from blockTexts and describe, or through the format that
 * formatOf finds for a probe word. The text rows also pass through plainText, which has to agree
 * with the document. The slots without a table, and the last tables, cover the read report, the
 * undo state and paragraphs with thousands of runs.
 */
#include "csa/rtf/rtf.h"
#include "document_description.h"
#include "rtf_samples.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>

using namespace csa::rtf;
using namespace Qt::StringLiterals;
using namespace csa::rtf::test;

namespace {

// Reduces a description to one entry per paragraph. A paragraph outside any list gives a null
// string instead of being left out, so the position in the result is the paragraph number and a
// table row can state exactly which paragraphs are items.
QStringList listsOf(const QTextDocument& doc) {
    QStringList lines;
    for (const QString& line : describe(doc)) {
        if (line.startsWith(u"block")) {
            const QStringList words = line.split(u' ');
            const auto list = std::find_if(words.begin(), words.end(),
                                           [](const QString& word) { return word.startsWith(u"list="); });
            // The word holds the style, the indent level and, after the #, a number that tells
            // lists apart: two bullet lists of the same look read as disc/1#0 and disc/1#1.
            lines += list == words.end() ? QString() : *list; // "list=disc/1#0"
        }
    }
    return lines;
}

} // namespace

// Qt Test finds the tests through the meta-object, so each must stay a private slot, and a table
// slot must carry the exact name of its test plus _data; otherwise the QFETCH in that test finds
// no data.
class TestRtfReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void text_data();
    void text();
    void characterFormat_data();
    void characterFormat();
    void highlight_data();
    void highlight();
    void paragraphFormat_data();
    void paragraphFormat();
    void lists_data();
    void lists();
    void emptyParagraphKeepsItsMarkFormat();
    void reportsHowTheInputEnded_data();
    void reportsHowTheInputEnded();
    void replacesContentsWithoutAnUndoStep();
    void manyRunsInOneParagraph_data();
    void manyRunsInOneParagraph();
};

// Each row pairs an input with the expected text of every paragraph, in order. Inputs are raw
// string literals, so a backslash there is a single RTF backslash; rows that need bytes above 127
// or line ends use ordinary literals with C++ escapes.
void TestRtfReader::text_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("blocks");

    QTest::newRow("rich-edit control, escapes in 1252")
        << kRichEditSample << QStringList{u"Serviço de manutenção"_s};
    QTest::newRow("word processor with tables of fonts, styles and information")
        << kWordSample << QStringList{u"Atenção: São Paulo, ação, coração"_s, u"Centralizado"_s};
    QTest::newRow("\\u with \\uc1 fallback")
        << QByteArray(R"({\rtf1\ansi\uc1 Descri\u231?\u227?o do Servi\u231?o\par})")
        << QStringList{u"Descrição do Serviço"_s};
    QTest::newRow("\\u with \\uc0, no fallback")
        << QByteArray(R"({\rtf1\ansi\uc0 N\u227o - Conforme})") << QStringList{u"Não - Conforme"_s};
    QTest::newRow("\\uc2 skips two escapes")
        << QByteArray(R"({\rtf1\ansi\uc2 Aten\u231\'87\'e7\u227\'c6\'e3o: S\u227??o Paulo})")
        << QStringList{u"Atenção: São Paulo"_s};
    QTest::newRow("\\uc is scoped to its group")
        << QByteArray(R"({\rtf1 {\uc2 \u231??}\u227?o})") << QStringList{u"ção"_s};
    // Three characters are due to be skipped, but the opening brace cancels what is left of the
    // count, so both b and c are kept.
    QTest::newRow("a brace ends the fallback")
        << QByteArray(R"({\rtf1\uc3 a\u231{b}c})") << QStringList{u"açbc"_s};
    QTest::newRow("surrogate pair as two \\u without fallback")
        << QByteArray(R"({\rtf1\ansi\uc1 a{\u55357 \u56835}b})")
        << QStringList{QString::fromUcs4(U"a\U0001F603b")};
    QTest::newRow("surrogate pair as two \\u with fallbacks")
        << QByteArray(R"({\rtf1\uc1 \u55357?\u56835?!})") << QStringList{QString::fromUcs4(U"\U0001F603!")};
    // A high surrogate without its partner becomes U+FFFD, whether ordinary text or a paragraph
    // mark follows. -10179 is the same unit as 55357, since 65536 - 10179 = 55357.
    QTest::newRow("a first half alone")
        << QByteArray(R"({\rtf1 \u55357?x\u-10179?\par y})") << QStringList{u"\uFFFDx\uFFFD"_s, u"y"_s};
    QTest::newRow("a second half alone") << QByteArray(R"({\rtf1 x\u56835?y})") << QStringList{u"x\uFFFDy"_s};
    // The second high half shows that the first one is alone, so the first becomes U+FFFD while
    // the second still waits for, and gets, its low half.
    QTest::newRow("two first halves, then the second")
        << QByteArray(R"({\rtf1 \u55357?\u55357?\u56835?})")
        << QStringList{u"\uFFFD"_s + QString::fromUcs4(U"\U0001F603")};
    // The halves have different formats here, one plain and one bold, and a character cannot be
    // split between two runs; each half is therefore replaced on its own.
    QTest::newRow("a group between the halves")
        << QByteArray(R"({\rtf1 \u55357?{\b\u56835?}})") << QStringList{u"\uFFFD\uFFFD"_s};
    QTest::newRow("negative \\u above 32767 and a surrogate pair")
        << QByteArray(R"({\rtf1 \u-3913?\u8364?\u-10179?\u-8704?})")
        << QStringList{QString(QChar(0xF0B7)) + u"€"_s + QString::fromUcs4(U"\U0001F600")};
    QTest::newRow("1252 upper controls")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252 \'93Pre\'e7o\'94 \'96 \'80 10,00\'85 \'99\'8C\'9f})")
        << QStringList{u"“Preço” – € 10,00… ™ŒŸ"_s};
    QTest::newRow("raw 8-bit bytes and upper-case hex")
        << QByteArray("{\\rtf1 Cora\xe7\xe3o \\'C9}") << QStringList{u"Coração É"_s};
    QTest::newRow("code page 1250") << QByteArray(R"({\rtf1\ansi\ansicpg1250 \'e8\'9a\'bf})")
                                    << QStringList{u"čšż"_s};
    QTest::newRow("code page 1251") << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})")
                                    << QStringList{u"Привет"_s};
    QTest::newRow("code page 1253") << QByteArray(R"({\rtf1\ansi\ansicpg1253 \'e1\'e2\'e3})")
                                    << QStringList{u"αβγ"_s};
    QTest::newRow("code page 1254") << QByteArray(R"({\rtf1\ansi\ansicpg1254 \'f0\'fe})")
                                    << QStringList{u"ğş"_s};
    QTest::newRow("code page 1258") << QByteArray(R"({\rtf1\ansi\ansicpg1258 \'f0})") << QStringList{u"đ"_s};
    // The literal is split after \xe8 because a C++ hex escape takes in every hex digit that
    // follows, and the e of "ern" would become part of it.
    QTest::newRow("raw bytes in code page 1250") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \xe8"
                                                               "ern\xfd}")
                                                 << QStringList{u"černý"_s};
    QTest::newRow("\\pc is code page 437")
        << QByteArray(R"({\rtf1\pc \'82\'a4\'e1})") << QStringList{u"éñß"_s};
    QTest::newRow("\\pca is code page 850")
        << QByteArray(R"({\rtf1\pca \'82\'9b\'c6})") << QStringList{u"éøã"_s};
    QTest::newRow("\\mac is Mac Roman")
        << QByteArray(R"({\rtf1\mac \'8e\'87\'8d\'9a})") << QStringList{u"éáçö"_s};
    QTest::newRow("\\ansicpg10000 is Mac Roman")
        << QByteArray(R"({\rtf1\ansi\ansicpg10000 \'8e})") << QStringList{u"é"_s};
    // Windows-1253 assigns no character to 0x81 and 0xD2. Each such byte yields one U+FFFD, so the
    // text around it stays in place and the loss remains visible.
    QTest::newRow("a byte without a character in its code page")
        << QByteArray(R"({\rtf1\ansi\ansicpg1253 a\'81b\'d2c})") << QStringList{u"a\uFFFDb\uFFFDc"_s};
    // Code page 932 has two-byte characters, but here each byte is decoded by itself as 1252: 0xE7
    // is ç and 0x80 is €.
    QTest::newRow("code pages without a converter read as 1252")
        << QByteArray(R"({\rtf1\ansi\ansicpg932 \'e7\'80})") << QStringList{u"ç€"_s};
    QTest::newRow("\\ansicpg1252 after another code page")
        << QByteArray(R"({\rtf1\ansicpg1251\ansicpg1252 \'e7})") << QStringList{u"ç"_s};
    // The blank after a control word such as \tab only ends the word and is not text, while
    // symbols such as \~ and \- need no blank. \line stays inside the paragraph as U+2028.
    QTest::newRow("symbols and escapes")
        << QByteArray(R"({\rtf1 a\~b\-c\_d \{x\} \\ e\tab f\line g\emdash\endash\bullet)"
                      R"(\lquote\rquote\ldblquote\rdblquote})")
        << QStringList{u"a\u00A0b\u00ADc\u2011d {x} \\ e\tf\u2028g—–•‘’“”"_s};
    // Carriage returns and line feeds vanish without leaving a blank, so the o and de run
    // together; the blank before teste is a real character and is kept.
    QTest::newRow("line ends in the source are not text")
        << QByteArray("{\\rtf1 Servi\r\n\\'e7o\r\nde\n teste}") << QStringList{u"Serviçode teste"_s};
    QTest::newRow("backslash before a line end is a paragraph mark")
        << QByteArray("{\\rtf1 a\\\nb}") << QStringList{u"a"_s, u"b"_s};
    // \bin announces raw bytes that must be passed over by count, not parsed. After \bin6 and its
    // blank come six bytes, }{\\}x, and after \bin4 come ab}{. Counting their braces as groups
    // would end the skipping in the wrong place and lose or add text around the picture.
    QTest::newRow("pictures skipped, also with binary data")
        << QByteArray(R"({\rtf1 antes {\pict\wmetafile8\picw100\pich100 0100090000036e00}d)"
                      R"({\*\shppict{\pict\pngblip 89504e47}}{\nonshppict{\pict\bin6 }{\\}x}}e)"
                      R"({\pict\bin4 ab}{}pois\par})")
        << QStringList{u"antes depois"_s};
    QTest::newRow("objects skipped with their result")
        << QByteArray(R"({\rtf1 a{\object\objemb{\*\objclass Excel.Sheet.8}{\*\objdata 0105})"
                      R"({\result{\pict\wmetafile8 0100}}}b})")
        << QStringList{u"ab"_s};
    // The star makes the difference: a starred group with an unknown word is dropped with
    // everything nested in it, while an unknown word without a star is ignored by itself and the
    // text after it is kept.
    QTest::newRow("unknown starred destinations skipped, unknown words ignored")
        << QByteArray(R"({\rtf1 a{\*\unknowndest secreto {\b aninhado}}b{\foo\bar12 vis\'edvel}})")
        << QStringList{u"abvisível"_s};
    QTest::newRow("field result kept, instruction skipped")
        << QByteArray(
               R"({\rtf1 Veja {\field{\*\fldinst HYPERLINK "http://exemplo"}{\fldrslt {\ul\cf1 o site}}}.})")
        << QStringList{u"Veja o site."_s};
    QTest::newRow("footnotes and annotations skipped")
        << QByteArray(R"({\rtf1 a{\footnote\pard nota}b{\*\annotation coment\'e1rio}c})")
        << QStringList{u"abc"_s};
    // An empty first cell still gives its tab, so the second row reads as a tab followed by B and
    // the columns keep their places.
    QTest::newRow("tables read as paragraphs with tabs between cells")
        << kWordTable << QStringList{u"Antes"_s, u"Célula 1\tCélula 2"_s, u"\tB"_s, u"Depois"_s};
    QTest::newRow("hidden text") << QByteArray(R"({\rtf1 vis{\v oculto}\'ed{\v1 x\v0 vel}})")
                                 << QStringList{u"visível"_s};
    QTest::newRow("list markers are not text")
        << kRichEditBullets << QStringList{u"Primeiro"_s, u"Segundo"_s, u"Fora da lista"_s};
    // \par ends a paragraph rather than starting one. A new block appears when more content or
    // another mark follows, so two marks give two paragraphs here, and in the next row three marks
    // in a run give two empty ones between a and b.
    QTest::newRow("the last paragraph mark opens no paragraph")
        << QByteArray(R"({\rtf1 a\par b\par})") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("empty paragraphs are kept")
        << QByteArray(R"({\rtf1 a\par\par\par b})") << QStringList{u"a"_s, QString(), QString(), u"b"_s};
    // \sect directly followed by \page makes one break, with no empty paragraph between b and c,
    // unlike a run of \par marks.
    QTest::newRow("page and section breaks end paragraphs")
        << QByteArray(R"({\rtf1 a\page b\sect\page c})") << QStringList{u"a"_s, u"b"_s, u"c"_s};
    // A QTextDocument keeps at least one block even when it has no text, so the expected list
    // holds one empty string instead of being empty.
    QTest::newRow("empty document") << QByteArray(R"({\rtf1\ansi})") << QStringList{QString()};
    QTest::newRow("leading blanks and byte order mark")
        << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 texto}") << QStringList{u"texto"_s};
    QTest::newRow("blanks between the brace and \\rtf1")
        << QByteArray("{ \t\r\n \\rtf1\\ansi texto}") << QStringList{u"texto"_s};
    // Input that does not begin as RTF is loaded as text. A CR LF pair counts as one line end,
    // otherwise an empty paragraph would stand between the two lines.
    QTest::newRow("plain text") << QByteArray("Texto simples\r\nsegunda linha")
                                << QStringList{u"Texto simples"_s, u"segunda linha"_s};
    QTest::newRow("plain text in UTF-8")
        << QByteArray("Descri\xc3\xa7\xc3\xa3o do Servi\xc3\xa7o") << QStringList{u"Descrição do Serviço"_s};
    // The byte 0xE3 followed by an o is not valid UTF-8, so the whole input is read as 1252,
    // unlike the row before it. In plain text a line end at the very end does open an empty
    // paragraph, whereas a last \par does not.
    QTest::newRow("plain text in 1252")
        << QByteArray("N\xe3o - Conforme \x80\r") << QStringList{u"Não - Conforme €"_s, QString()};
    // The RTF header counts only at the start of the input, after an optional byte order mark and
    // blanks; further on it is ordinary text.
    QTest::newRow("text that only mentions rtf")
        << QByteArray("texto {\\rtf1 b}") << QStringList{u"texto {\\rtf1 b}"_s};
    QTest::newRow("empty input") << QByteArray() << QStringList{QString()};

    QTest::newRow("corpus: surrogate pairs")
        << corpusFile("surrogate-pairs.rtf")
        << QStringList{QString::fromUcs4(U"Cliente satisfeito \U0001F603 com o treinamento."),
                       QString::fromUcs4(U"Escrito por outro editor: \U0001F603 e \U0001F603."),
                       u"Metade perdida: \uFFFDfim e \uFFFDfim."_s};
    QTest::newRow("corpus: blank before \\rtf1")
        << corpusFile("blank-before-rtf1.rtf")
        << QStringList{u"Documento com espaço antes da palavra rtf1."_s};
    QTest::newRow("corpus: highlight")
        << corpusFile("highlight.rtf")
        << QStringList{u"Pendência crítica resolvida; marcado em amarelo e texto comum."_s};
    QTest::newRow("corpus: code page 1250")
        << corpusFile("code-page-1250.rtf")
        << QStringList{u"Dodavatel: Škoda Auto, červeně, žádný problém."_s};
    QTest::newRow("corpus: Mac Roman")
        << corpusFile("code-page-mac.rtf") << QStringList{u"Serviço de manutenção concluído."_s};
}

void TestRtfReader::text() {
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, blocks);

    QTextDocument doc;
    read(rtf, doc);
    QCOMPARE(blockTexts(doc), blocks);
    // toPlainText turns paragraph ends and U+2028 into line feeds and no-break spaces into
    // ordinary ones. plainText works from the bytes, without this document, and must make the same
    // replacements.
    QCOMPARE(plainText(rtf), doc.toPlainText());
}

// The probe is a piece of text that occurs in the input; the check looks at the format of the run
// holding it. The other columns are named in the QTEST calls of the test, so a renamed column has
// to be changed there too.
void TestRtfReader::characterFormat_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QColor>("color");

    // One input serves many rows, each with its own probe. Sizes are in half-points, so \fs20 is
    // 10 points and \fs28 is 14. The lone semicolon after \colortbl is entry 0, the automatic
    // colour, which makes red entry 1 and green entry 2.
    const QByteArray toolbar =
        R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}})rtf"
        R"rtf({\colortbl ;\red255\green0\blue0;\red0\green128\blue0;})rtf"
        R"rtf(\pard\f0\fs20 normal \b negrito\b0  \i it\'e1lico\i0  \ul sublinhado\ulnone  )rtf"
        R"rtf(\cf1 vermelho\cf0  autom\'e1tico \f1\fs28 Times \cf99 fora\par})rtf";
    const QString arial = u"Arial"_s;
    // An invalid colour stands for "no colour set", which keeps automatic text distinct from text
    // that is explicitly black.
    const QColor automatic;
    QTest::newRow("plain run") << toolbar << u"normal"_s << arial << 10.0 << false << false << false
                               << automatic;
    QTest::newRow("bold") << toolbar << u"negrito"_s << arial << 10.0 << true << false << false << automatic;
    QTest::newRow("italic") << toolbar << u"itálico"_s << arial << 10.0 << false << true << false
                            << automatic;
    QTest::newRow("underline") << toolbar << u"sublinhado"_s << arial << 10.0 << false << false << true
                               << automatic;
    QTest::newRow("colour") << toolbar << u"vermelho"_s << arial << 10.0 << false << false << false
                            << QColor(255, 0, 0);
    QTest::newRow("colour 0 is automatic")
        << toolbar << u"automático"_s << arial << 10.0 << false << false << false << automatic;
    QTest::newRow("font and size") << toolbar << u"Times"_s << u"Times New Roman"_s << 14.0 << false << false
                                   << false << automatic;
    QTest::newRow("colour outside the table is automatic")
        << toolbar << u"fora"_s << u"Times New Roman"_s << 14.0 << false << false << false << automatic;

    // The outer group is left open so that each row can append its own body and the closing brace.
    // \deff1 makes Verdana the font of text that has no \f of its own.
    const QByteArray fonts = R"rtf({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Verdana;}})rtf";
    // The closing brace brings back the state saved at the opening one: Arial, \fs24 or 12 points,
    // and no bold, italic or underline. The next row probes the same input inside the group.
    QTest::newRow("group restores the format")
        << fonts + R"rtf(\f0\fs24 a{\b\i\ul\fs40\f1 dentro}fora})rtf" << u"fora"_s << arial << 12.0 << false
        << false << false << automatic;
    QTest::newRow("group format inside")
        << fonts + R"rtf(\f0\fs24 a{\b\i\ul\fs40\f1 dentro}fora})rtf" << u"dentro"_s << u"Verdana"_s << 20.0
        << true << true << true << automatic;
    QTest::newRow("default font and size without \\f and \\fs")
        << fonts + R"rtf(texto})rtf" << u"texto"_s << u"Verdana"_s << 12.0 << false << false << false
        << automatic;
    // \plain returns to the font named by \deff and to 12 points, not to what was in force before,
    // so the result is Verdana although \f0 was selected earlier.
    QTest::newRow("\\plain resets to the defaults")
        << fonts + R"rtf({\colortbl;\red1\green2\blue3;}\f0\b\i\ul\fs40\cf1 x\plain depois})rtf"
        << u"depois"_s << u"Verdana"_s << 12.0 << false << false << false << automatic;
    QTest::newRow("\\b0 \\i0 \\ul0 switch off")
        << fonts + R"rtf(\b\i\ul x\b0\i0\ul0 fim})rtf" << u"fim"_s << u"Verdana"_s << 12.0 << false << false
        << false << automatic;
    QTest::newRow("other underline kinds") << fonts + R"rtf(\uldb duplo})rtf" << u"duplo"_s << u"Verdana"_s
                                           << 12.0 << false << false << true << automatic;
    // The first entry has real values instead of being empty, so \cf0 here means blue; index 0 is
    // automatic only when its entry says nothing.
    QTest::newRow("colour table without the automatic entry")
        << QByteArray(R"rtf({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl\red0\green0\blue255;}\cf0 azul})rtf")
        << u"azul"_s << arial << 12.0 << false << false << false << QColor(0, 0, 255);
    // The entries share one group, so it is the semicolon that ends Courier New and lets \f1 begin
    // a new font. In the next row the brace has to end the name, because there is no semicolon.
    QTest::newRow("font table without inner groups")
        << QByteArray(R"rtf({\rtf1{\fonttbl\f0\fnil Courier New;\f1\fnil Tahoma;}\f1 t})rtf") << u"t"_s
        << u"Tahoma"_s << 12.0 << false << false << false << automatic;
    QTest::newRow("font name with an escape and no semicolon")
        << QByteArray(R"rtf({\rtf1{\fonttbl{\f0 Cond\'e9}}\f0 t})rtf") << u"t"_s << u"Condé"_s << 12.0
        << false << false << false << automatic;
    // \pard resets paragraph properties only; character properties such as bold last until they
    // are switched off.
    QTest::newRow("bold kept across paragraphs")
        << fonts + R"rtf(\b a\par\pard b})rtf" << u"b"_s << u"Verdana"_s << 12.0 << true << false << false
        << automatic;
}

void TestRtfReader::characterFormat() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, probe);

    QTextDocument doc;
    read(rtf, doc);
    const QTextCharFormat format = formatOf(doc, probe);
    // Stops the row with the probe as the message, so that a run without a format is not reported
    // as a wrong font or size.
    QVERIFY2(format.isValid(), qPrintable(probe));
    QTEST(format.fontFamilies().toStringList().value(0), "family");
    QTEST(format.fontPointSize(), "points");
    QTEST(format.fontWeight() == QFont::Bold, "bold");
    QTEST(format.fontItalic(), "italic");
    QTEST(format.fontUnderline(), "underline");
    // A brush that is not set has the style NoBrush but still reports black as its colour. Without
    // this test, automatic text would compare as black.
    QTEST(format.foreground().style() == Qt::NoBrush ? QColor() : format.foreground().color(), "color");
}

// \highlight is the character background, by index of the colour table (0: none).
void TestRtfReader::highlight_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");

    const QByteArray corpus = corpusFile("highlight.rtf");
    // Invalid, like the result for a missing brush in the test below, so it can be expected for
    // both foreground and background.
    const QColor none;
    QTest::newRow("white on navy") << corpus << u"Pendência"_s << QColor(Qt::white) << QColor(0, 0, 128);
    QTest::newRow("\\highlight0 switches it off") << corpus << u"resolvida"_s << none << none;
    QTest::newRow("in a group") << corpus << u"amarelo"_s << none << QColor(Qt::yellow);
    QTest::newRow("after the group") << corpus << u"comum"_s << none << none;
    // Entry 0 is empty and entry 1 is green, so index 1 is the last valid one and the 7 used below
    // lies outside the table. The group is left open for the rows to finish.
    const QByteArray table = R"({\rtf1{\colortbl;\red0\green128\blue0;})";
    QTest::newRow("\\plain switches it off") << table + R"(\highlight1 a\plain b})" << u"b"_s << none << none;
    QTest::newRow("an index outside the table is none")
        << table + R"(\highlight7 a})" << u"a"_s << none << none;
}

void TestRtfReader::highlight() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, probe);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);

    QTextDocument doc;
    read(rtf, doc);
    const QTextCharFormat format = formatOf(doc, probe);
    QVERIFY2(format.isValid(), qPrintable(probe));
    QCOMPARE(format.foreground().style() == Qt::NoBrush ? QColor() : format.foreground().color(), foreground);
    QCOMPARE(format.background().style() == Qt::NoBrush ? QColor() : format.background().color(), background);
}

void TestRtfReader::paragraphFormat_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("blocks");

    QTest::newRow("alignments") << QByteArray(R"({\rtf1 \ql e\par\qc c\par\qr d\par\qj j\par\pard l\par})")
                                << QStringList{u"block left"_s, u"block center"_s, u"block right"_s,
                                               u"block justify"_s, u"block left"_s};
    // What counts is the state when \par arrives, not when the text was read: \qc after the a
    // still centres it. In the second paragraph the group has closed before the mark, so \qr is
    // undone and \qc applies.
    QTest::newRow("alignment applies at the paragraph mark")
        << QByteArray(R"({\rtf1 a\qc\par{\qr b}\par})") << QStringList{u"block center"_s, u"block center"_s};
    // There are 1440 twips to the inch and 96 pixels, so 15 twips make one pixel: 720 becomes 48,
    // -360 becomes -24 and 1440 becomes 96. After \pard the indents are zero and the description
    // leaves them out.
    QTest::newRow("indents in twips")
        << QByteArray(R"({\rtf1 \li720\fi-360\ri1440 a\par\pard b\par})")
        << QStringList{u"block left left=48 indent=-24 right=96"_s, u"block left"_s};
    // Without a closing \par the last paragraph takes the state in force when the input ends.
    QTest::newRow("paragraph format of the last paragraph without a mark")
        << QByteArray(R"({\rtf1 a\par\qc b})") << QStringList{u"block left"_s, u"block center"_s};
}

void TestRtfReader::paragraphFormat() {
    QFETCH(QByteArray, rtf);

    QTextDocument doc;
    read(rtf, doc);
    QStringList blocks;
    for (const QString& line : describe(doc)) {
        if (line.startsWith(u"block"))
            blocks += line;
    }
    QTEST(blocks, "blocks");
}

void TestRtfReader::lists_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("lists");

    QTest::newRow("rich-edit bullets")
        << kRichEditBullets << QStringList{u"list=disc/1#0"_s, u"list=disc/1#0"_s, QString()};
    QTest::newRow("rich-edit numbers")
        << kRichEditNumbers << QStringList{u"list=decimal/1#0"_s, u"list=decimal/1#0"_s};
    // The nested item forms a list of its own, #1, and the next paragraph at the outer level
    // rejoins #0 instead of starting a third list. The numbers follow the order in which the lists
    // first appear.
    QTest::newRow("word processor lists with levels")
        << kWordLists
        << QStringList{u"list=disc/1#0"_s, u"list=disc/2#1"_s, u"list=disc/1#0"_s, u"list=decimal/1#2"_s,
                       u"list=decimal/1#2"_s};
    // The markers of a and c are identical, yet the ordinary paragraph between them closes the
    // first list, so c belongs to a new one, #1.
    QTest::newRow("a paragraph between ends the list")
        << QByteArray(R"({\rtf1{\*\pn\pnlvlblt}a\par\pard b\par{\*\pn\pnlvlblt}c\par})")
        << QStringList{u"list=disc/1#0"_s, QString(), u"list=disc/1#1"_s};
    // The bullet properties carry over from a to b; only the change of the \ls number separates
    // the two adjacent items into two lists.
    QTest::newRow("lists told apart by \\ls") << QByteArray(R"({\rtf1{\*\pn\pnlvlblt}\ls1 a\par\ls2 b\par})")
                                              << QStringList{u"list=disc/1#0"_s, u"list=disc/1#1"_s};
    QTest::newRow("numbering styles")
        << QByteArray(R"({\rtf1{\*\pn\pnlvlbody\pnlcltr}a\par\pard{\*\pn\pnlvlbody\pnucrm}b\par})")
        << QStringList{u"list=alpha/1#0"_s, u"list=ROMAN/1#1"_s};
    QTest::newRow("continuation paragraphs are not items")
        << QByteArray(R"({\rtf1{\*\pn\pnlvlblt}a\par{\*\pn\pnlvlcont}b\par})")
        << QStringList{u"list=disc/1#0"_s, QString()};
    // \li and \fi here make room for the marker. The list format already indents its items, so
    // keeping them as block margins would indent the text twice.
    QTest::newRow("list items ignore the margins of their marker")
        << QByteArray(R"({\rtf1{\*\pn\pnlvlblt}\fi-720\li720 a\par})") << QStringList{u"list=disc/1#0"_s};
}

void TestRtfReader::lists() {
    QFETCH(QByteArray, rtf);

    QTextDocument doc;
    read(rtf, doc);
    QTEST(listsOf(doc), "lists");
    // Runs over all paragraphs of a row, items or not. A new row with an indented ordinary
    // paragraph would fail here and belongs in the paragraph format table instead.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QCOMPARE(block.blockFormat().leftMargin(), 0.0);
        QCOMPARE(block.blockFormat().textIndent(), 0.0);
    }
}

void TestRtfReader::emptyParagraphKeepsItsMarkFormat() {
    QTextDocument doc;
    read(R"({\rtf1{\fonttbl{\f0 Arial;}}\f0\fs20 a\par\fs36\par b})", doc);
    QCOMPARE(doc.blockCount(), 3);
    // An empty paragraph has no run to ask, so the size is read from the block's own character
    // format. \fs36 comes after the first \par and before the second, so the mark of block 1 has
    // 18 points.
    QCOMPARE(doc.findBlockByNumber(1).charFormat().fontPointSize(), 18.0);
}

void TestRtfReader::reportsHowTheInputEnded_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("rtfRead");
    QTest::addColumn<bool>("unterminated");
    QTest::addColumn<bool>("trailingData");
    QTest::addColumn<QString>("text");

    QTest::newRow("well formed") << kRichEditSample << true << false << false << u"Serviço de manutenção"_s;
    // The length is given because the data holds NUL bytes, at which a QByteArray built from a
    // bare literal would stop: nine bytes of RTF, CR, LF and two NULs make 13. Such padding is not
    // reported as trailing data.
    QTest::newRow("padding after the document")
        << QByteArray("{\\rtf1 a}\r\n\0\0", 13) << true << false << false << u"a"_s;
    QTest::newRow("one extra closing brace")
        << QByteArray(R"({\rtf1 a}})") << true << false << true << u"a"_s;
    // The second closing brace matches the one that opened the document, so reading ends there;
    // the rest, including the b, is reported as trailing data and stays out of the text.
    QTest::newRow("extra closing braces")
        << QByteArray(R"({\rtf1 {\b a}}} b})") << true << false << true << u"a"_s;
    // Three groups are still open when the input ends. The text read so far is kept, and the
    // report tells that the document was cut short.
    QTest::newRow("missing closing braces")
        << QByteArray(R"({\rtf1 {\b a\par {b)") << true << true << false << u"a\nb"_s;
    QTest::newRow("not rtf") << QByteArray("texto") << false << false << false << u"texto"_s;
}

void TestRtfReader::reportsHowTheInputEnded() {
    QFETCH(QByteArray, rtf);

    QTextDocument doc;
    const ReadReport report = read(rtf, doc);
    QTEST(report.rtf, "rtfRead");
    QTEST(report.unterminated, "unterminated");
    QTEST(report.trailingData, "trailingData");
    // No row nests deeply or uses extreme values, so these two flags have to stay off in every
    // one, including the malformed inputs.
    QVERIFY(!report.depthLimited);
    QVERIFY(!report.clamped);
    QTEST(doc.toPlainText(), "text");
}

void TestRtfReader::replacesContentsWithoutAnUndoStep() {
    QTextDocument doc;
    doc.setPlainText(u"texto anterior"_s);
    // setPlainText leaves no undo history behind, so an edit through a cursor is needed to have a
    // step that reading must then remove.
    QTextCursor(&doc).insertText(u"digitado "_s);
    doc.setModified(true);
    QVERIFY(doc.isUndoAvailable());

    read(kRichEditBullets, doc);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    QCOMPARE(blockTexts(doc), (QStringList{u"Primeiro"_s, u"Segundo"_s, u"Fora da lista"_s}));
    QVERIFY(!doc.isUndoAvailable());
    QVERIFY(!doc.isModified());
    // Having no undo step is not enough, since that would also be so with undo switched off for
    // good. The insertion below confirms that recording works again.
    QVERIFY(doc.isUndoRedoEnabled());

    QTextCursor(&doc).insertText(u"novo "_s);
    QVERIFY(doc.isUndoAvailable());
}

// Formatting that changes thousands of times within a paragraph keeps every run, in order.
void TestRtfReader::manyRunsInOneParagraph_data() {
    // Each repetition adds two runs, so 6000 repetitions give about 12,000 in one paragraph. The
    // second row spreads a similar number over 400 paragraphs, 15 repetitions each.
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<int>("perParagraph");
    QTest::newRow("12,000 runs in one paragraph") << 1 << 6000;
    QTest::newRow("12,000 runs in 400 paragraphs") << 400 << 15;
}

void TestRtfReader::manyRunsInOneParagraph() {
    QFETCH(int, paragraphs);
    QFETCH(int, perParagraph);
    // The c of one repetition and the a of the next are both plain and merge into a single run.
    // The blank after \par only ends the control word, so no paragraph begins with a space.
    const QByteArray paragraph = QByteArray(R"(a\b b\b0 c)").repeated(perParagraph) + R"(\par )";
    const QByteArray rtf =
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 )" + paragraph.repeated(paragraphs) + "}";

    QTextDocument doc;
    read(rtf, doc);
    // The input ends with \par, which must not open a further paragraph, so the count is exact.
    QCOMPARE(doc.blockCount(), paragraphs);
    const QString text = u"abc"_s.repeated(perParagraph);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QCOMPARE(block.text(), text);
        int runs = 0;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment, ++runs) {
            const bool bold = fragment.fragment().charFormat().fontWeight() == QFont::Bold;
            // The first run is plain and bold alternates with plain from there, so the
            // odd-numbered runs are the bold ones; a lost, merged or misplaced run breaks the
            // pattern.
            QCOMPARE(bold, runs % 2 == 1);
            if (bold)
                QCOMPARE(fragment.fragment().text(), u"b"_s);
        }
        QCOMPARE(runs, 2 * perParagraph + 1); // "a", then "b" and "ca" in turn, then "c"
    }
    QCOMPARE(plainText(rtf), doc.toPlainText());
}

// Supplies main() for this test program. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(TestRtfReader)
#include "tst_rtf_reader.moc"
