#include "cbor_input.h"

#include "csa/data/errors.h"

#include <limits>

namespace csa::detail {

CborInput::CborInput(QByteArrayView bytes, const PacketLimits& limits)
    : m_reader(bytes.data(), bytes.size())
    , m_size(bytes.size())
    , m_limits(limits) {
    if (bytes.isEmpty())
        fail(QStringLiteral("pacote vazio"));
    if (bytes.size() > limits.maxBytes)
        fail(QStringLiteral("pacote de %1 bytes excede o limite de %2")
                 .arg(bytes.size())
                 .arg(limits.maxBytes));
}

void CborInput::fail(const QString& fault) const {
    throw Error(QStringLiteral("Pacote de dados inválido: %1.").arg(fault), QStringLiteral("packet"));
}

void CborInput::check() const {
    const QCborError error = m_reader.lastError();
    if (error.c == QCborError::NoError)
        return;
    if (error.c == QCborError::EndOfFile)
        fail(QStringLiteral("dados truncados"));
    fail(error.toString());
}

qsizetype CborInput::remaining() const {
    return m_size - qsizetype(m_reader.currentOffset());
}

void CborInput::checkContainerClaim() const {
    if (!m_reader.isLengthKnown())
        return;
    // Every element takes at least one byte (two for a map entry).
    const quint64 claimed = m_reader.length();
    const quint64 perItem = m_reader.isMap() ? 2 : 1;
    if (claimed > quint64(remaining()) / perItem)
        fail(QStringLiteral("contagem declarada de %1 itens excede os dados").arg(claimed));
}

void CborInput::enterContainer() {
    if (m_depth >= m_limits.maxDepth)
        fail(QStringLiteral("aninhamento excessivo"));
    checkContainerClaim();
    if (!m_reader.enterContainer())
        check();
    check();
    ++m_depth;
}

void CborInput::enterMap() {
    check();
    if (!m_reader.isMap())
        fail(QStringLiteral("mapa esperado"));
    enterContainer();
}

void CborInput::enterArray() {
    check();
    if (!m_reader.isArray())
        fail(QStringLiteral("lista esperada"));
    enterContainer();
}

qsizetype CborInput::definiteLength() const {
    if (!m_reader.isLengthKnown())
        return -1;
    const quint64 length = m_reader.length();
    return length > quint64(std::numeric_limits<qsizetype>::max()) ? std::numeric_limits<qsizetype>::max()
                                                                   : qsizetype(length);
}

bool CborInput::hasNext() const {
    check();
    const bool more = m_reader.hasNext();
    check();
    return more;
}

void CborInput::leave() {
    if (m_reader.hasNext())
        fail(QStringLiteral("itens a mais numa lista ou mapa"));
    m_reader.leaveContainer();
    check();
    --m_depth;
}

void CborInput::expectEnd() const {
    if (qsizetype(m_reader.currentOffset()) != m_size)
        fail(QStringLiteral("bytes após o fim do pacote"));
}

QByteArrayView CborInput::readStringBytes(qsizetype maxBytes) {
    m_scratch.clear();
    for (;;) {
        const qsizetype chunk = qMax<qsizetype>(m_reader.currentStringChunkSize(), 0);
        check();
        if (chunk > remaining())
            fail(QStringLiteral("texto declarado com %1 bytes excede os dados").arg(chunk));
        const qsizetype used = qsizetype(m_scratch.size());
        if (chunk > maxBytes - used)
            fail(QStringLiteral("texto excede o limite de %1 bytes").arg(maxBytes));
        m_scratch.resize(used + chunk);
        const auto result = m_reader.readStringChunk(m_scratch.data() + used, chunk);
        check();
        if (result.status == QCborStreamReader::Error)
            fail(QStringLiteral("texto ilegível"));
        if (result.status == QCborStreamReader::EndOfString)
            break;
        m_scratch.resize(used + result.data);
    }
    return QByteArrayView(m_scratch.data(), qsizetype(m_scratch.size()));
}

QString CborInput::readText(qsizetype maxBytes) {
    check();
    if (!m_reader.isString())
        fail(QStringLiteral("texto esperado"));
    const QByteArrayView utf8 = readStringBytes(maxBytes);
    if (!utf8.isValidUtf8())
        fail(QStringLiteral("texto com UTF-8 inválido"));
    return QString::fromUtf8(utf8);
}

qint64 CborInput::readInteger() {
    const Scalar value = readScalar();
    if (value.kind != Scalar::Kind::Integer)
        fail(QStringLiteral("número inteiro esperado"));
    return value.integer;
}

bool CborInput::readBool() {
    check();
    if (!m_reader.isBool())
        fail(QStringLiteral("valor lógico esperado"));
    const bool value = m_reader.toBool();
    m_reader.next();
    check();
    return value;
}

Scalar CborInput::readScalar() {
    check();
    Scalar value;
    switch (m_reader.type()) {
    case QCborStreamReader::UnsignedInteger: {
        const quint64 number = m_reader.toUnsignedInteger();
        if (number > quint64(std::numeric_limits<qint64>::max()))
            fail(QStringLiteral("número inteiro fora do intervalo"));
        value.kind = Scalar::Kind::Integer;
        value.integer = qint64(number);
        break;
    }
    case QCborStreamReader::NegativeInteger: {
        // The wire holds -1 - n; n up to 2^63 - 1 fits in a qint64.
        const quint64 magnitude = quint64(m_reader.toNegativeInteger());
        if (magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
            fail(QStringLiteral("número inteiro fora do intervalo"));
        value.kind = Scalar::Kind::Integer;
        value.integer = qint64(0 - magnitude);
        break;
    }
    case QCborStreamReader::Double:
        value.kind = Scalar::Kind::Double;
        value.real = m_reader.toDouble();
        break;
    case QCborStreamReader::Float:
        value.kind = Scalar::Kind::Double;
        value.real = double(m_reader.toFloat());
        break;
    case QCborStreamReader::Float16:
        value.kind = Scalar::Kind::Double;
        value.real = double(float(m_reader.toFloat16()));
        break;
    case QCborStreamReader::SimpleType:
        if (!m_reader.isNull())
            fail(QStringLiteral("valor de tipo inesperado"));
        break;
    case QCborStreamReader::String:
        value.kind = Scalar::Kind::Text;
        value.bytes = readStringBytes(m_limits.maxStringBytes);
        if (!value.bytes.isValidUtf8())
            fail(QStringLiteral("texto com UTF-8 inválido"));
        return value;
    case QCborStreamReader::ByteArray:
        value.kind = Scalar::Kind::Bytes;
        value.bytes = readStringBytes(m_limits.maxStringBytes);
        return value;
    default:
        fail(QStringLiteral("valor de tipo inesperado"));
    }
    m_reader.next();
    check();
    return value;
}

void CborInput::skip() {
    check();
    if (m_reader.isArray() || m_reader.isMap()) {
        enterContainer();
        while (hasNext())
            skip();
        leave();
    } else if (m_reader.isString() || m_reader.isByteArray()) {
        readStringBytes(m_limits.maxStringBytes);
    } else if (m_reader.isTag()) {
        fail(QStringLiteral("marca CBOR inesperada"));
    } else {
        m_reader.next();
        check();
    }
}

} // namespace csa::detail
