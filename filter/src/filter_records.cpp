/*
 * Sets up the data the dialog works with: one query and data source each for companies and
 * employees, and the message catalog. Nothing is read here; pickList opens a query when its search
 * button is used. The constructor runs this before connectHandlers, which hands the query pointers
 * to the search buttons and hooks the text of NRINSJURCLIE.
 */
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/lib/tadoibquery.h"
#include "csa/widgets/tdatasource.h"

namespace csa {

void TfrmFiltroContServAss::createQueries() {
    // The field list names the same columns as the SELECT below, so a change to one belongs in the
    // other. CDCLIENTE is the key pickList collects, and IDTPIJURCLIE chooses the display mask of
    // NRINSJURCLIE.
    qryEmpresa = new TADOIBQuery(
        QStringLiteral("qryEmpresa"),
        {stringField(QStringLiteral("NRINSJURCLIE"), 20, QStringLiteral("Inscrição")).withDisplayWidth(25),
         stringField(QStringLiteral("CDCLIENTE"), 21, {}, false),
         stringField(QStringLiteral("NMFANTCLIE"), 50, QStringLiteral("Nome")),
         stringField(QStringLiteral("IDTPIJURCLIE"), 1, {}, false)},
        this);
    qryEmpresa->setSQL(QStringList{QStringLiteral("SELECT NRINSJURCLIE, CDCLIENTE, NMFANTCLIE, IDTPIJURCLIE"),
                                   QStringLiteral("  FROM CLIENTE"),
                                   QStringLiteral(" ORDER BY NRINSJURCLIE")});
    dtsEmpresa = new TDataSource(qryEmpresa, this);
    dtsEmpresa->setObjectName(QStringLiteral("dtsEmpresa"));

    // Here the key, CDFUNC, is also a captioned column, so no extra field is needed.
    qryFuncionario = new TADOIBQuery(
        QStringLiteral("qryFuncionario"),
        {stringField(QStringLiteral("CDFUNC"), 10, QStringLiteral("Código")).withDisplayWidth(15),
         stringField(QStringLiteral("NMFUNC"), 40, QStringLiteral("Nome"))},
        this);
    qryFuncionario->setSQL(QStringList{QStringLiteral("SELECT CDFUNC, NMFUNC"),
                                       QStringLiteral("  FROM FUNCIONARIO"),
                                       QStringLiteral(" ORDER BY CDFUNC")});
    dtsFuncionario = new TDataSource(qryFuncionario, this);
    dtsFuncionario->setObjectName(QStringLiteral("dtsFuncionario"));
}

void TfrmFiltroContServAss::createMessages() {
    // Each line is a key, a bar and the text. Validacoes and pickList look texts up by these exact
    // keys, so a key is renamed in both places. "DtIni>DtFin" is raised only when the final date
    // is earlier; equal dates pass.
    msgPadrao.addLines({
        QStringLiteral("DtIni>DtFin|Data final deve ser maior ou igual à data inicial."),
        QStringLiteral("DtIni_Inf|Data inicial deve ser informada."),
        QStringLiteral("DtFin_Inf|Data final deve ser informada."),
        QStringLiteral("Emp_Inf|Empresa deve ser informada."),
        QStringLiteral("Func_Inf|Funcionário deve ser informada."),
        QStringLiteral("Funcionario|Funcionário"),
        QStringLiteral("Empresa|Empresa"),
        QStringLiteral("Emp_Not|Não há empresa cadastrada."),
        QStringLiteral("Func_Not|Não há funcionário cadastrado."),
    });
}

} // namespace csa
