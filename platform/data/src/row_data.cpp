#include "row_data.h"

#include "csa/data/errors.h"

#include <limits>

namespace csa::detail {

// Block layout: quint16 field count, quint8 flags, null bitmap, end offsets, values.
namespace {

constexpr quint8 wideOffsets = 1;
constexpr quint8 inArena = 2;
constexpr qsizetype arenaChunk = 256 * 1024;
constexpr qsizetype headerBytes = 3;
constexpr qsizetype narrowLimit = std::numeric_limits<quint16>::max();

qsizetype bitmapBytes(int fieldCount) {
    return (fieldCount + 7) / 8;
}

qsizetype offsetsStart(int fieldCount) {
    return headerBytes + bitmapBytes(fieldCount);
}

} // namespace

void RowData::Release::operator()(char* block) const {
    if ((quint8(block[2]) & inArena) == 0)
        delete[] block;
}

char* RowArena::allocate(qsizetype size) {
    if (size > m_left) {
        // A block too large for a chunk gets one of its own; the current chunk goes on serving.
        if (size > arenaChunk / 4) {
            m_chunks.push_back(std::make_unique_for_overwrite<char[]>(size));
            return m_chunks.back().get();
        }
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(arenaChunk));
        m_free = m_chunks.back().get();
        m_left = arenaChunk;
    }
    char* block = m_free;
    m_free += size;
    m_left -= size;
    return block;
}

int RowData::fieldCount() const {
    quint16 count = 0;
    std::memcpy(&count, m_block.get(), sizeof count);
    return count;
}

bool RowData::wide() const {
    return (quint8(m_block[2]) & wideOffsets) != 0;
}

bool RowData::isNull(int field) const {
    if (!m_block || field < 0 || field >= fieldCount())
        return true;
    return (quint8(m_block[headerBytes + field / 8]) >> (field % 8) & 1) != 0;
}

quint32 RowData::endOffset(int field) const {
    const char* offsets = m_block.get() + offsetsStart(fieldCount());
    if (wide()) {
        quint32 end = 0;
        std::memcpy(&end, offsets + 4 * field, sizeof end);
        return end;
    }
    quint16 end = 0;
    std::memcpy(&end, offsets + 2 * field, sizeof end);
    return end;
}

const char* RowData::values() const {
    const int count = fieldCount();
    return m_block.get() + offsetsStart(count) + count * (wide() ? 4 : 2);
}

QByteArrayView RowData::bytes(int field) const {
    if (isNull(field))
        return {};
    const quint32 start = field == 0 ? 0 : endOffset(field - 1);
    return QByteArrayView(values() + start, endOffset(field) - start);
}

bool RowData::sameValue(int field, const RowData& other) const {
    const bool null = isNull(field);
    if (null != other.isNull(field))
        return false;
    return null || bytes(field) == other.bytes(field);
}

bool RowData::sameValues(const RowData& other) const {
    // Where the blocks live does not count.
    const qsizetype size = blockSize();
    if (size == 0 || size != other.blockSize())
        return size == other.blockSize();
    return std::memcmp(m_block.get(), other.m_block.get(), 2) == 0 && wide() == other.wide() &&
           std::memcmp(m_block.get() + headerBytes, other.m_block.get() + headerBytes, size - headerBytes) ==
               0;
}

qsizetype RowData::blockSize() const {
    if (!m_block)
        return 0;
    const int count = fieldCount();
    const qsizetype valueBytes = count == 0 ? 0 : endOffset(count - 1);
    return (values() - m_block.get()) + valueBytes;
}

RowData RowData::clone() const {
    RowData copy;
    if (m_block) {
        const qsizetype size = blockSize();
        copy.m_block.reset(new char[size]);
        std::memcpy(copy.m_block.get(), m_block.get(), size);
        copy.m_block[2] = char(quint8(m_block[2]) & ~inArena);
    }
    return copy;
}

RowBuilder::RowBuilder(int fieldCount)
    : m_fieldCount(fieldCount) {
    if (fieldCount < 0 || fieldCount > std::numeric_limits<quint16>::max())
        throw Error(QStringLiteral("Número de campos fora do limite: %1.").arg(fieldCount));
    m_ends.reserve(fieldCount);
    m_nulls.assign(bitmapBytes(fieldCount), 0);
}

void RowBuilder::throwTooLarge() {
    throw Error(QStringLiteral("Registro grande demais."));
}

void RowBuilder::appendFrom(const RowData& row, int field) {
    if (row.isNull(field))
        appendNull();
    else
        appendBytes(row.bytes(field));
}

RowData RowBuilder::finish(RowArena* arena) {
    Q_ASSERT(int(m_ends.size()) == m_fieldCount);
    const bool wide = qsizetype(m_values.size()) > narrowLimit;
    const qsizetype offsetBytes = m_fieldCount * (wide ? 4 : 2);
    const qsizetype start = offsetsStart(m_fieldCount);
    const qsizetype size = start + offsetBytes + qsizetype(m_values.size());

    RowData row;
    row.m_block.reset(arena ? arena->allocate(size) : new char[size]);
    char* block = row.m_block.get();
    const quint16 count = quint16(m_fieldCount);
    std::memcpy(block, &count, sizeof count);
    block[2] = char((wide ? wideOffsets : 0) | (arena ? inArena : 0));
    if (!m_nulls.empty())
        std::memcpy(block + headerBytes, m_nulls.data(), m_nulls.size());
    char* offsets = block + start;
    for (int i = 0; i < m_fieldCount; ++i) {
        if (wide) {
            std::memcpy(offsets + 4 * i, &m_ends[i], 4);
        } else {
            const quint16 end = quint16(m_ends[i]);
            std::memcpy(offsets + 2 * i, &end, 2);
        }
    }
    if (!m_values.empty())
        std::memcpy(block + start + offsetBytes, m_values.data(), m_values.size());

    m_ends.clear();
    std::fill(m_nulls.begin(), m_nulls.end(), 0);
    m_values.clear();
    return row;
}

RowData RowBuilder::emptyRow(int fieldCount) {
    RowBuilder builder(fieldCount);
    for (int i = 0; i < fieldCount; ++i)
        builder.appendNull();
    return builder.finish();
}

RowData RowBuilder::withValue(const RowData& row, int field, std::optional<QByteArrayView> value) {
    const int count = row.fieldCount();
    RowBuilder builder(count);
    for (int i = 0; i < count; ++i) {
        if (i != field)
            builder.appendFrom(row, i);
        else if (value)
            builder.appendBytes(*value);
        else
            builder.appendNull();
    }
    return builder.finish();
}

} // namespace csa::detail
