#pragma once

#include <QLibrary>
#include <QString>

namespace csa::host {

// A screen module: a shared library in the module folder that exports the entry routine
//     extern "C" void IniProc();
// which opens the screen. IniProc must let no exception out (it runs its work through csa::guard); the host
// calls it inside csa::guard as well. The library is loaded on the first open and kept loaded.
class ScreenModule {
public:
    explicit ScreenModule(const QString& folder, const QString& name = QStringLiteral("kov01500"));

    // Loads the library if needed and calls IniProc. A missing library or entry routine is shown through
    // the prompt service with the loader's reason, and the host goes on; a later open tries again.
    void open();

    bool isLoaded() const { return m_library.isLoaded(); }
    QString folder() const { return m_folder; }
    QString name() const { return m_name; }

private:
    using EntryRoutine = void (*)();
    EntryRoutine entryRoutine();

    QString m_folder;
    QString m_name;
    QLibrary m_library;
};

} // namespace csa::host
