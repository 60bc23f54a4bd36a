// The parabola explorer's state: the user's parabola y = a(x + h)^2 + v in
// tenths, the level, the test with its tries and target parabola, the
// increment and four flags, kept as the app's 40-byte block.
#pragma once

#include "Tamsk/apps/app_state_hooks.h"

#include <cstddef>
#include <cstdint>

struct TAppDescriptor;

namespace quadexapp {

inline constexpr std::uint32_t StateBytes = 40;
inline constexpr std::int32_t ShiftLimit = 50;    // h
inline constexpr std::int32_t OffsetLimit = 70;   // v

inline constexpr std::int32_t TestExploring = 0;
inline constexpr std::int32_t TestRunning = 1;
inline constexpr std::int32_t TestOver = 3;
inline constexpr std::int32_t TestPhaseMask = 3;
inline constexpr int TestTriesShift = 8;

// Levels: y = aX², y = (X+h)², y = X²+v, y = a(X+h)²+v.
enum TQuadLevel : std::int32_t { LevelA = 0, LevelH = 1, LevelV = 2, LevelAll = 3 };

struct TQuadExpState {
    std::int32_t a = 10;
    std::int32_t h = 0;
    std::int32_t v = 0;
    std::int32_t level = LevelAll;
    std::int32_t test = TestExploring;
    std::int32_t targetA = 0;
    std::int32_t targetH = 0;
    std::int32_t targetV = 0;
    std::int32_t increment = 0;   // 0 by 1, 1 by 2, 2 by .5
    std::uint8_t showWrong = 0;
    std::uint8_t easy = 1;
    std::uint8_t graphMode = 1;
    std::uint8_t changed = 1;

    int Phase() const { return test & TestPhaseMask; }
    std::int32_t Tries() const { return test >> TestTriesShift; }
};

// Field by field; false when the size is not 40 or a field is outside its
// table or range.
bool ReadQuadExpState(const std::uint8_t *bytes, std::size_t size, TQuadExpState *out);
void WriteQuadExpState(const TQuadExpState &state, std::uint8_t out[StateBytes]);

// The default block and the app file's chunk hooks: chunk 0 is the whole
// block, nothing else.
using TStateHooks = appframe::TBlockStateHooks<TQuadExpState, StateBytes, ReadQuadExpState, WriteQuadExpState>;
inline constexpr auto DefaultState = TStateHooks::DefaultState;
inline constexpr TAppChunkReader ReadStateChunk = TStateHooks::ReadChunk;
inline constexpr TAppChunkWriter WriteStateChunk = TStateHooks::WriteChunk;

} // namespace quadexapp
