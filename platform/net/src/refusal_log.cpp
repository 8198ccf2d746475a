/*
 * Counts refusals by reason and turns them into occasional warnings that name the limit reached.
 * Each reason has its own counter and clock, so a flood of one kind does not hide the first
 * refusal of another.
 */
#include "refusal_log.h"

#include "server_log.h"

namespace csa {

namespace {

constexpr qint64 kLineEveryMs = 60000;

} // namespace

RefusalLog::RefusalLog(ConnectionLimits limits, int descriptorLimit)
    : m_limits(limits)
    , m_descriptorLimit(descriptorLimit) {}

void RefusalLog::refused(Refusal reason, const QHostAddress& peer) {
    // The enum value is the index, so m_reasons must have a slot for every Refusal; adding a value
    // means enlarging the array.
    Reason& state = m_reasons[size_t(reason)];
    ++state.unreported;
    // No timer reports the silent ones; they wait for the next refusal after the minute. One at 0
    // s logs 1, five more within 50 s log nothing, and one at 61 s logs 6.
    if (state.lastLine.isValid() && state.lastLine.elapsed() < kLineEveryMs)
        return;
    qCWarning(lcNetServer).noquote() << QStringLiteral("connection refused (%1 since the last report): %2")
                                            .arg(state.unreported)
                                            .arg(describe(reason, peer));
    state.unreported = 0;
    state.lastLine.start();
}

QString RefusalLog::describe(Refusal reason, const QHostAddress& peer) const {
    switch (reason) {
    case Refusal::Descriptors:
        return QStringLiteral("out of file descriptors, the limit of %1 descriptors holds %2 connections")
            .arg(m_descriptorLimit)
            .arg(m_limits.capacity);
    case Refusal::Capacity:
        return QStringLiteral("limit of %1 connections reached").arg(m_limits.capacity);
    case Refusal::Strangers:
        return QStringLiteral("limit of %1 connections not signed on reached").arg(m_limits.strangers);
    // Names the peer of the refusal that triggered the line, though the count may include other
    // addresses.
    case Refusal::Address:
        return QStringLiteral("limit of %1 connections not signed on from %2 reached")
            .arg(m_limits.strangersPerAddress)
            .arg(peer.toString());
    case Refusal::None:
        break;
    }
    return {};
}

} // namespace csa
