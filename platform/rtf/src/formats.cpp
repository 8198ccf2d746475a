/*
 * Converts run and paragraph formatting between the RTF units of half-points and twips and Qt's
 * points and pixels. Values that mean "default" are left unset in the Qt formats, and sizes read
 * back from Qt are held within the RTF limits.
 */
#include "formats.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

namespace csa::rtf {

QTextCharFormat toCharFormat(const RunFormat& run) {
    QTextCharFormat format;
    if (!run.family.isEmpty())
        format.setFontFamilies({run.family});
    // Dividing by 2.0 keeps half sizes: 25 half-points are 12.5 pt.
    format.setFontPointSize(run.halfPoints / 2.0);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    if (run.color.isValid())
        format.setForeground(run.color);
    if (run.background.isValid())
        format.setBackground(run.background);
    return format;
}

RunFormat runFormatOf(const QTextCharFormat& format, const QFont& defaultFont) {
    // Properties the format doesn't set come from the default font, so the size and family below
    // are the effective ones.
    const QFont font = format.font().resolve(defaultFont);
    double points = font.pointSizeF();
    // A font sized in pixels reports no point size. At 96 pixels per inch, 16 px are 12 pt, which
    // become 24 half-points.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / 96.0;
    if (points <= 0)
        points = 12;

    RunFormat run;
    run.family = font.family();
    run.halfPoints = qBound(kMinHalfPoints, qRound(points * 2), kMaxHalfPoints);
    run.bold = font.bold();
    run.italic = font.italic();
    run.underline = font.underline();
    if (format.foreground().style() != Qt::NoBrush)
        run.color = format.foreground().color().toRgb();
    if (format.background().style() != Qt::NoBrush)
        run.background = format.background().color().toRgb();
    return run;
}

QTextBlockFormat toBlockFormat(const ParagraphFormat& paragraph) {
    QTextBlockFormat format;
    const Qt::Alignment alignment = horizontalAlignment(paragraph.alignment);
    if (alignment != Qt::AlignLeft)
        format.setAlignment(alignment);
    // Only the left and first-line indents are dropped for list items; the right indent below
    // applies to them too. An indent of 720 twips is a margin of 48 pixels.
    if (!paragraph.list) {
        if (paragraph.leftTwips != 0)
            format.setLeftMargin(paragraph.leftTwips / kTwipsPerPixel);
        if (paragraph.firstLineTwips != 0)
            format.setTextIndent(paragraph.firstLineTwips / kTwipsPerPixel);
    }
    if (paragraph.rightTwips != 0)
        format.setRightMargin(paragraph.rightTwips / kTwipsPerPixel);
    return format;
}

Qt::Alignment horizontalAlignment(Qt::Alignment alignment) {
    // The input may carry vertical flags as well, so bits are tested rather than compared: right
    // combined with top gives right, and no horizontal flag at all gives left.
    if (alignment & Qt::AlignJustify)
        return Qt::AlignJustify;
    if (alignment & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (alignment & Qt::AlignRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

bool isNumbered(QTextListFormat::Style style) {
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return true;
    default:
        return false;
    }
}

} // namespace csa::rtf
