#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace csa::service {

// Turns SIGTERM and SIGINT into the quit of the running QCoreApplication: the handler only writes a byte
// into a pipe, which a socket notifier reads on the event loop. The previous handlers come back when it
// goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace csa::service
