/*
 * Checks the RTF that write() produces from a QTextDocument, both by reading it back and by
 * looking for exact byte sequences in it. Test documents come from small builder functions that
 * edit a fresh document through a cursor, mostly with the chained calls of a helper class. In the
 * round trips, read() loads the written bytes into a second document and the describe() strings of
 * both have to match. Samples that did not come from write() are read, written and read once more.
 * The remaining tables pin down escapes, font and colour tables and list definitions as literal
 * RTF.
 */
#include "csa/rtf/rtf.h"
#include "document_description.h"
#include "rtf_samples.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <functional>

using namespace csa::rtf;
using namespace csa::rtf::test;
using namespace Qt::StringLiterals;

using Builder = std::function<void(QTextCursor&)>;
// Makes the function type known to Qt's meta-type system, through which the test tables store a
// Builder column and hand it back.
Q_DECLARE_METATYPE(Builder)

namespace {

// Types text the way the formatting bar leaves it: each call sets the format of what follows.
class Typist {
public:
    // Holds the caller's cursor by reference, so a second Typist on the same cursor goes on where
    // the first one stopped. The cursor has to outlive the object.
    explicit Typist(QTextCursor& cursor)
        : m_cursor(cursor) {}

    // The format is applied exactly as given and nothing is inherited from the text before.
    // Leaving it out therefore ends bold, colour and the rest, and gives a run with no properties
    // set.
    Typist& type(const QString& text, const QTextCharFormat& format = {}) {
        m_cursor.insertText(text, format);
        return *this;
    }
    // Like Enter in the editor: the new paragraph stays in the list of the current one.
    Typist& paragraph(Qt::Alignment alignment = Qt::AlignLeft) {
        // The copied block format includes the link to the current list, which keeps the new
        // paragraph in it. The alignment is not inherited: without an argument it goes back to
        // left.
        QTextBlockFormat format = m_cursor.blockFormat();
        format.setAlignment(alignment);
        m_cursor.insertBlock(format);
        return *this;
    }
    Typist& bullets(QTextListFormat::Style style = QTextListFormat::ListDisc, int indent = 1) {
        QTextListFormat format;
        format.setStyle(style);
        format.setIndent(indent);
        // createList makes the current paragraph the first item of a new list, even if it was
        // already in another one. Call paragraph() first when the text before has to stay outside.
        m_cursor.createList(format);
        return *this;
    }

private:
    QTextCursor& m_cursor;
};

// This and the helpers below set a single property each and leave the others unset, so they can be
// combined with merged() without overwriting one another.
QTextCharFormat bold() {
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    return f;
}
QTextCharFormat italic() {
    QTextCharFormat f;
    f.setFontItalic(true);
    return f;
}
QTextCharFormat underline() {
    QTextCharFormat f;
    f.setFontUnderline(true);
    return f;
}
QTextCharFormat family(const QString& name) {
    QTextCharFormat f;
    f.setFontFamilies({name});
    return f;
}
QTextCharFormat size(double points) {
    QTextCharFormat f;
    f.setFontPointSize(points);
    return f;
}
QTextCharFormat color(const QColor& c) {
    QTextCharFormat f;
    f.setForeground(c);
    return f;
}
QTextCharFormat highlighted(const QColor& c) {
    QTextCharFormat f;
    f.setBackground(c);
    return f;
}
// The first format is taken by value and serves as the result. Where both set the same property,
// the second one wins.
QTextCharFormat merged(QTextCharFormat a, const QTextCharFormat& b) {
    a.merge(b);
    return a;
}

// The parent owns the document. The tests pass themselves, so a document lives as long as the test
// object and needs no delete. The cursor starts at the beginning of an empty document.
QTextDocument* build(const Builder& builder, QObject* parent) {
    auto* doc = new QTextDocument(parent);
    QTextCursor cursor(doc);
    builder(cursor);
    return doc;
}

// Braces match outside escapes, and every byte is 7-bit: what any RTF reader accepts.
bool isBalancedSevenBit(const QByteArray& rtf) {
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth < 0)
            return false;
    }
    // A closing brace too many has already returned false above, even if a later brace would even
    // out the sum; what remains to be caught here is a group left open.
    return depth == 0;
}

} // namespace

class TestRtfWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void rewritesWhatOthersWrote_data();
    void rewritesWhatOthersWrote();
    void escapes_data();
    void escapes();
    void formsOtherReadersKnow_data();
    void formsOtherReadersKnow();
    void plainDocumentStatesFontAndSize();
};

// The table holds functions instead of documents, so each document is built only when its row
// runs. The lambdas are wrapped in Builder because the type streamed into a row must match the
// type of the column.
void TestRtfWriter::roundTrip_data() {
    QTest::addColumn<Builder>("builder");

    QTest::newRow("empty document") << Builder([](QTextCursor&) {});
    QTest::newRow("accented text") << Builder([](QTextCursor& c) {
        Typist(c).type(u"Descrição do Serviço"_s).paragraph().type(u"Atenção: São Paulo, ação, coração"_s);
    });
    QTest::newRow("bold, italic, underline and all three") << Builder([](QTextCursor& c) {
        Typist(c)
            .type(u"normal "_s)
            .type(u"negrito"_s, bold())
            .type(u" "_s)
            .type(u"itálico"_s, italic())
            .type(u" "_s)
            .type(u"sublinhado"_s, underline())
            .type(u" todos"_s, merged(merged(bold(), italic()), underline()));
    });
    QTest::newRow("font families") << Builder([](QTextCursor& c) {
        Typist(c)
            .type(u"Arial "_s, family(u"Arial"_s))
            .type(u"Times "_s, family(u"Times New Roman"_s))
            .type(u"Courier"_s, family(u"Courier New"_s))
            .type(u" de novo Arial"_s, family(u"Arial"_s));
    });
    // RTF states sizes in half-points, so 10.5 is written as 21 and survives; it is the row that
    // fails if sizes are cut to whole points.
    QTest::newRow("font sizes") << Builder([](QTextCursor& c) {
        Typist(c)
            .type(u"oito "_s, size(8))
            .type(u"dez e meio "_s, size(10.5))
            .type(u"doze "_s, size(12))
            .type(u"setenta e dois"_s, size(72));
    });
    // Text with no colour and text set to black look alike on paper but are different formats and
    // must stay so. Red occurs twice, with other colours in between, to check that its table entry
    // is found again.
    QTest::newRow("font colours") << Builder([](QTextCursor& c) {
        Typist(c)
            .type(u"automática "_s)
            .type(u"vermelho "_s, color(Qt::red))
            .type(u"preto "_s, color(Qt::black))
            .type(u"outro "_s, color(QColor(0x12, 0x34, 0x56)))
            .type(u"vermelho de novo"_s, color(Qt::red));
    });
    // The last run has blue for both text and background, so the two properties have to find the
    // same colour independently of each other.
    QTest::newRow("highlight") << Builder([](QTextCursor& c) {
        Typist(c)
            .type(u"branco no azul"_s, merged(color(Qt::white), highlighted(Qt::blue)))
            .type(u" comum "_s)
            .type(u"amarelo"_s, highlighted(Qt::yellow))
            .type(u" azul no azul"_s, merged(color(Qt::blue), highlighted(Qt::blue)));
    });
    QTest::newRow("alignments") << Builder([](QTextCursor& c) {
        Typist(c)
            .type(u"esquerda"_s)
            .paragraph(Qt::AlignHCenter)
            .type(u"centro"_s)
            .paragraph(Qt::AlignRight)
            .type(u"direita"_s)
            .paragraph(Qt::AlignJustify)
            .type(u"justificado"_s)
            .paragraph(Qt::AlignLeft | Qt::AlignAbsolute)
            .type(u"esquerda absoluta"_s);
    });
    QTest::newRow("bullets") << Builder([](QTextCursor& c) {
        Typist(c)
            .type(u"Itens:"_s)
            .paragraph()
            .bullets()
            .type(u"primeiro"_s)
            .paragraph()
            .type(u"segundo"_s, bold())
            .paragraph()
            .type(u"terceiro"_s);
    });
    // The paragraph "fora" starts out as a list item because paragraph() keeps the list, and is
    // then taken out. It separates the two lists, which must come back as two and not as one.
    QTest::newRow("bullets centred, two lists apart") << Builder([](QTextCursor& c) {
        Typist(c)
            .bullets()
            .type(u"um"_s)
            .paragraph(Qt::AlignHCenter)
            .type(u"dois"_s)
            .paragraph()
            .type(u"fora"_s);
        QTextBlockFormat outOfList; // what the bullets button does when it is switched off
        outOfList.setObjectIndex(-1);
        c.mergeBlockFormat(outOfList);
        Typist(c).paragraph().bullets().type(u"outra lista"_s);
    });
    // Each paragraph() first joins the list above, and bullets() then moves the paragraph to a
    // new, deeper list. Three lists with different styles and levels follow one another.
    QTest::newRow("numbered and nested lists") << Builder([](QTextCursor& c) {
        Typist(c)
            .bullets(QTextListFormat::ListDecimal)
            .type(u"passo um"_s)
            .paragraph()
            .type(u"passo dois"_s)
            .paragraph()
            .bullets(QTextListFormat::ListDisc, 2)
            .type(u"detalhe"_s)
            .paragraph()
            .bullets(QTextListFormat::ListUpperRoman, 3)
            .type(u"mais fundo"_s);
    });
    // The document ends with an empty paragraph. The reader opens none after a last mark, so the
    // writer has to give this paragraph a mark of its own or it would be lost.
    QTest::newRow("line breaks, tabs and empty paragraphs") << Builder([](QTextCursor& c) {
        Typist(c)
            .type(u"linha um"_s + QChar(QChar::LineSeparator) + u"linha dois\tcoluna"_s)
            .paragraph()
            .paragraph()
            .type(u"depois de uma vazia"_s, size(20))
            .paragraph();
    });
    QTest::newRow("empty paragraph with its own size") << Builder([](QTextCursor& c) {
        Typist(c).type(u"a"_s).paragraph();
        // The paragraph has no text to carry the size, so it sits in the block's character format
        // and has to be written with the paragraph mark.
        c.setBlockCharFormat(size(26));
        Typist(c).paragraph().type(u"b"_s);
    });
    QTest::newRow("characters outside 1252 and RTF's own") << Builder([](QTextCursor& c) {
        Typist(c)
            .type(u"€ “aspas” – … ™ Œ"_s)
            .paragraph()
            .type(u"Ж ω 中文 "_s + QString::fromUcs4(U"\U0001F600") + u" Ａ"_s)
            .paragraph()
            .type(u"{chaves} \\barra\\ ponto;e vírgula"_s)
            .paragraph()
            .type(u"a\u00A0b\u00ADc\u2011d"_s);
    });
    // A digit or hyphen straight after a control word would be read as its parameter: \b0 and the
    // text 1 would become \b01. The writer has to put a blank between them, and the text's own
    // leading blank before the 3 must survive as well.
    QTest::newRow("words that begin with digits and hyphens after formats") << Builder([](QTextCursor& c) {
        Typist(c).type(u"x"_s, bold()).type(u"1 -2 abc"_s).type(u"y"_s, size(9)).type(u" 3"_s);
    });
    // The hanging first line has a negative indent, so the sign has to survive the change from
    // pixels to twips and back; at 15 twips to the pixel, 48, 24 and -24 become 720, 360 and -360.
    QTest::newRow("indents of ordinary paragraphs") << Builder([](QTextCursor& c) {
        QTextBlockFormat format;
        format.setLeftMargin(48);
        format.setRightMargin(24);
        format.setTextIndent(-24);
        c.setBlockFormat(format);
        Typist(c).type(u"recuado"_s);
    });
    QTest::newRow("every format at once") << Builder([](QTextCursor& c) {
        QTextCharFormat all = merged(merged(bold(), italic()), underline());
        all.merge(family(u"Verdana"_s));
        all.merge(size(16));
        all.merge(color(QColor(0, 128, 0)));
        Typist(c).paragraph(Qt::AlignRight).bullets().type(u"tudo"_s, all).type(u" e nada"_s);
    });
}

void TestRtfWriter::roundTrip() {
    QFETCH(Builder, builder);

    const QTextDocument* original = build(builder, this);
    const QByteArray rtf = write(*original);
    // The raw bytes are checked before they are read back, since read() accepts unbalanced input
    // and would hide a missing brace.
    QVERIFY2(isBalancedSevenBit(rtf), rtf.constData());
    QVERIFY(rtf.startsWith(R"({\rtf1\ansi\ansicpg1252\deff0)"));

    QTextDocument copy;
    const ReadReport report = read(rtf, copy);
    QVERIFY(report.rtf && !report.unterminated && !report.trailingData && !report.clamped);
    // Compares descriptions and not bytes, so text, formats, alignment and lists all take part,
    // and a failure shows the first line that differs.
    QCOMPARE(describe(copy), describe(*original));
    QCOMPARE(plainText(rtf), original->toPlainText());
}

void TestRtfWriter::rewritesWhatOthersWrote_data() {
    QTest::addColumn<QByteArray>("rtf");
    for (const Sample& sample : allSamples())
        QTest::newRow(sample.name) << sample.rtf;
}

// The first reading is the yardstick, not the sample itself. The test thus shows whether write()
// can express everything read() took from the sample; what read() drops has no influence here.
void TestRtfWriter::rewritesWhatOthersWrote() {
    QFETCH(QByteArray, rtf);

    QTextDocument first;
    read(rtf, first);
    QTextDocument second;
    read(write(first), second);
    QCOMPARE(describe(second), describe(first));
}

// The expected value is a piece of the output and not the whole, because the header and the tables
// come before the text.
void TestRtfWriter::escapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Latin-1 letters") << u"Descrição"_s << QByteArray(R"(Descri\'e7\'e3o)");
    QTest::newRow("1252 upper controls") << u"€“”–"_s << QByteArray(R"(\'80\'93\'94\'96)");
    QTest::newRow("Cyrillic") << u"Ж"_s << QByteArray(R"(\u1046?)");
    QTest::newRow("above 32767 wraps negative") << u"Ａ"_s << QByteArray(R"(\u-223?)");
    QTest::newRow("surrogate pair as two units")
        << QString::fromUcs4(U"\U0001F600") << QByteArray(R"(\u-10179?\u-8704?)");
    QTest::newRow("RTF's own characters") << u"{a}\\b"_s << QByteArray(R"(\{a\}\\b)");
    // The blanks after \tab and \line end the control words. Without them the b and c would be
    // read as part of the words.
    QTest::newRow("tab and line break") << u"a\tb\u2028c"_s << QByteArray(R"(a\tab b\line c)");
    QTest::newRow("no-break space, optional and non-breaking hyphens")
        << u"a\u00A0b\u00ADc\u2011d"_s << QByteArray(R"(a\~b\-c\_d)");
}

void TestRtfWriter::escapes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);

    QTextDocument doc;
    doc.setPlainText(text);
    const QByteArray rtf = write(doc);
    QVERIFY2(rtf.contains(expected), rtf.constData());
}

// All pieces in a row must occur in the output, but their order is not checked.
void TestRtfWriter::formsOtherReadersKnow_data() {
    QTest::addColumn<Builder>("builder");
    QTest::addColumn<QByteArrayList>("expected");

    // The empty entry before the first semicolon is index 0, the automatic colour, so the first
    // colour used gets index 1.
    QTest::newRow("colour table with the automatic entry first")
        << Builder([](QTextCursor& c) { Typist(c).type(u"a"_s, color(Qt::red)); })
        << QByteArrayList{R"({\colortbl ;\red255\green0\blue0;})", R"(\cf1 a)"};
    // White and red share one table as entries 1 and 2. The run after them has neither colour, so
    // both must be switched off with index 0 or they would carry on into the b.
    QTest::newRow("highlight from the colour table, switched off by 0")
        << Builder([](QTextCursor& c) {
               Typist(c).type(u"a"_s, merged(color(Qt::white), highlighted(Qt::red))).type(u"b"_s);
           })
        << QByteArrayList{R"({\colortbl ;\red255\green255\blue255;\red255\green0\blue0;})",
                          R"(\cf1\highlight2 a\cf0\highlight0 b)"};
    // Entry 0 of the font table is the document's default font, so the first other family is \f1.
    QTest::newRow("fonts in the font table")
        << Builder([](QTextCursor& c) { Typist(c).type(u"a"_s, family(u"Tahoma"_s)); })
        << QByteArrayList{R"({\f1\fnil\fcharset0 Tahoma;})", R"(\f1)"};
    QTest::newRow("paragraphs and alignment")
        << Builder([](QTextCursor& c) { Typist(c).type(u"a"_s).paragraph(Qt::AlignHCenter).type(u"b"_s); })
        << QByteArrayList{R"(a\par)", R"(\pard\qc)", R"(b\par)"};
    // The same bullet is written in three ways: as marker text in \pntext, as \pn properties, and
    // as a list table that the paragraph refers to by \ls1. A reader may know only one of them, so
    // none may be dropped as redundant.
    QTest::newRow("bullets in the form of rich-edit controls and of word processors")
        << Builder([](QTextCursor& c) { Typist(c).bullets().type(u"item"_s); })
        << QByteArrayList{
               R"({\f1\fnil\fcharset2 Symbol;})",
               R"({\pntext\f1\'b7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'b7}}\ls1\fi-360\li720)",
               R"({\*\listtable{\list\listtemplateid1\listsimple1{\listlevel\levelnfc23)",
               R"({\leveltext\'01\u-3913?;}{\levelnumbers;}\f1\fi-360\li720})",
               R"({\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}})"};
    // The marker text "2." shows that the number counts up per item. In \leveltext, \'02 is the
    // length, \'00 the place of the level's number and the dot its second character; \levelnumbers
    // gives the position of that place, 1.
    QTest::newRow("numbers with their marker text")
        << Builder([](QTextCursor& c) {
               Typist(c).bullets(QTextListFormat::ListDecimal).type(u"a"_s).paragraph().type(u"b"_s);
           })
        << QByteArrayList{R"({\pntext\f0 2.\tab})", R"(\pnlvlbody\pnf0\pnindent0\pnstart1\pndec)",
                          R"(\levelnfc0)", R"({\leveltext\'02\'00.;}{\levelnumbers\'01;})"};
    // Indent 2 is written as \ilvl1, since levels count from 0. The left indent is 720 twips per
    // level, so it is 1440 here, and 6480 at the ninth level, whose number has the place \'08.
    QTest::newRow("nested lists define all nine levels")
        << Builder([](QTextCursor& c) { Typist(c).bullets(QTextListFormat::ListDecimal, 2).type(u"a"_s); })
        << QByteArrayList{R"(\ls1\ilvl1\fi-360\li1440)", R"({\leveltext\'02\'08.;})", R"(\li6480})"};
}

void TestRtfWriter::formsOtherReadersKnow() {
    QFETCH(Builder, builder);
    QFETCH(QByteArrayList, expected);

    const QByteArray rtf = write(*build(builder, this));
    for (const QByteArray& part : expected)
        QVERIFY2(rtf.contains(part), QByteArray(part + " not in " + rtf).constData());
}

// The text has no font properties of its own, so family and size have to be taken from the default
// font of the document; 9 points become \fs18.
void TestRtfWriter::plainDocumentStatesFontAndSize() {
    QTextDocument doc;
    QFont font(u"Verdana"_s);
    font.setPointSize(9);
    doc.setDefaultFont(font);
    doc.setPlainText(u"texto"_s);

    const QByteArray rtf = write(doc);
    QVERIFY2(rtf.contains(R"({\f0\fnil\fcharset0 Verdana;})"), rtf.constData());
    QVERIFY2(rtf.contains(R"(\fs18 texto)"), rtf.constData());

    QTextDocument other; // another default font: the text keeps the one it was written with
    read(rtf, other);
    const QTextCharFormat format = formatOf(other, u"texto"_s);
    QCOMPARE(format.fontFamilies().toStringList(), QStringList{u"Verdana"_s});
    QCOMPARE(format.fontPointSize(), 9.0);
}

// This file has a main() of its own, as the reader test does, so the two have to be built as
// separate programs.
QTEST_MAIN(TestRtfWriter)
#include "tst_rtf_writer.moc"
