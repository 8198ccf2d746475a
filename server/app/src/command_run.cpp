/*
 * Gives the commands their common frame: parsing, exit codes for failures, and a database
 * connection that lasts for one callback.
 */
#include "command_run.h"

#include "command_settings.h"
#include "csa/data/errors.h"
#include "csa/serverdb/connection.h"

namespace csa::serverapp {

int numberOption(const QCommandLineParser& parser, const QString& option, int fallback, int minimum,
                 int maximum) {
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    // Text that is no whole number or overflows an int clears ok, so it is refused like a value
    // out of range.
    if (!ok || value < minimum || value > maximum)
        throw UsageError{QStringLiteral("Valor inválido para --%1: %2.").arg(option, parser.value(option))};
    return value;
}

int runParsed(cli::CommandLine& line, const QStringList& arguments, CommandStreams& io,
              const std::function<int(const QCommandLineParser&)>& work) {
    // A value here means that parsing already settled the outcome, so the work is not run.
    if (const std::optional<int> ended = line.parse(arguments, io.out, io.err))
        return *ended;
    try {
        return work(line.parser());
    } catch (const UsageError& error) {
        return line.refuse(io.err, error.text);
    } catch (const Error& error) {
        io.err << error.message() << Qt::endl;
        return kFailed;
    }
}

void withDatabase(const QCommandLineParser& parser, const std::function<void(const QSqlDatabase&)>& work) {
    const QString name = QStringLiteral("csa-server-command");
    // Declared before db, the closer is destroyed after it, so no local handle is still using the
    // connection when it is closed. The contains test covers an opening that failed before the
    // connection was registered.
    struct Closer {
        QString name;
        ~Closer() {
            if (QSqlDatabase::contains(name))
                serverdb::closeDatabase(name);
        }
    } closer{name};
    const QSqlDatabase db = serverdb::openDatabase(databaseSettingsFor(parser), name);
    work(db);
}

} // namespace csa::serverapp
