#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QIODevice>
#include <functional>
#include <optional>

namespace csa {

// A frame is a 4-byte big-endian length followed by exactly one CBOR item of that many bytes.
inline constexpr qsizetype kFrameHeaderBytes = 4;
inline constexpr qsizetype kLargestFrameBytes = 0xFFFFFFFF; // what the header can declare
// Room for the list of a million CSAs (a packet of about 520 MB), still bounded.
inline constexpr qsizetype kDefaultMaxFrameBytes = qsizetype(1024) * 1024 * 1024;

// Error codes of csa::Error thrown by the frame layer.
inline constexpr char kFrameTooLarge[] = "frame_too_large";
inline constexpr char kBadFrame[] = "bad_frame";

// A frame size for messages to the user, in the locale's form ("64,0 MB").
QString frameSizeText(qsizetype bytes);

// The frame of the one item that `writeItem` writes, streamed straight into the frame's bytes; throws
// csa::Error (kFrameTooLarge) when the item exceeds maxFrameBytes or what the header can declare.
QByteArray encodeFrame(const std::function<void(QCborStreamWriter&)>& writeItem,
                       qsizetype maxFrameBytes = kDefaultMaxFrameBytes);
QByteArray encodeFrame(const QCborValue& item, qsizetype maxFrameBytes = kDefaultMaxFrameBytes);

// Cuts a byte stream into items. Bytes arrive in any pieces: partial frames wait for the rest, several
// frames in one piece come out one by one. A declared length above the maximum is refused as soon as the
// header is in, before its payload is buffered.
class FrameReader {
public:
    explicit FrameReader(qsizetype maxFrameBytes = kDefaultMaxFrameBytes);

    void setMaxFrameBytes(qsizetype maxFrameBytes);
    qsizetype maxFrameBytes() const { return m_maxFrameBytes; }

    void append(QByteArrayView bytes);
    // Reads up to maxBytes of what the device has straight into the buffer; returns the bytes read.
    qint64 readFrom(QIODevice& device, qint64 maxBytes);

    // The next complete item, or nothing while more bytes are needed. Throws csa::Error with kBadFrame
    // (empty frame, malformed CBOR, bytes after the item) or kFrameTooLarge; the stream is then unusable.
    std::optional<QCborValue> next();

    qsizetype bufferedBytes() const { return m_buffer.size() - m_readPos; }

private:
    void compact();

    QByteArray m_buffer;
    qsizetype m_readPos = 0;
    qsizetype m_maxFrameBytes;
};

} // namespace csa
