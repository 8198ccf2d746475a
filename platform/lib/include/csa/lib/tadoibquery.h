#pragma once

#include "csa/data/recordset.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <map>

namespace csa {

// A parameter of a query, set as text (or any value) before Open().
class QueryParam {
public:
    // An empty text binds the empty text, never NULL.
    void setAsString(const QString& text) { m_value = text.isNull() ? QStringLiteral("") : text; }
    void setValue(const QVariant& value) { m_value = value; }
    void clear() { m_value = QVariant(); } // binds NULL
    QString asString() const { return m_value.toString(); }
    const QVariant& value() const { return m_value; }

private:
    QVariant m_value;
};

// Read-only parameterised SQL on the general database connection (dtmDBGeral, csa/lib/dbgeral.h).
// The query is a record set: after Open() its rows are the result, so grids, search buttons and field
// text hooks work on it as on any record set.
//
// Named parameters (":NAME") are rewritten to positional ones in the order they appear, so one name may
// appear several times; values are always bound, never written into the SQL. Open() runs the statement
// forward-only and loads the rows (after-open and after-scroll fire). With declared fields the rows are
// loaded into that layout (columns matched by name); otherwise the layout follows the result's columns.
// Database failures throw csa::Error carrying the driver's text.
class TADOIBQuery : public RecordSet {
    Q_OBJECT
public:
    explicit TADOIBQuery(QString name, FieldDefs fields = {}, QObject* parent = nullptr);
    ~TADOIBQuery() override;

    void setSQL(const QStringList& lines); // closes the query; keeps values of parameters still named
    void setSQL(const QString& text);
    const QString& sql() const;
    QStringList paramNames() const; // distinct names in order of first appearance

    QueryParam& ParamByName(const QString& name); // throws csa::Error for a name the SQL lacks
    void setParam(const QString& name, const QString& text);

    // Another connection than the general database (tests, tools). Empty name: the general database.
    void setConnectionName(const QString& connectionName);

    void Open(); // does nothing when already open (classic behaviour: Close() first to re-read)
    void Close();
    bool IsEmpty() const { return isEmpty(); }
    bool Active() const { return isActive(); }

private:
    QSqlDatabase database() const;

    FieldDefs m_declared;
    QString m_sql;
    QString m_positionalSql;
    QStringList m_order; // parameter name of each "?" in m_positionalSql
    std::map<QString, QueryParam> m_params;
    QString m_connectionName;
};

} // namespace csa
