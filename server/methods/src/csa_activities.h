#pragma once

#include "csa_key.h"

#include <QCborValue>
#include <QSqlDatabase>

namespace csa::methods {

// The activities of one CSA as cdsAtivCSA, in the order of their start. An activity without a
// description of its own shows the name of its schedule item or general activity.
QCborValue csaActivities(const QSqlDatabase& db, const CsaKey& key);

} // namespace csa::methods
