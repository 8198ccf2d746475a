/*
 * Formats a call as one line of name=value fields and writes it at info level to the csa.service
 * category.
 */
#include "call_log.h"

#include "csa/net/log_text.h"

Q_LOGGING_CATEGORY(lcService, "csa.service")

namespace csa::service {

QString callLogLine(const CallLogEntry& entry) {
    const QString outcome =
        entry.ok ? QStringLiteral("ok") : QStringLiteral("error:") + logText(entry.errorCode);
    // Microseconds become milliseconds with one decimal: 12345 reads 12.3. An empty operator code
    // shows as "-".
    return QStringLiteral("call operator=%1 method=%2 peer=%3 duration_ms=%4 outcome=%5")
        .arg(entry.operatorCode.isEmpty() ? QStringLiteral("-") : logText(entry.operatorCode),
             logText(entry.method), logText(entry.peerAddress))
        .arg(double(entry.durationUs) / 1000.0, 0, 'f', 1)
        .arg(outcome);
}

void logCall(const CallLogEntry& entry) {
    // Without noquote(), QDebug would put the line in quotes and escape it again.
    qCInfo(lcService).noquote() << callLogLine(entry);
}

} // namespace csa::service
