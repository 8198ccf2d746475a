#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringEncoder>
#include <QStringView>
#include <vector>

namespace csa::detail {

// Appends CBOR (RFC 8949) items to a byte array: heads in their shortest form, doubles as 64-bit
// floats, text converted from UTF-16 straight into the output.
class CborOutput {
public:
    void startArray(qsizetype count) { head(arrayMajor, quint64(count)); }
    void startIndefiniteArray() { put(char(0x9f)); }
    void startMap(qsizetype entries) { head(mapMajor, quint64(entries)); }
    void endIndefinite() { put(char(0xff)); }

    void text(QStringView text);
    void asciiText(QLatin1StringView text); // keys and other ASCII-only text
    void utf8(QByteArrayView utf8);
    void bytes(QByteArrayView bytes);
    void integer(qint64 value);
    void real(double value);
    void boolean(bool value) { put(char(value ? 0xf5 : 0xf4)); }
    void null() { put(char(0xf6)); }

    QByteArray take();

private:
    enum Major : quint8 {
        unsignedMajor = 0,
        negativeMajor = 1,
        bytesMajor = 2,
        textMajor = 3,
        arrayMajor = 4,
        mapMajor = 5
    };
    void head(quint8 major, quint64 argument);
    char* reserve(qsizetype count); // room for `count` more bytes at the end
    void put(char byte) { *reserve(1) = byte; }
    void put(const char* data, qsizetype count);

    QByteArray m_bytes; // grown ahead of m_used, so that appends stay cheap
    qsizetype m_used = 0;
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    std::vector<char> m_scratch;
};

} // namespace csa::detail
