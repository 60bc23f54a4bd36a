// The Linear Solver's state: the image of one real matrix, 2 x 3 for two
// equations in X and Y or 3 x 4 for three in X, Y and Z, each row the
// coefficients and the constant of one equation. The 112-byte block is the
// matrix header (reference count, type byte, extra byte, dimensions, rows,
// columns) and twelve 8-byte element slots, all kept whatever the shape, so
// that a third equation survives a turn through the 2 x 2 system.
#pragma once

#include "Tamsk/apps/app_state_hooks.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstddef>
#include <cstdint>

struct TAppDescriptor;
struct TVexaMatrice;

namespace linsolveapp {

inline constexpr std::uint32_t StateBytes = 112;
inline constexpr int SlotCount = 12;
// Type byte of the image: a real matrix, with the fraction display flag.
inline constexpr std::uint8_t ImageTypeMatrix = 0x04;
inline constexpr std::uint8_t ImageFractionFlag = 0x10;

struct TLinSystem {
    // An all-zero header (the default block) stands for the 2 x 3 system;
    // it is written back as it was until the shape or the flag changes.
    bool blank = true;
    bool fractions = false;
    std::uint8_t extra = 0;
    int size = 2;   // unknowns: 2 or 3
    TCompactReal slots[SlotCount] = {};

    int Columns() const { return size + 1; }
    TBcdReal Element(int row, int column) const;
    void SetElement(int row, int column, const TBcdReal &value);
    // Slot of an element; row-major over the current shape.
    int SlotOf(int row, int column) const { return row * Columns() + column; }
};

// False (out untouched) when the size is not 112, the header is neither
// all zero nor a real matrix of two dimensions shaped 2 x 3 or 3 x 4, or a
// slot is not a finite real. The reference count is not read.
bool ReadLinSystem(const std::uint8_t *bytes, std::size_t size, TLinSystem *out);
// 112 bytes; the reference count is written as zero.
void WriteLinSystem(const TLinSystem &system, std::uint8_t out[StateBytes]);

// Reshapes to n unknowns: 3 gives each of the two rows a zero Z coefficient
// and takes the third row from its slots; 2 drops the Z column and the third
// row (whose slots are kept). The header becomes a real one.
void Reshape(TLinSystem &system, int unknowns);
void SetFractions(TLinSystem &system, bool on);

// A real matrix of the current shape (count 0, std::malloc); null when
// memory runs out.
TVexaMatrice *SystemMatrix(const TLinSystem &system);
// Takes a real 2 x 3 or 3 x 4 matrix whole; false for any other.
bool TakeMatrix(TLinSystem &system, const TVexaMatrice *m);

// The default block (all zero, blank) and the app file's chunk hooks: chunk 0
// is the whole block, read back in its own form.
using TStateHooks = appframe::TBlockStateHooks<TLinSystem, StateBytes, ReadLinSystem, WriteLinSystem, appframe::ZeroStateBlock<StateBytes>, true>;
inline constexpr auto DefaultState = TStateHooks::DefaultState;
inline constexpr TAppChunkReader ReadStateChunk = TStateHooks::ReadChunk;
inline constexpr TAppChunkWriter WriteStateChunk = TStateHooks::WriteChunk;

} // namespace linsolveapp
