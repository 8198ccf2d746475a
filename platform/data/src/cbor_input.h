#pragma once

#include "csa/data/packet.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace csa::detail {

// One value of a row as read from the wire; `bytes` stays valid until the next read.
struct Scalar {
    enum class Kind { Null, Integer, Double, Text, Bytes };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView bytes;
};

// A bounded reader of untrusted CBOR (RFC 8949), in one pass over the bytes: every claimed length is
// checked against the bytes that remain and against the limits before it is used, nesting is limited,
// nothing is allocated from a claimed size, and every failure throws csa::Error naming the fault.
// Definite text and byte strings are returned as views into the input, without a copy.
class CborInput {
public:
    CborInput(QByteArrayView bytes, const PacketLimits& limits);

    [[noreturn]] void fail(const QString& fault) const;

    void enterMap();
    void enterArray();
    qsizetype definiteLength() const; // of the container about to be entered; -1 when indefinite
    bool hasNext() const;             // another item in the current container
    void leave();                     // the current container must be exhausted
    void expectEnd() const;           // nothing may follow the top-level item

    QString readText(qsizetype maxBytes);
    qint64 readInteger();
    bool readBool();
    Scalar readScalar();
    void skip(); // any item, with its nesting checked

    const PacketLimits& limits() const { return m_limits; }

private:
    struct Head {
        quint8 major = 0;
        quint8 info = 0;
        quint64 argument = 0;
        bool indefinite = false;
        qsizetype size = 0; // bytes taken by the head itself
    };
    struct Frame {
        quint64 remaining = 0; // items left in a definite container (two per map entry)
        bool indefinite = false;
    };

    Head peekHead() const;
    Head takeHead(); // the head of the next item of the current container
    void itemDone();
    void enter(quint8 major, const QString& expected);
    QByteArrayView readString(const Head& head, qsizetype maxBytes);
    QByteArrayView readChunkedString(const Head& head, qsizetype maxBytes); // an indefinite-length one
    qsizetype remaining() const { return m_size - m_pos; }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    PacketLimits m_limits;
    std::vector<Frame> m_frames;
    bool m_topDone = false;
    std::vector<char> m_scratch; // the chunks of an indefinite-length string
};

} // namespace csa::detail
