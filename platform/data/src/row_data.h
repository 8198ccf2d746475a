#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace csa::detail {

// The values of one row in one heap block: a small header, a null bitmap, the end offset of every
// value (16-bit while the values fit in 64 KiB, else 32-bit) and the values themselves: UTF-8 text,
// raw bytes or 8-byte numbers. Null values take no value bytes.
class RowData {
public:
    RowData() = default;

    bool isValid() const { return m_block != nullptr; }
    int fieldCount() const;
    bool isNull(int field) const;
    QByteArrayView bytes(int field) const;
    qint64 int64(int field) const { return number<qint64>(field); }
    double float64(int field) const { return number<double>(field); }
    bool sameValue(int field, const RowData& other) const;
    bool sameValues(const RowData& other) const;

    RowData clone() const;
    qsizetype blockSize() const;

private:
    friend class RowBuilder;
    template <typename T> T number(int field) const {
        T value{};
        const QByteArrayView raw = bytes(field);
        if (raw.size() == sizeof(T))
            std::memcpy(&value, raw.data(), sizeof(T));
        return value;
    }
    bool wide() const;
    quint32 endOffset(int field) const;
    const char* values() const;

    std::unique_ptr<char[]> m_block;
};

// Builds rows value by value, in field order, in a scratch buffer that is reused from row to row.
class RowBuilder {
public:
    explicit RowBuilder(int fieldCount);

    void appendNull();
    void appendBytes(QByteArrayView bytes);
    void appendInt64(qint64 value) { appendNumber(value); }
    void appendDouble(double value) { appendNumber(value); }
    void appendFrom(const RowData& row, int field);
    RowData finish(); // a row of exactly the appended values; the builder is ready for the next

    static RowData emptyRow(int fieldCount);
    // A copy of `row` with one value replaced; nullopt stores a null.
    static RowData withValue(const RowData& row, int field, std::optional<QByteArrayView> value);

private:
    template <typename T> void appendNumber(T value) {
        appendBytes(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof(T)));
    }

    int m_fieldCount;
    std::vector<quint32> m_ends;
    std::vector<quint8> m_nulls;
    std::vector<char> m_values;
};

} // namespace csa::detail
