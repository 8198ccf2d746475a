#pragma once

#include <QList>
#include <optional>

namespace csa::bench {

// The value below which `share` (0 to 1) of the samples lie, by nearest rank; none for no samples.
std::optional<double> percentile(QList<double> samples, double share);

} // namespace csa::bench
