/*
 * Supplies the field tables for report data, mostly as names and sizes without labels. The wider
 * tables combine the day's entry and exit times with client and employee names and day totals held
 * as text. Each table is built on first use and then shared.
 */
#include "csa/contracts/layouts.h"

namespace csa::layouts {

// The day totals are strings, not numbers, and their sizes differ from the other reports:
// TOTDIATUR holds 5 here and 10 in cdsHrTrab and cdsAvaliacao.
const FieldDefs& cdsOrdFatu() {
    static const FieldDefs fields{
        stringField("NMINTCLIENTE", 50), dateTimeField("DTSERVPREST"),  stringField("CDSERVCONT", 5),
        stringField("DSREFERENCIA", 50), dateTimeField("DTHRENTR1FAT"), dateTimeField("DTHRSAID1FAT"),
        dateTimeField("DTHRENTR2FAT"),   dateTimeField("DTHRSAID2FAT"), stringField("NMFANTCLIE", 50),
        stringField("NMFUNC", 40),       blobField("DSSERVPREST"),      stringField("NMTIPOSERV", 80),
        stringField("TOTDIA", 21),       dateTimeField("DTHRENTR1TUR"), dateTimeField("DTHRSAID1TUR"),
        dateTimeField("DTHRENTR2TUR"),   dateTimeField("DTHRSAID2TUR"), stringField("TOTDIATUR", 5),
    };
    return fields;
}

const FieldDefs& cdsHrTrab() {
    static const FieldDefs fields{
        stringField("CHAVE", 70),      stringField("CDCLIENTE", 21),  stringField("CDFUNC", 10),
        dateTimeField("DTSERVPREST"),  dateTimeField("DTHRENTR1FAT"), dateTimeField("DTHRSAID1FAT"),
        dateTimeField("DTHRENTR2FAT"), dateTimeField("DTHRSAID2FAT"), dateTimeField("DTHRENTR1TUR"),
        dateTimeField("DTHRSAID1TUR"), dateTimeField("DTHRENTR2TUR"), dateTimeField("DTHRSAID2TUR"),
        stringField("NMFANTCLIE", 50), stringField("NMFUNC", 40),     stringField("TOTDIAFAT", 10),
        stringField("TOTDIATUR", 10),  stringField("NMFANTLUSO", 50), stringField("NMTIPOSERV", 80),
        stringField("NRPROPOSTA", 39),
    };
    return fields;
}

// Has the same nineteen fields as cdsHrTrab, with the same sizes, in another order: CHAVE is tenth
// instead of first, and NRPROPOSTA comes before NMTIPOSERV. Address the fields by name when code
// serves both tables, and keep their sizes in step.
const FieldDefs& cdsAvaliacao() {
    static const FieldDefs fields{
        stringField("CDCLIENTE", 21),  stringField("CDFUNC", 10),     dateTimeField("DTSERVPREST"),
        dateTimeField("DTHRENTR1FAT"), dateTimeField("DTHRSAID1FAT"), dateTimeField("DTHRENTR2FAT"),
        dateTimeField("DTHRSAID2FAT"), dateTimeField("DTHRENTR1TUR"), dateTimeField("DTHRSAID1TUR"),
        stringField("CHAVE", 70),      dateTimeField("DTHRENTR2TUR"), dateTimeField("DTHRSAID2TUR"),
        stringField("NMFANTCLIE", 50), stringField("NMFUNC", 40),     stringField("TOTDIAFAT", 10),
        stringField("TOTDIATUR", 10),  stringField("NMFANTLUSO", 50), stringField("NRPROPOSTA", 39),
        stringField("NMTIPOSERV", 80),
    };
    return fields;
}

const FieldDefs& cdsRelServPres() {
    static const FieldDefs fields{
        dateTimeField("DTSERVPREST"),
        stringField("NMFANTCLIE", 50),
        stringField("NMFUNC", 40),
    };
    return fields;
}

// Both dates are marked read-only in the layout itself, so each user of this table gets them that
// way.
const FieldDefs& cdsPeriodo() {
    static const FieldDefs fields{
        dateTimeField("DATAINICIAL").asReadOnly(),
        dateTimeField("DATAFINAL").asReadOnly(),
    };
    return fields;
}

} // namespace csa::layouts
