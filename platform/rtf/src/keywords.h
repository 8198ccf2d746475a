#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <string_view>

namespace csa::rtf {

// Where the text of a group goes.
enum class Destination : std::uint8_t {
    Text,           // the document
    FontTable,      // font names
    ColorTable,     // colour entries
    ListMarker,     // the marker text before a list item (\pntext, \listtext)
    ListDefinition, // a paragraph's list kind (\pn)
    Skip,           // nowhere: pictures, objects, headers, document information, ...
};

enum class Action : std::uint8_t {
    Destination, // value: the Destination
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Hidden,
    Font,
    FontSize,
    Color,
    Highlight,
    Pard,
    Align, // value: Qt::Alignment
    LeftIndent,
    RightIndent,
    FirstIndent,
    ListOverride,
    ListLevel,
    PnBullet,
    PnBody,
    PnLevel,
    PnContinue,
    PnNumbering, // value: QTextListFormat::Style
    Par,
    Line,
    Tab,
    Cell,
    Row,
    Break,
    Character, // value: the character
    DefaultFont,
    CodePage, // value: the code page, 0 for the word's number (\ansicpgN)
    UnicodeSkip,
    Unicode,
    Red,
    Green,
    Blue,
};

struct Keyword {
    std::string_view name;
    Action action;
    int value = 0;
};

// The control word `word` when the reader acts on it; nullptr for every other word.
const Keyword* findKeyword(QByteArrayView word);

// The \pn word of a numbered list style ("pndec" for decimal); empty for other styles.
std::string_view numberingWord(int listStyle);

} // namespace csa::rtf
