#pragma once

#include "code_page.h"
#include "content_sink.h"
#include "csa/rtf/rtf.h"
#include "keywords.h"
#include "lexer.h"

#include <QHash>
#include <QList>
#include <vector>

namespace csa::rtf {

// Reads RTF into a ContentSink in one pass. Groups live on an explicit stack of bounded depth; deeper
// groups and skipped destinations are passed over by counting braces.
class Parser {
public:
    static constexpr qsizetype kMaxDepth = 512;
    static constexpr qsizetype kMaxTableEntries = 1024;
    static constexpr qsizetype kMaxFontNameLength = 128;
    static constexpr qsizetype kMaxListMarkerLength = 16;

    // `rtf` starts with the opening brace of the document; without one nothing is read.
    Parser(QByteArrayView rtf, ContentSink& sink);

    ReadReport run();

private:
    struct CharState {
        int font = -1; // -1: the default font (\deff)
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool hidden = false;
        int color = 0;
        int highlight = 0; // 0: none

        bool operator==(const CharState&) const = default;
    };

    // The list kind a \pn group gave the paragraph.
    enum class ListKind { Unstated, Bullet, Numbered, Continuation };

    struct ParaState {
        Qt::Alignment alignment = Qt::AlignLeft;
        int leftTwips = 0;
        int rightTwips = 0;
        int firstLineTwips = 0;
        ListKind listKind = ListKind::Unstated;
        QTextListFormat::Style numbering = QTextListFormat::ListDecimal;
        int listId = 0; // \ls: which list of the document, 0 for none
        int level = 0;
    };

    struct GroupState {
        CharState chars;
        ParaState para;
        Destination destination = Destination::Text;
        int unicodeSkip = 1;
    };

    bool dispatch(const Token& token);
    void openGroup();
    bool closeGroup();
    void word(const Token& token);
    void keyword(const Keyword& keyword, const Token& token);
    void symbol(char c);
    void textBytes(QByteArrayView bytes);
    void unicodeCharacter(const Token& token);
    void character(QChar c);
    void flushHighSurrogate();
    void destinationCharacter(QChar c);
    void appendText(QChar c);
    void enterDestination(Destination destination);
    void endParagraph();
    void flushRun();
    void commitFont();
    void commitColor();
    void finish();
    int bounded(const Token& token, int fallback, int low, int high);
    RunFormat runFormat(const CharState& state) const;
    ParagraphFormat paragraphFormat(const ParaState& state) const;
    GroupState& top() { return m_groups.back(); }

    Lexer m_lexer;
    ContentSink& m_sink;
    ReadReport m_report;
    std::vector<GroupState> m_groups;
    qsizetype m_skipDepth = 0; // open groups being passed over
    int m_fallbackLeft = 0;    // characters still to drop after \u
    bool m_starred = false;    // \* seen: the next word names a destination we may not know
    QChar m_highSurrogate;     // the first half of a character that \u gives in two, until the second
    CodePage m_codePage;

    QHash<int, QString> m_fonts;
    int m_defaultFont = 0;
    int m_fontNumber = 0;
    QString m_fontName;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    QString m_run;
    CharState m_runState;
    bool m_paragraphOpen = false;
    int m_pendingCells = 0;
    QString m_listMarker;
};

} // namespace csa::rtf
