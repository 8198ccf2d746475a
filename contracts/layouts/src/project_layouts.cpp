/*
 * Supplies the project and baseline tables in two forms: search tables with labels and hidden
 * codes, and cdsVd tables with the same fields as bare names and sizes.
 */
#include "csa/contracts/layouts.h"
#include "layout_terms.h"

namespace csa::layouts {

const FieldDefs& cdsPesqProjeto() {
    static const FieldDefs fields{
        stringField("CDGRUPOPROJ", 10, {}, hidden),
        stringField("CDFILIAL", 4, {}, hidden),
        stringField("CDPROJETO", 10, "Código").withDisplayWidth(15),
        stringField("NMPROJETO", 100, "Nome"),
    };
    return fields;
}

// CDGRUPOPROJ comes last here and first in cdsPesqProjeto, so a field index from one table is
// wrong for the other.
const FieldDefs& cdsVdProjeto() {
    static const FieldDefs fields{
        stringField("CDFILIAL", 4),
        stringField("CDPROJETO", 10),
        stringField("NMPROJETO", 100),
        stringField("CDGRUPOPROJ", 10),
    };
    return fields;
}

const FieldDefs& cdsPesqBaseline() {
    static const FieldDefs fields{stringField("NRBASELINEPR", 3, "Baseline")};
    return fields;
}

const FieldDefs& cdsVdBaseline() {
    static const FieldDefs fields{stringField("NRBASELINEPR", 3)};
    return fields;
}

} // namespace csa::layouts
