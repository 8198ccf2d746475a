/*
 * Supplies the field tables for picking proposals, service types, employees, clients, licences and
 * client representatives. Codes that travel with the row without being shown are marked hidden,
 * and some columns get a display width of their own.
 */
#include "csa/contracts/layouts.h"
#include "layout_terms.h"

namespace csa::layouts {

// Display width is independent of size: DSLOCALCONT holds 250 and is shown 20 wide, while
// NRCONTATO holds 10 and gets 15.
const FieldDefs& cdsProposta() {
    static const FieldDefs fields{
        stringField("NRCONTATO", 10, "Contato").withDisplayWidth(15),
        stringField("DSLOCALCONT", 250, "Local de Serviço").withDisplayWidth(20),
        stringField("NRPROPOSKOV", 20, "Número").withDisplayWidth(15),
        stringField("NRVERPROPKOV", 2, "Versão"),
    };
    return fields;
}

const FieldDefs& cdsTipoServ() {
    static const FieldDefs fields{
        stringField("CDTIPOSERV", 3, "Código"),
        stringField("NMTIPOSERV", 80, "Nome"),
        stringField("NRSEQAGESERV", 3, {}, hidden),
        stringField("NRSERVCONT", 3, {}, hidden),
    };
    return fields;
}

const FieldDefs& qryFuncionario() {
    static const FieldDefs fields{
        stringField("CDFUNC", 10, "Código").withDisplayWidth(15),
        stringField("NMFUNC", 40, "Nome"),
    };
    return fields;
}

// These four fields recur in cdsServPres with the same sizes, so a size changed here has to change
// there as well.
const FieldDefs& qryCliente() {
    static const FieldDefs fields{
        stringField("CDCLIENTE", 21, {}, hidden),
        stringField("NRINSJURCLIE", 20, "Inscrição").withDisplayWidth(25),
        stringField("NMFANTCLIE", 50, "Nome"),
        stringField("IDTPIJURCLIE", 1, {}, hidden),
    };
    return fields;
}

const FieldDefs& qryLicUso() {
    static const FieldDefs fields{
        stringField("NRLICENCAUSO", 10, "Código").withDisplayWidth(15),
        stringField("NMFANTLUSO", 50, "Nome"),
    };
    return fields;
}

const FieldDefs& qryRepClie() {
    static const FieldDefs fields{
        stringField("CDINTECLIE", 2, "Código"),
        stringField("NMINTECLIE", 50, "Nome"),
    };
    return fields;
}

} // namespace csa::layouts
