#include "utf8.h"

#include <cstring>

namespace csa::detail {

namespace {

constexpr quint64 highBits = 0x8080'8080'8080'8080;

// Checks the multi-byte sequence at `p` (its lead byte at least 0x80); returns its length, 0 when
// malformed.
qsizetype sequenceLength(const quint8* p, const quint8* end) {
    const quint8 lead = *p;
    qsizetype extra = 0;
    quint32 point = 0;
    quint32 least = 0;
    if ((lead & 0xe0) == 0xc0) {
        extra = 1;
        point = lead & 0x1f;
        least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2;
        point = lead & 0x0f;
        least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        extra = 3;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (end - p <= extra)
        return 0;
    for (qsizetype i = 1; i <= extra; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        point = point << 6 | (p[i] & 0x3f);
    }
    if (point < least || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
        return 0;
    return extra + 1;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const quint8*>(bytes.data());
    const quint8* const end = p + bytes.size();
    for (;;) {
        // Whole words of ASCII, then the bytes up to the next one that is not.
        quint64 word = 0;
        while (end - p >= qsizetype(sizeof word)) {
            std::memcpy(&word, p, sizeof word);
            if (word & highBits)
                break;
            p += sizeof word;
        }
        while (p < end && *p < 0x80)
            ++p;
        if (p == end)
            return true;
        const qsizetype length = sequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
}

} // namespace csa::detail
