#pragma once

#include <QColor>
#include <QString>
#include <QTextListFormat>
#include <optional>

class QFont;
class QTextBlockFormat;
class QTextCharFormat;

namespace csa::rtf {

constexpr int kMinHalfPoints = 2;       // 1 pt
constexpr int kMaxHalfPoints = 3276;    // 1638 pt, the largest size word processors accept
constexpr int kMaxIndentTwips = 31680;  // 22 inches
constexpr double kTwipsPerPixel = 15.0; // 1440 twips per inch at 96 pixels per inch
constexpr int kListLevels = 9;

// The character formatting RTF and the formatting bar share.
struct RunFormat {
    QString family; // empty: the document's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;      // invalid: automatic
    QColor background; // invalid: none (\highlight0)

    bool operator==(const RunFormat&) const = default;
};

struct ListMembership {
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    int level = 0; // 0 .. kListLevels - 1
    int id = 0;    // items of one list share it
};

struct ParagraphFormat {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstLineTwips = 0;
    std::optional<ListMembership> list;
};

QTextCharFormat toCharFormat(const RunFormat& run);
// The effective formatting of `format`, with what it leaves unset taken from `defaultFont`.
RunFormat runFormatOf(const QTextCharFormat& format, const QFont& defaultFont);

// List items take their indent from the list, not from the paragraph's margins.
QTextBlockFormat toBlockFormat(const ParagraphFormat& paragraph);

// Left, centre, right or justified: the part of `alignment` RTF keeps.
Qt::Alignment horizontalAlignment(Qt::Alignment alignment);

bool isNumbered(QTextListFormat::Style style);

} // namespace csa::rtf
