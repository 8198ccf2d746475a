#pragma once

#include "csa/net/call.h"
#include "csa/net/frame.h"

#include <optional>

namespace csa {

// Error code of csa::Error for a well-formed CBOR item that is not a request or a reply.
inline constexpr char kBadMessage[] = "bad_message";

// The CBOR maps of docs/protocol.md. Encoding streams the map into its frame (packets are copied once);
// decoding checks every key's type and throws csa::Error (kBadMessage) on anything else; argument values
// themselves are decoded by decodeArgument.
QByteArray requestFrame(const CallRequest& request, qsizetype maxFrameBytes = kDefaultMaxFrameBytes);
CallRequest decodeRequest(const QCborValue& item);
// The id of an item that should have been a request, so that its refusal can name it: its integer "id",
// or 0 when it has none.
qint64 requestIdOf(const QCborValue& item);

// A value that may stand in a reply's "result": a packet (bytes), an array of packets, null, or the
// text that the sign-on protocol returns.
bool isResultValue(const QCborValue& result);

// A part of a long result, sent ahead of the reply of the call it belongs to: {id, part: bytes}.
struct ResultPart {
    qint64 id = 0;
    QByteArray packet;
};
QByteArray partFrame(qint64 id, const QByteArray& part, qsizetype maxFrameBytes = kDefaultMaxFrameBytes);
// The part an item carries; nullopt for an item that is not a part (a reply). Throws csa::Error
// (kBadMessage) for a part that is not a packet or has no id.
std::optional<ResultPart> decodePart(const QCborValue& item);

QByteArray replyFrame(const CallReply& reply, qsizetype maxFrameBytes = kDefaultMaxFrameBytes);
CallReply decodeReply(const QCborValue& item);

} // namespace csa
