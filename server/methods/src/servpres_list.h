#pragma once

#include <QString>

namespace csa::methods {

struct ServiceFilter;

// The statement of GetServPres for a filter: the columns of cdsServPres, the service joins, the filter's
// condition and the listing order.
QString servPresListSelect(const ServiceFilter& filter);

} // namespace csa::methods
