/*
 * Reads the key fields from the row under the cursor, so the caller must position cdsServPres
 * first.
 */
#include "csa/activities/csa_key.h"

#include "csa/data/recordset.h"

namespace csa {

CsaKey currentCsaKey(RecordSet& cdsServPres) {
    // The values go in by position and must keep the order CsaKey expects.
    return CsaKey{cdsServPres.field(QStringLiteral("CDEMPRESA")).asString(),
                  cdsServPres.field(QStringLiteral("CDFUNC")).asString(),
                  cdsServPres.field(QStringLiteral("CDCLIENTE")).asString(),
                  cdsServPres.field(QStringLiteral("NRSERVPREST")).asString(),
                  cdsServPres.field(QStringLiteral("DTSERVPREST")).asDateTime()};
}

} // namespace csa
