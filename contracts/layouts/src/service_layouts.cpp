/*
 * Supplies the tables for service records: the wide main list, the long description, the times of
 * a day and a single date. The smaller tables repeat fields of the main one under the same names
 * and sizes, apart from DATA, so values can pass between them by name. Each table is built on its
 * first call and shared from then on.
 */
#include "csa/contracts/layouts.h"
#include "layout_terms.h"

namespace csa::layouts {

namespace {

// Sizes NRINSJURCLIE and NRPROPOSKOV, which qryCliente and cdsProposta declare with a literal 20;
// a new value here must be repeated there.
constexpr int defaultStringSize = 20;

} // namespace

// Labels are not unique: NRPROPOSKOV and PROPOSTA share one, as do NMPROJETO and CDPROJETO, with
// one of each pair hidden, so look fields up by name. Hidden fields may still need a label,
// because gridExport does not test visibility and falls back on the field's label for an untitled
// column. DTINCLUSAO and DTAUDITORIA are strings, while DTINCLUSAOCSA and DTHRAUDITCSA hold real
// date-times; sort or compare by the latter.
const FieldDefs& cdsServPres() {
    static const FieldDefs fields{
        dateTimeField("DTSERVPREST", "Data"),
        dateTimeField("DTHRENTR1TUR", {}, hidden),
        dateTimeField("DTHRSAID1TUR", {}, hidden),
        dateTimeField("DTHRENTR2TUR", {}, hidden),
        dateTimeField("DTHRSAID2TUR", {}, hidden),
        dateTimeField("DTHRENTR1FAT", {}, hidden),
        dateTimeField("DTHRSAID1FAT", {}, hidden),
        dateTimeField("DTHRENTR2FAT", {}, hidden),
        dateTimeField("DTHRSAID2FAT", {}, hidden),
        dateTimeField("DTINCLUSAOCSA", {}, hidden),
        stringField("CDOPERINCLCSA", 12, {}, hidden),
        stringField("CDFUNC", 10, {}, hidden),
        stringField("NMFUNC", 40, "Funcionário"),
        stringField("NRINSJURCLIE", defaultStringSize, {}, hidden),
        stringField("NMFANTCLIE", 50, "Empresa"),
        stringField("IDTPIJURCLIE", 1, {}, hidden),
        stringField("DSREFERENCIA", 50, "Referência"),
        stringField("NRPROPOSKOV", defaultStringSize, "N° Proposta", hidden),
        stringField("NMPROJETO", 100, "Projeto"),
        stringField("NRVERPROPKOV", 2, "Versão Proposta"),
        stringField("NRLICENCAUSO", 10, {}, hidden),
        stringField("NMFANTLUSO", 50, {}, hidden),
        stringField("CDINTECLIE", 2, {}, hidden),
        stringField("NMINTCLIENTE", 50, {}, hidden),
        stringField("CDTIPOSERV", 3, {}, hidden),
        stringField("NMTIPOSERV", 80, "Serviço"),
        stringField("CDCLIENTE", 21, {}, hidden),
        stringField("CDEMPRESA", 2, {}, hidden),
        stringField("NRSEQAGESERV", 3, {}, hidden),
        stringField("NRSERVCONT", 3, {}, hidden),
        stringField("NRSEQUCHT", 5, {}, hidden),
        stringField("IDSITSERVPREST", 1, {}, hidden),
        stringField("CDPROJETO", 10, "Projeto", hidden),
        stringField("NRBASELINEPR", 3, {}, hidden),
        stringField("CDFILIAL", 4, {}, hidden),
        stringField("PROPOSTA", 23, "N° Proposta"),
        stringField("DSREFEPROPOSKOV", 100, "Referência da Proposta"),
        floatField("QTHRAPROFATU", {}, hidden),
        floatField("QTHRAPRCOMIS", {}, hidden),
        floatField("QTHREXTRSERV", {}, hidden),
        stringField("NRSERVPREST", 5, {}, hidden),
        stringField("DTINCLUSAO", 64, "Inclusão", hidden),
        stringField("DTAUDITORIA", 64, "Realização da Auditoria", hidden),
        stringField("IDRESUAUDITCSA", 2, "Auditoria", hidden),
        stringField("DSOBSAUDITCSA", 2000, {}, hidden),
        stringField("CDOPERAUDITCSA", 12, {}, hidden),
        dateTimeField("DTHRAUDITCSA", {}, hidden),
    };
    return fields;
}

// The description is a blob, declared without a size, and is kept out of cdsServPres. The four
// hidden fields beside it also exist there, which lets a description be matched to its record.
const FieldDefs& cdsDescServPres() {
    static const FieldDefs fields{
        stringField("CDCLIENTE", 21, {}, hidden),
        dateTimeField("DTSERVPREST", {}, hidden),
        stringField("CDEMPRESA", 2, {}, hidden),
        stringField("CDFUNC", 10, {}, hidden),
        blobField("DSSERVPREST"),
    };
    return fields;
}

// The eight times keep the relative order they have in cdsServPres, the TUR group before the FAT
// group, with entry and exit alternating; QTHRAPROFATU closes the row as a number.
const FieldDefs& cdsHorario() {
    static const FieldDefs fields{
        dateTimeField("DTHRENTR1TUR"), dateTimeField("DTHRSAID1TUR"), dateTimeField("DTHRENTR2TUR"),
        dateTimeField("DTHRSAID2TUR"), dateTimeField("DTHRENTR1FAT"), dateTimeField("DTHRSAID1FAT"),
        dateTimeField("DTHRENTR2FAT"), dateTimeField("DTHRSAID2FAT"), floatField("QTHRAPROFATU"),
    };
    return fields;
}

const FieldDefs& cdsDataServ() {
    static const FieldDefs fields{dateTimeField("DATA")};
    return fields;
}

} // namespace csa::layouts
