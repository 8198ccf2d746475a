// One frame's CBOR item as a request, through the dispatcher of a connection that has not signed on
// and then of one that has: the protocol methods check their arguments, every argument is decoded.
#include "csa/data/errors.h"
#include "csa/net/call_codec.h"
#include "csa/net/call_dispatcher.h"

#include <QtEndian>
#include <cstddef>
#include <cstdint>

namespace {

// Knows one operator and takes any token for it.
class Authenticator : public csa::Authenticator {
public:
    std::optional<csa::SignOnGrant> signOn(csa::CallContext&, const QString& operatorCode,
                                           const QString& password) override {
        if (operatorCode != QLatin1String("ANA") || password != QLatin1String("s3nha"))
            return std::nullopt;
        return csa::SignOnGrant{operatorCode, "token", {}};
    }
    // Any token except an empty one resumes a session for the same operator, so the harness needs
    // no real sign-on first.
    std::optional<csa::SessionGrant> resume(csa::CallContext&, const QByteArray& token) override {
        if (token.isEmpty())
            return std::nullopt;
        return csa::SessionGrant{QStringLiteral("ANA"), {}};
    }
    void signOff(csa::CallContext&, const QByteArray&) override {}
};

QCborValue decodeEveryArgument(csa::CallContext&, QCborArray& args) {
    // The decoded values are dropped; the point is to run the decoder over whatever the input
    // holds.
    csa::decodeArguments(args);
    return QCborValue(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is only the frame's body, so the four-byte big-endian length is put before it: 5
    // bytes of input become 00 00 00 05 and the data.
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(size), frame.data());
    frame.append(reinterpret_cast<const char*>(data), qsizetype(size));
    // The reader's limit is 1 << 20, or 1,048,576 bytes.
    csa::FrameReader reader(qsizetype(1) << 20);
    reader.append(frame);
    std::optional<QCborValue> item;
    try {
        item = reader.next();
    } catch (const csa::Error&) {
        return 0;
    }
    if (!item)
        return 0;
    csa::MethodTable methods;
    const QString module = QStringLiteral("KOV01500.rdmContServAss");
    methods.add(module, QStringLiteral("Decode"), &decodeEveryArgument);
    Authenticator authenticator;
    csa::DispatchSettings settings;
    // Without a delay, inputs that fail to sign on do not slow the run.
    settings.signOnFailureDelayMs = 0;
    csa::CallDispatcher dispatcher(methods, authenticator, settings, QStringLiteral("127.0.0.1:1"));
    csa::CallRequest request;
    try {
        request = csa::decodeRequest(*item);
    } catch (const csa::Error&) {
        // An item refused as a request still has its id looked up, so that path meets malformed
        // items too.
        csa::requestIdOf(*item);
        return 0;
    }
    dispatcher.dispatch(request);
    // The token is not empty, so Authenticator grants the session, and the same request then meets
    // a signed-on connection.
    dispatcher.dispatch({1, module, QStringLiteral("Resume"), {QByteArray("t")}});
    dispatcher.dispatch(request);
    // The input's arguments go to Decode whatever method the input named, and the reply is encoded
    // as a frame as well.
    csa::replyFrame(dispatcher.dispatch({2, module, QStringLiteral("Decode"), request.args}));
    return 0;
}
