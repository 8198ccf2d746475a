#pragma once

#include "sql_conditions.h"

namespace csa::methods {

// The projects offered for a CSA, over PROJETO aliased P: the client's projects in which the employee has
// schedule items, or all the client's projects when no employee is given.
SqlConditions offeredProjects(const QString& client, const QString& employee);

} // namespace csa::methods
