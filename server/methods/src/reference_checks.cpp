/*
 * Refuses a CSA that names rows the database does not hold. A fixed table pairs each check with
 * the fields it reads, and checkReferences runs, in table order, those whose fields meet the
 * touched set, so a reference with no touched field is not looked up. A check queries with the
 * values as they stand and throws at the first failure. Two of them also write back into the
 * values, so the caller has to store the map as it is after the call, not a copy taken before it.
 */
#include "reference_checks.h"

#include "csa/serverdb/sql_values.h"
#include "packet_rows.h"
#include "project_rules.h"
#include "stored_values.h"
#include "write_support.h"

#include <functional>

namespace csa::methods {

namespace {

using Check = std::function<void(const QSqlDatabase& db, CsaValues& values)>;

// `reads` has to name every field that `run` looks at: a field left out would let a change to it
// pass unchecked when nothing else the check reads is touched.
struct ReferenceCheck {
    QStringList reads;
    Check run;
};

void require(bool holds, const QString& message) {
    if (!holds)
        throw refusal(message);
}

// The time of day is dropped before binding, because checkAgenda compares the day with DTAGENDA by
// equality.
QVariant serviceDate(const CsaValues& values) {
    return serverdb::dateValue(storedDateTime(values.value(QStringLiteral("DTSERVPREST"))).date());
}

// A row with DTDESLFUNC filled is passed over, so such an employee is refused with the same
// message as an unknown code.
void checkEmployee(const QSqlDatabase& db, CsaValues& values) {
    require(exists(db,
                   QStringLiteral("SELECT 1 FROM FUNCIONARIO WHERE CDFUNC = ? AND CDEMPRESA = ?"
                                  " AND DTDESLFUNC IS NULL"),
                   {textOf(values, QStringLiteral("CDFUNC")), textOf(values, QStringLiteral("CDEMPRESA"))}),
            QStringLiteral("Funcionário não cadastrado."));
}

void checkClient(const QSqlDatabase& db, CsaValues& values) {
    require(exists(db, QStringLiteral("SELECT 1 FROM CLIENTE WHERE CDCLIENTE = ?"),
                   {textOf(values, QStringLiteral("CDCLIENTE"))}),
            QStringLiteral("Cliente não cadastrado."));
}

// The employee's agenda at the client on the service date, and the proposal and version when given.
void checkAgenda(const QSqlDatabase& db, CsaValues& values) {
    const QString proposal = textOf(values, QStringLiteral("NRPROPOSKOV"));
    const QString version = textOf(values, QStringLiteral("NRVERPROPKOV"));
    QString sql =
        QStringLiteral("SELECT 1 FROM AGENDASERV WHERE CDFUNC = ? AND DTAGENDA = ? AND CDCLIENTE = ?");
    QVariantList bound{textOf(values, QStringLiteral("CDFUNC")), serviceDate(values),
                       textOf(values, QStringLiteral("CDCLIENTE"))};
    // The same query is run up to three times, each time with one more condition, so that the
    // message tells which part failed: the agenda itself, then the proposal, then the version.
    require(exists(db, sql, bound),
            QStringLiteral("Não existe agenda cadastrada para o funcionário na data e cliente informado."));
    // A version is only looked up within its proposal: a version without a proposal is refused
    // here, and with neither given the check ends after this.
    require(!proposal.isEmpty() || version.isEmpty(), QStringLiteral("Versão da proposta não cadastrada."));
    if (proposal.isEmpty())
        return;
    // Condition and value are appended together, as the placeholders are positional: with proposal
    // 10 and version 2 the last query binds employee, day, client, 10, 2.
    sql += QStringLiteral(" AND NRPROPOSKOV = ?");
    bound.append(proposal);
    require(exists(db, sql, bound), QStringLiteral("Proposta não cadastrada."));
    if (version.isEmpty())
        return;
    require(exists(db, sql + QStringLiteral(" AND NRVERPROPKOV = ?"), bound + QVariantList{version}),
            QStringLiteral("Versão da proposta não cadastrada."));
}

void checkBranch(const QSqlDatabase& db, CsaValues& values) {
    const QString branch = textOf(values, QStringLiteral("NRLICENCAUSO"));
    if (branch.isEmpty())
        return;
    require(exists(db, QStringLiteral("SELECT 1 FROM LICENCAUSO WHERE CDCLIENTE = ? AND NRLICENCAUSO = ?"),
                   {textOf(values, QStringLiteral("CDCLIENTE")), branch}),
            QStringLiteral("Filial (licença de uso) não cadastrada."));
}

void checkRepresentative(const QSqlDatabase& db, CsaValues& values) {
    const QString representative = textOf(values, QStringLiteral("CDINTECLIE"));
    if (representative.isEmpty())
        return;
    require(exists(db, QStringLiteral("SELECT 1 FROM INTECLIE WHERE CDCLIENTE = ? AND CDINTECLIE = ?"),
                   {textOf(values, QStringLiteral("CDCLIENTE")), representative}),
            QStringLiteral("Representante do cliente não cadastrado."));
}

// A contracted service of the CSA's proposal version; its agenda sequence and number when given.
void checkServiceType(const QSqlDatabase& db, CsaValues& values) {
    const QString type = textOf(values, QStringLiteral("CDTIPOSERV"));
    // Without a service type the two agenda fields are emptied, whatever they held, and no query
    // is made.
    if (type.isEmpty()) {
        values.insert(QStringLiteral("NRSEQAGESERV"), QVariant());
        values.insert(QStringLiteral("NRSERVCONT"), QVariant());
        return;
    }
    QString sql = QStringLiteral(
        "SELECT 1 FROM SERVPROPKOV WHERE NRPROPOSKOV = ? AND NRVERPROPKOV = ? AND CDTIPOSERV = ?");
    QVariantList bound{textOf(values, QStringLiteral("NRPROPOSKOV")),
                       textOf(values, QStringLiteral("NRVERPROPKOV")), type};
    const QString sequence = textOf(values, QStringLiteral("NRSEQAGESERV"));
    const QString service = textOf(values, QStringLiteral("NRSERVCONT"));
    // One of the two being filled is enough to compare both, so the pair has to match as a whole.
    if (!sequence.isEmpty() || !service.isEmpty()) {
        sql += QStringLiteral(" AND NRSEQAGESERV = ? AND NRSERVCONT = ?");
        bound << sequence << service;
    }
    require(exists(db, sql, bound), QStringLiteral("Tipo de serviço não cadastrado."));
}

// One of the projects offered for the CSA's client and employee; the branch that runs it comes with it.
void checkProject(const QSqlDatabase& db, CsaValues& values) {
    const QString project = textOf(values, QStringLiteral("CDPROJETO"));
    if (project.isEmpty()) {
        values.insert(QStringLiteral("CDFILIAL"), QVariant());
        return;
    }
    // The client and employee conditions come from offeredProjects and the code is added as one
    // more, so a project that exists but is not offered to them is refused too.
    SqlConditions where = offeredProjects(textOf(values, QStringLiteral("CDCLIENTE")),
                                          textOf(values, QStringLiteral("CDFUNC")));
    where.add(QStringLiteral("P.CDPROJETO = ?"), {project});
    QSqlQuery query = selectRows(db, QStringLiteral("SELECT P.CDFILIAL FROM PROJETO P") + where.whereClause(),
                                 where.values());
    require(query.next(), QStringLiteral("Projeto não cadastrado para o cliente informado."));
    values.insert(QStringLiteral("CDFILIAL"), query.value(0));
}

// The baseline is looked up under the project now in the values, so one kept while the project
// changes is checked against the new project.
void checkBaseline(const QSqlDatabase& db, CsaValues& values) {
    const QString baseline = textOf(values, QStringLiteral("NRBASELINEPR"));
    if (baseline.isEmpty())
        return;
    require(exists(db, QStringLiteral("SELECT 1 FROM BASELINEPROJ WHERE CDPROJETO = ? AND NRBASELINEPR = ?"),
                   {textOf(values, QStringLiteral("CDPROJETO")), baseline}),
            QStringLiteral("Baseline não cadastrada para o projeto informado."));
}

// The order decides which message is shown when several references fail. With only CDCLIENTE
// touched, the client, agenda, branch, representative and project checks run, while the employee,
// service type and baseline ones are skipped.
const QList<ReferenceCheck>& referenceChecks() {
    static const QList<ReferenceCheck> checks{
        {{QStringLiteral("CDFUNC"), QStringLiteral("CDEMPRESA")}, checkEmployee},
        {{QStringLiteral("CDCLIENTE")}, checkClient},
        {{QStringLiteral("CDFUNC"), QStringLiteral("CDCLIENTE"), QStringLiteral("DTSERVPREST"),
          QStringLiteral("NRPROPOSKOV"), QStringLiteral("NRVERPROPKOV")},
         checkAgenda},
        {{QStringLiteral("CDCLIENTE"), QStringLiteral("NRLICENCAUSO")}, checkBranch},
        {{QStringLiteral("CDCLIENTE"), QStringLiteral("CDINTECLIE")}, checkRepresentative},
        {{QStringLiteral("NRPROPOSKOV"), QStringLiteral("NRVERPROPKOV"), QStringLiteral("CDTIPOSERV"),
          QStringLiteral("NRSEQAGESERV"), QStringLiteral("NRSERVCONT")},
         checkServiceType},
        {{QStringLiteral("CDCLIENTE"), QStringLiteral("CDFUNC"), QStringLiteral("CDPROJETO")}, checkProject},
        {{QStringLiteral("CDPROJETO"), QStringLiteral("NRBASELINEPR")}, checkBaseline},
    };
    return checks;
}

} // namespace

void checkReferences(const QSqlDatabase& db, CsaValues& values, const QSet<QString>& touched) {
    for (const ReferenceCheck& check : referenceChecks()) {
        const bool reads = std::any_of(check.reads.cbegin(), check.reads.cend(),
                                       [&touched](const QString& field) { return touched.contains(field); });
        if (reads)
            check.run(db, values);
    }
}

} // namespace csa::methods
