/*
 * Runs the host from sign-on to sign-off. runHost builds the services and the window, signs on,
 * opens the general database, runs the event loop and then undoes the last steps in reverse
 * effect: sign-off first, database closed after it.
 */
#include "csa/host/host_application.h"

#include "csa/data/errors.h"
#include "csa/host/general_database.h"
#include "csa/host/host_main_window.h"
#include "csa/host/host_options.h"
#include "csa/host/host_settings.h"
#include "csa/host/host_sign_on.h"
#include "csa/host/local_cache.h"
#include "csa/host/message_box_prompter.h"
#include "csa/host/screen_module.h"
#include "csa/host/sign_on_dialog.h"
#include "csa/lib/dbgeral.h"
#include "csa/net/sign_on.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTimer>

namespace csa::host {
namespace {

Q_LOGGING_CATEGORY(lcHost, "csa.host")

// The program is ending: an unreachable server must not hold it up for long.
constexpr int kSignOffTimeoutMs = 5000;

// Without a password file the dialog does the sign-on itself and reports its own errors; with one
// there is no dialog, so a failure is logged and prompted here.
bool signOn(const HostOptions& options, QSettings& settings) {
    const SignOnValues initial = signOnValues(options, settings);
    if (options.passwordFile.isEmpty())
        return SignOnDialog(initial, settings).exec() == QDialog::Accepted;
    try {
        signOnWithPasswordFile(initial, options.passwordFile);
        return true;
    } catch (const Error& error) {
        qCWarning(lcHost).noquote() << "unattended sign-on failed:" << error.message();
        prompter().error(error.message());
        return false;
    }
}

void signOffQuietly() {
    try {
        csa::signOff(kSignOffTimeoutMs);
    } catch (const Error& error) {
        qCInfo(lcHost).noquote() << "sign-off failed:" << error.message();
    }
}

} // namespace

int runHost(const HostOptions& options) {
    // Locals are destroyed in reverse order: the window goes before the module it refers to, and
    // the prompter goes last.
    const MessageBoxPrompter messageBoxes;
    QSettings settings(userSettingsFile(), QSettings::IniFormat);
    LocalCache localCache;
    ScreenModule module(moduleFolder(options, settings));
    HostMainWindow window(module);
    // Leaving the dialog is the operator's choice and gives 0; a failed unattended sign-on gives
    // 1.
    if (!signOn(options, settings))
        return options.passwordFile.isEmpty() ? 0 : 1;
    openGeneralDatabase(options, settings);
    window.showSession();
    window.show();
    // The timer fires only once exec runs, so the screen opens in the event loop.
    if (options.openScreen)
        QTimer::singleShot(0, &window, &HostMainWindow::openScreen);
    const int exitCode = QApplication::exec();
    signOffQuietly();
    dbgeral::close();
    return exitCode;
}

} // namespace csa::host
