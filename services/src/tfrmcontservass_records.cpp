/*
 * Creates the window's server connection, its record sets, its SQL queries and the data sources
 * that feed bound controls from them. Nothing is opened here: FormCreate opens the connection and
 * the two permission queries. The constructor runs both routines before it builds the pages, and
 * binds dtsPadrao to cdsServPres at the very end.
 */
#include "csa/contracts/layouts.h"
#include "csa/lib/tadoibquery.h"
#include "csa/net/tnetconnection.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"

namespace csa {

namespace {

// The operator's code when one of the operator's groups holds the authorisation of `condition`.
QStringList permissionSql(const QString& condition) {
    // Inner joins leave no row for an operator without the authorisation, and temAcesso and
    // temAuditoria test just that. Two authorised groups give two rows, which makes no difference
    // to an emptiness test. The condition is appended after the WHERE line, so it has to begin
    // with AND.
    return {QStringLiteral("SELECT O.CDOPERADOR"),
            QStringLiteral("  FROM OPERGRUPOP O"),
            QStringLiteral("  JOIN GRUPOPER G ON G.CDGRUPOPER = O.CDGRUPOPER"),
            QStringLiteral("  JOIN AUTGRUPOP A ON A.CDGRUPOPER = G.CDGRUPOPER"),
            QStringLiteral(" WHERE O.CDOPERADOR = :P_CDOPERADOR"),
            condition};
}

} // namespace

void TfrmContServAss::createRecordSets() {
    netContServAss = new TNetConnection(QStringLiteral("KOV01500.rdmContServAss"), this);
    netContServAss->setObjectName(QStringLiteral("netContServAss"));
    netContServAss->setThrowException(false);

    const auto set = [this](const QString& name, const FieldDefs& fields) {
        return new RecordSet(name, fields, this);
    };
    cdsServPres = set(QStringLiteral("cdsServPres"), layouts::cdsServPres());
    cdsDescServPres = set(QStringLiteral("cdsDescServPres"), layouts::cdsDescServPres());
    cdsHorario = set(QStringLiteral("cdsHorario"), layouts::cdsHorario());
    cdsDataServ = set(QStringLiteral("cdsDataServ"), layouts::cdsDataServ());
    cdsProposta = set(QStringLiteral("cdsProposta"), layouts::cdsProposta());
    cdsTipoServ = set(QStringLiteral("cdsTipoServ"), layouts::cdsTipoServ());
    cdsPesqProjeto = set(QStringLiteral("cdsPesqProjeto"), layouts::cdsPesqProjeto());
    cdsVdProjeto = set(QStringLiteral("cdsVdProjeto"), layouts::cdsVdProjeto());
    cdsPesqBaseline = set(QStringLiteral("cdsPesqBaseline"), layouts::cdsPesqBaseline());
    cdsVdBaseline = set(QStringLiteral("cdsVdBaseline"), layouts::cdsVdBaseline());
    cdsAtivProj = set(QStringLiteral("cdsAtivProj"), layouts::cdsAtivProj());
    cdsAtivCSA = set(QStringLiteral("cdsAtivCSA"), layouts::cdsAtivCSA());
    cdsAtivCSAAux = set(QStringLiteral("cdsAtivCSAAux"), layouts::cdsAtivCSAAux());
    // The filter keeps only the rows marked 'S' in view. It sits on a set of its own, so
    // cdsAtivCSA, which dtsAtiv shows, keeps all its rows visible.
    cdsAtivCSAAux->setFilter(QStringLiteral("IDCSAFATURADA =  'S'"));
    cdsAtivCSAAux->setFiltered(true);
    cdsVdAtiv = set(QStringLiteral("cdsVdAtiv"), layouts::cdsVdAtiv());

    const auto source = [this](const QString& name, RecordSet* dataSet) {
        auto* dataSource = new TDataSource(dataSet, this);
        dataSource->setObjectName(name);
        return dataSource;
    };
    // Each source takes the set's pointer now, so these lines must stay below the creation of the
    // sets.
    dtsDescServPres = source(QStringLiteral("dtsDescServPres"), cdsDescServPres);
    dtsAtivProj = source(QStringLiteral("dtsAtivProj"), cdsAtivProj);
    dtsAtiv = source(QStringLiteral("dtsAtiv"), cdsAtivCSA);
}

void TfrmContServAss::createQueries() {
    const auto query = [this](const QString& name, const FieldDefs& fields, const QStringList& sql) {
        auto* created = new TADOIBQuery(name, fields, this);
        created->setSQL(sql);
        return created;
    };
    // The permission queries declare no fields because only the presence of a row is read.
    qryAcesso = query(QStringLiteral("qryAcesso"), {},
                      permissionSql(QStringLiteral("   AND A.IDAUTGRUPOP = 'ACSA'")));
    qryAuditoria = query(QStringLiteral("qryAuditoria"), {},
                         permissionSql(QStringLiteral("   AND A.IDAUTGRUPOP = 'AUDP'")));
    // The second parameter is a switch: with P_TCDFUNC = 'T' the code is ignored and the whole
    // list comes back, with another value only the employee whose code is P_CDFUNC. The conditions
    // after the parentheses hold in both cases, so a row with DTDESLFUNC filled is never found.
    qryFuncionario = query(QStringLiteral("qryFuncionario"), layouts::qryFuncionario(),
                           {QStringLiteral("SELECT CDFUNC, NMFUNC"), QStringLiteral("  FROM FUNCIONARIO"),
                            QStringLiteral(" WHERE (CDFUNC = :P_CDFUNC OR :P_TCDFUNC = 'T')"),
                            QStringLiteral("   AND DTDESLFUNC IS NULL"),
                            QStringLiteral("   AND CDEMPRESA = '01'"), QStringLiteral(" ORDER BY CDFUNC")});
    // The same switch, but the lookup key is NRINSJURCLIE, not CDCLIENTE; the row returns both.
    qryCliente =
        query(QStringLiteral("qryCliente"), layouts::qryCliente(),
              {QStringLiteral("SELECT CDCLIENTE, NRINSJURCLIE, NMFANTCLIE, IDTPIJURCLIE"),
               QStringLiteral("  FROM CLIENTE"),
               QStringLiteral(" WHERE ((NRINSJURCLIE = :P_NRINSJURCLIE) OR (:P_TNRINSJURCLIE = 'T'))"),
               QStringLiteral(" ORDER BY NRINSJURCLIE")});
    // The client condition stands outside the switch, so even 'T' lists one client's rows only. A
    // null P_CDCLIENTE matches nothing, since SQL equality with null is not true. qryRepClie
    // follows the same pattern.
    qryLicUso = query(QStringLiteral("qryLicUso"), layouts::qryLicUso(),
                      {QStringLiteral("SELECT NRLICENCAUSO, NMFANTLUSO"), QStringLiteral("  FROM LICENCAUSO"),
                       QStringLiteral(" WHERE (CDCLIENTE = :P_CDCLIENTE)"),
                       QStringLiteral("   AND (NRLICENCAUSO =  :P_NRLICENCAUSO OR :P_TNRLICENCAUSO = 'T')"),
                       QStringLiteral(" ORDER BY NRLICENCAUSO")});
    qryRepClie =
        query(QStringLiteral("qryRepClie"), layouts::qryRepClie(),
              {QStringLiteral("SELECT CDINTECLIE, NMINTECLIE"), QStringLiteral("  FROM INTECLIE"),
               QStringLiteral(" WHERE (CDINTECLIE = :P_CDINTECLIE OR :P_TCDINTECLIE = 'T')"),
               QStringLiteral("   AND (CDCLIENTE = :P_CDCLIENTE)"), QStringLiteral(" ORDER BY CDINTECLIE")});
    // No parameters and no WHERE: the whole table is read, in no guaranteed order.
    qryAtivGer =
        query(QStringLiteral("qryAtivGer"), layouts::qryAtivGer(),
              {QStringLiteral("SELECT CDATIVGERALCSA, NMATIVGERALCSA, IDATIVGERALCSA, IDATIVCSAFATURA"),
               QStringLiteral("  FROM ATIVGERALCSA"), QStringLiteral(" ")});
    // Created here rather than with the other sources because its query does not exist until this
    // routine runs.
    dtsAtivGer = new TDataSource(qryAtivGer, this);
    dtsAtivGer->setObjectName(QStringLiteral("dtsAtivGer"));
}

} // namespace csa
