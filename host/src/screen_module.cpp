/*
 * Loads the screen's library on demand and calls its entry routine. open runs entryRoutine and the
 * returned routine inside one guard, so load errors and errors of the call end in the same place.
 */
#include "csa/host/screen_module.h"

#include "csa/data/errors.h"
#include "csa/lib/guard.h"

#include <QDir>

namespace csa::host {

ScreenModule::ScreenModule(const QString& folder, const QString& name)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
    , m_name(name) {
    // A path with a folder: the loader looks there only, never in the system's library paths.
    m_library.setFileName(QDir(m_folder).filePath(m_name));
}

ScreenModule::EntryRoutine ScreenModule::entryRoutine() {
    // load is skipped once the library is loaded; after a failure the next open tries again.
    if (!m_library.isLoaded() && !m_library.load())
        throw Error(QStringLiteral("Não foi possível carregar o módulo %1 da pasta %2: %3")
                        .arg(m_name, m_folder, m_library.errorString()));
    // The name is looked up as plain text, which is why the module must export it with C linkage.
    const auto routine = reinterpret_cast<EntryRoutine>(m_library.resolve("IniProc"));
    if (!routine)
        throw Error(QStringLiteral("O módulo %1 (%2) não exporta a rotina IniProc: %3")
                        .arg(m_name, m_library.fileName(), m_library.errorString()));
    return routine;
}

void ScreenModule::open() {
    guard([this] { entryRoutine()(); });
}

} // namespace csa::host
