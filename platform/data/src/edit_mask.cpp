/*
 * Parses a classic edit mask into a list of positions, each a literal or an input slot, and uses
 * that list in both directions. The format methods lay a stored value over the positions, strip()
 * turns the shown text back into a stored value, and toQtInputMask() rewrites the positions in
 * Qt's syntax. In a stored value a space stands for an unfilled slot, while the shown text uses
 * m_blank or a space there.
 */
#include "csa/data/edit_mask.h"

namespace csa {

namespace {

const QChar kSeparator = QLatin1Char(';');
const QChar kEscape = QLatin1Char('\\');
const QChar kSpace = QLatin1Char(' ');

// Index of the first ';' that is not escaped, or -1.
qsizetype fieldSeparator(const QString& text) {
    // Steps over the character after a backslash, so an escaped semicolon stays part of the mask.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kEscape)
            ++i;
        else if (text[i] == kSeparator)
            return i;
    }
    return -1;
}

} // namespace

// For "99/99;0;_" the mask is "99/99", literals are not stored and the blank is '_'. Parts left
// out keep the members' defaults.
EditMask::EditMask(const QString& classicMask)
    : m_text(classicMask) {
    const qsizetype maskEnd = fieldSeparator(classicMask);
    if (maskEnd < 0) {
        parse(classicMask);
        return;
    }
    parse(classicMask.left(maskEnd));
    const QString rest = classicMask.mid(maskEnd + 1);
    const qsizetype blankStart = rest.indexOf(kSeparator);
    const QString keep = blankStart < 0 ? rest : rest.left(blankStart);
    // Only an exact "0" turns this off; an empty part keeps the literals.
    m_keepLiterals = keep != QLatin1String("0");
    if (blankStart >= 0 && blankStart + 1 < rest.size())
        m_blank = rest[blankStart + 1];
}

// The characters '!', '<' and '>' add no position. A case switch holds for the positions after it,
// while '!' affects the whole mask wherever it stands.
void EditMask::parse(const QString& mask) {
    Case letterCase = Case::Keep;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        Position position;
        switch (c.unicode()) {
        case '!':
            m_alignRight = true;
            continue;
        case '>':
            letterCase = Case::Upper;
            continue;
        case '<':
            // The pair "<>" ends case conversion, so it must be recognised before a lone '<' is
            // taken as lower case.
            if (i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
                letterCase = Case::Keep;
                ++i;
            } else {
                letterCase = Case::Lower;
            }
            continue;
        case '\\':
            // A backslash at the very end has nothing to escape and adds no position.
            if (++i >= mask.size())
                continue;
            position.literal = mask[i];
            break;
        case '_':
            position.literal = kSpace;
            break;
        case '0':
        case '9':
            position.kind = Kind::Digit;
            break;
        case '#':
            position.kind = Kind::DigitOrSign;
            break;
        case 'L':
        case 'l':
            position.kind = Kind::Letter;
            break;
        case 'A':
        case 'a':
            position.kind = Kind::LetterOrDigit;
            break;
        case 'C':
        case 'c':
            position.kind = Kind::Any;
            break;
        default:
            position.literal = c;
            break;
        }
        // Tests the mask character itself: '0', 'L', 'A' and 'C' demand input, while '9', '#' and
        // the lower-case letters leave it optional.
        position.required = position.kind != Kind::Literal && (c == QLatin1Char('0') || c.isUpper());
        position.letterCase = letterCase;
        m_positions.append(position);
    }
}

QChar EditMask::applyCase(const Position& position, QChar typed) {
    switch (position.letterCase) {
    case Case::Upper:
        return typed.toUpper();
    case Case::Lower:
        return typed.toLower();
    case Case::Keep:
        break;
    }
    return typed;
}

QString EditMask::format(const QString& stored) const {
    return formatWith(stored, m_blank);
}

QString EditMask::formatForDisplay(const QString& stored) const {
    return formatWith(stored, kSpace);
}

QString EditMask::formatWith(const QString& stored, QChar unfilled) const {
    if (isEmpty())
        return stored;
    // With kept literals, "01/02/2024" goes by sections, while "01022024" holds no slash and is
    // laid out by position below.
    if (m_keepLiterals && carriesLiterals(stored))
        return formatSections(stored, unfilled);
    const qsizetype count = m_positions.size();
    QString shown(count, unfilled);
    // A right-aligned mask is filled from its last position with the value's last character, so a
    // short value leaves blanks on the left and a long one loses its leading characters.
    const int step = m_alignRight ? -1 : 1;
    qsizetype source = m_alignRight ? stored.size() - 1 : 0;
    const auto hasSource = [&] { return source >= 0 && source < stored.size(); };
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype at = m_alignRight ? count - 1 - n : n;
        const Position& position = m_positions[at];
        if (position.kind == Kind::Literal) {
            shown[at] = position.literal;
            // With kept literals, a value holding a non-blank literal has already gone to
            // formatSections(), so only a blank literal can match here.
            if (m_keepLiterals && hasSource() && stored[source] == position.literal)
                source += step;
        } else if (hasSource()) {
            const QChar c = stored[source];
            shown[at] = c == kSpace ? unfilled : applyCase(position, c);
            source += step;
        }
    }
    return shown;
}

// Whether the value holds one of the mask's literals other than a blank (blanks in a value are unfilled
// positions as well): it was stored with its literals.
bool EditMask::carriesLiterals(const QString& stored) const {
    for (const Position& position : m_positions) {
        if (position.kind == Kind::Literal && position.literal != kSpace && stored.contains(position.literal))
            return true;
    }
    return false;
}

// Section by section from the left, a section being the input positions before a literal. When the
// value holds that literal within the section's length, the value's section ends there and is placed at
// the end of the mask's; otherwise the value fills the section as it comes, and the literal is taken
// from the value only when it stands next. The last section, closed by no literal, follows the mask's
// alignment.
QString EditMask::formatSections(const QString& stored, QChar unfilled) const {
    // Mask "99/99/0000" with '_' as blank shows "1/2/2024" as "_1/_2/2024": each one-character
    // section ends at its slash and is pushed to the right.
    const qsizetype count = m_positions.size();
    QString shown(count, unfilled);
    qsizetype source = 0;
    const auto put = [&](qsizetype at, QChar c) {
        shown[at] = c == kSpace ? unfilled : applyCase(m_positions[at], c);
    };
    qsizetype start = 0;
    while (start < count) {
        qsizetype end = start;
        while (end < count && m_positions[end].kind != Kind::Literal)
            ++end;
        const qsizetype length = end - start;
        const qsizetype available = qMin<qsizetype>(length, stored.size() - source);
        qsizetype taken = available;
        bool againstEnd = end == count && m_alignRight;
        if (end < count) {
            const qsizetype literalAt = stored.indexOf(m_positions[end].literal, source);
            // A literal found farther away than the section is long belongs to later text, so the
            // section is filled to its length instead.
            if (literalAt >= 0 && literalAt - source <= length) {
                taken = literalAt - source;
                againstEnd = true;
            }
        }
        // Leaves the unfilled slots before the characters when they stand against the end,
        // otherwise after them.
        const qsizetype first = againstEnd ? end - taken : start;
        for (qsizetype i = 0; i < taken; ++i)
            put(first + i, stored[source + i]);
        source += taken;
        // Passes a run of adjacent literals. It also moves the outer loop on when a section is
        // empty, as with a mask that starts with a literal.
        for (start = end; start < count && m_positions[start].kind == Kind::Literal; ++start) {
            shown[start] = m_positions[start].literal;
            if (source < stored.size() && stored[source] == m_positions[start].literal)
                ++source;
        }
    }
    return shown;
}

QString EditMask::strip(const QString& displayed) const {
    if (isEmpty())
        return displayed;
    QString value;
    value.reserve(m_positions.size());
    bool filled = false;
    qsizetype source = 0;
    for (const Position& position : m_positions) {
        if (position.kind == Kind::Literal) {
            // A literal missing from the text is tolerated: nothing is consumed and the next slot
            // reads the same character.
            if (source < displayed.size() && displayed[source] == position.literal)
                ++source;
            if (m_keepLiterals)
                value += position.literal;
            continue;
        }
        // Text shorter than the mask reads as blanks. A typed character equal to m_blank cannot be
        // told from an unfilled slot and is stored as a space.
        QChar c = source < displayed.size() ? displayed[source++] : kSpace;
        if (c == m_blank)
            c = kSpace;
        filled = filled || c != kSpace;
        value += applyCase(position, c);
    }
    // Only input slots count, so an untouched "__/__/____" yields an empty value and not its bare
    // slashes.
    if (!filled)
        return {};
    // Trims only the side that alignment leaves unfilled. Blanks elsewhere stay, as they hold the
    // later characters in their positions.
    if (m_alignRight) {
        qsizetype start = 0;
        while (start < value.size() && value[start] == kSpace)
            ++start;
        return value.mid(start);
    }
    qsizetype end = value.size();
    while (end > 0 && value[end - 1] == kSpace)
        --end;
    return value.left(end);
}

QString EditMask::toQtInputMask() const {
    if (isEmpty())
        return {};
    QString qt;
    Case letterCase = Case::Keep;
    for (const Position& position : m_positions) {
        // Qt's case switches also last until the next one, so one is written only on a change; '!'
        // ends conversion there, unlike in the classic mask.
        if (position.letterCase != letterCase) {
            letterCase = position.letterCase;
            qt += letterCase == Case::Upper   ? QLatin1Char('>')
                  : letterCase == Case::Lower ? QLatin1Char('<')
                                              : QLatin1Char('!');
        }
        const bool required = position.required;
        switch (position.kind) {
        case Kind::Literal:
            // Escaping each literal keeps one that is also a Qt mask character from becoming an
            // input slot.
            qt += kEscape;
            qt += position.literal;
            break;
        case Kind::Digit:
            // The two syntaxes are opposite here: Qt's '9' requires a digit and its '0' allows a
            // blank, so a classic '0' becomes '9'.
            qt += required ? QLatin1Char('9') : QLatin1Char('0');
            break;
        case Kind::DigitOrSign:
            qt += QLatin1Char('#');
            break;
        case Kind::Letter:
            qt += required ? QLatin1Char('A') : QLatin1Char('a');
            break;
        case Kind::LetterOrDigit:
            qt += required ? QLatin1Char('N') : QLatin1Char('n');
            break;
        case Kind::Any:
            qt += required ? QLatin1Char('X') : QLatin1Char('x');
            break;
        }
    }
    // Qt reads the character after the semicolon as the one to show in unfilled slots.
    qt += kSeparator;
    qt += m_blank;
    return qt;
}

} // namespace csa
