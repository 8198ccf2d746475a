#pragma once

#include "connection_counts.h"

#include <QElapsedTimer>
#include <array>

namespace csa {

// Warns of refused connections without flooding the log: the first refusal of each reason at once, then
// at most one line a minute per reason with the number refused since the last line. Used on the
// listener's thread only.
class RefusalLog {
public:
    explicit RefusalLog(ConnectionLimits limits, int descriptorLimit);

    void refused(Refusal reason, const QHostAddress& peer);

private:
    struct Reason {
        QElapsedTimer lastLine;
        qint64 unreported = 0;
    };

    QString describe(Refusal reason, const QHostAddress& peer) const;

    ConnectionLimits m_limits;
    int m_descriptorLimit;
    std::array<Reason, 5> m_reasons;
};

} // namespace csa
