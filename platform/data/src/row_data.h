#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace csa::detail {

class RowArena;

// The values of one row in one block: a small header, a null bitmap, the end offset of every value
// (in one or two bytes while the values are short, else in four) and the values themselves: UTF-8 text,
// raw bytes or 8-byte numbers. Null values take no value bytes. A block is either its own heap block or a
// slice of a RowArena, which must then outlive the row.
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
    struct Release {
        void operator()(char* block) const; // frees a block of its own, leaves an arena slice
    };
    template <typename T> T number(int field) const {
        T value{};
        const QByteArrayView raw = bytes(field);
        if (raw.size() == sizeof(T))
            std::memcpy(&value, raw.data(), sizeof(T));
        return value;
    }
    quint8 flags() const;
    quint32 endOffset(int field) const;
    const char* values() const;

    std::unique_ptr<char[], Release> m_block;
};

// Large chunks that the blocks of many rows are cut from: one allocation for thousands of rows instead of
// one each. Rows cut from it are freed all at once with it.
class RowArena {
public:
    char* allocate(qsizetype size);

private:
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char* m_free = nullptr;
    qsizetype m_left = 0;
};

// Builds rows value by value, in field order, in a scratch buffer that is reused from row to row.
class RowBuilder {
public:
    explicit RowBuilder(int fieldCount);

    void appendNull() {
        const size_t field = m_ends.size();
        m_nulls[field / 8] |= quint8(1u << (field % 8));
        m_ends.push_back(quint32(m_used));
    }
    void appendBytes(QByteArrayView bytes) {
        char* to = room(bytes.size());
        if (!bytes.isEmpty())
            std::memcpy(to, bytes.data(), size_t(bytes.size()));
        m_used += bytes.size();
        m_ends.push_back(quint32(m_used));
    }
    void appendInt64(qint64 value) { appendNumber(value); }
    void appendDouble(double value) { appendNumber(value); }
    void appendFrom(const RowData& row, int field);
    // A row of exactly the appended values, in a heap block of its own or cut from `arena`; the builder
    // is then ready for the next row.
    RowData finish(RowArena* arena = nullptr);

    static RowData emptyRow(int fieldCount);
    // A copy of `row` with one value replaced; nullopt stores a null.
    static RowData withValue(const RowData& row, int field, std::optional<QByteArrayView> value);

private:
    template <typename T> void appendNumber(T value) {
        std::memcpy(room(sizeof(T)), &value, sizeof(T));
        m_used += sizeof(T);
        m_ends.push_back(quint32(m_used));
    }
    // Where `more` value bytes go, after the ones appended.
    char* room(qsizetype more) {
        if (more > m_capacity - m_used)
            grow(more);
        return m_values.get() + m_used;
    }
    void grow(qsizetype more); // throws csa::Error past 4 GiB of values

    int m_fieldCount;
    std::vector<quint32> m_ends;
    std::vector<quint8> m_nulls;
    std::unique_ptr<char[]> m_values; // the values of the row being built
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
};

} // namespace csa::detail
