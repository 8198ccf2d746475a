#pragma once

#include "csa/host/host_settings.h"

namespace csa {
class Error;
}

namespace csa::host {

// Signs on at the given server and fills csa::currentSession() with the server, the operator and the
// session token. The password goes no further than the server's sign-on call. Throws csa::Error with the
// server's refusal or the connection's failure.
void signOnToServer(const SignOnValues& values, const QString& password);

// The unattended sign-on of --password-file: the password is the first line of a file readable by its owner
// only. Throws csa::Error when the file is refused or the sign-on fails.
void signOnWithPasswordFile(const SignOnValues& values, const QString& passwordFile);

// True for a failure to reach the server (as opposed to the server refusing the sign-on).
bool isConnectionFailure(const Error& error);

} // namespace csa::host
