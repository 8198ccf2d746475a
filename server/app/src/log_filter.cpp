/*
 * Gives the log listings their common options for operator and period, and turns the parsed values
 * into a LogFilter. A command adds logFilterOptions to its line before parsing and calls logFilter
 * afterwards, so the option names must be the same in both.
 */
#include "log_filter.h"

#include "command_run.h"

namespace csa::serverapp {

namespace {

QDate dayOption(const QCommandLineParser& parser, const QString& name) {
    // Only an option that was not given leaves an open end. One given with empty text goes on to
    // the parsing below and is refused.
    if (!parser.isSet(name))
        return {};
    const QDate day = QDate::fromString(parser.value(name), Qt::ISODate);
    if (!day.isValid())
        throw UsageError{QStringLiteral("Data inválida em --from ou --to (use aaaa-mm-dd).")};
    return day;
}

} // namespace

QList<cli::Option> logFilterOptions(const QString& entries) {
    return {{{QStringLiteral("operator"), QStringLiteral("Só %1 do operador.").arg(entries),
              QStringLiteral("código")},
             {},
             QStringLiteral("todos os operadores")},
            {{QStringLiteral("from"), QStringLiteral("Desde o dia."), QStringLiteral("aaaa-mm-dd")},
             {},
             QStringLiteral("desde o começo")},
            {{QStringLiteral("to"), QStringLiteral("Até o dia, inclusive."), QStringLiteral("aaaa-mm-dd")},
             {},
             QStringLiteral("até hoje")}};
}

LogFilter logFilter(const QCommandLineParser& parser) {
    return {parser.value(QStringLiteral("operator")), dayOption(parser, QStringLiteral("from")),
            dayOption(parser, QStringLiteral("to"))};
}

} // namespace csa::serverapp
