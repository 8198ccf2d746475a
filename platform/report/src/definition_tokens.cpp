/*
 * Splits one definition line into words and turns them into a lower-case keyword plus a map of
 * attributes, which typed readers then convert and check. The constructor does all the splitting,
 * so a Statement that exists is well formed. Each reader removes its attribute from the map, so
 * done() has to come after the last read. Every refusal goes through fail(), which throws with the
 * file and line given at construction.
 */
#include "definition_tokens.h"

namespace csa::report {

namespace {

// The words of a line; quoted parts keep their blanks and lose their quotes.
QStringList words(const QString& text, const Statement& statement) {
    QStringList result;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // The escaped character is taken as it is, whatever it may be. A backslash that ends
            // the text has nothing to escape and is kept, and the unclosed quote is then refused
            // below.
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                word += text.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote may open in the middle of a word: title="A B" becomes the single word
            // title=A B. Setting inWord here lets an empty pair of quotes still count as a word.
            quoted = true;
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                result << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        statement.fail(QStringLiteral("aspas sem fechamento"));
    if (inWord)
        result << word;
    return result;
}

} // namespace

Statement::Statement(const QString& text, const QString& file, int line)
    : m_file(file)
    , m_line(line) {
    // words() may call fail(), which reads m_file and m_line, so both must be set in the
    // initializer list before this call.
    const QStringList all = words(text, *this);
    // A blank line has no words and leaves an empty keyword.
    m_keyword = all.value(0).toLower();
    for (qsizetype i = 1; i < all.size(); ++i) {
        const qsizetype equals = all.at(i).indexOf(QLatin1Char('='));
        // Only the first "=" separates, so a=b=c gives the value b=c. Zero is refused as well,
        // because "=x" has no name.
        if (equals <= 0)
            fail(QStringLiteral("esperado atributo=valor em \"%1\"").arg(all.at(i)));
        // Names are lower-cased but values keep their case, so readers must ask with lower-case
        // names.
        const QString key = all.at(i).left(equals).toLower();
        if (m_attributes.contains(key))
            fail(QStringLiteral("atributo \"%1\" repetido").arg(key));
        m_attributes.insert(key, all.at(i).mid(equals + 1));
    }
}

QString Statement::take(const QString& key) {
    return m_attributes.take(key);
}

QString Statement::text(const QString& key) {
    if (!has(key))
        fail(QStringLiteral("falta o atributo \"%1\"").arg(key));
    return take(key);
}

QString Statement::text(const QString& key, const QString& absent) {
    return has(key) ? take(key) : absent;
}

// Conversion follows the C locale: "1.5" is accepted and "1,5" is refused.
double Statement::number(const QString& key) {
    const QString value = text(key);
    bool ok = false;
    const double result = value.toDouble(&ok);
    if (!ok || result < 0)
        fail(QStringLiteral("\"%1\" deve ser um número não negativo (ponto decimal), não \"%2\"")
                 .arg(key, value));
    return result;
}

double Statement::number(const QString& key, double absent) {
    return has(key) ? number(key) : absent;
}

bool Statement::flag(const QString& key, bool absent) {
    // The index in the list is the answer: 0 for no, 1 for yes. Another word throws.
    return has(key) ? choice(key, {QStringLiteral("no"), QStringLiteral("yes")}) == 1 : absent;
}

QColor Statement::color(const QString& key, const QColor& absent) {
    if (!has(key))
        return absent;
    const QString value = take(key);
    const QColor result = QColor::fromString(value);
    // The "#" is demanded separately because QColor would also accept names such as "red".
    if (!value.startsWith(QLatin1Char('#')) || !result.isValid())
        fail(QStringLiteral("cor inválida \"%1\" em \"%2\" (use #RRGGBB)").arg(value, key));
    return result;
}

// A negative `absent` makes the attribute required; otherwise it is returned unchanged when the
// attribute is missing.
int Statement::choice(const QString& key, const QStringList& choices, int absent) {
    if (!has(key)) {
        if (absent < 0)
            fail(QStringLiteral("falta o atributo \"%1\"").arg(key));
        return absent;
    }
    const QString value = take(key);
    const qsizetype index = choices.indexOf(value.toLower());
    if (index < 0)
        fail(QStringLiteral("\"%1\" não aceita \"%2\" (valores: %3)")
                 .arg(key, value, choices.join(QStringLiteral(", "))));
    return int(index);
}

QList<double> Statement::numbers(const QString& key, int count) {
    const QString value = text(key);
    const QStringList parts = value.split(QLatin1Char(','));
    QList<double> result;
    for (const QString& part : parts) {
        bool ok = false;
        const double number = part.trimmed().toDouble(&ok);
        if (!ok || number < 0)
            break;
        result << number;
    }
    // Both sizes matter. With a count of 2, "1,2,x" stops after two good numbers and only the size
    // of `parts` reveals the third.
    if (result.size() != count || parts.size() != count)
        fail(QStringLiteral("\"%1\" deve ter %2 números separados por vírgula, não \"%3\"")
                 .arg(key, QString::number(count), value));
    return result;
}

void Statement::done() {
    if (!m_attributes.isEmpty())
        fail(
            QStringLiteral("atributo desconhecido \"%1\" em \"%2\"").arg(m_attributes.firstKey(), m_keyword));
}

void Statement::fail(const QString& reason) const {
    throw DefinitionError(m_file, m_line, reason);
}

} // namespace csa::report
