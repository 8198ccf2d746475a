#pragma once

#include "csa/net/call_dispatcher.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcService)

namespace csa::service {

// One line per call: operator, method, duration and outcome; never arguments, packets or passwords. What
// came from outside is escaped and cut (csa::logText), so it cannot forge a line.
QString callLogLine(const CallLogEntry& entry);
void logCall(const CallLogEntry& entry);

} // namespace csa::service
