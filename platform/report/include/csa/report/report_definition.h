#pragma once

#include "csa/data/errors.h"
#include "csa/data/field_def.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

// A report definition as read from its file (the format is described in docs/reports.md). Lengths are in
// millimetres; line numbers point back into the file for the messages of a malformed definition.
namespace csa::report {

// A definition that cannot be used: its file, the line (0 for the file as a whole) and the reason.
class DefinitionError : public Error {
public:
    DefinitionError(const QString& file, int line, const QString& reason);
    const QString& file() const { return m_file; }
    int line() const { return m_line; }
    const QString& reason() const { return m_reason; }

private:
    QString m_file;
    int m_line;
    QString m_reason;
};

// One "{...}" of a text: what it shows and its display format.
struct Placeholder {
    enum class Kind {
        Field,    // {FIELD}: the current row of the report's data
        Source,   // {dtsName.FIELD}: the first row of another data source
        Param,    // {param.NAME}
        Total,    // {total.NAME}
        Page,     // {page}
        Pages,    // {pages}
        Title,    // {title}
        Company,  // {company}
        Screen,   // {screen}
        Report,   // {report}: the definition's file name without ".QR2"
        Today,    // {today}: dd/MM/yyyy of the run
        Now,      // {now}: HH:mm of the run
        Operator, // {operator}
    };
    Kind kind = Kind::Field;
    QString source; // data source of a Source placeholder
    QString name;   // field, parameter or total
    QString format; // after the first ":"; empty for the default
};

// A text with placeholders, split into its pieces once.
struct TextTemplate {
    struct Piece {
        bool literal = true;
        QString text;            // a literal piece
        Placeholder placeholder; // otherwise
    };
    QList<Piece> pieces;
    bool mentions(Placeholder::Kind kind) const;
};

// Reads "{...}" texts; "{{" and "}}" stand for the braces themselves. Throws DefinitionError.
TextTemplate parseTemplate(const QString& text, const QString& file, int line);

struct FontSpec {
    QString family;
    double size = 8; // points
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

struct Element {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    int line = 0;
    QRectF rect; // a line runs from rect.topLeft() to rect.bottomRight()
    TextTemplate text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    bool wrap = false; // a text of several lines; the band grows to hold it
    QColor color = Qt::black;
    QColor fill;            // invalid: no background
    bool frame = false;     // a thin box around a text
    bool underline = false; // a thin line under a text
    double lineWidth = 0.2; // of lines, boxes and frames
    int image = -1;         // index into Definition::images
};

struct Band {
    enum class Kind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
    Kind kind = Kind::Detail;
    int line = 0;
    int group = -1; // index into Definition::groups for group bands
    double height = 5;
    QList<Element> elements;
};

struct Group {
    QString name;
    int line = 0;
    TextTemplate key; // a new group starts where the key's text changes
};

struct Total {
    enum class Kind { Count, Sum, Hours };
    QString name;
    int line = 0;
    Kind kind = Kind::Count;
    QString of;         // field summed (Sum, Hours)
    int reset = -1;     // group whose start sets it back to zero; -1: the whole report
    QString whereField; // only rows whose field shows this text count
    QString whereValue;
};

struct Definition {
    QString file;   // path of the definition
    QString folder; // its folder, where images are looked up
    QString code;   // file name without ".QR2"
    QString title;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};
    FontSpec font{QStringLiteral("Liberation Sans"), 8};
    QString source; // the report's rows: a data source by name, "query", or none (one pass)
    int sourceLine = 0;
    QString sql; // the query on the general database; empty without one
    int sqlLine = 0;
    FieldDefs queryFields;  // the query's columns as declared; empty: as the database reports them
    QStringList parameters; // declared beyond those of the query, in order
    QStringList order;      // fields the rows are sorted by (stable), in order
    int orderLine = 0;
    QList<Group> groups;
    QList<Total> totals;
    QList<Band> bands;
    QList<QImage> images;

    QSizeF pageSizeMm() const; // with the orientation
    double printableWidth() const;
    const Band* band(Band::Kind kind, int group = -1) const;
    int groupIndex(const QString& name) const; // -1 when absent
    int totalIndex(const QString& name) const;
};

// Reads a definition; throws DefinitionError with the line and reason of the first fault found.
Definition parseDefinition(const QString& text, const QString& filePath);
Definition loadDefinition(const QString& filePath);

// The title of a definition file, read without checking the rest; empty when it has none.
QString definitionTitle(const QString& filePath);

} // namespace csa::report
