// Bytes as a connection delivers them, in pieces whose sizes the input chooses: every frame that comes
// out is read as a request, a reply and a part.
#include "csa/data/errors.h"
#include "csa/net/call_codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 64;
    QByteArrayView rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    csa::FrameReader reader(64 * 1024);
    try {
        while (!rest.isEmpty()) {
            reader.append(rest.first(qMin(piece, rest.size())));
            rest = rest.sliced(qMin(piece, rest.size()));
            while (const std::optional<QCborValue> item = reader.next()) {
                csa::requestIdOf(*item);
                try {
                    csa::decodeRequest(*item);
                } catch (const csa::Error&) {
                }
                try {
                    if (!csa::decodePart(*item))
                        csa::decodeReply(*item);
                } catch (const csa::Error&) {
                }
            }
        }
    } catch (const csa::Error&) {
        // garbage: the connection would be dropped here
    }
    return 0;
}
