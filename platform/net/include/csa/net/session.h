#pragma once

#include "csa/net/frame.h"

#include <QByteArray>
#include <QString>

namespace csa {

// What the host's sign-on established, shared by every connection that the screen module opens.
// The password is never kept here: only the session token that the server handed out for it.
struct Session {
    QString operatorCode; // up to 12 characters
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 7450;
    QByteArray token;
    bool useTls = false;
    QString tlsCaFile; // PEM file of the authorities trusted for TLS; empty: the system's
    qsizetype maxFrameBytes = kDefaultMaxFrameBytes; // the largest reply this side accepts
};

Session& currentSession();

} // namespace csa
