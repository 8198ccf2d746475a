#include "csa/net/frame.h"

#include "csa/data/errors.h"

#include <QBuffer>
#include <QCborStreamReader>
#include <QLocale>
#include <QtEndian>

namespace csa {

namespace {

Error tooLarge(qsizetype size, qsizetype limit) {
    return Error(QStringLiteral("Mensagem de %1 bytes excede o limite de %2 bytes.").arg(size).arg(limit),
                 QString::fromLatin1(kFrameTooLarge));
}

Error badFrame(const QString& detail) {
    return Error(QStringLiteral("Mensagem malformada: %1").arg(detail), QString::fromLatin1(kBadFrame));
}

constexpr qsizetype kFirstReserveBytes = 1024 * 1024;

// CBOR's -2^64 (a negative integer with the argument 2^64 - 1), as its head is written.
const QByteArray kMinus2To64 = QByteArray::fromHex("3bffffffffffffffff");
// The same value as a double, a head of the same length: -(2^64).
const QByteArray kMinus2To64AsDouble = QByteArray::fromHex("fbc3f0000000000000");

// Where the items of `payload` (a well-formed item, read once already) hold the integer -2^64.
void findMinus2To64(QCborStreamReader& reader, QList<qint64>& offsets) {
    while (reader.hasNext()) {
        if (reader.isNegativeInteger() && quint64(reader.toNegativeInteger()) == 0)
            offsets.append(reader.currentOffset());
        if (reader.isContainer()) {
            reader.enterContainer();
            findMinus2To64(reader, offsets);
            reader.leaveContainer();
        } else {
            reader.next();
        }
    }
}

// Qt reads the integer -2^64 as 0, and its neighbours beyond 64 bits as doubles: it comes out as a
// double too, so that it is never taken for a 0.
QCborValue decodeWithMinus2To64(const QByteArray& payload) {
    QCborStreamReader reader(payload);
    QList<qint64> offsets;
    findMinus2To64(reader, offsets);
    if (offsets.isEmpty())
        return QCborValue::fromCbor(payload);
    QByteArray patched(payload.constData(), payload.size());
    for (const qint64 offset : offsets)
        patched.replace(offset, kMinus2To64AsDouble.size(), kMinus2To64AsDouble);
    return QCborValue::fromCbor(patched);
}

QCborValue decodeItem(const QByteArray& payload) {
    QCborStreamReader reader(payload);
    QCborValue item = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        throw badFrame(reader.lastError().toString());
    if (reader.currentOffset() != payload.size())
        throw badFrame(QStringLiteral("bytes após o item"));
    if (payload.contains(kMinus2To64))
        return decodeWithMinus2To64(payload);
    return item;
}

} // namespace

QString frameSizeText(qsizetype bytes) {
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QByteArray encodeFrame(const std::function<void(QCborStreamWriter&)>& writeItem, qsizetype maxFrameBytes) {
    QByteArray frame(kFrameHeaderBytes, Qt::Uninitialized);
    {
        QBuffer buffer(&frame);
        buffer.open(QIODevice::WriteOnly);
        buffer.seek(kFrameHeaderBytes);
        QCborStreamWriter writer(&buffer);
        writeItem(writer);
    }
    const qsizetype payloadSize = frame.size() - kFrameHeaderBytes;
    const qsizetype limit = qMin(maxFrameBytes, kLargestFrameBytes);
    if (payloadSize > limit)
        throw tooLarge(payloadSize, limit);
    qToBigEndian(quint32(payloadSize), frame.data());
    return frame;
}

QByteArray encodeFrame(const QCborValue& item, qsizetype maxFrameBytes) {
    return encodeFrame([&item](QCborStreamWriter& writer) { item.toCbor(writer); }, maxFrameBytes);
}

FrameReader::FrameReader(qsizetype maxFrameBytes)
    : m_maxFrameBytes(maxFrameBytes) {}

void FrameReader::setMaxFrameBytes(qsizetype maxFrameBytes) {
    m_maxFrameBytes = maxFrameBytes;
}

void FrameReader::append(QByteArrayView bytes) {
    m_buffer.append(bytes.data(), bytes.size());
}

qint64 FrameReader::readFrom(QIODevice& device, qint64 maxBytes) {
    const qint64 wanted = qMin(device.bytesAvailable(), maxBytes);
    if (wanted <= 0)
        return 0;
    const qsizetype before = m_buffer.size();
    m_buffer.resize(before + wanted);
    const qint64 got = qMax<qint64>(0, device.read(m_buffer.data() + before, wanted));
    m_buffer.resize(before + got);
    return got;
}

std::optional<QCborValue> FrameReader::next() {
    if (bufferedBytes() < kFrameHeaderBytes)
        return std::nullopt;
    const char* header = m_buffer.constData() + m_readPos;
    const qsizetype length = qFromBigEndian<quint32>(header);
    if (length > m_maxFrameBytes)
        throw tooLarge(length, m_maxFrameBytes);
    if (length == 0)
        throw badFrame(QStringLiteral("quadro vazio"));
    if (bufferedBytes() < kFrameHeaderBytes + length) {
        // Room for the rest in a few steps, each at most twice what has come: a length announced but
        // never sent costs no memory.
        const qsizetype whole = m_readPos + kFrameHeaderBytes + length;
        m_buffer.reserve(qMin(whole, 2 * m_buffer.size() + kFirstReserveBytes));
        return std::nullopt;
    }

    // The payload is parsed in place; the item copies whatever it keeps.
    const QByteArray payload = QByteArray::fromRawData(header + kFrameHeaderBytes, length);
    QCborValue item = decodeItem(payload);
    m_readPos += kFrameHeaderBytes + length;
    compact();
    return item;
}

void FrameReader::compact() {
    if (m_readPos == m_buffer.size()) {
        m_buffer.clear();
        m_readPos = 0;
    } else if (m_readPos > m_buffer.size() / 2) {
        m_buffer.remove(0, m_readPos);
        m_readPos = 0;
    }
}

} // namespace csa
