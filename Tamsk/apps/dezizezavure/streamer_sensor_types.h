// The data streamer's sensor-type table: for each of the 67 sensor types its
// name, units, reported-ID range, conversion of a raw 12-bit sample, default
// window, rate class and channel mode code; the recognition of a type from a
// reported ID, and the conversion of a raw sample into a decimal value.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

inline constexpr int kStreamerSensorTypes = 67;
inline constexpr std::uint8_t kNoSensor = 255;
inline constexpr int kStreamerRawMax = 4095;

struct TStreamerSensorType {
    std::uint16_t nameId;          // UI string id of the channel label
    const char16_t *name;          // its English text
    const char16_t *const *units;  // unit texts, null-terminated; first is shown
    std::uint16_t idLow, idHigh;   // reported IDs selecting it; 0, 0 = none
    std::int32_t offset, multiplier, divisor1, divisor2;
    std::uint32_t defaultWindowMs;
    std::uint8_t rateClass;        // 0 fast (channels share the rate), 1-6 slow
    std::uint8_t modeCode;         // channel mode code of the configuration
};

// The sensor type reported by an ID value; kNoSensor for 0 and 3827 up.
std::uint8_t SensorTypeFromId(std::uint32_t id);

// Raw sample (0..4095) to the physical value, rounded to 4 decimal places,
// 0 when its magnitude is below 0.0001. Types 63-66 give an undefined real;
// so does a type above 66. Types 16, 17, 18 and 29 follow their curves.
void RawToValue(std::uint32_t type, std::int32_t raw, TBcdReal *out);

// Small queries (type above 66: no name, no units, 10000 ms, class 0, mode 1).
const char16_t *SensorName(std::uint32_t type);
const char16_t *const *SensorUnits(std::uint32_t type);
std::uint32_t SensorDefaultWindowMs(std::uint32_t type);
std::uint8_t SensorRateClass(std::uint32_t type);
std::uint8_t SensorModeCode(std::uint32_t type);
// Traces of types 16, 17, 18 and 29 are drawn inverted (4095 - raw).
bool SensorInverted(std::uint32_t type);
// Default raw range of a trace: 0..4095, type 7 1605..2497.
void SensorRawRange(std::uint32_t type, std::int32_t &rawMin, std::int32_t &rawMax);

// The piecewise curves (one data file): breakpoints and slopes.
struct TStreamerCurve {
    const std::int16_t *breakpoints;
    const std::int16_t *slopes;
    int count;
};
// 0..3 for curves A..D (types 16, 17, 18, 29).
const TStreamerCurve &StreamerCurve(int index);
