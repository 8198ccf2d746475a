/*
 * Sorts its own copy of the samples and returns one of them by rank, so no value is ever
 * interpolated.
 */
#include "percentile.h"

#include <algorithm>
#include <cmath>

namespace csa::bench {

std::optional<double> percentile(QList<double> samples, double share) {
    if (samples.isEmpty())
        return std::nullopt;
    std::sort(samples.begin(), samples.end());
    const auto rank = qsizetype(std::ceil(share * double(samples.size())));
    // Share 0 gives rank 0, which the clamp lifts to the first sample.
    return samples[std::clamp<qsizetype>(rank - 1, 0, samples.size() - 1)];
}

} // namespace csa::bench
