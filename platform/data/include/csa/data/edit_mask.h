#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace csa {

// A classic edit mask in its three-part form "mask;keep-literals;blank", e.g. "!99:99;0; " for hours or
// "000.000.000-00;0;_" for a CPF.
//
// Mask characters (one display position each unless noted):
//   0 digit required      9 digit optional        # digit or sign optional
//   L letter required     l letter optional
//   A letter/digit req.   a letter/digit optional
//   C any char required   c any char optional
//   _ a literal blank     \x the literal x
//   > upper-case from here, < lower-case from here, <> no case conversion (no position)
//   ! optional characters are leading blanks: values are right-aligned, leading blanks trimmed
//   anything else is a literal shown as it stands (":" "/" "." "-" "(" ")" ...)
// Part 2 is "0" when literals are left out of the stored value, "1" (the default) when they are kept.
// Part 3 is the character shown in an unfilled position (default "_").
class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& classicMask);

    bool isEmpty() const { return m_positions.isEmpty(); }
    const QString& text() const { return m_text; }
    bool keepsLiterals() const { return m_keepLiterals; }
    QChar blank() const { return m_blank; }
    bool alignsRight() const { return m_alignRight; }

    // Number of characters of the displayed text.
    int maxLength() const { return int(m_positions.size()); }

    // Stored value -> the text of an edit box: stored characters go into the input positions (from the
    // right with "!"), literals are inserted when the value does not carry them, unfilled positions show
    // the blank character. Under a mask that keeps literals, a value that carries a literal closes its
    // section there: a short section ("1/2/2008" under "99/99/9999") is placed against the literal, as
    // "01/02/2008" places its digits, its unfilled positions before it. Without a mask the text is
    // returned unchanged.
    QString format(const QString& stored) const;

    // The same for showing a value outside an edit box (a list, a grid, a report): unfilled positions
    // are blanks, since the blank character only marks where an edit box still takes input.
    QString formatForDisplay(const QString& stored) const;

    // Displayed text -> stored value: literals dropped unless kept, blank characters read as spaces,
    // then leading blanks ("!") or trailing blanks trimmed. A text with no input position filled gives
    // the empty value. Without a mask the text is returned unchanged.
    QString strip(const QString& displayed) const;

    // The same mask in QLineEdit::setInputMask syntax, blank character included; "" without a mask.
    QString toQtInputMask() const;

private:
    enum class Kind : quint8 { Literal, Digit, DigitOrSign, Letter, LetterOrDigit, Any };
    enum class Case : quint8 { Keep, Upper, Lower };
    struct Position {
        Kind kind = Kind::Literal;
        bool required = false;
        Case letterCase = Case::Keep;
        QChar literal;
    };

    void parse(const QString& mask);
    static QChar applyCase(const Position& position, QChar typed);
    QString formatWith(const QString& stored, QChar unfilled) const;
    QString formatSections(const QString& stored, QChar unfilled) const;
    bool carriesLiterals(const QString& stored) const;

    QString m_text;
    QList<Position> m_positions;
    bool m_keepLiterals = true;
    bool m_alignRight = false;
    QChar m_blank = QLatin1Char('_');
};

} // namespace csa
