/*
 * Moves view state to and from a flat byte block, with one routine serving measuring, writing and
 * reading. Every typed transfer ends in Transfer, which counts, copies out or copies in by the
 * mode and turns a transfer that does not fit into a lasting failure. SerializeState puts a header
 * before the owner's own routine. SerializeToNew runs that sequence twice, first to learn the size
 * and then to fill the block, so a routine must transfer the same items in both passes.
 */
#include "Tamsk/ui/windows/state_serializer.h"

#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/drawing/bitmap.h"

#include <cstdlib>
#include <cstring>

using tamsk::TByteReader;
using tamsk::TByteWriter;

bool TStateSerializer::Transfer(std::uint32_t n, void *address)
{
    // Measuring never touches the address, so the bytes passed in need not hold real data.
    if (m_mode == kMeasure) {
        m_size += n;
        return true;
    }
    // An empty transfer succeeds even after a failure and never reaches memcpy with a null cursor.
    if (n == 0)
        return true;
    if (!m_cursor || n > m_size)
        return Fail();
    if (m_mode == kWrite)
        std::memcpy(m_cursor, address, n);
    else
        std::memcpy(address, m_cursor, n);
    m_cursor += n;
    m_size -= n;
    return true;
}

namespace {

// Moves an unsigned number of n bytes through the serializer, little-endian.
template <class T>
bool TransferNumber(TStateSerializer &s, T &value)
{
    std::uint8_t bytes[sizeof(T)] = {};
    if (s.Mode() == TStateSerializer::kWrite) {
        TByteWriter w(bytes, sizeof bytes);
        // Widening to 64 bits first keeps shifts of up to 56 defined for every T. The 16-bit value
        // 36 becomes the bytes 0x24, 0x00.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            w.U8(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
    }
    // A failed read leaves the value as it was.
    if (!s.Transfer(sizeof bytes, bytes))
        return false;
    if (s.IsReading()) {
        TByteReader r(bytes, sizeof bytes);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= std::uint64_t(r.U8()) << (8 * i);
        value = static_cast<T>(v);
    }
    return true;
}

} // namespace

bool TStateSerializer::TransferU8(std::uint8_t &value) { return TransferNumber(*this, value); }
bool TStateSerializer::TransferU16(std::uint16_t &value) { return TransferNumber(*this, value); }
bool TStateSerializer::TransferU32(std::uint32_t &value) { return TransferNumber(*this, value); }
bool TStateSerializer::TransferU64(std::uint64_t &value) { return TransferNumber(*this, value); }

bool TStateSerializer::TransferI16(std::int16_t &value)
{
    std::uint16_t u = static_cast<std::uint16_t>(value);
    bool ok = TransferU16(u);
    value = static_cast<std::int16_t>(u);
    return ok;
}

bool TStateSerializer::TransferI32(std::int32_t &value)
{
    std::uint32_t u = static_cast<std::uint32_t>(value);
    bool ok = TransferU32(u);
    value = static_cast<std::int32_t>(u);
    return ok;
}

bool TStateSerializer::TransferText(char16_t *&text)
{
    std::uint32_t count = 0;
    // The post-increment also counts the terminator: "AB" gives 3, an empty text 1 and a null
    // pointer 0, so null and empty stay distinct in the block.
    if (text && !IsReading())
        while (text[count++])
            ;
    if (!TransferU32(count)) {
        if (IsReading()) {
            std::free(text);
            text = nullptr;
        }
        return false;
    }
    if (!IsReading()) {
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint16_t unit = text[i];
            if (!TransferU16(unit))
                return false;
        }
        return true;
    }
    // Reading frees the old text, so the pointer must be null or come from malloc on entry.
    std::free(text);
    text = nullptr;
    if (count == 0)
        return true;
    // A count the block cannot hold is refused before anything is allocated.
    if (count > Size() / 2) {
        return Fail();
    }
    text = static_cast<char16_t *>(std::malloc(std::size_t(count) * 2));
    if (!text)
        return false;
    text[count - 1] = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t unit = 0;
        if (!TransferU16(unit)) {
            text[0] = 0;
            return false;
        }
        text[i] = unit;
    }
    // Terminates the text whatever the last stored unit was.
    text[count - 1] = 0;
    return true;
}

bool TStateSerializer::TransferWindowFlags(const std::uint32_t *masks, Cbitmap *node)
{
    // The node is needed in every mode, measuring included. Its flags change only after a
    // successful read.
    std::uint32_t bits = IsReading() ? 0 : node->GetFlagsAsBits(masks);
    if (!TransferU32(bits))
        return false;
    if (IsReading())
        node->SetFlagsFromList(masks, bits);
    return true;
}

bool TStateSerializer::TransferFlag(std::uint8_t &flags, std::uint8_t mask)
{
    // A mask of several bits counts as set only when all of them are. On reading, any non-zero
    // byte sets the whole mask.
    std::uint8_t set = (flags & mask) == mask ? 1 : 0;
    if (!TransferU8(set))
        return false;
    if (set)
        flags |= mask;
    else
        flags = static_cast<std::uint8_t>(flags & ~mask);
    return true;
}

bool TStateSerializer::TransferWindowRef(Cwindow *&window, Cwindow *const *table, std::uint32_t count)
{
    // The index has meaning only for a table in the same order on reading. The start value can
    // never be below a 32-bit count, so it reads back as null.
    std::uint32_t index = kNoWindowIndex;
    if (!IsReading() && window && table)
        for (std::uint32_t i = 0; i < count; ++i)
            if (table[i] == window) {
                index = i;
                break;
            }
    const bool ok = TransferU32(index);
    if (IsReading())
        window = ok && table && index < count ? table[index] : nullptr;
    return ok;
}

bool TStateSerializer::Fail()
{
    m_size = 0;
    m_cursor = nullptr;
    m_failed = true;
    return false;
}

void SerializeState(const TStateOwner &owner, TStateSerializer &serializer)
{
    std::uint32_t id0 = owner.id0, id1 = owner.id1;
    std::uint16_t marker = 36;
    serializer.TransferU32(id0);
    serializer.TransferU32(id1);
    // Failure is lasting, so this one result also covers the two id words. On reading, those land
    // in locals and only the marker decides whether to go on.
    bool ok = serializer.TransferU16(marker);
    if (serializer.IsReading() && (!ok || marker != 36))
        return;
    if (owner.transfer)
        owner.transfer(serializer, owner.data);
}

bool SerializeToNew(const TStateOwner &owner, std::uint32_t &size, std::uint8_t *&block)
{
    TStateSerializer measure = TStateSerializer::Measure();
    SerializeState(owner, measure);
    size = measure.Size();
    block = nullptr;
    if (size == 0)
        return true;
    block = static_cast<std::uint8_t *>(std::malloc(size));
    if (!block) {
        size = 0;
        return false;
    }
    TStateSerializer writer = TStateSerializer::Writer(block, size);
    SerializeState(owner, writer);
    // When the block was allocated but writing failed, block and size stay set and the caller
    // still has to free the block.
    return !writer.Failed();
}

void DeserializeFrom(const TStateOwner &owner, std::uint32_t size, const std::uint8_t *block)
{
    // A null block reads as size 0: the header fails and the owner's routine is not run.
    TStateSerializer reader = TStateSerializer::Reader(block, block ? size : 0);
    SerializeState(owner, reader);
}
