/*
 * Supplies the RTF input that the tests share: samples held as byte arrays, and files read from
 * the corpus folder. allSamples joins both under names that serve as row names in data-driven
 * tests. The samples are raw strings, so RTF backslashes and braces stand as they are; line ends
 * come in as ordinary "\r\n" strings, since a raw string would keep the backslashes as text.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTest>

// Documents as rich-edit controls and word processors write them.
namespace csa::rtf::test {

// The line breaks inside this raw string belong to the sample; RTF does not count them as text.
// \'e7 and \'e3 are bytes of code page 1252, so the text reads "Serviço de manutenção", and \fs20
// counts half-points, which makes 10 pt.
inline const QByteArray kRichEditSample =
    R"rtf({\rtf1\ansi\ansicpg1252\deff0\deflang1046{\fonttbl{\f0\fswiss\fcharset0 Arial;}}
\viewkind4\uc1\pard\f0\fs20 Servi\'e7o de manuten\'e7\'e3o\par
})rtf";

// What a word processor writes around two short paragraphs: tables, style sheet, information,
// header and footer, all of which stay out of the text.
inline const QByteArray kWordSample =
    R"rtf({\rtf1\adeflang1025\ansi\ansicpg1252\uc1\adeff0\deff0\stshfdbch0\stshfloch31506\deflang1046)rtf"
    R"rtf({\fonttbl{\f0\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;})rtf"
    R"rtf({\f1\fbidi \fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Arial;}})rtf"
    "\r\n"
    R"rtf({\colortbl;\red0\green0\blue0;\red0\green0\blue255;})rtf"
    "\r\n"
    R"rtf({\stylesheet{\ql \li0\ri0\widctlpar\wrapdefault\itap0 \rtlch\fcs1 \af0\afs24 \ltrch\fcs0 )rtf"
    R"rtf(\fs24\lang1046\langfe1046 \snext0 \sqformat \spriority0 Normal;})rtf"
    R"rtf({\*\cs10 \additive \ssemihidden Default Paragraph Font;}})rtf"
    R"rtf({\*\rsidtbl \rsid1\rsid2}{\*\generator Microsoft Word 11.0.8173;})rtf"
    R"rtf({\info{\title Relat\'f3rio}{\author Jo\'e3o}{\creatim\yr2023\mo3\dy14\hr9\min30}})rtf"
    "\r\n"
    R"rtf(\paperw11906\paperh16838\margl1701\margr1701\margt1417\margb1417 )rtf"
    R"rtf({\header \pard\plain \ql Cabe\'e7alho da p\'e1gina\par})rtf"
    R"rtf({\footer \pard\plain \qc Rodap\'e9\par})rtf"
    "\r\n"
    R"rtf(\pard\plain \ltrpar\ql \li0\ri0\widctlpar\wrapdefault\faauto\rin0\lin0\itap0 \rtlch\fcs1 )rtf"
    R"rtf(\af1\afs20 \ltrch\fcs0 \f1\fs20\insrsid1 Aten\'e7\'e3o: S\'e3o Paulo, a\'e7\'e3o, cora\'e7\'e3o)rtf"
    "\r\n"
    R"rtf(\par \pard\plain \qc\f1\fs20 {\b\cf2 Centralizado}\par })rtf";

// A table in the form word processors write it: two rows of two cells.
inline const QByteArray kWordTable =
    R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard Antes\par)rtf"
    R"rtf(\trowd\trgaph108\cellx3000\cellx6000\pard\intbl C\'e9lula 1\cell C\'e9lula 2\cell\row)rtf"
    R"rtf(\trowd\trgaph108\cellx3000\cellx6000\pard\intbl \cell B\cell\row)rtf"
    R"rtf(\pard Depois\par})rtf";

// The \pn group stands only at the first item. "Segundo" stays in the list because no \pard comes
// between, and the \pard before "Fora da lista" ends it. The \pntext groups repeat the bullet as
// text for readers without list support. \li720 with \fi-720 is a hanging indent: 720 twips are 36
// pt, and the first line starts back at the margin.
inline const QByteArray kRichEditBullets =
    R"rtf({\rtf1\ansi\ansicpg1252\deff0\deflang1046{\fonttbl{\f0\fswiss\fcharset0 Arial;})rtf"
    R"rtf({\f1\fnil\fcharset2 Symbol;}})rtf"
    "\r\n"
    R"rtf(\viewkind4\uc1\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}})rtf"
    R"rtf(\fi-720\li720\f0\fs20 Primeiro\par)rtf"
    "\r\n"
    R"rtf({\pntext\f1\'B7\tab}Segundo\par)rtf"
    "\r\n"
    R"rtf(\pard Fora da lista\par})rtf";

// \pndec with \pnstart1 and the "." of \pntxta describe the markers "1." and "2.", which the
// \pntext groups also hold as text. A reader that builds a real list has to drop that text, or the
// number would show twice.
inline const QByteArray kRichEditNumbers =
    R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}\pard)rtf"
    R"rtf({\pntext\f0 1.\tab}{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart1\pndec{\pntxta.}})rtf"
    R"rtf(\fi-360\li720 Um\par{\pntext\f0 2.\tab}Dois\par})rtf";

// Lists as word processors write them: \ls and \ilvl, with the marker in \listtext for old readers.
inline const QByteArray kWordLists =
    R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f2 Courier New;}{\f3 Symbol;}})rtf"
    R"rtf({\*\listtable{\list\listtemplateid1{\listlevel\levelnfc23{\leveltext\'01\u-3913 ?;}}\listid7}})rtf"
    R"rtf({\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}})rtf"
    R"rtf(\pard\fi-360\li720\ls1\ilvl0{\listtext\pard\plain\f3 \'b7\tab}Ponto A\par)rtf"
    R"rtf(\pard\fi-360\li1440\ls1\ilvl1{\listtext\pard\plain\f2 o\tab}Sub A\par)rtf"
    R"rtf(\pard\fi-360\li720\ls1\ilvl0{\listtext\pard\plain\f3 \'b7\tab}Ponto B\par)rtf"
    R"rtf(\pard\fi-360\li720\ls2\ilvl0{\listtext\pard\plain 1.\tab}Passo um\par)rtf"
    R"rtf(\pard\fi-360\li720\ls2\ilvl0{\listtext\pard\plain 2.\tab}Passo dois\par})rtf";

struct Sample {
    // Only a pointer, so it has to outlive the sample; the names used here are string literals.
    const char* name;
    QByteArray rtf;
};

// The files of the corpus folder, written for these tests: one for each kind of input that a reader
// once got wrong.
inline const QList<const char*> kCorpusFiles{"surrogate-pairs.rtf", "blank-before-rtf1.rtf", "highlight.rtf",
                                             "code-page-1250.rtf", "code-page-mac.rtf"};

inline QByteArray corpusFile(const char* name) {
    QFile file(QFINDTESTDATA(QStringLiteral("corpus/") + QLatin1String(name)));
    // Opened without the Text flag, so the line ends arrive as they are on disk. A missing file
    // ends the whole program, so it cannot pass unnoticed as an empty sample.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("RTF corpus file %s not found", name);
    return file.readAll();
}

// Six samples from above and five corpus files, eleven in all; the corpus is read again on each
// call. A sample added here has to contain \rtf and end its document with a closing brace, because
// truncatedAtEveryOffset works out its limits from those two places.
inline QList<Sample> allSamples() {
    QList<Sample> samples{{"rich-edit text", kRichEditSample},     {"word processor text", kWordSample},
                          {"word processor table", kWordTable},    {"rich-edit bullets", kRichEditBullets},
                          {"rich-edit numbers", kRichEditNumbers}, {"word processor lists", kWordLists}};
    for (const char* name : kCorpusFiles)
        samples.append({name, corpusFile(name)});
    return samples;
}

} // namespace csa::rtf::test
