/*
 * Reads one CSA's activities by binding the key's values to a fixed select and packing the rows in
 * the cdsAtivCSA layout.
 */
#include "csa_activities.h"

#include "csa/contracts/layouts.h"
#include "csa/methods/statements.h"
#include "packet_rows.h"

namespace csa::methods {

QCborValue csaActivities(const QSqlDatabase& db, const CsaKey& key) {
    return selectPacket(db, layouts::cdsAtivCSA(), statements::activitiesSelect(), key.values());
}

} // namespace csa::methods
