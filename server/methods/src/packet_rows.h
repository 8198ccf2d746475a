#pragma once

#include "csa/data/packet.h"
#include "csa/net/call_context.h"
#include "native_rows.h"

#include <QCborValue>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <type_traits>

namespace csa::methods {

// A forward-only query, prepared, bound and run, for the small reads of the write methods.
// Throws serverdb::DatabaseError.
QSqlQuery selectRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Writes the value of a column of the current row as a value of the field's type.
void writeColumn(PacketWriter& writer, FieldType type, const NativeRows& row, int column);

// Writes a text the server composed; the empty text is written as an empty value.
void writeText(PacketWriter& writer, const QString& text);

// A text field that the server composes from the columns of the current row: returned as a QString, or
// (cheaper in a long list) appended in UTF-8 to a buffer that the list reuses from row to row.
class Composer {
public:
    using Text = std::function<QString(const NativeRows& row)>;
    using Utf8 = std::function<void(const NativeRows& row, QByteArray& out)>;

    Composer() = default;
    template <typename Compose>
    requires std::is_invocable_r_v<QString, const Compose&, const NativeRows&> Composer(Compose compose)
        : m_text(std::move(compose)) {}
    template <typename Compose>
    requires std::is_invocable_r_v<void, const Compose&, const NativeRows&, QByteArray&>
    Composer(Compose compose)
        : m_utf8(std::move(compose)) {}

    explicit operator bool() const { return m_text || m_utf8; }

    // Writes the row's text; `buffer` is scratch space, kept between calls for its capacity.
    void write(PacketWriter& writer, const NativeRows& row, QByteArray& buffer) const;

private:
    Text m_text;
    Utf8 m_utf8;
};

// Rows of the first part of a long result sent in parts: a screenful and more, so that it goes out (and
// shows) as soon as the selection yields them. Each later part holds twice the rows of the one before,
// up to kRowsPerPart.
inline constexpr int kFirstPartRows = 250;
inline constexpr int kRowsPerPart = 2000;

inline constexpr int rowsOfPartAfter(int rows) {
    return std::min(2 * rows, kRowsPerPart);
}

// Streams the rows of a selection whose column i holds field i into a data packet, without keeping
// rows. Where `composers` has a function for a field, that field is written from it instead (its column
// is not read); the selection may carry further columns after the fields for the composers to read.
// With `sendPart`, the rows go out in packets of their own as each part is full (kFirstPartRows, then
// rowsOfPartAfter) and the packet returned holds the rest (at least one row unless there are none).
DataPacket packetFromRows(NativeRows& rows, const FieldDefs& fields, const QList<Composer>& composers = {},
                          const PartSender& sendPart = {});

// The data packet of a selection whose columns are the fields, in order (then those the composers read),
// as a call's result.
QCborValue selectPacket(const QSqlDatabase& db, const FieldDefs& fields, const QString& sql,
                        const QVariantList& values = {}, const QList<Composer>& composers = {},
                        RowVolume volume = RowVolume::Few, const PartSender& sendPart = {});

// The position of a field in a layout; throws csa::Error when the layout lacks it.
int fieldIndex(const FieldDefs& fields, const char* name);

DataPacket emptyPacket(const FieldDefs& fields);

inline QCborValue resultOf(const DataPacket& packet) {
    return QCborValue(packet.bytes());
}

} // namespace csa::methods
