#pragma once

#include "csa/cli/command_line.h"

#include <QDate>

namespace csa::serverapp {

// Which entries of a log a listing shows: of one operator (all when empty), of the days from `from` to
// `to`, both included (open ends when null).
struct LogFilter {
    QString operatorCode;
    QDate from;
    QDate to;
};

// --operator, --from and --to of a listing; `entries` names what it lists ("as impressões").
QList<cli::Option> logFilterOptions(const QString& entries);

// The filter of a parsed command line; throws UsageError for a day that is not aaaa-mm-dd.
LogFilter logFilter(const QCommandLineParser& parser);

} // namespace csa::serverapp
