#pragma once

#include "csa/host/host_options.h"
#include "csa/lib/dbgeral.h"
#include "csa/net/frame.h"

#include <QString>

class QSettings;

namespace csa::host {

// What the sign-on dialog shows and keeps in the user's settings (operator, server, port), and how it
// reaches the server (TLS and the largest reply, from the settings and options only). Never the password.
struct SignOnValues {
    QString operatorCode;
    QString host;
    quint16 port = 0;
    bool useTls = false;
    QString tlsCaFile;
    qsizetype maxFrameBytes = kDefaultMaxFrameBytes;
    bool operator==(const SignOnValues&) const = default;
};

// The user's settings file: INI in the user's standard configuration place (csa/csa-host.ini).
QString userSettingsFile();

// Options over the group "SignOn" (operator, server, port, tls, tlsCaFile, maxFrameMb: 1 to 4095) over the
// defaults of csa::Session. Saving keeps operator, server and port.
SignOnValues signOnValues(const HostOptions& options, const QSettings& settings);
void saveSignOnValues(QSettings& settings, const SignOnValues& values);

// Absolute folder the screen module is loaded from: --module-dir, else "Module/folder", else the folder of
// the libraries beside the program's own (<program folder>/../lib/<triplet>/csa).
QString moduleFolder(const HostOptions& options, const QSettings& settings);

// The general database: the group "GeneralDatabase" of csa::dbgeral, with --general-db in place of a SQLite
// file; an SQLite database without a file is the embedded server's default file. Throws csa::Error.
dbgeral::Settings generalDatabaseSettings(const HostOptions& options, QSettings& settings);

// The embedded csa-server's default SQLite file: csa/csa.sqlite under the user's data location.
QString defaultGeneralDatabaseFile();

} // namespace csa::host
