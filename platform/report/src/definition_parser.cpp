/*
 * Turns the line-based text of a report definition into a Definition, stopping at the first
 * problem found. The text passes through a line loop that makes a Statement of each meaningful
 * line and hands it to a reader chosen by keyword, and the readers share one Definition under
 * construction. Order therefore matters: fonts and page settings apply as read so far, elements
 * join the latest band, and groups come before the bands and totals that name them. References
 * from texts to totals wait until the last line is read. A shortcut beside the parser fetches just
 * the title.
 */
#include "csa/report/report_definition.h"
#include "definition_tokens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace csa::report {

namespace {

// Slack for comparing sums of decimal fractions: in doubles 0.1 + 0.2 comes out just above 0.3,
// and without it an element ending exactly on the edge could be refused.
constexpr double kTolerance = 0.001; // mm

// The position of a name here is cast to Band::Kind, and the kind is used as an index to get the
// name back for messages, so the order must follow the enumerators.
const QStringList kBandKinds{QStringLiteral("title"),       QStringLiteral("pageheader"),
                             QStringLiteral("groupheader"), QStringLiteral("detail"),
                             QStringLiteral("groupfooter"), QStringLiteral("summary"),
                             QStringLiteral("pagefooter")};

struct PageSizeName {
    const char* name;
    QPageSize::PageSizeId id;
};
// readPage uses the position of the chosen name as an index here. The first entry is what a "page"
// line without a size gets, so A4 has to stay in front.
constexpr PageSizeName kPageSizes[] = {{"a4", QPageSize::A4},
                                       {"a3", QPageSize::A3},
                                       {"a5", QPageSize::A5},
                                       {"letter", QPageSize::Letter},
                                       {"legal", QPageSize::Legal}};

QString readText(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw DefinitionError(filePath, 0,
                              QStringLiteral("não foi possível ler o arquivo (%1)").arg(file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Holds the Definition while its lines are read. An instance serves for one text, since run moves
// the result out at the end.
class Parser {
public:
    // The folder is kept as the base for image files named by the definition. The code is the file
    // name up to its last dot, so "A.12.QR2" gives "A.12".
    explicit Parser(const QString& filePath) {
        const QFileInfo info(filePath);
        m_def.file = filePath;
        m_def.folder = info.absolutePath();
        m_def.code = info.completeBaseName();
    }

    // Lines are numbered from 1 for the messages, counting blank and "#" lines too. A null title
    // means that "report" has not been read yet; this is what forces "report" to be the first
    // statement and what reveals a text with no statements.
    Definition run(const QString& text) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            Statement statement(line, m_def.file, int(i) + 1);
            if (m_def.title.isNull() && statement.keyword() != QLatin1String("report"))
                statement.fail(QStringLiteral("a definição deve começar por \"report\""));
            // A query spans several lines, so it bypasses read: readQuery returns the index of its
            // "end" line and the loop's increment continues after it.
            if (statement.keyword() == QLatin1String("query"))
                i = readQuery(statement, lines, i);
            else
                read(statement);
        }
        if (m_def.title.isNull())
            throw DefinitionError(m_def.file, 0, QStringLiteral("definição vazia: falta \"report\""));
        checkReferences();
        // A member is not moved implicitly on return; without std::move the whole definition would
        // be copied.
        return std::move(m_def);
    }

private:
    // Handles the statements that fit on one line. A new keyword needs a branch here, and its
    // reader must take its values from the statement before done() is called at the end.
    void read(Statement& s) {
        const QString& keyword = s.keyword();
        if (keyword == QLatin1String("report"))
            readReport(s);
        else if (keyword == QLatin1String("page"))
            readPage(s);
        else if (keyword == QLatin1String("font"))
            readFont(s);
        else if (keyword == QLatin1String("data"))
            readData(s);
        else if (keyword == QLatin1String("field"))
            readField(s);
        else if (keyword == QLatin1String("parameter"))
            m_def.parameters << s.text(QStringLiteral("name")).toUpper();
        else if (keyword == QLatin1String("order"))
            readOrder(s);
        else if (keyword == QLatin1String("group"))
            readGroup(s);
        else if (keyword == QLatin1String("total"))
            readTotal(s);
        else if (keyword == QLatin1String("band"))
            readBand(s);
        else if (keyword == QLatin1String("text") || keyword == QLatin1String("line") ||
                 keyword == QLatin1String("box") || keyword == QLatin1String("image"))
            readElement(s);
        else
            s.fail(QStringLiteral("comando desconhecido \"%1\"").arg(keyword));
        s.done();
    }

    void readReport(Statement& s) {
        if (!m_def.title.isNull())
            s.fail(QStringLiteral("\"report\" repetido"));
        m_def.title = s.text(QStringLiteral("title"));
    }

    // A size or orientation left out falls back to A4 or portrait, while margins left out keep
    // their present value.
    void readPage(Statement& s) {
        QStringList names;
        for (const PageSizeName& size : kPageSizes)
            names << QString::fromLatin1(size.name);
        m_def.pageSize = kPageSizes[s.choice(QStringLiteral("size"), names, 0)].id;
        m_def.orientation = s.choice(QStringLiteral("orientation"),
                                     {QStringLiteral("portrait"), QStringLiteral("landscape")}, 0) == 1
                                ? QPageLayout::Landscape
                                : QPageLayout::Portrait;
        if (s.has(QStringLiteral("margins"))) {
            const QList<double> m = s.numbers(QStringLiteral("margins"), 4);
            // The four numbers follow the constructor of QMarginsF: left, top, right, bottom.
            m_def.margins = QMarginsF(m[0], m[1], m[2], m[3]);
        }
        // At least 20 mm must remain in both directions. Portrait A4 is 210 mm wide, so left and
        // right margins may add up to 190. The size is taken after the orientation is set, because
        // landscape swaps the two limits.
        const QSizeF size = m_def.pageSizeMm();
        if (m_def.margins.left() + m_def.margins.right() > size.width() - 20 ||
            m_def.margins.top() + m_def.margins.bottom() > size.height() - 20)
            s.fail(QStringLiteral("as margens não deixam espaço na página"));
    }

    // Changes the default font for the elements that follow; those already read hold their own
    // copy. A family or size left out keeps the current one.
    void readFont(Statement& s) {
        m_def.font.family = s.text(QStringLiteral("family"), m_def.font.family);
        m_def.font.size = fontSize(s, m_def.font.size);
    }

    // The limits apply to the fallback size as well as to a written one. Both the "font" line and
    // the texts get their size through here.
    static double fontSize(Statement& s, double absent) {
        const double size = s.number(QStringLiteral("size"), absent);
        if (size < 4 || size > 72)
            s.fail(QStringLiteral("tamanho de fonte fora de 4 a 72 pontos"));
        return size;
    }

    void readData(Statement& s) {
        if (!m_def.source.isEmpty())
            s.fail(QStringLiteral("\"data\" repetido"));
        m_def.source = s.text(QStringLiteral("source"));
        m_def.sourceLine = s.line();
    }

    // Collects the lines after "query" untouched, so blank lines and lines starting with "#"
    // become part of the SQL instead of being skipped. A line holding just "end", in any letter
    // case, closes the query; an SQL END must therefore share its line with other text. The line
    // number kept is that of the "query" statement.
    qsizetype readQuery(Statement& s, const QStringList& lines, qsizetype at) {
        if (!m_def.sql.isEmpty())
            s.fail(QStringLiteral("\"query\" repetido"));
        s.done();
        QStringList sql;
        for (qsizetype i = at + 1; i < lines.size(); ++i) {
            if (lines.at(i).trimmed().compare(QLatin1String("end"), Qt::CaseInsensitive) == 0) {
                m_def.sql = sql.join(QLatin1Char('\n')).trimmed();
                m_def.sqlLine = s.line();
                if (m_def.sql.isEmpty())
                    s.fail(QStringLiteral("consulta vazia"));
                return i;
            }
            sql << lines.at(i);
        }
        s.fail(QStringLiteral("\"query\" sem \"end\""));
    }

    void readField(Statement& s) {
        const QString name = s.text(QStringLiteral("name")).toUpper();
        // Parallel to the names passed to choice below: the index of the name picks the type, so
        // both lists must change together.
        static const FieldType types[] = {FieldType::String, FieldType::DateTime, FieldType::Float,
                                          FieldType::Integer, FieldType::Blob};
        const FieldType type =
            types[s.choice(QStringLiteral("type"),
                           {QStringLiteral("text"), QStringLiteral("datetime"), QStringLiteral("number"),
                            QStringLiteral("integer"), QStringLiteral("blob")})];
        // Names were put in upper case above, so two fields that differ only in letter case count
        // as repeated.
        for (const FieldDef& field : std::as_const(m_def.queryFields))
            if (field.name == name)
                s.fail(QStringLiteral("campo \"%1\" repetido").arg(name));
        // A size is read for text columns alone, 4000 when left out; the other types get 0.
        FieldDef field{name, type,
                       type == FieldType::String ? int(s.number(QStringLiteral("size"), 4000)) : 0};
        m_def.queryFields << field;
    }

    void readOrder(Statement& s) {
        if (!m_def.order.isEmpty())
            s.fail(QStringLiteral("\"order\" repetido"));
        // Blank pieces are dropped: "A, ,B" gives A and B, while "," leaves nothing and is refused
        // below.
        for (const QString& field : s.text(QStringLiteral("by")).split(QLatin1Char(',')))
            if (!field.trimmed().isEmpty())
                m_def.order << field.trimmed();
        if (m_def.order.isEmpty())
            s.fail(QStringLiteral("\"order\" sem campos"));
        m_def.orderLine = s.line();
    }

    void readGroup(Statement& s) {
        Group group;
        group.name = s.text(QStringLiteral("name"));
        group.line = s.line();
        if (m_def.groupIndex(group.name) >= 0)
            s.fail(QStringLiteral("grupo \"%1\" repetido").arg(group.name));
        // Bands refer to groups by index, and this keeps the list of groups settled before the
        // first band is read.
        if (!m_def.bands.isEmpty())
            s.fail(QStringLiteral("grupos vêm antes das faixas"));
        group.key = parseTemplate(s.text(QStringLiteral("key")), m_def.file, s.line());
        m_def.groups << group;
    }

    void readTotal(Statement& s) {
        Total total;
        total.name = s.text(QStringLiteral("name"));
        total.line = s.line();
        if (m_def.totalIndex(total.name) >= 0)
            s.fail(QStringLiteral("total \"%1\" repetido").arg(total.name));
        // The index of the chosen name is cast to Total::Kind, so the names must stand in the
        // order of the enumerators.
        total.kind =
            Total::Kind(s.choice(QStringLiteral("kind"),
                                 {QStringLiteral("count"), QStringLiteral("sum"), QStringLiteral("hours")}));
        // A count needs no operand; the other kinds require "of".
        if (total.kind != Total::Kind::Count)
            total.of = s.text(QStringLiteral("of"));
        if (s.has(QStringLiteral("reset"))) {
            const QString group = s.text(QStringLiteral("reset"));
            total.reset = m_def.groupIndex(group);
            if (total.reset < 0)
                s.fail(QStringLiteral("grupo \"%1\" não declarado antes do total").arg(group));
        }
        if (s.has(QStringLiteral("where"))) {
            const QString where = s.text(QStringLiteral("where"));
            // Splits at the first "=", so "F=A=B" compares field F with "A=B". A result of -1 (no
            // "=") or 0 (nothing before it) is refused. The field name is trimmed but the value is
            // not, so spaces in the value count.
            const qsizetype equals = where.indexOf(QLatin1Char('='));
            if (equals <= 0)
                s.fail(QStringLiteral("\"where\" deve ser CAMPO=valor, não \"%1\"").arg(where));
            total.whereField = where.left(equals).trimmed();
            total.whereValue = where.mid(equals + 1);
        }
        m_def.totals << total;
    }

    // Opens a band that takes the elements after it until the next "band" line. Group headers and
    // footers must name a declared group, and the pair of kind and group must be unique, so two
    // groups can have a header each.
    void readBand(Statement& s) {
        Band band;
        band.line = s.line();
        band.kind = Band::Kind(s.choice(QStringLiteral("kind"), kBandKinds));
        const bool grouped = band.kind == Band::Kind::GroupHeader || band.kind == Band::Kind::GroupFooter;
        if (grouped) {
            const QString group = s.text(QStringLiteral("group"));
            band.group = m_def.groupIndex(group);
            if (band.group < 0)
                s.fail(QStringLiteral("grupo \"%1\" não declarado").arg(group));
        }
        band.height = s.number(QStringLiteral("height"));
        // A band must fit on one page: portrait A4 with 10 mm margins at top and bottom leaves 297
        // - 20 = 277 mm.
        const double room = m_def.pageSizeMm().height() - m_def.margins.top() - m_def.margins.bottom();
        if (band.height <= 0 || band.height > room)
            s.fail(QStringLiteral("altura da faixa fora de 0 a %1 mm (a altura útil da página)").arg(room));
        if (m_def.band(band.kind, band.group))
            s.fail(QStringLiteral("faixa \"%1\" repetida").arg(kBandKinds.at(int(band.kind))));
        m_def.bands << band;
    }

    void readElement(Statement& s) {
        if (m_def.bands.isEmpty())
            s.fail(QStringLiteral("\"%1\" fora de uma faixa").arg(s.keyword()));
        // A reference into the list, valid as long as no band is added while the element is being
        // read.
        Band& band = m_def.bands.last();
        Element element;
        element.line = s.line();
        // The text's own size and style are applied to this copy, leaving the default font as it
        // was.
        element.font = m_def.font;
        const QString& keyword = s.keyword();
        if (keyword == QLatin1String("line")) {
            element.kind = Element::Kind::Line;
            const QList<double> ends = numbers(s, {"x1", "y1", "x2", "y2"});
            // The rectangle keeps the line's direction, so its width or height may be negative:
            // x1=50, x2=10 gives a width of -40. It is normalized just for the bounds check, where
            // right() would otherwise be 10 and not 50.
            element.rect = QRectF(QPointF(ends[0], ends[1]), QPointF(ends[2], ends[3]));
            element.lineWidth = s.number(QStringLiteral("width"), element.lineWidth);
            checkInside(s, band, element.rect.normalized());
            band.elements << element;
            // Lines leave before the test for an empty rectangle, which would refuse a horizontal
            // or vertical one for its zero height or width.
            return;
        }
        const QList<double> box = numbers(s, {"x", "y", "w", "h"});
        element.rect = QRectF(box[0], box[1], box[2], box[3]);
        if (element.rect.isEmpty())
            s.fail(QStringLiteral("largura e altura devem ser maiores que zero"));
        checkInside(s, band, element.rect);
        element.fill = s.color(QStringLiteral("fill"), QColor());
        if (keyword == QLatin1String("box")) {
            element.kind = Element::Kind::Box;
            element.lineWidth = s.number(QStringLiteral("width"), element.lineWidth);
        } else if (keyword == QLatin1String("image")) {
            element.kind = Element::Kind::Image;
            element.image = readImage(s);
        } else {
            readText(s, element);
        }
        band.elements << element;
    }

    // Required numbers read in the order given, so that the first one missing is the one reported.
    static QList<double> numbers(Statement& s, std::initializer_list<const char*> keys) {
        QList<double> values;
        for (const char* key : keys)
            values << s.number(QString::fromLatin1(key));
        return values;
    }

    void readText(Statement& s, Element& element) {
        element.kind = Element::Kind::Text;
        element.text = parseTemplate(s.text(QStringLiteral("value")), m_def.file, s.line());
        element.font.size = fontSize(s, element.font.size);
        // A missing style splits into one empty piece, which is why empty pieces are accepted.
        // Styles can only switch bold or italic on, and are matched without trimming.
        for (const QString& style : s.text(QStringLiteral("style"), QString()).split(QLatin1Char(','))) {
            if (style == QLatin1String("bold"))
                element.font.bold = true;
            else if (style == QLatin1String("italic"))
                element.font.italic = true;
            else if (!style.isEmpty())
                s.fail(QStringLiteral("estilo desconhecido \"%1\" (bold, italic)").arg(style));
        }
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        element.align =
            aligns[s.choice(QStringLiteral("align"),
                            {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}, 0)];
        element.wrap = s.flag(QStringLiteral("wrap"), false);
        element.color = s.color(QStringLiteral("color"), element.color);
        const int border =
            s.choice(QStringLiteral("border"),
                     {QStringLiteral("none"), QStringLiteral("box"), QStringLiteral("bottom")}, 0);
        // Frame and underline come from a single choice, so a text has at most one of them; "none"
        // leaves both false.
        element.frame = border == 1;
        element.underline = border == 2;
    }

    // A relative name is resolved against the definition's folder, an absolute one is used as it
    // is. The image is loaded now, so a missing file is reported at its line. The element keeps
    // the index into the list, so entries must not be reordered or removed.
    int readImage(Statement& s) {
        const QString name = s.text(QStringLiteral("file"));
        const QString path = QDir(m_def.folder).filePath(name);
        QImage image(path);
        if (image.isNull())
            s.fail(QStringLiteral("imagem \"%1\" não encontrada ou ilegível").arg(name));
        m_def.images << image;
        return int(m_def.images.size()) - 1;
    }

    // Compares in millimetres with the page's printable width and the band's height, both as read
    // so far.
    void checkInside(const Statement& s, const Band& band, const QRectF& rect) const {
        if (rect.right() > m_def.printableWidth() + kTolerance)
            s.fail(QStringLiteral("elemento além da largura útil da página (%1 mm)")
                       .arg(m_def.printableWidth()));
        if (rect.bottom() > band.height + kTolerance)
            s.fail(QStringLiteral("elemento além da altura da faixa (%1 mm)").arg(band.height));
    }

    // What can only be checked once every line is read: totals named by texts, and rows for the groups.
    void checkReferences() const {
        // Looks at the total placeholders of one text. Running this after the last line lets a
        // text name a total that is declared further down.
        const auto checkTemplate = [this](const TextTemplate& text, int line) {
            for (const TextTemplate::Piece& piece : text.pieces) {
                if (!piece.literal && piece.placeholder.kind == Placeholder::Kind::Total &&
                    m_def.totalIndex(piece.placeholder.name) < 0)
                    throw DefinitionError(
                        m_def.file, line,
                        QStringLiteral("total \"%1\" não declarado").arg(piece.placeholder.name));
            }
        };
        for (const Band& band : m_def.bands)
            for (const Element& element : band.elements)
                checkTemplate(element.text, element.line);
        const bool needsRows = !m_def.groups.isEmpty() || !m_def.order.isEmpty();
        // Grouping and ordering work on rows, so one of the two sources must exist. The error
        // points to the first group when there is one, else to the "order" line.
        if (needsRows && m_def.source.isEmpty() && m_def.sql.isEmpty())
            throw DefinitionError(m_def.file,
                                  m_def.groups.isEmpty() ? m_def.orderLine : m_def.groups.first().line,
                                  QStringLiteral("grupos e ordem precisam de dados (\"data\" ou \"query\")"));
        if (!m_def.queryFields.isEmpty() && m_def.sql.isEmpty())
            throw DefinitionError(m_def.file, 0,
                                  QStringLiteral("\"field\" declara colunas de uma consulta que não existe"));
        // The source name "query" is reserved for the definition's own query, so it needs one.
        if (m_def.source == QLatin1String("query") && m_def.sql.isEmpty())
            throw DefinitionError(m_def.file, m_def.sourceLine,
                                  QStringLiteral("\"data source=query\" sem \"query\""));
    }

    Definition m_def;
};

} // namespace

// The overload of arg with several arguments fills the places in one pass, so a "%2" inside a path
// or reason is not taken for a place. The path gets native separators in the message alone; the
// member keeps it as given.
DefinitionError::DefinitionError(const QString& file, int line, const QString& reason)
    : Error(line > 0 ? QStringLiteral("Definição de relatório inválida: %1, linha %2: %3.")
                           .arg(QDir::toNativeSeparators(file), QString::number(line), reason)
                     : QStringLiteral("Definição de relatório inválida: %1: %2.")
                           .arg(QDir::toNativeSeparators(file), reason),
            QStringLiteral("report_definition"))
    , m_file(file)
    , m_line(line)
    , m_reason(reason) {}

// The size by id is upright, so landscape swaps the sides: A4 goes from 210 x 297 to 297 x 210.
QSizeF Definition::pageSizeMm() const {
    const QSizeF size = QPageSize(pageSize).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

double Definition::printableWidth() const {
    return pageSizeMm().width() - margins.left() - margins.right();
}

// Returns null when there is no such band. The pointer leads into the list and is valid until the
// list changes.
const Band* Definition::band(Band::Kind kind, int group) const {
    for (const Band& b : bands)
        if (b.kind == kind && b.group == group)
            return &b;
    return nullptr;
}

// The name must match exactly, letter case included; -1 when no group has it.
int Definition::groupIndex(const QString& name) const {
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (groups.at(i).name == name)
            return int(i);
    return -1;
}

int Definition::totalIndex(const QString& name) const {
    for (qsizetype i = 0; i < totals.size(); ++i)
        if (totals.at(i).name == name)
            return int(i);
    return -1;
}

Definition parseDefinition(const QString& text, const QString& filePath) {
    return Parser(filePath).run(text);
}

Definition loadDefinition(const QString& filePath) {
    return parseDefinition(readText(filePath), filePath);
}

// Reads no further than the first line that is neither blank nor a comment, so listing a folder
// need not parse whole definitions. An unreadable file, a malformed first statement or one other
// than "report" gives an empty title instead of an error.
QString definitionTitle(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    int line = 0;
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        ++line;
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        try {
            Statement statement(text, filePath, line);
            if (statement.keyword() == QLatin1String("report"))
                return statement.text(QStringLiteral("title"), QString());
        } catch (const DefinitionError&) {
        }
        return {};
    }
    return {};
}

} // namespace csa::report
