#pragma once

#include "csa/data/errors.h"

#include <QCborArray>
#include <QCborValue>
#include <QString>
#include <functional>

namespace csa {

// What a server keeps for one client connection (its database connection, for instance). Created and
// destroyed on the connection's worker thread.
class ConnectionState {
public:
    virtual ~ConnectionState() = default;
};

// Sends a complete data packet of the next rows of a long result ahead of the call's reply.
using PartSender = std::function<void(const QByteArray& part)>;

// What a method handler knows about the call it serves.
struct CallContext {
    QString operatorCode; // the signed-on operator; empty before a sign-on
    QString module;
    QString method;
    QString peerAddress;
    ConnectionState* connection = nullptr;
    // Set when the client takes a long result in parts; the reply then carries the last part. Throws
    // csa::Error when the client does not take them.
    PartSender sendPart;

    // The connection's state as the server's own type; throws csa::Error when there is none of that type.
    template <class State> State& state() const {
        if (auto* typed = dynamic_cast<State*>(connection))
            return *typed;
        throw Error(QStringLiteral("Conexão sem estado do servidor."), QStringLiteral("internal"));
    }
};

// A method of a remote data module. It returns a data packet (byte string), an array of them or null,
// and may change `args` in place: every argument's value after the call goes back to the client.
// A csa::Error reaches the client with its code and message; any other exception as a generic message.
using Handler = std::function<QCborValue(CallContext& ctx, QCborArray& args)>;

} // namespace csa
