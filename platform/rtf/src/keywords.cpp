/*
 * Holds the control words the reader acts on in one table fixed at compile time, each with an
 * action and a value whose meaning depends on that action. findKeyword() looks a word up by binary
 * search while parsing, and numberingWord() goes the other way, from a list style to its word. The
 * table must stay sorted by name, and a word that is not in it gives nullptr.
 */
#include "keywords.h"

#include <QTextListFormat>
#include <algorithm>
#include <array>

namespace csa::rtf {

namespace {

// The enumerator travels as an int in `value`; the parser casts it back when it enters the
// destination.
constexpr Keyword destination(std::string_view name, Destination d) {
    return {name, Action::Destination, static_cast<int>(d)};
}
// The parser drops the whole group that holds such a word, nested groups included. A group marked
// with \* needs no entry to be dropped, because the parser also skips it when its word is not
// found here.
constexpr Keyword skip(std::string_view name) {
    return destination(name, Destination::Skip);
}
constexpr Keyword character(std::string_view name, char16_t c) {
    return {name, Action::Character, c};
}
constexpr Keyword numbering(std::string_view name, QTextListFormat::Style style) {
    return {name, Action::PnNumbering, style};
}

// Sorted by name (checked below) for a binary search.
constexpr auto kKeywords = std::to_array<Keyword>({
    skip("aftnsep"),
    skip("aftnsepc"),
    skip("annotation"),
    {"ansicpg", Action::CodePage},
    {"b", Action::Bold},
    {"blue", Action::Blue},
    character("bullet", 0x2022),
    {"cell", Action::Cell},
    {"cf", Action::Color},
    destination("colortbl", Destination::ColorTable),
    {"column", Action::Break},
    {"deff", Action::DefaultFont},
    skip("do"),
    character("emdash", 0x2014),
    character("emspace", 0x2003),
    character("endash", 0x2013),
    character("enspace", 0x2002),
    {"f", Action::Font},
    {"fi", Action::FirstIndent},
    skip("fldinst"),
    destination("fonttbl", Destination::FontTable),
    skip("footer"),
    skip("footerf"),
    skip("footerl"),
    skip("footerr"),
    skip("footnote"),
    {"fs", Action::FontSize},
    skip("ftnsep"),
    skip("ftnsepc"),
    {"green", Action::Green},
    skip("header"),
    skip("headerf"),
    skip("headerl"),
    skip("headerr"),
    {"highlight", Action::Highlight},
    {"i", Action::Italic},
    {"ilvl", Action::ListLevel},
    skip("info"),
    character("ldblquote", 0x201C),
    {"li", Action::LeftIndent},
    {"line", Action::Line},
    destination("listtext", Destination::ListMarker),
    character("lquote", 0x2018),
    {"ls", Action::ListOverride},
    character("ltrmark", 0x200E),
    {"mac", Action::CodePage, 10000},
    {"nestcell", Action::Cell},
    {"nestrow", Action::Row},
    skip("nonesttables"),
    skip("nonshppict"),
    skip("object"),
    {"page", Action::Break},
    {"par", Action::Par},
    {"pard", Action::Pard},
    {"pc", Action::CodePage, 437},
    {"pca", Action::CodePage, 850},
    skip("pict"),
    {"plain", Action::Plain},
    destination("pn", Destination::ListDefinition),
    numbering("pndec", QTextListFormat::ListDecimal),
    numbering("pnlcltr", QTextListFormat::ListLowerAlpha),
    numbering("pnlcrm", QTextListFormat::ListLowerRoman),
    {"pnlvl", Action::PnLevel},
    {"pnlvlblt", Action::PnBullet},
    {"pnlvlbody", Action::PnBody},
    {"pnlvlcont", Action::PnContinue},
    skip("pnseclvl"),
    destination("pntext", Destination::ListMarker),
    skip("pntxta"),
    skip("pntxtb"),
    numbering("pnucltr", QTextListFormat::ListUpperAlpha),
    numbering("pnucrm", QTextListFormat::ListUpperRoman),
    {"qc", Action::Align, Qt::AlignHCenter},
    {"qj", Action::Align, Qt::AlignJustify},
    {"ql", Action::Align, Qt::AlignLeft},
    character("qmspace", 0x2005),
    {"qr", Action::Align, Qt::AlignRight},
    character("rdblquote", 0x201D),
    {"red", Action::Red},
    {"ri", Action::RightIndent},
    {"row", Action::Row},
    character("rquote", 0x2019),
    character("rtlmark", 0x200F),
    {"sect", Action::Break},
    skip("shp"),
    skip("stylesheet"),
    {"tab", Action::Tab},
    skip("tc"),
    skip("txe"),
    {"u", Action::Unicode},
    {"uc", Action::UnicodeSkip},
    {"ul", Action::Underline},
    {"uld", Action::Underline},
    {"uldash", Action::Underline},
    {"uldashd", Action::Underline},
    {"uldashdd", Action::Underline},
    {"uldb", Action::Underline},
    {"ulhwave", Action::Underline},
    {"ulldash", Action::Underline},
    {"ulnone", Action::UnderlineNone},
    {"ulth", Action::Underline},
    {"ulthd", Action::Underline},
    {"ulthdash", Action::Underline},
    {"ulthdashd", Action::Underline},
    {"ulthdashdd", Action::Underline},
    {"ulthldash", Action::Underline},
    {"ululdbwave", Action::Underline},
    {"ulw", Action::Underline},
    {"ulwave", Action::Underline},
    {"v", Action::Hidden},
    skip("xe"),
    character("zwj", 0x200D),
    character("zwnj", 0x200C),
});

// Compares bytes, so case matters and a word sorts before its own extensions: "pn" comes before
// "pndec", and "pnlvl" before "pnlvlblt".
constexpr bool byName(const Keyword& a, const Keyword& b) {
    return a.name < b.name;
}
// A word added out of place stops the build here; otherwise the binary search could silently miss
// it or its neighbours.
static_assert(std::is_sorted(kKeywords.begin(), kKeywords.end(), byName));

} // namespace

// A linear search, since the table is ordered by name and not by value. The action is compared as
// well, because `value` holds other things in other entries, such as characters and code pages.
// The result points to a string literal and stays valid.
std::string_view numberingWord(int listStyle) {
    for (const Keyword& keyword : kKeywords) {
        if (keyword.action == Action::PnNumbering && keyword.value == listStyle)
            return keyword.name;
    }
    return {};
}

const Keyword* findKeyword(QByteArrayView word) {
    // Only the name takes part in the comparison; the action is there to fill the field. The view
    // need not end in a NUL, as its size is passed along.
    const Keyword probe{std::string_view(word.data(), static_cast<std::size_t>(word.size())), Action::Plain};
    // lower_bound gives the first entry not less than the word, which need not be the word itself:
    // "bul" lands on "bullet", and the name test turns that into nullptr. The empty word of an
    // overlong token lands on the first entry and fails in the same way.
    const auto* it = std::lower_bound(kKeywords.begin(), kKeywords.end(), probe, byName);
    if (it == kKeywords.end() || it->name != probe.name)
        return nullptr;
    return it;
}

} // namespace csa::rtf
