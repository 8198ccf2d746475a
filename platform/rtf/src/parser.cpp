/*
 * Turns RTF tokens into paragraphs and formatted runs for the sink. run() pulls tokens from the
 * lexer and dispatch() sorts them. A stack of group states carries formatting and destination: an
 * opening brace copies the top state and a closing brace drops it. Characters from text, escapes
 * and control words go through character(), which pairs surrogates, and destinationCharacter(),
 * which routes them to the document, a table or the list marker. Document text gathers in m_run
 * until its formatting changes or the paragraph ends. Skipped groups are not on the stack; a depth
 * counter follows them.
 */
#include "parser.h"

#include <limits>
#include <utility>

namespace csa::rtf {

namespace {

constexpr int kMaxIndex = std::numeric_limits<int>::max();

// A toggle word without a number switches on: \b and \b1 are on, \b0 is off.
bool isOn(const Token& token) {
    return !token.hasParam || token.param != 0;
}

bool isUnicodeWord(const Token& token) {
    return token.kind == Token::Kind::Word && token.word == "u";
}

// Word processors write the number or letter of a numbered item before it, and a symbol before a
// bullet ("o" for the second level of some).
bool markerIsNumber(const QString& marker) {
    // "1." counts as a number for its digit and "a)" for its bracket; "o" or an empty marker does
    // not.
    const QString text = marker.trimmed();
    for (const QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return text.endsWith(u'.') || text.endsWith(u')');
}

} // namespace

Parser::Parser(QByteArrayView rtf, ContentSink& sink)
    : m_lexer(rtf)
    , m_sink(sink) {}

ReadReport Parser::run() {
    if (m_lexer.next().kind != Token::Kind::GroupOpen)
        return m_report;
    m_report.rtf = true;
    m_lexer.skipBlanks();
    // The state of the document group. It stays on the stack to the end, so top() is valid
    // whenever a token is handled.
    m_groups.emplace_back();
    for (;;) {
        const Token token = m_lexer.next();
        if (token.kind == Token::Kind::End) {
            // The input ran out before the document's closing brace; finish() still delivers the
            // paragraph that was open.
            m_report.unterminated = true;
            finish();
            break;
        }
        if (!dispatch(token)) {
            m_report.trailingData = !m_lexer.onlyBlanksLeft();
            break;
        }
    }
    m_report.clamped = m_report.clamped || m_lexer.clamped();
    return m_report;
}

// Returns false only when the document group closes, which ends the reading.
bool Parser::dispatch(const Token& token) {
    // The count starts at 1 for the skipped group's own brace: in {\pict{a}b} it goes 1, 2, 1, 0.
    // The closing brace that brings it to 0 must not reach closeGroup(), because the stack holds
    // no state for that group.
    if (m_skipDepth > 0) {
        if (token.kind == Token::Kind::GroupOpen)
            ++m_skipDepth;
        else if (token.kind == Token::Kind::GroupClose)
            --m_skipDepth;
        return true;
    }
    switch (token.kind) {
    case Token::Kind::GroupOpen:
        openGroup();
        return true;
    case Token::Kind::GroupClose:
        return closeGroup();
    // Handled ahead of the fallback check below, since textBytes() counts fallback characters byte
    // by byte.
    case Token::Kind::Text:
        textBytes(token.data);
        return true;
    default:
        break;
    }
    // A control word, symbol or escape counts as one fallback character; another \u is never one, so
    // that a character written as two \u (a surrogate pair) keeps its second half.
    if (m_fallbackLeft > 0) {
        if (isUnicodeWord(token)) {
            m_fallbackLeft = 0;
        } else {
            --m_fallbackLeft;
            return true;
        }
    }
    switch (token.kind) {
    case Token::Kind::Word:
        word(token);
        break;
    case Token::Kind::Symbol:
        symbol(token.symbol);
        break;
    case Token::Kind::HexByte:
        character(m_codePage.toUnicode(token.byte));
        break;
    default: // \bin data outside a picture carries no text
        break;
    }
    return true;
}

void Parser::openGroup() {
    // Done before the state is copied, so that half a pair can't join a character of another
    // group.
    flushHighSurrogate();
    m_fallbackLeft = 0;
    m_starred = false;
    // The group is not pushed but skipped with all it contains, which keeps braces and stack in
    // step.
    if (std::ssize(m_groups) >= kMaxDepth) {
        m_report.depthLimited = true;
        m_skipDepth = 1;
        return;
    }
    const GroupState inherited = top();
    m_groups.push_back(inherited);
}

bool Parser::closeGroup() {
    flushHighSurrogate();
    m_fallbackLeft = 0;
    m_starred = false;
    // The last state is left in place because finish() may still need it to end a paragraph.
    if (m_groups.size() <= 1) {
        finish();
        return false;
    }
    const GroupState closed = top();
    m_groups.pop_back();
    // Covers a font entry whose name has no closing semicolon. After a semicolon the name is empty
    // already, so nothing is stored twice.
    if (closed.destination == Destination::FontTable && !m_fontName.isEmpty())
        commitFont();
    else if (closed.destination == Destination::ListDefinition)
        top().para = closed.para; // \pn describes the paragraph that holds it
    return true;
}

void Parser::word(const Token& token) {
    const Keyword* keyword = findKeyword(token.word);
    // The star counts for one word only, so it is cleared as it is read. A starred group is
    // skipped unless its word is a destination the reader uses: {\*\pn is entered, an unknown word
    // drops its group.
    if (std::exchange(m_starred, false)) {
        const bool known = keyword && keyword->action == Action::Destination;
        if (!known || keyword->value == static_cast<int>(Destination::Skip)) {
            enterDestination(Destination::Skip);
            return;
        }
    }
    if (keyword)
        this->keyword(*keyword, token);
}

void Parser::keyword(const Keyword& keyword, const Token& token) {
    // These references point into the top state. enterDestination() can pop that state, so nothing
    // may use them after that call.
    GroupState& group = top();
    CharState& chars = group.chars;
    ParaState& para = group.para;
    const bool inText = group.destination == Destination::Text;
    const bool inColorTable = group.destination == Destination::ColorTable;

    switch (keyword.action) {
    case Action::Destination:
        enterDestination(static_cast<Destination>(keyword.value));
        break;
    case Action::Plain:
        chars = CharState{};
        break;
    case Action::Bold:
        chars.bold = isOn(token);
        break;
    case Action::Italic:
        chars.italic = isOn(token);
        break;
    case Action::Underline:
        chars.underline = isOn(token);
        break;
    case Action::UnderlineNone:
        chars.underline = false;
        break;
    case Action::Hidden:
        chars.hidden = isOn(token);
        break;
    case Action::Font:
        // In the font table \fN begins an entry, so a name still waiting is stored under the old
        // number first. Elsewhere the word selects a font.
        if (group.destination == Destination::FontTable) {
            if (!m_fontName.isEmpty())
                commitFont();
            m_fontNumber = bounded(token, 0, 0, kMaxIndex);
        } else {
            chars.font = bounded(token, 0, 0, kMaxIndex);
        }
        break;
    case Action::FontSize:
        chars.halfPoints = bounded(token, 24, kMinHalfPoints, kMaxHalfPoints);
        break;
    case Action::Color:
        chars.color = bounded(token, 0, 0, kMaxIndex);
        break;
    case Action::Highlight:
        chars.highlight = bounded(token, 0, 0, kMaxIndex);
        break;
    case Action::Pard:
        // This drops list membership as well. The marker text is kept apart from this state, so a
        // \pard that follows \pntext or \listtext does not lose it.
        para = ParaState{};
        break;
    case Action::Align:
        para.alignment = Qt::Alignment(keyword.value);
        break;
    case Action::LeftIndent:
        para.leftTwips = bounded(token, 0, -kMaxIndentTwips, kMaxIndentTwips);
        break;
    case Action::RightIndent:
        para.rightTwips = bounded(token, 0, -kMaxIndentTwips, kMaxIndentTwips);
        break;
    case Action::FirstIndent:
        para.firstLineTwips = bounded(token, 0, -kMaxIndentTwips, kMaxIndentTwips);
        break;
    case Action::ListOverride:
        para.listId = bounded(token, 0, 0, kMaxIndex);
        break;
    case Action::ListLevel:
        para.level = bounded(token, 0, 0, kListLevels - 1);
        break;
    case Action::PnBullet:
        para.listKind = ListKind::Bullet;
        break;
    case Action::PnBody:
        para.listKind = ListKind::Numbered;
        break;
    case Action::PnLevel:
        para.listKind = ListKind::Numbered;
        // The word counts levels from 1 and the state from 0: \pnlvl3 gives level 2.
        para.level = bounded(token, 1, 1, kListLevels) - 1;
        break;
    case Action::PnContinue:
        para.listKind = ListKind::Continuation;
        break;
    case Action::PnNumbering:
        para.numbering = static_cast<QTextListFormat::Style>(keyword.value);
        break;
    case Action::Par:
    case Action::Row:
        // Inside a marker or a table of the header the word must not end a document paragraph.
        if (inText)
            endParagraph();
        break;
    case Action::Break:
        // A break right after \par finds no open paragraph and so adds no empty one.
        if (inText && m_paragraphOpen)
            endParagraph();
        break;
    case Action::Cell:
        // Cells are only counted here; appendText() writes the tabs once more text comes. "A\cell
        // B\cell\row" therefore gives A, a tab and B, with no tab at the end.
        if (inText)
            ++m_pendingCells;
        break;
    case Action::Line:
        character(QChar::LineSeparator);
        break;
    case Action::Tab:
        character(u'\t');
        break;
    case Action::Character:
        character(QChar(static_cast<char16_t>(keyword.value)));
        break;
    case Action::DefaultFont:
        m_defaultFont = bounded(token, 0, 0, kMaxIndex);
        break;
    case Action::CodePage:
        // \mac, \pc and \pca bring their page in the table; \ansicpg has 0 there and takes its own
        // number.
        m_codePage = CodePage::numbered(keyword.value != 0 ? keyword.value : bounded(token, 1252, 0, 65535));
        break;
    case Action::UnicodeSkip:
        // Kept in the group state, so groups inside inherit it and the old count returns when this
        // group closes.
        group.unicodeSkip = bounded(token, 1, 0, 255);
        break;
    case Action::Unicode:
        unicodeCharacter(token);
        break;
    case Action::Red:
        if (inColorTable) {
            m_red = bounded(token, 0, 0, 255);
            m_colorGiven = true;
        }
        break;
    case Action::Green:
        if (inColorTable) {
            m_green = bounded(token, 0, 0, 255);
            m_colorGiven = true;
        }
        break;
    case Action::Blue:
        if (inColorTable) {
            m_blue = bounded(token, 0, 0, 255);
            m_colorGiven = true;
        }
        break;
    }
}

void Parser::symbol(char c) {
    switch (c) {
    case '~':
        character(QChar::Nbsp);
        break;
    case '-':
        character(QChar::SoftHyphen);
        break;
    case '_':
        character(QChar(0x2011)); // non-breaking hyphen
        break;
    case '{':
    case '}':
    case '\\':
        character(QChar::fromLatin1(c));
        break;
    case '*':
        // Only noted here; word() acts on it when the next control word arrives.
        m_starred = true;
        break;
    default:
        break;
    }
}

void Parser::textBytes(QByteArrayView bytes) {
    // With one fallback character left, "?abc" loses the "?" and delivers "abc". If the text is
    // shorter than the count, the remainder carries over to the next token.
    qsizetype at = qMin<qsizetype>(m_fallbackLeft, bytes.size());
    m_fallbackLeft -= static_cast<int>(at);
    for (; at < bytes.size(); ++at)
        character(m_codePage.toUnicode(static_cast<unsigned char>(bytes[at])));
}

// \uN: a UTF-16 unit, signed (above 32767 it is written negative); then its fallback is dropped.
void Parser::unicodeCharacter(const Token& token) {
    if (!token.hasParam)
        return;
    // A negative number stands 65536 too low: -3913 becomes 61623, which is U+F0B7. A number
    // outside the range gives no character, but its fallback is still dropped.
    if (token.param >= -32768 && token.param <= 0xFFFF)
        character(QChar(static_cast<char16_t>(token.param < 0 ? token.param + 0x10000 : token.param)));
    else
        m_report.clamped = true;
    m_fallbackLeft = top().unicodeSkip;
}

// A surrogate pair makes one character; a half without its other half is U+FFFD.
void Parser::character(QChar c) {
    if (!m_highSurrogate.isNull()) {
        if (c.isLowSurrogate()) {
            destinationCharacter(std::exchange(m_highSurrogate, QChar()));
            destinationCharacter(c);
            return;
        }
        flushHighSurrogate();
    }
    if (c.isHighSurrogate())
        m_highSurrogate = c;
    else
        destinationCharacter(c.isLowSurrogate() ? QChar(QChar::ReplacementCharacter) : c);
}

void Parser::flushHighSurrogate() {
    if (!m_highSurrogate.isNull()) {
        m_highSurrogate = QChar();
        destinationCharacter(QChar::ReplacementCharacter);
    }
}

void Parser::destinationCharacter(QChar c) {
    const char16_t code = c.unicode();
    // Controls and QTextDocument's own block and frame separators never reach the text.
    if ((code < 0x20 && code != u'\t') || code == 0x7F || code == 0xFDD0 || code == 0xFDD1)
        return;
    // QTextCursor would start a new block at U+2029, and the sink would no longer have one block
    // for each paragraph.
    if (code == QChar::ParagraphSeparator)
        c = QChar::LineSeparator;

    switch (top().destination) {
    case Destination::Text:
        appendText(c);
        break;
    case Destination::FontTable:
        // The semicolon ends an entry. Names and markers stop growing at their limits, and further
        // characters are dropped.
        if (c == u';')
            commitFont();
        else if (m_fontName.size() < kMaxFontNameLength)
            m_fontName += c;
        break;
    case Destination::ColorTable:
        if (c == u';')
            commitColor();
        break;
    case Destination::ListMarker:
        if (m_listMarker.size() < kMaxListMarkerLength)
            m_listMarker += c;
        break;
    case Destination::ListDefinition:
    case Destination::Skip:
        break;
    }
}

void Parser::appendText(QChar c) {
    const CharState& state = top().chars;
    // Comes before the paragraph is opened, so hidden text alone starts none.
    if (state.hidden)
        return;
    if (!m_paragraphOpen) {
        m_sink.beginParagraph();
        m_paragraphOpen = true;
    }
    // The run collected so far goes out in its own formatting before the new state replaces it, so
    // the sink gets one call for a stretch of equal formatting, however many tokens it came from.
    if (!m_run.isEmpty() && !(state == m_runState))
        flushRun();
    m_runState = state;
    for (; m_pendingCells > 0; --m_pendingCells)
        m_run += u'\t';
    m_run += c;
}

void Parser::enterDestination(Destination destination) {
    if (m_groups.size() < 2) // the document group itself is never redirected
        return;
    switch (destination) {
    case Destination::Skip:
        // dispatch() counts a skipped group's braces without calling closeGroup(), so its state
        // has to leave the stack now.
        m_groups.pop_back();
        m_skipDepth = 1;
        return;
    case Destination::FontTable:
        m_fontName.clear();
        m_fontNumber = 0;
        break;
    case Destination::ColorTable:
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
        break;
    case Destination::ListMarker:
        m_listMarker.clear();
        break;
    case Destination::Text:
    case Destination::ListDefinition:
        break;
    }
    // Groups opened inside this one copy the destination, which is how the nested entries of a
    // font table reach it.
    top().destination = destination;
}

void Parser::endParagraph() {
    // The order matters: a lone surrogate half may still add a character and open the paragraph,
    // then the run is sent, and only then is it known whether the paragraph is empty and still has
    // to be begun.
    flushHighSurrogate();
    flushRun();
    if (!m_paragraphOpen)
        m_sink.beginParagraph();
    // The paragraph takes the formatting in force at its end, not at its start. That state is not
    // reset here, so it carries on into the next paragraph until \pard.
    m_sink.endParagraph(paragraphFormat(top().para), runFormat(top().chars));
    m_paragraphOpen = false;
    m_pendingCells = 0;
    m_listMarker.clear();
}

void Parser::flushRun() {
    if (m_run.isEmpty())
        return;
    m_sink.text(m_run, runFormat(m_runState));
    m_run.clear();
}

void Parser::commitFont() {
    // A full table takes no new numbers but still lets a known one be redefined.
    if (m_fonts.size() < kMaxTableEntries || m_fonts.contains(m_fontNumber))
        m_fonts.insert(m_fontNumber, m_fontName.trimmed());
    m_fontName.clear();
}

void Parser::commitColor() {
    // An entry without components is stored as an invalid colour, meaning automatic, and keeps its
    // index: after ";\red255;" index 0 is automatic and 1 is red.
    if (m_colors.size() < kMaxTableEntries)
        m_colors.append(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorGiven = false;
}

// Delivers a last paragraph that has no \par of its own; with none open it adds nothing.
void Parser::finish() {
    flushHighSurrogate();
    if (m_paragraphOpen)
        endParagraph();
}

// A missing number gives `fallback` and is not reported. A number out of range is held to the
// nearest limit and marks the report as clamped: \fs1 gives 2 half-points.
int Parser::bounded(const Token& token, int fallback, int low, int high) {
    if (!token.hasParam)
        return fallback;
    if (token.param < low || token.param > high)
        m_report.clamped = true;
    return qBound(low, token.param, high);
}

RunFormat Parser::runFormat(const CharState& state) const {
    RunFormat run;
    // Numbers are looked up when the run is sent, not when the word is read. A number the table
    // lacks gives an empty family, which means the document's default font.
    run.family = m_fonts.value(state.font < 0 ? m_defaultFont : state.font);
    run.halfPoints = state.halfPoints;
    run.bold = state.bold;
    run.italic = state.italic;
    run.underline = state.underline;
    // An index past the table leaves the colour invalid, and so automatic. For the highlight,
    // index 0 means none, whatever the table holds there.
    if (state.color < m_colors.size())
        run.color = m_colors[state.color];
    if (state.highlight > 0 && state.highlight < m_colors.size())
        run.background = m_colors[state.highlight];
    return run;
}

ParagraphFormat Parser::paragraphFormat(const ParaState& state) const {
    ParagraphFormat paragraph;
    paragraph.alignment = state.alignment;
    paragraph.leftTwips = state.leftTwips;
    paragraph.rightTwips = state.rightTwips;
    paragraph.firstLineTwips = state.firstLineTwips;
    // A kind set by the \pn words decides alone; the list number and marker text are consulted
    // only when there is none.
    switch (state.listKind) {
    case ListKind::Unstated: // word processors name the list and write its marker for older readers
        if (state.listId > 0)
            paragraph.list = ListMembership{markerIsNumber(m_listMarker) ? QTextListFormat::ListDecimal
                                                                         : QTextListFormat::ListDisc,
                                            state.level, state.listId};
        break;
    case ListKind::Bullet:
        paragraph.list = ListMembership{QTextListFormat::ListDisc, state.level, state.listId};
        break;
    case ListKind::Numbered:
        paragraph.list = ListMembership{state.numbering, state.level, state.listId};
        break;
    // Such a paragraph belongs to no list here and keeps its own indents.
    case ListKind::Continuation:
        break;
    }
    return paragraph;
}

} // namespace csa::rtf
