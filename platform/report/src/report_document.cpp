/*
 * Draws a finished document onto a paged device, with a PDF file and a printer as the two targets.
 * Both set up the device, begin a painter and hand over to paint(), which scales layout units to
 * the device and draws the items of each page in their stored order. Item positions already
 * include the page margins, so the devices are set up without any of their own.
 */
#include "csa/report/report_document.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace csa::report {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// The painter keeps its pen, brush and font from one item to the next, so each case sets what it
// uses.
void paintItem(QPainter& painter, const Document& document, const DocumentItem& item) {
    switch (item.kind) {
    case Element::Kind::Line:
        painter.setPen(QPen(item.color, item.lineWidth * kUnitsPerMm));
        painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        return;
    case Element::Kind::Box:
        // A width of 0 needs NoPen, because Qt draws a zero-width pen as a one-pixel line.
        painter.setPen(item.lineWidth > 0 ? QPen(item.color, item.lineWidth * kUnitsPerMm) : QPen(Qt::NoPen));
        painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(item.rect);
        // Without this reset, the frame of a later text would be filled with the colour of this
        // box.
        painter.setBrush(Qt::NoBrush);
        return;
    case Element::Kind::Image:
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        painter.drawImage(item.rect, document.images.at(item.image));
        return;
    case Element::Kind::Text:
        break;
    }
    if (item.fill.isValid())
        painter.fillRect(item.rect, item.fill);
    const QPen border(item.color, item.lineWidth * kUnitsPerMm);
    if (item.frame) {
        painter.setPen(border);
        painter.drawRect(item.rect);
    }
    if (item.underline) {
        painter.setPen(border);
        painter.drawLine(item.rect.bottomLeft(), item.rect.bottomRight());
    }
    // Tested only after the fill, frame and underline, so an empty field still shows them.
    if (item.text.isEmpty())
        return;
    painter.setFont(layoutFont(document.fonts.at(item.font)));
    painter.setPen(item.color);
    // A frame keeps the text off its lines.
    const double inset = item.frame ? 0.8 * kUnitsPerMm : 0;
    painter.drawText(item.rect.adjusted(inset, 0, -inset, 0), item.flags, item.text);
}

} // namespace

// The layout measures text with this same font, so a change here moves line breaks as well as
// looks. One font pixel is one layout unit: 10 points are about 3.53 mm, multiplied by kUnitsPerMm
// and rounded. Without hinting, glyph widths are not fitted to one resolution.
QFont layoutFont(const FontSpec& spec) {
    QFont font(spec.family);
    font.setPixelSize(qRound(spec.size / kPointsPerMm * kUnitsPerMm));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    font.setKerning(false);
    return font;
}

QPageLayout Document::pageLayout() const {
    return QPageLayout(QPageSize(pageSize), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Pages count from 1, and zero or less leaves that end open. `last` is cut to the page count, so a
// `first` beyond it paints nothing.
void Document::paint(QPainter& painter, QPagedPaintDevice& device, int first, int last) const {
    first = first > 0 ? first : 1;
    last = last > 0 ? qMin(last, pageCount()) : pageCount();
    const double scale = device.logicalDpiX() / 25.4 / kUnitsPerMm;
    for (int page = first; page <= last; ++page) {
        // The device already has its first page when painting begins, so a new one is asked for
        // only between pages.
        if (page > first)
            device.newPage();
        // Restored after the page, or the scale would multiply from page to page.
        painter.save();
        painter.scale(scale, device.logicalDpiY() / 25.4 / kUnitsPerMm);
        for (const DocumentItem& item : pages.at(page - 1).items)
            paintItem(painter, *this, item);
        painter.restore();
    }
}

void Document::writePdf(const QString& path) const {
    QPdfWriter writer(path);
    // Set before begin(), because a later change of layout would apply only from the next page on.
    writer.setPageLayout(pageLayout());
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Controle de Serviços Associados"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(path),
                    QStringLiteral("report_output"));
    paint(painter, writer);
    painter.end();
}

void Document::print(QPrinter& printer) const {
    // Puts the origin at the corner of the paper instead of the printable area, as the item
    // positions expect.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout());
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(
            QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(printer.printerName()),
            QStringLiteral("report_output"));
    const bool range = printer.printRange() == QPrinter::PageRange;
    // Outside a page range both ends are 0, which paint() reads as the whole document.
    paint(painter, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    painter.end();
}

} // namespace csa::report
