// The Triangle Solver's state: the three sides and three angles as 16-byte
// reals (a field is given when its kind is that of a number of zero or
// more; kind 0 is an empty field), then a flags word whose bit 0 is the
// right-triangle mode and four unused bytes: 104 bytes.
#pragma once

#include "Tamsk/apps/app_state_hooks.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstddef>
#include <cstdint>

struct TAppDescriptor;

namespace trisolveapp {

inline constexpr std::uint32_t StateBytes = 104;
inline constexpr int FieldCount = 6;
enum TTriangleField : int { SideA = 0, SideB = 1, SideC = 2, AngleA = 3, AngleB = 4, AngleC = 5 };
inline constexpr std::uint32_t FlagRect = 1;

struct TTriangleState {
    TBcdReal fields[FieldCount] = {};
    std::uint32_t flags = 0;
    std::uint32_t spare = 0;

    bool Given(int field) const { return fields[field].kind > 0; }
    bool Rect() const { return (flags & FlagRect) != 0; }
};

// False when the size is not 104 or a field is not a valid real, an
// infinity or a date. Every byte is kept, so that writing gives them back.
bool ReadTriangleState(const std::uint8_t *bytes, std::size_t size, TTriangleState *out);
void WriteTriangleState(const TTriangleState &state, std::uint8_t out[StateBytes]);

// The default block (all zero, blank) and the app file's chunk hooks: chunk 0
// is the whole block, read back in its own form.
using TStateHooks = appframe::TBlockStateHooks<TTriangleState, StateBytes, ReadTriangleState, WriteTriangleState, appframe::ZeroStateBlock<StateBytes>, true>;
inline constexpr auto DefaultState = TStateHooks::DefaultState;
inline constexpr TAppChunkReader ReadStateChunk = TStateHooks::ReadChunk;
inline constexpr TAppChunkWriter WriteStateChunk = TStateHooks::WriteChunk;

} // namespace trisolveapp
