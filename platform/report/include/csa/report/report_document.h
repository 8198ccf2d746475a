#pragma once

#include "csa/report/report_definition.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace csa::report {

// Lengths of a laid-out report: hundredths of a millimetre from the corner of the sheet.
inline constexpr double kUnitsPerMm = 100.0;

// One thing drawn on a page, its text final (placeholders filled, cut to its width).
struct DocumentItem {
    Element::Kind kind = Element::Kind::Text;
    QRectF rect;
    QString text;
    int font = -1;
    int flags = 0; // Qt alignment and word-wrap flags of a text
    QColor color;
    QColor fill;
    double lineWidth = 0;
    bool frame = false;
    bool underline = false;
    int image = -1;
};

struct DocumentPage {
    QList<DocumentItem> items;
};

// A report laid out in pages: what the preview shows, the printer prints and a PDF file holds.
class Document {
public:
    QString title;
    QString code;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<FontSpec> fonts;
    QList<QImage> images;
    QList<DocumentPage> pages;
    int rowCount = 0; // rows of the report's data that were printed

    int pageCount() const { return int(pages.size()); }
    QPageLayout pageLayout() const; // the sheet, without margins (the definition's are in the items)

    // Pages `first` to `last` (1-based, inclusive; 0 and 0 for all) onto a device that `painter` is
    // active on; starts a new sheet between pages.
    void paint(QPainter& painter, QPagedPaintDevice& device, int first = 0, int last = 0) const;
    // Throws csa::Error when the file cannot be written.
    void writePdf(const QString& path) const;
    // The printer's page range when it has one. Throws csa::Error when printing cannot start.
    void print(QPrinter& printer) const;
};

// The font of a spec at a pixel size in hundredths of a millimetre, without hinting, so that its
// metrics are the same on every device.
QFont layoutFont(const FontSpec& spec);

} // namespace csa::report
