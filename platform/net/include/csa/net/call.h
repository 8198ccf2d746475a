#pragma once

#include <QCborArray>
#include <QCborValue>
#include <QString>
#include <QVariantList>
#include <functional>

namespace csa {

// Takes one part of a long result as it arrives ahead of the reply: a complete data packet holding the
// next rows of the result.
using PartSink = std::function<void(QByteArray part)>;

// Runs while a call waits for the server, about every kWaitSliceMs; throws to stop the call (the
// connection is then dropped).
using WaitHook = std::function<void()>;
inline constexpr int kWaitSliceMs = 50;

// One remote call and its reply, as they travel in a frame (see docs/protocol.md).
// Argument values: text, integer, double, boolean, null, byte strings, and date-times as the tagged
// wall-clock form of csa::encodeArgument (a null date-time is CBOR null).
struct CallRequest {
    qint64 id = 0;
    QString module; // remote data module, "KOV01500.rdmContServAss"
    QString method;
    QCborArray args;
    bool inParts = false; // the caller takes a long packet result in parts ("parts": true)
    PartSink onPart;      // client side only, never sent: where the parts go while the call runs
    WaitHook onWait;      // client side only, never sent
};

struct CallReply {
    qint64 id = 0;
    bool ok = false;
    QCborValue result; // a data packet (byte string), an array of them, or null
    QCborArray refs;   // every argument's value after the call (in-out arguments come back here)
    QString errorCode;
    QString errorMessage; // Portuguese text for the user
};

// Private CBOR tag around integer wall-clock milliseconds (csa::toWallMs).
inline constexpr quint64 kWallClockTag = 40100;

// Error code of csa::Error for a value that is not an argument.
inline constexpr char kBadArgument[] = "bad_argument";

// QDateTime -> tagged wall-clock ms (years 1 to 9999); throws csa::Error (kBadArgument) for a type that has
// no wire form.
QCborValue encodeArgument(const QVariant& value);
// Null -> invalid QVariant, integer -> qint64, tagged date-time -> QDateTime; throws csa::Error
// (kBadArgument) for anything else (maps, arrays, foreign tags, undefined, a date outside the years 1 to
// 9999 or around anything but an integer).
QVariant decodeArgument(const QCborValue& value);

QCborArray encodeArguments(const QVariantList& values);
QVariantList decodeArguments(const QCborArray& values);

} // namespace csa
