/*
 * Copies the key out of the current row, so it stays the same when the cursor moves later.
 */
#include "csa/activities/service_record_key.h"

#include "csa/data/recordset.h"

namespace csa {

ServiceRecordKey currentServiceRecordKey(RecordSet& cdsServPres) {
    // Filled by position as E, F, C, N, D; two swapped texts would still compile.
    return ServiceRecordKey{cdsServPres.field(QStringLiteral("CDEMPRESA")).asString(),
                            cdsServPres.field(QStringLiteral("CDFUNC")).asString(),
                            cdsServPres.field(QStringLiteral("CDCLIENTE")).asString(),
                            cdsServPres.field(QStringLiteral("NRSERVPREST")).asString(),
                            cdsServPres.field(QStringLiteral("DTSERVPREST")).asDateTime()};
}

} // namespace csa
