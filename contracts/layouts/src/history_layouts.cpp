/*
 * Holds the column table of a service record's change history, with equal room for the old and the
 * new value and no column marked hidden.
 */
#include "csa/contracts/layouts.h"

namespace csa::layouts {

const FieldDefs& cdsHistServPres() {
    static const FieldDefs fields{
        integerField("NRSEQHIST", "Registro"),           stringField("IDEVENTOHIST", 1, "Evento"),
        stringField("DSANTERIORHIST", 2000, "Anterior"), stringField("DSNOVOHIST", 2000, "Novo"),
        stringField("CDOPERADOR", 12, "Operador"),       dateTimeField("DTHRHIST", "Data e hora"),
        stringField("DSENDERECOHIST", 100, "Endereço"),
    };
    return fields;
}

} // namespace csa::layouts
