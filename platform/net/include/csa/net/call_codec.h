#pragma once

#include "csa/net/call.h"
#include "csa/net/frame.h"

namespace csa {

// Error code of csa::Error for a well-formed CBOR item that is not a request or a reply.
inline constexpr char kBadMessage[] = "bad_message";

// The CBOR maps of docs/protocol.md. Encoding streams the map into its frame (packets are copied once);
// decoding checks every key's type and throws csa::Error (kBadMessage) on anything else; argument values
// themselves are decoded by decodeArgument.
QByteArray requestFrame(const CallRequest& request, qsizetype maxFrameBytes = kDefaultMaxFrameBytes);
CallRequest decodeRequest(const QCborValue& item);

// A value that may stand in a reply's "result": a packet (bytes), an array of packets, null, or the
// text that the sign-on protocol returns.
bool isResultValue(const QCborValue& result);

QByteArray replyFrame(const CallReply& reply, qsizetype maxFrameBytes = kDefaultMaxFrameBytes);
CallReply decodeReply(const QCborValue& item);

} // namespace csa
