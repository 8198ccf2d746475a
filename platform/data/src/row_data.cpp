/*
 * Packs the values of a row into one contiguous block and reads them back by field number.
 * RowBuilder collects values, cumulative end offsets and null bits in scratch storage, and
 * finish() copies them into a block using the offset form that suits their sizes. RowData then
 * finds a value from two neighbouring end offsets, decoded according to the flags byte. Blocks
 * come from the heap or from a RowArena, and a flag in the block records which, so that releasing
 * a row knows whether to free it.
 */
#include "row_data.h"

#include "csa/data/errors.h"

#include <algorithm>
#include <limits>

namespace csa::detail {

// Block layout: quint16 field count, quint8 flags, null bitmap, end offsets, values. The end offsets
// take one of three forms, the smallest that the values allow:
// - grouped: for every group of eight fields the 16-bit offset where the group starts, then for every
//   field one byte, its end within its group (each group of at most 255 value bytes);
// - narrow: a 16-bit end offset for every field (values up to 64 KiB);
// - wide: a 32-bit end offset for every field.
namespace {

// Bits of the flags byte at offset 2 of a block. With neither offset bit set the offsets are
// narrow; inArena is independent of the form.
constexpr quint8 wideOffsets = 1;
constexpr quint8 inArena = 2;
constexpr quint8 groupedOffsets = 4;
constexpr qsizetype arenaChunk = 256 * 1024;
constexpr qsizetype headerBytes = 3;
constexpr qsizetype narrowLimit = std::numeric_limits<quint16>::max();
constexpr int groupFields = 8;
constexpr quint32 groupLimit = std::numeric_limits<quint8>::max();

int groupCount(int fieldCount) {
    return (fieldCount + groupFields - 1) / groupFields;
}

// Ten fields make two groups and take 14 bytes grouped, 20 narrow and 40 wide.
qsizetype offsetBytes(int fieldCount, quint8 flags) {
    if (flags & groupedOffsets)
        return 2 * groupCount(fieldCount) + fieldCount;
    return fieldCount * (flags & wideOffsets ? 4 : 2);
}

// Whether every group of fields holds at most groupLimit value bytes.
bool fitsGroups(const std::vector<quint32>& ends) {
    // The ends are cumulative, so a group's size is its last end minus the last end of the group
    // before. A row without fields fits.
    quint32 groupStart = 0;
    for (size_t first = 0; first < ends.size(); first += groupFields) {
        const quint32 groupEnd = ends[std::min(first + groupFields, ends.size()) - 1];
        if (groupEnd - groupStart > groupLimit)
            return false;
        groupStart = groupEnd;
    }
    return true;
}

qsizetype bitmapBytes(int fieldCount) {
    return (fieldCount + 7) / 8;
}

qsizetype offsetsStart(int fieldCount) {
    return headerBytes + bitmapBytes(fieldCount);
}

} // namespace

// The flag is read from the block itself, so an arena must still be alive when its rows are
// destroyed.
void RowData::Release::operator()(char* block) const {
    if ((quint8(block[2]) & inArena) == 0)
        delete[] block;
}

char* RowArena::allocate(qsizetype size) {
    // m_left starts at 0, so the first request opens a chunk. Slices are cut without padding, and
    // what is left of a chunk is given up when a new one replaces it.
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
    // Copied rather than read through a pointer, since an arena slice can start at any address.
    std::memcpy(&count, m_block.get(), sizeof count);
    return count;
}

quint8 RowData::flags() const {
    return quint8(m_block[2]);
}

bool RowData::isNull(int field) const {
    // An invalid row or a field out of range reads as null, which makes bytes() empty and the
    // number readers return 0.
    if (!m_block || field < 0 || field >= fieldCount())
        return true;
    return (quint8(m_block[headerBytes + field / 8]) >> (field % 8) & 1) != 0;
}

quint32 RowData::endOffset(int field) const {
    const char* offsets = m_block.get() + offsetsStart(fieldCount());
    if (flags() & groupedOffsets) {
        // Field 10 is in group 1: its end is the 16-bit start of group 1 plus the byte stored for
        // field 10.
        quint16 groupStart = 0;
        std::memcpy(&groupStart, offsets + 2 * (field / groupFields), sizeof groupStart);
        return groupStart + quint8(offsets[2 * groupCount(fieldCount()) + field]);
    }
    if (flags() & wideOffsets) {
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
    return m_block.get() + offsetsStart(count) + offsetBytes(count, flags());
}

QByteArrayView RowData::bytes(int field) const {
    if (isNull(field))
        return {};
    // A null repeats the end before it, so the previous end is the right start even after nulls. A
    // 3-byte value, a null and an 8-byte value have ends 3, 3 and 11, and field 2 starts at 3.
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
    // Only an invalid row has size 0, so two invalid rows are equal and an invalid one never
    // equals a valid one.
    if (size == 0 || size != other.blockSize())
        return size == other.blockSize();
    // The flags byte is left out of both memcmp calls and compared under this mask, so inArena
    // cannot make equal rows differ.
    const quint8 form = groupedOffsets | wideOffsets;
    return std::memcmp(m_block.get(), other.m_block.get(), 2) == 0 &&
           (flags() & form) == (other.flags() & form) &&
           std::memcmp(m_block.get() + headerBytes, other.m_block.get() + headerBytes, size - headerBytes) ==
               0;
}

qsizetype RowData::blockSize() const {
    if (!m_block)
        return 0;
    const int count = fieldCount();
    // The last end offset is also the total of the value bytes.
    const qsizetype valueBytes = count == 0 ? 0 : endOffset(count - 1);
    return (values() - m_block.get()) + valueBytes;
}

RowData RowData::clone() const {
    RowData copy;
    if (m_block) {
        const qsizetype size = blockSize();
        copy.m_block.reset(new char[size]);
        std::memcpy(copy.m_block.get(), m_block.get(), size);
        // The copy is on the heap. With inArena still set, Release would never free it.
        copy.m_block[2] = char(quint8(m_block[2]) & ~inArena);
    }
    return copy;
}

RowBuilder::RowBuilder(int fieldCount)
    : m_fieldCount(fieldCount) {
    // The block stores the count in 16 bits.
    if (fieldCount < 0 || fieldCount > std::numeric_limits<quint16>::max())
        throw Error(QStringLiteral("Número de campos fora do limite: %1.").arg(fieldCount));
    m_ends.reserve(fieldCount);
    m_nulls.assign(bitmapBytes(fieldCount), 0);
}

void RowBuilder::grow(qsizetype more) {
    // End offsets are at most 32 bits wide. Subtracting from the limit keeps the check itself from
    // overflowing.
    constexpr qsizetype valueLimit = std::numeric_limits<quint32>::max();
    if (more > valueLimit - m_used)
        throw Error(QStringLiteral("Registro grande demais."));
    // Doubling keeps the number of reallocations low over many appends; a single large value gets
    // the room it needs at once.
    const qsizetype capacity = std::max({m_used + more, 2 * m_capacity, qsizetype(1024)});
    auto values = std::make_unique_for_overwrite<char[]>(size_t(capacity));
    if (m_used > 0)
        std::memcpy(values.get(), m_values.get(), size_t(m_used));
    m_values = std::move(values);
    m_capacity = capacity;
}

void RowBuilder::appendFrom(const RowData& row, int field) {
    if (row.isNull(field))
        appendNull();
    else
        appendBytes(row.bytes(field));
}

RowData RowBuilder::finish(RowArena* arena) {
    // Exactly one append per field must have come before, nulls included, because the offsets are
    // written for m_fieldCount fields.
    Q_ASSERT(int(m_ends.size()) == m_fieldCount);
    // Grouped is tried only up to 65535 value bytes, as group starts are 16-bit too. Eight fields
    // of 40 bytes fill a group with 320, more than 255, and fall back to narrow.
    quint8 form = 0;
    if (m_used > narrowLimit)
        form = wideOffsets;
    else if (fitsGroups(m_ends))
        form = groupedOffsets;
    const qsizetype start = offsetsStart(m_fieldCount);
    const qsizetype offsetSize = offsetBytes(m_fieldCount, form);
    const qsizetype size = start + offsetSize + m_used;

    RowData row;
    row.m_block.reset(arena ? arena->allocate(size) : new char[size]);
    char* block = row.m_block.get();
    const quint16 count = quint16(m_fieldCount);
    std::memcpy(block, &count, sizeof count);
    block[2] = char(form | (arena ? inArena : 0));
    if (!m_nulls.empty())
        std::memcpy(block + headerBytes, m_nulls.data(), m_nulls.size());
    char* offsets = block + start;
    if (form == groupedOffsets) {
        char* ends = offsets + 2 * groupCount(m_fieldCount);
        quint32 groupStart = 0;
        for (int first = 0; first < m_fieldCount; first += groupFields) {
            // If group 0 ends at 200 and field 8 at 230, group 1 stores the start 200 and field 8
            // the byte 30; endOffset() adds them again.
            const quint16 start16 = quint16(groupStart);
            std::memcpy(offsets + 2 * (first / groupFields), &start16, 2);
            const int last = std::min(first + groupFields, m_fieldCount);
            for (int i = first; i < last; ++i)
                ends[i] = char(m_ends[size_t(i)] - groupStart);
            groupStart = m_ends[size_t(last - 1)];
        }
    } else {
        for (int i = 0; i < m_fieldCount; ++i) {
            if (form == wideOffsets) {
                std::memcpy(offsets + 4 * i, &m_ends[i], 4);
            } else {
                const quint16 end = quint16(m_ends[i]);
                std::memcpy(offsets + 2 * i, &end, 2);
            }
        }
    }
    if (m_used > 0)
        std::memcpy(block + start + offsetSize, m_values.get(), size_t(m_used));

    // The scratch buffers keep their capacity for the next row. The null bits must be cleared here
    // because appendNull() only ever sets them.
    m_ends.clear();
    std::fill(m_nulls.begin(), m_nulls.end(), 0);
    m_used = 0;
    return row;
}

RowData RowBuilder::emptyRow(int fieldCount) {
    RowBuilder builder(fieldCount);
    for (int i = 0; i < fieldCount; ++i)
        builder.appendNull();
    return builder.finish();
}

// The row is rebuilt whole, since a value of another length moves the ones after it. The result
// has its own heap block even if `row` lives in an arena.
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
