/*
 * Decodes CBOR in one forward pass: m_pos is the cursor and m_frames the stack of containers still
 * open. A read takes a head through takeHead(), consumes the payload behind it, then calls
 * itemDone(), which charges the item to the innermost frame or marks the top-level item as read.
 * Callers bracket a container with enterMap() or enterArray() and leave(), loop on hasNext()
 * between them, and end with expectEnd(). Faults go through fail(), which throws, so code after a
 * check relies on what was checked.
 */
#include "cbor_input.h"

#include "csa/data/errors.h"
#include "utf8.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace csa::detail {

namespace {

// Values of the top three bits of an item's first byte. They must keep their wire numbers, and
// peekHead() relies on bytes, text, array and map being consecutive for its range test.
enum Major : quint8 {
    unsignedMajor = 0,
    negativeMajor = 1,
    bytesMajor = 2,
    textMajor = 3,
    arrayMajor = 4,
    mapMajor = 5,
    tagMajor = 6,
    simpleMajor = 7
};

// Reads as major 7 with info 31, which peekHead() rejects, so a break has to be looked for before
// a head is parsed.
constexpr quint8 breakByte = 0xff;
// Low five bits of a major 7 head. The three float codes are also the size codes for 2, 4 and 8
// extra bytes, so peekHead() delivers the float's bits in Head::argument.
constexpr quint8 falseInfo = 20, trueInfo = 21, nullInfo = 22, halfInfo = 25, floatInfo = 26, doubleInfo = 27;

// Sizes are 1, 2, 4 or 8; the default branch reads eight bytes. The caller has checked that they
// exist, and qFromBigEndian takes unaligned addresses.
quint64 bigEndian(const char* data, int size) {
    switch (size) {
    case 1:
        return quint8(data[0]);
    case 2:
        return qFromBigEndian<quint16>(data);
    case 4:
        return qFromBigEndian<quint32>(data);
    default:
        return qFromBigEndian<quint64>(data);
    }
}

// Widens a 16-bit float by scaling its mantissa as an integer: 0x3e00 has exponent 15 and mantissa
// 512, so (512 + 1024) * 2^-10 = 1.5.
double halfToDouble(quint16 half) {
    const int exponent = half >> 10 & 0x1f;
    const int mantissa = half & 0x3ff;
    double value;
    // Zero and subnormals have no implied leading 1, so 0x0001 is 2^-24.
    if (exponent == 0)
        value = std::ldexp(mantissa, -24);
    else if (exponent != 31)
        value = std::ldexp(mantissa + 1024, exponent - 25);
    else
        value = mantissa == 0 ? std::numeric_limits<double>::infinity()
                              : std::numeric_limits<double>::quiet_NaN();
    return half & 0x8000 ? -value : value;
}

} // namespace

// Keeps a pointer to the bytes, not a copy: they must outlive the reader and the views it returns.
CborInput::CborInput(QByteArrayView bytes, const PacketLimits& limits)
    : m_data(bytes.data())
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

// Parses a head without moving m_pos, so callers can test the type first. The bytes 19 01 2c give
// major 0, info 25, argument 300 and size 3.
CborInput::Head CborInput::peekHead() const {
    if (m_pos >= m_size)
        fail(QStringLiteral("dados truncados"));
    Head head;
    const quint8 initial = quint8(m_data[m_pos]);
    head.major = initial >> 5;
    head.info = initial & 0x1f;
    head.size = 1;
    if (head.info < 24) {
        head.argument = head.info;
    } else if (head.info <= 27) {
        // Info 24, 25, 26 and 27 mean 1, 2, 4 and 8 bytes of argument.
        const int extra = 1 << (head.info - 24);
        if (remaining() < 1 + extra)
            fail(QStringLiteral("dados truncados"));
        head.argument = bigEndian(m_data + m_pos + 1, extra);
        head.size += extra;
    } else if (head.info == 31 && head.major >= bytesMajor && head.major <= mapMajor) {
        head.indefinite = true;
    } else {
        // Info 28 to 30, and 31 on a major that cannot be indefinite, including a break byte where
        // an item is due.
        fail(QStringLiteral("cabeçalho CBOR inválido"));
    }
    return head;
}

CborInput::Head CborInput::takeHead() {
    // Keeps a definite frame's count from going below zero: itemDone() would wrap the unsigned
    // value and the container would seem to have items left.
    if (!hasNext())
        fail(QStringLiteral("item esperado além do fim da lista ou mapa"));
    const Head head = peekHead();
    m_pos += head.size;
    return head;
}

// Must run once per item, after its payload. An indefinite frame keeps no count, as its break byte
// ends it.
void CborInput::itemDone() {
    if (m_frames.empty())
        m_topDone = true;
    else if (!m_frames.back().indefinite)
        --m_frames.back().remaining;
}

bool CborInput::hasNext() const {
    if (m_frames.empty())
        return !m_topDone;
    const Frame& frame = m_frames.back();
    if (!frame.indefinite)
        return frame.remaining > 0;
    if (m_pos >= m_size)
        fail(QStringLiteral("dados truncados"));
    // The break is only looked at here; leave() consumes it, so hasNext() can be called
    // repeatedly.
    return quint8(m_data[m_pos]) != breakByte;
}

// The count is as declared, in entries for a map, and not yet compared with the data; enter() does
// that. Counts too large for qsizetype are clamped.
qsizetype CborInput::definiteLength() const {
    const Head head = peekHead();
    if (head.indefinite || (head.major != arrayMajor && head.major != mapMajor))
        return -1;
    return head.argument > quint64(std::numeric_limits<qsizetype>::max())
               ? std::numeric_limits<qsizetype>::max()
               : qsizetype(head.argument);
}

void CborInput::enter(quint8 major, const QString& expected) {
    if (peekHead().major != major)
        fail(expected);
    if (int(m_frames.size()) >= m_limits.maxDepth)
        fail(QStringLiteral("aninhamento excessivo"));
    // Taken before the new frame is pushed, so that the check in takeHead() applies to the parent
    // container.
    const Head head = takeHead();
    Frame frame;
    frame.indefinite = head.indefinite;
    if (!head.indefinite) {
        // Every item takes at least one byte.
        const quint64 perEntry = major == mapMajor ? 2 : 1;
        // Dividing the remaining bytes avoids overflow in the multiplication below. With 10 bytes
        // left, a map of 6 entries fails because 6 > 5.
        if (head.argument > quint64(remaining()) / perEntry)
            fail(QStringLiteral("contagem declarada de %1 itens excede os dados").arg(head.argument));
        frame.remaining = head.argument * perEntry;
    }
    m_frames.push_back(frame);
}

void CborInput::enterMap() {
    enter(mapMajor, QStringLiteral("mapa esperado"));
}
void CborInput::enterArray() {
    enter(arrayMajor, QStringLiteral("lista esperada"));
}

void CborInput::leave() {
    if (m_frames.empty())
        fail(QStringLiteral("fim de lista sem lista"));
    // Once this passes on an indefinite container, m_pos is known to stand on the break byte.
    if (hasNext())
        fail(QStringLiteral("itens a mais numa lista ou mapa"));
    if (m_frames.back().indefinite)
        ++m_pos; // the break byte
    // Popped before itemDone(), so the finished container counts as one item of its parent.
    m_frames.pop_back();
    itemDone();
}

void CborInput::expectEnd() const {
    // Also fails when a container is still open or no item was read.
    if (!m_frames.empty() || !m_topDone || m_pos != m_size)
        fail(QStringLiteral("bytes após o fim do pacote"));
}

// Expects the head to be taken already, with m_pos on the payload. It leaves itemDone() to the
// caller.
QByteArrayView CborInput::readString(const Head& head, qsizetype maxBytes) {
    if (!head.indefinite) {
        // Compared as unsigned 64-bit values, before the argument is narrowed to qsizetype.
        if (head.argument > quint64(remaining()))
            fail(QStringLiteral("texto declarado com %1 bytes excede os dados").arg(head.argument));
        if (head.argument > quint64(maxBytes))
            fail(QStringLiteral("texto excede o limite de %1 bytes").arg(maxBytes));
        const QByteArrayView view(m_data + m_pos, qsizetype(head.argument));
        m_pos += view.size();
        return view;
    }
    return readChunkedString(head, maxBytes);
}

// Joins the chunks in m_scratch, which the next chunked string overwrites, so an earlier view into
// it ends there.
QByteArrayView CborInput::readChunkedString(const Head& head, qsizetype maxBytes) {
    // Chunks of the same major type up to a break byte.
    m_scratch.clear();
    for (;;) {
        if (m_pos >= m_size)
            fail(QStringLiteral("dados truncados"));
        if (quint8(m_data[m_pos]) == breakByte) {
            ++m_pos;
            break;
        }
        const Head chunk = peekHead();
        // Chunks cannot nest: each needs a definite length and the type of the outer string.
        if (chunk.major != head.major || chunk.indefinite)
            fail(QStringLiteral("pedaço inválido de texto"));
        m_pos += chunk.size;
        if (chunk.argument > quint64(remaining()))
            fail(QStringLiteral("texto declarado com %1 bytes excede os dados").arg(chunk.argument));
        // The subtraction cannot wrap, as earlier chunks kept the total within maxBytes. With a
        // limit of 10 and 8 bytes held, a chunk of 3 fails.
        if (chunk.argument > quint64(maxBytes) - m_scratch.size())
            fail(QStringLiteral("texto excede o limite de %1 bytes").arg(maxBytes));
        m_scratch.insert(m_scratch.end(), m_data + m_pos, m_data + m_pos + chunk.argument);
        m_pos += qsizetype(chunk.argument);
    }
    return QByteArrayView(m_scratch.data(), qsizetype(m_scratch.size()));
}

QString CborInput::readText(qsizetype maxBytes) {
    if (peekHead().major != textMajor)
        fail(QStringLiteral("texto esperado"));
    const Head head = takeHead();
    const QByteArrayView utf8 = readString(head, maxBytes);
    // Checks the joined string, so a character may be split across two chunks.
    if (!isValidUtf8(utf8))
        fail(QStringLiteral("texto com UTF-8 inválido"));
    itemDone();
    return QString::fromUtf8(utf8);
}

// A float is refused even when its value is whole, such as 3.0.
qint64 CborInput::readInteger() {
    const Scalar value = readScalar();
    if (value.kind != Scalar::Kind::Integer)
        fail(QStringLiteral("número inteiro esperado"));
    return value.integer;
}

bool CborInput::readBool() {
    const Head head = peekHead();
    if (head.major != simpleMajor || (head.info != falseInfo && head.info != trueInfo))
        fail(QStringLiteral("valor lógico esperado"));
    takeHead();
    itemDone();
    return head.info == trueInfo;
}

// Accepts null, integers, floats, text and bytes; booleans, containers and tags throw.
Scalar CborInput::readScalar() {
    const Head head = takeHead();
    Scalar value;
    switch (head.major) {
    case unsignedMajor:
        if (head.argument > quint64(std::numeric_limits<qint64>::max()))
            fail(QStringLiteral("número inteiro fora do intervalo"));
        value.kind = Scalar::Kind::Integer;
        value.integer = qint64(head.argument);
        break;
    case negativeMajor:
        // The wire holds -1 - n.
        if (head.argument > quint64(std::numeric_limits<qint64>::max()))
            fail(QStringLiteral("número inteiro fora do intervalo"));
        value.kind = Scalar::Kind::Integer;
        // Argument 99 gives -100. The largest accepted argument gives exactly the lowest qint64,
        // without overflow.
        value.integer = -1 - qint64(head.argument);
        break;
    case textMajor:
        value.kind = Scalar::Kind::Text;
        value.bytes = readString(head, m_limits.maxStringBytes);
        if (!isValidUtf8(value.bytes))
            fail(QStringLiteral("texto com UTF-8 inválido"));
        break;
    case bytesMajor:
        value.kind = Scalar::Kind::Bytes;
        value.bytes = readString(head, m_limits.maxStringBytes);
        break;
    case simpleMajor:
        // Null needs no assignment, as a new Scalar already has that kind.
        if (head.info == nullInfo) {
            break;
        } else if (head.info == halfInfo) {
            value.kind = Scalar::Kind::Double;
            value.real = halfToDouble(quint16(head.argument));
        } else if (head.info == floatInfo) {
            const quint32 bits = quint32(head.argument);
            float number;
            std::memcpy(&number, &bits, sizeof number);
            value.kind = Scalar::Kind::Double;
            value.real = number;
        } else if (head.info == doubleInfo) {
            // bigEndian() has already put the bits in host order, so copying them yields the
            // double.
            std::memcpy(&value.real, &head.argument, sizeof value.real);
            value.kind = Scalar::Kind::Double;
        } else {
            fail(QStringLiteral("valor de tipo inesperado"));
        }
        break;
    default:
        fail(QStringLiteral("valor de tipo inesperado"));
    }
    itemDone();
    return value;
}

// Recurses into containers through enter(), so maxDepth also bounds this recursion.
void CborInput::skip() {
    const Head head = peekHead();
    if (head.major == arrayMajor || head.major == mapMajor) {
        // The empty message cannot surface, as the major was just checked.
        enter(head.major, QString());
        while (hasNext())
            skip();
        leave();
    } else if (head.major == tagMajor) {
        fail(QStringLiteral("marca CBOR inesperada"));
    } else if (head.major == simpleMajor && head.info != falseInfo && head.info != trueInfo) {
        readScalar();
    } else if (head.major == simpleMajor) {
        readBool();
    } else {
        // An integer ends with its head, so one beyond the qint64 range can be skipped though
        // readScalar() would refuse it.
        const Head taken = takeHead();
        if (taken.major == bytesMajor || taken.major == textMajor)
            readString(taken, m_limits.maxStringBytes);
        itemDone();
    }
}

} // namespace csa::detail
