#pragma once

#include "csa/data/field_def.h"

// Field layouts of the record sets: declared once, used by the module, the server and the tests.
// Each function returns the fields in their order, with types, sizes, labels and visibility.
namespace csa::layouts {

// Service records and their companions.
const FieldDefs& cdsServPres();
const FieldDefs& cdsDescServPres();
const FieldDefs& cdsHorario();
const FieldDefs& cdsDataServ();
// The history of one CSA, newest first.
const FieldDefs& cdsHistServPres();

// Reference lookups: server sets and queries on the general database.
const FieldDefs& cdsProposta();
const FieldDefs& cdsTipoServ();
const FieldDefs& qryFuncionario();
const FieldDefs& qryCliente();
const FieldDefs& qryLicUso();
const FieldDefs& qryRepClie();

// Project and baseline lookups.
const FieldDefs& cdsPesqProjeto();
const FieldDefs& cdsVdProjeto();
const FieldDefs& cdsPesqBaseline();
const FieldDefs& cdsVdBaseline();

// Activities.
const FieldDefs& qryAtivGer();
const FieldDefs& cdsAtivProj();
const FieldDefs& cdsAtivCSA();
const FieldDefs& cdsAtivCSAAux();
const FieldDefs& cdsVdAtiv();

// Report data.
const FieldDefs& cdsOrdFatu();
const FieldDefs& cdsHrTrab();
const FieldDefs& cdsAvaliacao();
const FieldDefs& cdsRelServPres();
const FieldDefs& cdsPeriodo();

} // namespace csa::layouts
