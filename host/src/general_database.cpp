/*
 * Opens the general database from the options merged with the settings. An Error becomes a prompt
 * and a false result, so the caller decides whether to go on without it.
 */
#include "csa/host/general_database.h"

#include "csa/data/errors.h"
#include "csa/host/host_settings.h"
#include "csa/lib/dbgeral.h"
#include "csa/lib/prompts.h"

namespace csa::host {

bool openGeneralDatabase(const HostOptions& options, QSettings& settings) {
    try {
        dbgeral::open(generalDatabaseSettings(options, settings));
        return true;
    } catch (const Error& error) {
        prompter().error(
            QStringLiteral("O banco de dados geral não está disponível: %1").arg(error.message()));
        return false;
    }
}

} // namespace csa::host
