/*
 * Supplies the field tables for activities: the general list, a project's schedule, and the
 * activities tied to a service record. Each table is a function-local static, built on the first
 * call and returned by reference afterwards, so callers share one object. cdsAtivCSAAux takes its
 * definitions from cdsAtivCSA, which leaves sizes, labels and visibility with a single source.
 */
#include "csa/contracts/layouts.h"
#include "layout_terms.h"

#include <algorithm>

namespace csa::layouts {

namespace {

// Shared by VRPERCONCPRJ and VRPERCCONCL, so that progress reads alike in the project's schedule
// and in the record's activities.
constexpr const char* percentFormat = "##0.00%";

} // namespace

const FieldDefs& qryAtivGer() {
    static const FieldDefs fields{
        stringField("CDATIVGERALCSA", 4, "Código", hidden),
        stringField("NMATIVGERALCSA", 50, "Descrição"),
        stringField("IDATIVGERALCSA", 1, "Tipo"),
        stringField("IDATIVCSAFATURA", 1, {}, hidden),
    };
    return fields;
}

// The five hidden codes recur in cdsAtivCSA with the same sizes; change a size in both, or a value
// that fits one table may not fit the other.
const FieldDefs& cdsAtivProj() {
    static const FieldDefs fields{
        stringField("CDFILIAL", 4, {}, hidden),
        stringField("CDPROJETO", 10, {}, hidden),
        stringField("NRBASELINEPR", 3, {}, hidden),
        stringField("CDVERCRONPRJ", 3, {}, hidden),
        stringField("CDSEQCRONPRJ", 5, {}, hidden),
        stringField("DSITCRONOPRJ", 100, "Descrição"),
        dateTimeField("DTINIITCRPRJ", "Início Planejada"),
        dateTimeField("DTFINITCRPRJ", "Fim Planejado"),
        floatField("VRPERCONCPRJ", "%Conclusão", true, percentFormat),
    };
    return fields;
}

const FieldDefs& cdsAtivCSA() {
    static const FieldDefs fields{
        stringField("DSATIVCSA", 100, "Descrição"),
        dateTimeField("DTHRINIAPROCSA", "Hr. Início"),
        dateTimeField("DTHRFIMAPROCSA", "Hr. Fim"),
        floatField("VRPERCCONCL", "% Conclusão", true, percentFormat),
        stringField("CDEMPRESA", 2, {}, hidden),
        stringField("CDFUNC", 10, {}, hidden),
        stringField("CDCLIENTE", 21, {}, hidden),
        dateTimeField("DTSERVPREST", {}, hidden),
        stringField("CDFILIAL", 4, {}, hidden),
        stringField("CDPROJETO", 10, {}, hidden),
        stringField("NRBASELINEPR", 3, {}, hidden),
        stringField("CDVERCRONPRJ", 3, {}, hidden),
        stringField("CDSEQCRONPRJ", 5, {}, hidden),
        stringField("CDATIVGERALCSA", 4, {}, hidden),
        stringField("IDCSAFATURADA", 1, "Faturada"),
        stringField("NRSERVPREST", 5, {}, hidden),
        stringField("IDATIVGERALCSA", 1, {}, hidden),
    };
    return fields;
}

// The same fields as cdsAtivCSA, with the service number moved before the service date.
const FieldDefs& cdsAtivCSAAux() {
    // Runs once, on the first call; calling cdsAtivCSA from here builds the source table first if
    // nobody has asked for it yet.
    static const FieldDefs fields = [] {
        const QStringList order{"DSATIVCSA",     "DTHRINIAPROCSA", "DTHRFIMAPROCSA", "VRPERCCONCL",
                                "CDEMPRESA",     "CDFUNC",         "CDCLIENTE",      "NRSERVPREST",
                                "DTSERVPREST",   "CDFILIAL",       "CDPROJETO",      "NRBASELINEPR",
                                "CDVERCRONPRJ",  "CDSEQCRONPRJ",   "CDATIVGERALCSA", "IDCSAFATURADA",
                                "IDATIVGERALCSA"};
        const FieldDefs& source = cdsAtivCSA();
        FieldDefs reordered;
        // NRSERVPREST stands sixteenth in the source and comes out eighth, which pushes
        // DTSERVPREST from eighth to ninth. A field added to cdsAtivCSA reaches this table only
        // when its name is added to the order too.
        for (const QString& name : order) {
            const auto it = std::find_if(source.begin(), source.end(),
                                         [&](const FieldDef& def) { return def.name == name; });
            // Every name in the order must be spelled exactly as in cdsAtivCSA; the whole
            // definition is taken over, format included.
            reordered.append(*it);
        }
        return reordered;
    }();
    return fields;
}

const FieldDefs& cdsVdAtiv() {
    static const FieldDefs fields{dateTimeField("DTHRINIAPROCSA")};
    return fields;
}

} // namespace csa::layouts
