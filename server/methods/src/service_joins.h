#pragma once

#include <QString>

namespace csa::methods {

// The service table S with the tables that name its references: employee F, client C, branch L,
// representative I, service type T, project P and proposal version V (the optional ones left-joined).
QString serviceJoins();

// Ordering of listings: by date, employee, client, then the CSA's number.
QString serviceOrder();

} // namespace csa::methods
