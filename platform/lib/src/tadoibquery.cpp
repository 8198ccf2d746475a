/*
 * Runs an SQL text with named parameters on the general database or a named connection and loads
 * the result into the record set. setSQL prepares the positional text and the parameters,
 * ParamByName or setParam fill in values, and Open binds them and reads the rows. Open does
 * nothing while the set is active, so a value changed meanwhile needs Close and Open to take
 * effect.
 */
#include "csa/lib/tadoibquery.h"

#include "csa/data/errors.h"
#include "csa/lib/dbgeral.h"
#include "csa/lib/named_parameters.h"
#include "query_packet.h"

#include <QSqlError>
#include <QSqlQuery>

namespace csa {
namespace {

Error databaseError(const QString& queryName, const QSqlError& error) {
    return Error(QStringLiteral("Erro no banco de dados (%1): %2").arg(queryName, error.text()),
                 QStringLiteral("database"));
}

} // namespace

// The base class is initialised first and still needs fields, so the move into m_declared has to
// come after it.
TADOIBQuery::TADOIBQuery(QString name, FieldDefs fields, QObject* parent)
    : RecordSet(std::move(name), fields, parent)
    , m_declared(std::move(fields)) {}

TADOIBQuery::~TADOIBQuery() = default;

void TADOIBQuery::setSQL(const QStringList& lines) {
    setSQL(lines.join(QLatin1Char('\n')));
}

void TADOIBQuery::setSQL(const QString& text) {
    Close();
    PositionalSql positional = toPositional(text);
    std::map<QString, QueryParam> params;
    // Parameters found in both the old and the new text keep their values; the others are dropped
    // or start empty. A name used twice gets one entry, since emplace ignores the repeat.
    for (const QString& name : std::as_const(positional.names)) {
        const auto kept = m_params.find(name);
        params.emplace(name, kept != m_params.end() ? kept->second : QueryParam());
    }
    m_sql = text;
    m_positionalSql = std::move(positional.sql);
    m_order = std::move(positional.names);
    m_params = std::move(params);
}

const QString& TADOIBQuery::sql() const {
    return m_sql;
}

QStringList TADOIBQuery::paramNames() const {
    QStringList names;
    // m_order has one entry per placeholder, so repeats are skipped here; names appear in order of
    // first use.
    for (const QString& name : m_order)
        if (!names.contains(name))
            names << name;
    return names;
}

QueryParam& TADOIBQuery::ParamByName(const QString& name) {
    // toPositional stores names in upper case, which makes the lookup ignore case.
    const auto found = m_params.find(name.toUpper());
    if (found == m_params.end())
        throw Error(QStringLiteral("Parâmetro %1 não encontrado na consulta %2.").arg(name, this->name()),
                    QStringLiteral("database"));
    // The reference is good only until the next setSQL, which replaces the map.
    return found->second;
}

void TADOIBQuery::setParam(const QString& name, const QString& text) {
    ParamByName(name).setAsString(text);
}

void TADOIBQuery::setConnectionName(const QString& connectionName) {
    // Rows already loaded came from the former connection, so the set is closed before the switch.
    Close();
    m_connectionName = connectionName;
}

QSqlDatabase TADOIBQuery::database() const {
    if (m_connectionName.isEmpty())
        return dbgeral::database();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw Error(QStringLiteral("A conexão %1 do banco de dados não está aberta.").arg(m_connectionName),
                    QStringLiteral("database"));
    return db;
}

void TADOIBQuery::Open() {
    if (isActive())
        return;
    QSqlQuery query(database());
    // Rows are read once from first to last, so the driver need not keep earlier ones for going
    // back.
    query.setForwardOnly(true);
    if (!query.prepare(m_positionalSql))
        throw databaseError(name(), query.lastError());
    // Binds by position: a name used twice fills two placeholders with the same value. at() finds
    // each name because setSQL made an entry for it.
    for (int i = 0; i < m_order.size(); ++i)
        query.bindValue(i, m_params.at(m_order.at(i)).value());
    if (!query.exec())
        throw databaseError(name(), query.lastError());
    loadPacket(readQueryPacket(query, m_declared));
}

void TADOIBQuery::Close() {
    close();
}

} // namespace csa
