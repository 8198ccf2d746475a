#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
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

// What the command line asks for: the options to run with, or the exit code of a program that ends at
// once, having printed its help or version to `out` (0) or the reason for a refusal and the usage to
// `err` (2).
struct HostCommandLine {
    HostOptions options;
    std::optional<int> exitCode;
};

// Reads the program's arguments (the first one is the program) before any application object exists, so
// that the help needs no display. The toolkit's own options (-platform, -style, -display ...) are let
// through for the application object.
HostCommandLine readHostCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace csa::host
