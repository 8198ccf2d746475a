/*
 * Copies the key fields of the current record once, at construction, so a CsaKey keeps its values
 * when the record set later moves or changes.
 */
#include "csa_key.h"

#include "csa/data/recordset.h"

namespace csa {

CsaKey::CsaKey(RecordSet& servPres)
    : E(servPres.field(QStringLiteral("CDEMPRESA")).asString())
    , F(servPres.field(QStringLiteral("CDFUNC")).asString())
    , C(servPres.field(QStringLiteral("CDCLIENTE")).asString())
    , N(servPres.field(QStringLiteral("NRSERVPREST")).asString())
    , D(servPres.field(QStringLiteral("DTSERVPREST")).asDateTime())
    , J(servPres.field(QStringLiteral("CDPROJETO")).asString())
    , B(servPres.field(QStringLiteral("NRBASELINEPR")).asString()) {}

} // namespace csa
