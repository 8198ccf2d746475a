#include "csa/net/frame.h"

#include "csa/data/errors.h"

#include <QCborStreamReader>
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

} // namespace

QByteArray encodeFrame(const QCborValue& item, qsizetype maxFrameBytes) {
    const QByteArray payload = item.toCbor();
    if (payload.size() > maxFrameBytes)
        throw tooLarge(payload.size(), maxFrameBytes);
    QByteArray frame(kFrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    frame += payload;
    return frame;
}

FrameReader::FrameReader(qsizetype maxFrameBytes)
    : m_maxFrameBytes(maxFrameBytes) {}

void FrameReader::setMaxFrameBytes(qsizetype maxFrameBytes) {
    m_maxFrameBytes = maxFrameBytes;
}

void FrameReader::append(QByteArrayView bytes) {
    m_buffer.append(bytes.data(), bytes.size());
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
    if (bufferedBytes() < kFrameHeaderBytes + length)
        return std::nullopt;

    // The payload is parsed in place; the item copies whatever it keeps.
    const QByteArray payload = QByteArray::fromRawData(header + kFrameHeaderBytes, length);
    QCborStreamReader reader(payload);
    QCborValue item = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        throw badFrame(reader.lastError().toString());
    if (reader.currentOffset() != length)
        throw badFrame(QStringLiteral("bytes após o item"));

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
