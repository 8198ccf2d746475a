/*
 * Builds CBOR by appending heads and payloads to m_bytes, whose first m_used bytes are the output
 * so far. Callers must write as many items as a definite container announced, or close an
 * indefinite one, before take() hands over the array.
 */
#include "cbor_output.h"

#include <algorithm>
#include <cstring>

namespace csa::detail {

// Roughly doubles the array when full: 0 becomes 4096, then 12288. The returned pointer lasts
// until the next call.
char* CborOutput::reserve(qsizetype count) {
    if (m_bytes.size() - m_used < count)
        m_bytes.resize(std::max(m_used + count, 2 * m_bytes.size() + 4096));
    char* at = m_bytes.data() + m_used;
    m_used += count;
    return at;
}

void CborOutput::put(const char* data, qsizetype count) {
    if (count > 0)
        std::memcpy(reserve(count), data, size_t(count));
}

QByteArray CborOutput::take() {
    m_bytes.resize(m_used);
    m_bytes.squeeze();
    m_used = 0;
    return std::move(m_bytes);
}

void CborOutput::head(quint8 major, quint64 argument) {
    char buffer[9];
    int size = 1;
    const char initial = char(major << 5);
    if (argument < 24) {
        buffer[0] = char(initial | char(argument));
    } else {
        // Smallest size that fits: 300 takes two bytes and is written 19 01 2c.
        const int extra = argument <= 0xff ? 1 : argument <= 0xffff ? 2 : argument <= 0xffffffffu ? 4 : 8;
        buffer[0] = char(initial | char(extra == 1 ? 24 : extra == 2 ? 25 : extra == 4 ? 26 : 27));
        for (int i = 0; i < extra; ++i)
            buffer[1 + i] = char(argument >> (8 * (extra - 1 - i)));
        size += extra;
    }
    put(buffer, size);
}

void CborOutput::text(QStringView text) {
    // requiredSpace() is an upper bound; the real length, needed for the head, is known only after
    // encoding.
    m_scratch.resize(size_t(m_encoder.requiredSpace(text.size())));
    char* end = m_encoder.appendToBuffer(m_scratch.data(), text);
    utf8(QByteArrayView(m_scratch.data(), end - m_scratch.data()));
}

void CborOutput::asciiText(QLatin1StringView text) {
    utf8(QByteArrayView(text.data(), text.size()));
}

void CborOutput::utf8(QByteArrayView utf8) {
    head(textMajor, quint64(utf8.size()));
    put(utf8.data(), utf8.size());
}

void CborOutput::bytes(QByteArrayView bytes) {
    head(bytesMajor, quint64(bytes.size()));
    put(bytes.data(), bytes.size());
}

// CBOR stores a negative as -1 - value, so -100 becomes 99 and the lowest qint64 does not
// overflow.
void CborOutput::integer(qint64 value) {
    if (value >= 0)
        head(unsignedMajor, quint64(value));
    else
        head(negativeMajor, quint64(-1 - value));
}

void CborOutput::real(double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char buffer[9];
    buffer[0] = char(0xfb);
    for (int i = 0; i < 8; ++i)
        buffer[1 + i] = char(bits >> (8 * (7 - i)));
    put(buffer, 9);
}

} // namespace csa::detail
