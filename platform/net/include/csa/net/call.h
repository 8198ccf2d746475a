#pragma once

#include <QCborArray>
#include <QCborValue>
#include <QString>

namespace csa {

// One remote call and its reply, as they travel in a frame (see docs/protocol.md).
// Argument values: text, integer, double, null, byte strings, and date-times as the tagged wall-clock
// form of csa::encodeArgument (a null date-time is CBOR null).
struct CallRequest {
    qint64 id = 0;
    QString module;  // remote data module, "KOV01500.rdmContServAss"
    QString method;
    QCborArray args;
};

struct CallReply {
    qint64 id = 0;
    bool ok = false;
    QCborValue result;  // a data packet (byte string), an array of them, or null
    QCborArray refs;    // every argument's value after the call (in-out arguments come back here)
    QString errorCode;
    QString errorMessage;  // Portuguese text for the user
};

QCborValue encodeArgument(const QVariant& value);  // QDateTime -> tagged wall-clock ms
QVariant decodeArgument(const QCborValue& value);

} // namespace csa
