#pragma once

#include "csa/report/report_definition.h"

#include <QMap>
#include <QString>

namespace csa::report {

// One line of a definition: a keyword and its attributes (key=value, a value with blanks between double
// quotes, \" and \\ inside them). Reading an attribute consumes it; done() refuses the ones left over, so
// that a misspelt attribute is reported instead of ignored.
class Statement {
public:
    // Throws DefinitionError for an unterminated quote or a word that is not key=value.
    Statement(const QString& text, const QString& file, int line);

    const QString& keyword() const { return m_keyword; }
    int line() const { return m_line; }
    bool has(const QString& key) const { return m_attributes.contains(key); }

    QString text(const QString& key);                        // required
    QString text(const QString& key, const QString& absent); // optional
    double number(const QString& key);                       // required, not negative
    double number(const QString& key, double absent);
    bool flag(const QString& key, bool absent); // yes/no
    QColor color(const QString& key, const QColor& absent);
    // One of `choices` (lower case); returns its index.
    int choice(const QString& key, const QStringList& choices, int absent = -1);
    QList<double> numbers(const QString& key, int count); // "a,b,c"

    void done(); // throws for an attribute not read
    [[noreturn]] void fail(const QString& reason) const;

private:
    QString take(const QString& key);

    QString m_file;
    int m_line;
    QString m_keyword;
    QMap<QString, QString> m_attributes;
};

} // namespace csa::report
