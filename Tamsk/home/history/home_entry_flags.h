// The 32-bit flag word that a Home store keeps beside each entry: whether
// the entry is a result, its display override, its row's horizontal scroll
// offset and the serial number of the evaluation that made it. An input and
// its results share a serial; consecutive entries with equal serials form
// one group on the screen.
#pragma once

#include <cstdint>

struct TVexaObj;

enum : std::uint32_t {
    EntryIsResult = 1u << 0,
    EntryOverrideMask = 3u << 1,
    EntryOverrideMixed = 1u << 1,    // mixed fraction
    EntryOverrideFraction = 1u << 2, // fraction
    EntryScrollShift = 3,
    EntryScrollMask = 0xFFFFu << 3,
    EntrySerialShift = 19,
};

inline std::uint32_t EntrySerial(std::uint32_t flags) { return flags >> EntrySerialShift; }
inline std::uint32_t SerialFlags(std::int32_t serial)
{
    return static_cast<std::uint32_t>(serial) << EntrySerialShift;
}
inline int EntryScroll(std::uint32_t flags) { return static_cast<int>((flags & EntryScrollMask) >> EntryScrollShift); }
inline void SetEntryScroll(std::uint32_t &flags, int offset)
{
    flags = (flags & ~EntryScrollMask) | ((static_cast<std::uint32_t>(offset) << EntryScrollShift) & EntryScrollMask);
}

// The next display override of K_Abc: none -> fraction -> mixed fraction ->
// none; a real of absolute value at most 1 skips the mixed form.
std::uint32_t NextDisplayOverride(std::uint32_t flags, const TVexaObj *obj);
// The print-format bits (fraction, mixed) of a display override.
std::uint32_t OverridePrintFlags(std::uint32_t flags);
