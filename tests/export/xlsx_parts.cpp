/*
 * Reads single cells back from an XLSX file by running the external unzip program and searching
 * the XML with regular expressions. sheetCell finds the cell in the sheet and follows its style
 * index into the list that stylesOf builds from styles.xml. There is no XML parser, so the
 * patterns depend on the element layout and attribute order that the exporter writes. Nothing is
 * cached: each lookup unzips the file again.
 */
#include "xlsx_parts.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>

namespace exporttest {

namespace {

// The number format and boldness of each cell style (cellXfs), in order.
struct Style {
    QString numberFormat;
    bool bold = false;
};

QList<Style> stylesOf(const QByteArray& styles) {
    // Built-in formats have no numFmt element in the file, so the two known here are entered by
    // hand; an unknown id gives an empty format.
    QMap<QString, QString> formats{{QStringLiteral("0"), QString()},
                                   {QStringLiteral("14"), QStringLiteral("m/d/yyyy")}};
    static const QRegularExpression numFmt(
        QStringLiteral("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""));
    for (const QRegularExpressionMatch& match : numFmt.globalMatch(QString::fromUtf8(styles)))
        formats.insert(match.captured(1), match.captured(2));
    const QString text = QString::fromUtf8(styles);
    QList<bool> boldFonts;
    // Cutting out the <fonts> block first makes a font's position in boldFonts equal to its
    // fontId. mid(1) drops the rest of the opening tag.
    const QString fonts = text.section(QStringLiteral("<fonts"), 1).section(QStringLiteral("</fonts>"), 0, 0);
    for (const QString& font : fonts.split(QStringLiteral("<font>")).mid(1))
        boldFonts << font.contains(QStringLiteral("<b/>"));
    // Only cellXfs counts: cellStyleXfs holds <xf> elements too, and including them would shift
    // every index that a cell refers to.
    const QString xfs =
        text.section(QStringLiteral("<cellXfs"), 1).section(QStringLiteral("</cellXfs>"), 0, 0);
    // An <xf> with its attributes in another order would be skipped, and all later indexes would
    // be off by one.
    static const QRegularExpression xf(QStringLiteral("<xf numFmtId=\"(\\d+)\" fontId=\"(\\d+)\""));
    QList<Style> result;
    for (const QRegularExpressionMatch& match : xf.globalMatch(xfs))
        result << Style{formats.value(match.captured(1)), boldFonts.value(match.captured(2).toInt())};
    return result;
}

} // namespace

QByteArray xlsxPart(const QString& file, const QString& part) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    // False when unzip cannot be started or needs more than 30 seconds; both give an empty part.
    if (!unzip.waitForFinished(30000))
        return {};
    return unzip.readAllStandardOutput();
}

SheetCell sheetCell(const QString& file, const QString& reference) {
    const QString sheet = QString::fromUtf8(xlsxPart(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // The closing quote after the reference keeps A1 from matching A10, and the lazy group ends at
    // the first </c>.
    const QRegularExpression cell(QStringLiteral("<c r=\"%1\"([^>]*)>(.*?)</c>").arg(reference));
    const QRegularExpressionMatch match = cell.match(sheet);
    if (!match.hasMatch())
        return {};
    static const QRegularExpression type(QStringLiteral("t=\"([^\"]*)\""));
    static const QRegularExpression style(QStringLiteral("s=\"(\\d+)\""));
    // The content is returned as written, with no XML entity decoded: an ampersand in a test text
    // would come back as &amp;.
    static const QRegularExpression content(QStringLiteral("<(?:v|t)[^>]*>([^<]*)</(?:v|t)>"));
    SheetCell result;
    result.type = type.match(match.captured(1)).captured(1);
    result.value = content.match(match.captured(2)).captured(1);
    const QRegularExpressionMatch styled = style.match(match.captured(1));
    if (styled.hasMatch()) {
        const QList<Style> styles = stylesOf(xlsxPart(file, QStringLiteral("xl/styles.xml")));
        const Style used = styles.value(styled.captured(1).toInt());
        result.numberFormat = used.numberFormat;
        result.bold = used.bold;
    }
    return result;
}

QString serialOf(int year, int month, int day) {
    // Counting from 30 December 1899 gives Excel's numbers from March 1900 on, since Excel counts
    // a 29 February 1900 that never was. 10 March 2008 becomes 39517.
    return QString::number(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

} // namespace exporttest
