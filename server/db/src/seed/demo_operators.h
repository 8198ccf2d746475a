#pragma once

#include "seed/demo_world.h"

#include <QSqlDatabase>

namespace csa::serverdb::demo {

// Writes the demo operator groups and operators with random passwords from the system's secure generator,
// after saving "<operator>\t<password>" lines into `passwordFile` (mode 0600). Fills the operator lists of
// `world`; returns the operator codes.
QStringList writeOperators(const QSqlDatabase& db, const QString& passwordFile, int iterations, World& world);

} // namespace csa::serverdb::demo
