#pragma once

#include "csa/data/field_def.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QVariant>
#include <memory>

namespace csa {

// Limits that keep decoding of hostile bytes bounded.
struct PacketLimits {
    qsizetype maxBytes = qsizetype(1) << 31;
    int maxFields = 1024;
    qsizetype maxStringBytes = 64 * 1024 * 1024;
    int maxDepth = 16;
};

// A data packet: the field definitions and the rows of one record set, encoded as CBOR (see
// docs/packets.md). It is kept in its encoded form so that it travels and loads without extra copies.
class DataPacket {
public:
    DataPacket() = default;
    explicit DataPacket(QByteArray encoded)
        : m_bytes(std::move(encoded)) {}

    const QByteArray& bytes() const { return m_bytes; }
    bool isNull() const { return m_bytes.isEmpty(); }

    // Decoding for callers that want values (tests, small sets on the server). Throws csa::Error on a
    // malformed packet. A Float/Integer/String/Blob/DateTime value becomes double/qint64/QString/
    // QByteArray/QDateTime; an empty value is an invalid QVariant. fields() reads the header only.
    FieldDefs fields(const PacketLimits& limits = {}) const;
    QList<QVariantList> rows(const PacketLimits& limits = {}) const;

    static DataPacket fromRows(const FieldDefs& fields, const QList<QVariantList>& rows);

private:
    QByteArray m_bytes;
};

// Writes a data packet value by value, without building rows in memory first.
class PacketWriter {
public:
    explicit PacketWriter(const FieldDefs& fields);
    ~PacketWriter();
    PacketWriter(const PacketWriter&) = delete;
    PacketWriter& operator=(const PacketWriter&) = delete;

    void beginRow();
    void addNull();
    void addString(QStringView text);
    void addUtf8(QByteArrayView utf8);        // text already in UTF-8
    void addDateTime(const QDateTime& value); // null writes an empty value
    void addWallMs(qint64 ms);                // a date-time as its wall-clock milliseconds (toWallMs)
    void addFloat(double value);
    void addInteger(qint64 value);
    void addBlob(QByteArrayView bytes);
    void addVariant(const QVariant& value); // by the field's declared type
    void endRow();
    DataPacket finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One pending change of a record set, as sent to the server.
struct RowChange {
    enum class Kind : quint8 { Insert = 1, Modify = 2, Delete = 3 };
    Kind kind = Kind::Modify;
    QVariantList original; // every field's value as last read (empty for an insert)
    QList<int> changed;    // indexes of the fields whose new value is carried
    QVariantList current;  // new values, aligned with `changed` (every field for an insert)
};

// A change packet: the field definitions and the pending changes, in the order they were made.
class ChangePacket {
public:
    ChangePacket() = default;
    explicit ChangePacket(QByteArray encoded)
        : m_bytes(std::move(encoded)) {}

    const QByteArray& bytes() const { return m_bytes; }
    bool isNull() const { return m_bytes.isEmpty(); }

    FieldDefs fields(const PacketLimits& limits = {}) const;         // throws csa::Error when malformed
    QList<RowChange> changes(const PacketLimits& limits = {}) const; // throws csa::Error when malformed

    static ChangePacket make(const FieldDefs& fields, const QList<RowChange>& changes);

private:
    QByteArray m_bytes;
};

} // namespace csa
