// The sine explorer's state: the user's curve y = A·SIN(B·X + C) + D (A, B
// and D in tenths, C in degrees), the level, the test with its tries and
// target curve, the phase step and five flags, kept as a 52-byte block.
#pragma once

#include "Tamsk/apps/app_state_hooks.h"

#include <cstddef>
#include <cstdint>

struct TAppDescriptor;

namespace trigexapp {

inline constexpr std::uint32_t StateBytes = 52;
inline constexpr std::int32_t AmplitudeLimit = 30;   // A and D
inline constexpr std::int32_t FrequencyLeast = 3, FrequencyMost = 50;
inline constexpr std::int32_t PhaseLimit = 720;

inline constexpr std::int32_t TestExploring = 0;
inline constexpr std::int32_t TestRunning = 1;
inline constexpr std::int32_t TestOver = 3;
inline constexpr std::int32_t TestPhaseMask = 3;
inline constexpr std::int32_t TestCheckPending = 0x10;
inline constexpr int TestTriesShift = 8;

// Levels: A·SIN(X), A·SIN(BX), A·SIN(BX+C), A·SIN(BX)+D, all four.
inline constexpr std::int32_t LevelCount = 5;
inline constexpr std::int32_t LevelAll = 4;

struct TTrigCurve {
    std::int32_t a = 10, b = 10, c = 0, d = 0;
    bool operator==(const TTrigCurve &) const = default;
};

struct TTrigExpState {
    TTrigCurve curve;
    std::int32_t level = LevelAll;
    std::int32_t test = TestExploring;
    TTrigCurve target{0, 0, 0, 0};
    std::int32_t step = 0;   // 20°, 30°, 45°
    std::uint8_t sine = 1;
    std::uint8_t originMode = 1;
    std::uint8_t equationMode = 0;
    std::uint8_t checkRequested = 0;
    std::uint8_t changed = 1;
    std::uint8_t spare[3] = {};

    int Phase() const { return test & TestPhaseMask; }
    std::int32_t Tries() const { return test >> TestTriesShift; }
    bool Pending() const { return (test & TestCheckPending) != 0; }
};

// Field by field; false when the size is not 52 or a field is outside its
// range. A target of 0 is the block of no test.
bool ReadTrigExpState(const std::uint8_t *bytes, std::size_t size, TTrigExpState *out);
void WriteTrigExpState(const TTrigExpState &state, std::uint8_t out[StateBytes]);

// The default block and the app file's chunk hooks: chunk 0 is the whole
// block, nothing else.
using TStateHooks = appframe::TBlockStateHooks<TTrigExpState, StateBytes, ReadTrigExpState, WriteTrigExpState>;
inline constexpr auto DefaultState = TStateHooks::DefaultState;
inline constexpr TAppChunkReader ReadStateChunk = TStateHooks::ReadChunk;
inline constexpr TAppChunkWriter WriteStateChunk = TStateHooks::WriteChunk;

} // namespace trigexapp
