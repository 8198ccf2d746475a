#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace csa::host {

// Command-line options of csa-host; each one given takes the place of the user's setting.
struct HostOptions {
    QString server;              // --server HOST
    std::optional<quint16> port; // --port N
    QString operatorCode;        // --operator CODE
    QString passwordFile;        // --password-file FILE: unattended sign-on
    QString generalDatabase;     // --general-db FILE: SQLite file of the general database
    QString moduleFolder;        // --module-dir DIR
    bool openScreen = false;     // --open-screen: open the screen right after the sign-on
    bool tls = false;            // --tls: connect to the server over TLS
    QString tlsCaFile;           // --tls-ca FILE: PEM file of the trusted authorities (implies --tls)
};

// Parses the program's arguments (the first one is the program). Prints the help or the version and ends
// the program for --help and --version; throws csa::Error for unknown options and bad values.
HostOptions parseHostOptions(const QStringList& arguments);

} // namespace csa::host
