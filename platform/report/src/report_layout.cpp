/*
 * Lays out a report definition over its data as pages of positioned items. Names and formats are
 * checked first, so faults surface with their line before any page exists. The layout then walks
 * the rows in order, builds each band for a row, breaks the page when the band doesn't fit and
 * places it at the current height. Group changes close and open bands around the rows and drive
 * the totals. The page count is filled in at the end, when it is known.
 */
#include "report_layout.h"

#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "display_format.h"
#include "report_totals.h"

#include <QFontMetricsF>
#include <algorithm>
#include <numeric>

namespace csa::report {

namespace {

using Kind = Placeholder::Kind;

const QChar kPagesMark(0xE000); // stands for {pages} until the count is known
// Must match the inset used when the text is painted, or text measured here as fitting would not
// fit its frame.
constexpr double kFrameInset = 0.8 * kUnitsPerMm;

// Checks that every name of the definition exists in the data before anything is laid out.
class Checker {
public:
    Checker(const Definition& definition, const LayoutInput& input)
        : m_def(definition)
        , m_input(input) {}

    // The lookups are made for their exceptions; the returned column numbers are not needed here.
    void run() const {
        for (const QString& field : m_def.order)
            rowField(field, m_def.orderLine);
        for (const Group& group : m_def.groups)
            check(group.key, group.line);
        for (const Total& total : m_def.totals) {
            if (!total.of.isEmpty())
                rowField(total.of, total.line);
            if (!total.whereField.isEmpty())
                rowField(total.whereField, total.line);
        }
        for (const Band& band : m_def.bands)
            for (const Element& element : band.elements)
                check(element.text, element.line);
    }

private:
    // Literal pieces and the kinds not named below pass without a check here.
    void check(const TextTemplate& text, int line) const {
        for (const TextTemplate::Piece& piece : text.pieces) {
            if (piece.literal)
                continue;
            const Placeholder& p = piece.placeholder;
            if (p.kind == Kind::Field)
                checkFormat(*m_input.rows, rowField(p.name, line), p, line);
            else if (p.kind == Kind::Source)
                checkFormat(source(p.source, line), field(source(p.source, line), p.source, p.name, line), p,
                            line);
            else if (p.kind == Kind::Param && !m_input.params.exists(p.name))
                fail(line, QStringLiteral("parâmetro \"%1\" não declarado na consulta nem em \"parameter\"")
                               .arg(p.name));
        }
    }

    int rowField(const QString& name, int line) const {
        // A definition without row data is allowed as long as nothing in it refers to a row field.
        if (!m_input.rows)
            fail(line, QStringLiteral("o campo \"%1\" precisa dos dados do relatório (\"data\")").arg(name));
        return field(*m_input.rows, m_input.rowsName, name, line);
    }

    const RecordSet& source(const QString& name, int line) const {
        const RecordSet* set = m_input.sources.value(name);
        if (!set)
            fail(line, QStringLiteral("fonte de dados \"%1\" desconhecida").arg(name));
        return *set;
    }

    int field(const RecordSet& set, const QString& setName, const QString& name, int line) const {
        const int index = set.fieldIndex(name);
        if (index < 0)
            fail(line, QStringLiteral("o campo \"%1\" não existe em %2").arg(name, setName));
        return index;
    }

    void checkFormat(const RecordSet& set, int column, const Placeholder& p, int line) const {
        if (!knownFormat(set.fields().at(column).type, p.format))
            fail(line, QStringLiteral("formato \"%1\" não serve para o campo \"%2\"").arg(p.format, p.name));
    }

    [[noreturn]] void fail(int line, const QString& reason) const {
        throw DefinitionError(m_def.file, line, reason);
    }

    const Definition& m_def;
    const LayoutInput& m_input;
};

// The row order: the data's own, or stably sorted by the definition's fields.
QList<int> rowOrder(const Definition& definition, const RecordSet* rows) {
    // Without data the list is empty, which run() treats differently from data with no rows only
    // by testing the pointer.
    QList<int> order(rows ? rows->recordCount() : 0);
    std::iota(order.begin(), order.end(), 0);
    if (!rows || definition.order.isEmpty())
        return order;
    QList<int> columns;
    for (const QString& name : definition.order)
        columns << rows->fieldIndex(name);
    // The first column that differs decides, and an equal one passes on to the next. Invalid
    // values sort before valid ones.
    const auto less = [rows, &columns](int a, int b) {
        for (const int column : columns) {
            const QVariant x = rows->valueAt(a, column);
            const QVariant y = rows->valueAt(b, column);
            const QPartialOrdering relation = QVariant::compare(x, y);
            if (relation == QPartialOrdering::Less || (!x.isValid() && y.isValid()))
                return true;
            if (relation == QPartialOrdering::Greater || (x.isValid() && !y.isValid()))
                return false;
        }
        return false;
    };
    // Rows with equal keys keep the order of the data: for the keys B, A, B the result is rows 1,
    // 0, 2.
    std::stable_sort(order.begin(), order.end(), less);
    return order;
}

// A band built for one row: its items placed from the band's top, and its height.
struct BuiltBand {
    QList<DocumentItem> items;
    double height = 0;
};

class Layout {
public:
    Layout(const Definition& definition, const LayoutInput& input)
        : m_def(definition)
        , m_input(input)
        , m_totals(definition, input.rows) {
        m_doc.title = definition.title;
        m_doc.code = definition.code;
        m_doc.pageSize = definition.pageSize;
        m_doc.orientation = definition.orientation;
        m_doc.images = definition.images;
        // Fixed once in the layout's own copy of the input, so the date and time are the same on
        // all pages even if the layout runs past a minute.
        if (!m_input.environment.moment.isValid())
            m_input.environment.moment = nowWallClock();
        const QSizeF page = definition.pageSizeMm();
        m_left = definition.margins.left() * kUnitsPerMm;
        m_top = definition.margins.top() * kUnitsPerMm;
        const Band* footer = definition.band(Band::Kind::PageFooter);
        // Measured from the top of the paper: a 297 mm page with a 10 mm bottom margin and a 15 mm
        // footer ends its body at 272 mm, or at 287 mm without a footer.
        m_footerTop =
            (page.height() - definition.margins.bottom() - (footer ? footer->height : 0)) * kUnitsPerMm;
    }

    // Row -1 stands for "no row" and makes row fields print empty. The object can run only once,
    // since the finished document is moved out.
    Document run() {
        const QList<int> order = rowOrder(m_def, m_input.rows);
        startPage(order.value(0, -1));
        printBand(m_def.band(Band::Kind::Title), order.value(0, -1));
        if (!m_input.rows) {
            // A report without row data prints its detail band once, while one whose data is empty
            // prints none.
            printBand(m_def.band(Band::Kind::Detail), -1);
        } else {
            printRows(order);
        }
        printBand(m_def.band(Band::Kind::Summary), order.isEmpty() ? -1 : order.last());
        endPage(order.isEmpty() ? -1 : order.last());
        m_doc.rowCount = int(order.size());
        fillPageCount();
        return std::move(m_doc);
    }

private:
    void printRows(const QList<int>& order) {
        const qsizetype levels = m_def.groups.size();
        QStringList keys(levels);
        int previous = -1;
        for (const int row : order) {
            // The outermost group level that changed, or -1 for none. The first row opens all
            // levels.
            int changed = previous < 0 && levels > 0 ? 0 : -1;
            for (qsizetype g = 0; g < levels; ++g) {
                const QString key = text(m_def.groups.at(g).key, row);
                // Only the outermost change is kept, but the loop goes on so that all keys are
                // stored. With city and street, a new city reopens the street group even if the
                // street has the same name.
                if (changed < 0 && key != keys.at(g))
                    changed = int(g);
                keys[g] = key;
            }
            // The closing footers belong to the previous row and must be printed before
            // startGroup() and add() touch the totals for this one.
            if (previous >= 0 && changed >= 0)
                printFooters(changed, previous);
            QList<BuiltBand> opening;
            if (changed >= 0) {
                for (qsizetype g = changed; g < levels; ++g) {
                    m_totals.startGroup(int(g));
                    if (const Band* header = m_def.band(Band::Kind::GroupHeader, int(g)))
                        opening << build(*header, row);
                }
            }
            // Falls between the headers and the detail on purpose of order: headers are built
            // before this row is added to the totals, the detail after it.
            m_totals.add(row);
            if (const Band* detail = m_def.band(Band::Kind::Detail))
                opening << build(*detail, row);
            // A group's header starts on the page of its first row.
            const double needed =
                std::accumulate(opening.cbegin(), opening.cend(), 0.0,
                                [](double sum, const BuiltBand& band) { return sum + band.height; });
            // Headers and detail are measured together: with 10 mm left, an 8 mm header and a 6 mm
            // detail both move to the next page.
            breakUnlessFits(needed, row);
            for (const BuiltBand& band : opening)
                place(band);
            previous = row;
        }
        // No further row will reveal the end of the last groups, so they are closed here, unless
        // there were no rows.
        if (previous >= 0 && levels > 0)
            printFooters(0, previous);
    }

    void printFooters(int outermost, int row) {
        // Goes from the innermost group outwards, the reverse of the order in which headers open.
        for (qsizetype g = m_def.groups.size() - 1; g >= outermost; --g)
            printBand(m_def.band(Band::Kind::GroupFooter, int(g)), row);
    }

    void printBand(const Band* band, int row) {
        if (!band)
            return;
        const BuiltBand built = build(*band, row);
        breakUnlessFits(built.height, row);
        place(built);
    }

    void breakUnlessFits(double height, int row) {
        // The second condition stops a band taller than the body from leaving an empty page
        // behind: at the top of the body it is placed even though it doesn't fit.
        if (m_y + height > m_footerTop && m_y > m_bodyTop) {
            endPage(row);
            startPage(row);
        }
    }

    void place(const BuiltBand& band) {
        const double room = m_footerTop - m_y;
        for (DocumentItem item : band.items) {
            item.rect.translate(m_left, m_y);
            // Text is cut at the top of the footer, while lines, boxes and images keep their size.
            // The inner qMax keeps the height from turning negative when the text starts below
            // that limit.
            if (item.rect.bottom() > m_footerTop && item.kind == Element::Kind::Text)
                item.rect.setBottom(qMax(item.rect.top(), m_footerTop));
            m_doc.pages.last().items << item;
        }
        // Advances no further than the footer: a band of 60 with 40 left moves on by 40, so the
        // next band with any height starts a new page.
        m_y += qMin(band.height, qMax(room, 0.0));
    }

    void startPage(int row) {
        // The page must exist before the header is built, because its page number is the number of
        // pages so far and place() writes to the last page.
        m_doc.pages.append(DocumentPage());
        m_y = m_top;
        if (const Band* header = m_def.band(Band::Kind::PageHeader))
            place(build(*header, row));
        // Taken after the header, so that breakUnlessFits() can tell a page that holds only its
        // header from one already in use.
        m_bodyTop = m_y;
    }

    // The footer has a fixed position and is not sent through place(), which would cut its text at
    // m_footerTop, exactly where it begins.
    void endPage(int row) {
        if (const Band* footer = m_def.band(Band::Kind::PageFooter)) {
            m_y = m_footerTop;
            const BuiltBand built = build(*footer, row);
            for (DocumentItem item : built.items) {
                item.rect.translate(m_left, m_footerTop);
                m_doc.pages.last().items << item;
            }
        }
    }

    // Positions are relative to the top left of the band. The height starts at the defined one and
    // grows to the lowest item: a 5 mm band whose wrapped text ends at 12 mm becomes 12 mm high.
    BuiltBand build(const Band& band, int row) {
        BuiltBand built;
        built.height = band.height * kUnitsPerMm;
        for (const Element& element : band.elements) {
            DocumentItem item;
            item.kind = element.kind;
            item.rect = QRectF(element.rect.topLeft() * kUnitsPerMm, element.rect.size() * kUnitsPerMm);
            item.color = element.color;
            item.fill = element.fill;
            item.lineWidth = element.lineWidth;
            item.image = element.image;
            item.frame = element.frame;
            item.underline = element.underline;
            // Comes before the height is taken, because wrapping may make the rectangle taller.
            if (element.kind == Element::Kind::Text)
                setText(item, element, text(element.text, row));
            built.height = qMax(built.height, item.rect.bottom());
            built.items << item;
        }
        return built;
    }

    // Wrapped text keeps its full content and enlarges the item, whereas other text stays on one
    // line and is shortened with an ellipsis to the width inside the frame.
    void setText(DocumentItem& item, const Element& element, QString value) {
        item.font = fontIndex(element.font);
        const QFontMetricsF& metrics = m_metrics.at(item.font);
        const double width = item.rect.width() - (element.frame ? 2 * kFrameInset : 0);
        if (element.wrap) {
            item.flags = int(element.align) | Qt::AlignTop | Qt::TextWordWrap;
            // The huge height means only the width limits the text, so the result is the height it
            // really needs.
            const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1e9), item.flags, value);
            item.rect.setHeight(qMax(item.rect.height(), needed.height()));
        } else {
            item.flags = int(element.align) | Qt::AlignVCenter;
            value.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (metrics.horizontalAdvance(value) > width)
                value = metrics.elidedText(value, Qt::ElideRight, width);
        }
        item.text = std::move(value);
    }

    // m_doc.fonts and m_metrics grow together, so one index serves both, and each distinct font is
    // measured through a single entry.
    int fontIndex(const FontSpec& spec) {
        const qsizetype index = m_doc.fonts.indexOf(spec);
        if (index >= 0)
            return int(index);
        m_doc.fonts << spec;
        m_metrics << QFontMetricsF(layoutFont(spec));
        return int(m_doc.fonts.size()) - 1;
    }

    // Also yields the group keys, so groups follow the displayed text: a date key formatted as
    // MM/yyyy groups by month.
    QString text(const TextTemplate& text, int row) const {
        QString result;
        for (const TextTemplate::Piece& piece : text.pieces)
            result += piece.literal ? piece.text : value(piece.placeholder, row);
        return result;
    }

    QString value(const Placeholder& p, int row) const {
        const ReportEnvironment& env = m_input.environment;
        switch (p.kind) {
        case Kind::Field:
            return row < 0 ? QString() : fieldText(*m_input.rows, row, p);
        case Kind::Source: {
            // The pointer is used without a test because Checker has already refused unknown
            // sources. Only the first record of a source is shown, and an empty source gives an
            // empty text.
            const RecordSet& set = *m_input.sources.value(p.source);
            return set.recordCount() > 0 ? fieldText(set, 0, p) : QString();
        }
        case Kind::Param:
            // Relies on Checker having found the parameter, since the result of find() is used
            // directly.
            return displayText(m_input.params.find(p.name)->value(), p.format);
        case Kind::Total:
            return m_totals.text(m_def.totalIndex(p.name), p.format);
        case Kind::Page:
            // While a page is being filled it is the last one, so the count is its number.
            return QString::number(m_doc.pages.size());
        case Kind::Pages:
            return kPagesMark;
        case Kind::Title:
            return m_def.title;
        case Kind::Company:
            return env.company;
        case Kind::Screen:
            return env.screen;
        case Kind::Report:
            return m_def.code;
        case Kind::Today:
            return env.moment.toString(QStringLiteral("dd/MM/yyyy"));
        case Kind::Now:
            return env.moment.toString(QStringLiteral("HH:mm"));
        case Kind::Operator:
            return env.operatorCode;
        }
        return {};
    }

    static QString fieldText(const RecordSet& set, int row, const Placeholder& p) {
        const int column = set.fieldIndex(p.name);
        return displayText(set.valueAt(row, column), set.fields().at(column).type, p.format);
    }

    // Runs after all text has been measured, with the mark as a single character. Replacing it by
    // "12" changes neither the line breaks nor the item sizes.
    void fillPageCount() {
        const QString count = QString::number(m_doc.pages.size());
        for (DocumentPage& page : m_doc.pages)
            for (DocumentItem& item : page.items)
                if (item.text.contains(kPagesMark))
                    item.text.replace(kPagesMark, count);
    }

    const Definition& m_def;
    // A copy, unlike the definition, because the constructor may fill in the moment. The
    // definition must outlive the layout.
    LayoutInput m_input;
    Totals m_totals;
    Document m_doc;
    QList<QFontMetricsF> m_metrics;
    double m_left = 0;
    double m_top = 0;
    double m_footerTop = 0;
    double m_bodyTop = 0;
    // The next free height on the current page. Like the other positions here, it is in layout
    // units from the edge of the paper.
    double m_y = 0;
};

} // namespace

Document layoutReport(const Definition& definition, const LayoutInput& input) {
    // Must come first: Layout uses columns, sources and parameters without testing that they
    // exist.
    Checker(definition, input).run();
    return Layout(definition, input).run();
}

} // namespace csa::report
