/*
 * Signs an operator on at the server, with a password from the dialog or from a file. Both ways
 * meet in signOnToServer, which fills the shared current session before it calls signOn. Errors
 * pass through to the caller, which can ask isConnectionFailure what kind they are.
 */
#include "csa/host/host_sign_on.h"

#include "csa/data/errors.h"
#include "csa/lib/busy.h"
#include "csa/lib/password_file.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/net/transport.h"

#include <QLoggingCategory>

namespace csa::host {
namespace {

Q_LOGGING_CATEGORY(lcSignOn, "csa.host.signon")

} // namespace

void signOnToServer(const SignOnValues& values, const QString& password) {
    Session& session = currentSession();
    // signOn is given only the operator and password, so the connection details must be in the
    // session before the call.
    session.host = values.host;
    session.port = values.port;
    session.useTls = values.useTls;
    session.tlsCaFile = values.tlsCaFile;
    session.maxFrameBytes = values.maxFrameBytes;
    // Cleared first, so that a failed attempt leaves no operator or token from an earlier sign-on.
    session.operatorCode.clear();
    session.token.clear();
    const BusyScope busy(nullptr, BusyReading);
    signOn(values.operatorCode, password);
    qCInfo(lcSignOn).noquote() << "operator" << values.operatorCode << "signed on at"
                               << values.host + QLatin1Char(':') + QString::number(values.port);
}

void signOnWithPasswordFile(const SignOnValues& values, const QString& passwordFile) {
    // Checked before the password file is read.
    if (values.operatorCode.isEmpty())
        throw Error(
            QStringLiteral("A entrada com arquivo de senha precisa do código do operador (--operator)."));
    signOnToServer(values, readOwnerOnlyPassword(passwordFile));
}

bool isConnectionFailure(const Error& error) {
    return error.code() == QLatin1String(kConnectionFailed) || error.code() == QLatin1String(kTimedOut);
}

} // namespace csa::host
