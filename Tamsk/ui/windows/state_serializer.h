// TStateSerializer: one routine per view measures, writes or reads its state
// through the same calls, by the serializer's mode. The block is bounded: a
// transfer that does not fit stops the serializer (cursor null, size 0) and
// every later transfer of a positive length fails too. Numbers go through
// explicit little-endian transfers, texts as a unit count and UTF-16 units.
#pragma once

#include <cstddef>
#include <cstdint>

class Cbitmap;
class Cwindow;

class TStateSerializer {
public:
    enum TMode : std::int32_t { kRead = 0, kMeasure = 1, kWrite = 2 };

    // Measuring starts at size 0; writing and reading work on the block.
    static TStateSerializer Measure() { return TStateSerializer(kMeasure, nullptr, 0); }
    static TStateSerializer Writer(void *block, std::uint32_t size)
    {
        return TStateSerializer(kWrite, static_cast<std::uint8_t *>(block), size);
    }
    static TStateSerializer Reader(const void *block, std::uint32_t size)
    {
        return TStateSerializer(kRead, static_cast<std::uint8_t *>(const_cast<void *>(block)), size);
    }

    TMode Mode() const { return m_mode; }
    bool IsReading() const { return m_mode == kRead; }
    // Measure: bytes counted; write and read: bytes left.
    std::uint32_t Size() const { return m_size; }
    bool Failed() const { return m_failed; }

    // Raw bytes (byte arrays only).
    bool Transfer(std::uint32_t n, void *address);
    // Numbers, little-endian in the block.
    bool TransferU8(std::uint8_t &value);
    bool TransferU16(std::uint16_t &value);
    bool TransferU32(std::uint32_t &value);
    bool TransferI16(std::int16_t &value);
    bool TransferI32(std::int32_t &value);
    bool TransferU64(std::uint64_t &value);
    // A u32 unit count including the terminator (0: no text), then the units.
    // Reading replaces the text (allocated with malloc, freed by the owner
    // with std::free); when the read fails the text is left empty.
    bool TransferText(char16_t *&text);
    // One u32, bit i set when the node's flags have all bits of mask i.
    bool TransferWindowFlags(const std::uint32_t *masks, Cbitmap *node);
    // One byte, 1 when the mask's bits are set in the flag byte.
    bool TransferFlag(std::uint8_t &flags, std::uint8_t mask);
    // A window as its u32 index in the caller's table of count windows;
    // 0xFFFFFFFF for none or a window not in it. Reading maps an index
    // below count to that window and anything else (or a failed read) to null.
    static constexpr std::uint32_t kNoWindowIndex = 0xFFFFFFFFu;
    bool TransferWindowRef(Cwindow *&window, Cwindow *const *table, std::uint32_t count);

private:
    TStateSerializer(TMode mode, std::uint8_t *cursor, std::uint32_t size)
        : m_cursor(cursor), m_mode(mode), m_size(size) {}
    bool Fail();

    std::uint8_t *m_cursor;
    TMode m_mode;
    std::uint32_t m_size;
    bool m_failed = false;
};

// The owner of a state: its two identification words and its state routine.
struct TStateOwner {
    std::uint32_t id0 = 0, id1 = 0;
    void *data = nullptr;
    void (*transfer)(TStateSerializer &serializer, void *data) = nullptr;
};

// A 10-byte header (the two id words and the value 36), then the routine,
// which is skipped when reading failed or the header's value is not 36.
void SerializeState(const TStateOwner &owner, TStateSerializer &serializer);
// Measures, allocates (malloc; none for size 0) and writes a new block.
bool SerializeToNew(const TStateOwner &owner, std::uint32_t &size, std::uint8_t *&block);
void DeserializeFrom(const TStateOwner &owner, std::uint32_t size, const std::uint8_t *block);
