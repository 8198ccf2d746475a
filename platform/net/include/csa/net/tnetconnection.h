#pragma once

#include "csa/net/transport.h"

#include <QObject>

namespace csa {

// Connection to the application server. Host and port are taken from the sign-on data (Orvane) before
// each connect; the session token of the sign-on is presented first on every new connection.
class TNetConnection : public QObject {
    Q_OBJECT
public:
    explicit TNetConnection(QString serverName = QStringLiteral("KOV01500.rdmContServAss"),
                            QObject* parent = nullptr);
    ~TNetConnection() override;

    const QString& serverName() const;
    void setServerName(const QString& name);
    QString host() const;
    quint16 port() const;
    void setHost(const QString& host);
    void setPort(quint16 port);
    bool throwException() const;
    void setThrowException(bool on);
    void setTimeoutMs(int ms);

    void open(); // sets host/port from Orvane, connects, presents the session token
    void close();
    bool isConnected() const;

    // Calls a method by name. The reply is returned as it came (ok false is not thrown); `args` receives
    // the values of the arguments after the call. Transport failures throw csa::Error. With `onPart`, a
    // server may send a long packet result in parts: each but the last goes to `onPart` as it arrives,
    // the reply's result is the last. `onWait` runs while the call waits for the server and may throw to
    // stop it: the connection is dropped, and the next call opens a new one with the session token.
    CallReply call(const QString& method, QCborArray& args, PartSink onPart = {}, WaitHook onWait = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace csa
