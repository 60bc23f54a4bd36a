// The line explorer's state: the user's line y = mx + b in tenths, the
// level, the test with its tries and target line, the increment and the
// two modes, kept as the app's 32-byte block.
#pragma once

#include "Tamsk/apps/app_state_hooks.h"

#include <cstddef>
#include <cstdint>

struct TAppDescriptor;

namespace linexapp {

inline constexpr std::uint32_t StateBytes = 32;

// The slopes the line can take, in tenths.
inline constexpr int SlopeCount = 15;
inline constexpr std::int32_t Slopes[SlopeCount] = {-50, -20, -10, -5, -3, -2, -1, 0, 1, 2, 3, 5, 10, 20, 50};
inline constexpr std::int32_t InterceptLimit = 50;

// The test word: bits 0-1 the phase, bits 8 and up the tries.
inline constexpr std::int32_t TestExploring = 0;
inline constexpr std::int32_t TestRunning = 1;
inline constexpr std::int32_t TestOver = 3;
inline constexpr std::int32_t TestPhaseMask = 3;
inline constexpr int TestTriesShift = 8;

struct TLinExpState {
    std::int32_t slope = 10;
    std::int32_t intercept = 0;
    std::int32_t level = 1;       // 0 y = mx, 1 y = mx + b
    std::int32_t test = TestExploring;
    std::int32_t targetSlope = 0;
    std::int32_t targetIntercept = 0;
    std::int32_t increment = 0;   // 0 by 1, 1 by 2, 2 by .5
    std::uint8_t graphMode = 1;   // 1 keys move the line, 0 keys edit the equation
    std::uint8_t changed = 1;
    std::uint8_t spare[2] = {};

    int Phase() const { return test & TestPhaseMask; }
    std::int32_t Tries() const { return test >> TestTriesShift; }
};

bool IsTableSlope(std::int32_t slope);
// Field by field; false when the size is not 32 or a field is outside its
// range (a slope not in the table, an intercept beyond +-50, an unknown
// level, phase, increment or mode).
bool ReadLinExpState(const std::uint8_t *bytes, std::size_t size, TLinExpState *out);
void WriteLinExpState(const TLinExpState &state, std::uint8_t out[StateBytes]);

// The default block and the app file's chunk hooks: chunk 0 is the whole
// block, nothing else.
using TStateHooks = appframe::TBlockStateHooks<TLinExpState, StateBytes, ReadLinExpState, WriteLinExpState>;
inline constexpr auto DefaultState = TStateHooks::DefaultState;
inline constexpr TAppChunkReader ReadStateChunk = TStateHooks::ReadChunk;
inline constexpr TAppChunkWriter WriteStateChunk = TStateHooks::WriteChunk;

} // namespace linexapp
