#pragma once

#include "csa/data/packet.h"

#include <QByteArrayView>
#include <QCborStreamReader>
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

// A bounded reader of untrusted CBOR: every claimed length is checked against the bytes that remain
// and against the limits before anything is read, nesting is limited, and every failure throws
// csa::Error with a message naming the fault.
class CborInput {
public:
    CborInput(QByteArrayView bytes, const PacketLimits& limits);

    [[noreturn]] void fail(const QString& fault) const;

    void enterMap();
    void enterArray();
    qsizetype definiteLength() const; // of the container about to be entered; -1 when indefinite
    bool hasNext() const;
    void leave();
    void expectEnd() const; // nothing may follow the top-level item

    QString readText(qsizetype maxBytes);
    qint64 readInteger();
    bool readBool();
    Scalar readScalar();
    void skip(); // any item, with its nesting checked

    const PacketLimits& limits() const { return m_limits; }

private:
    void check() const;
    qsizetype remaining() const;
    void checkContainerClaim() const;
    void enterContainer();
    QByteArrayView readStringBytes(qsizetype maxBytes);

    mutable QCborStreamReader m_reader; // lastError() is not const
    qsizetype m_size;
    PacketLimits m_limits;
    int m_depth = 0;
    std::vector<char> m_scratch;
};

} // namespace csa::detail
