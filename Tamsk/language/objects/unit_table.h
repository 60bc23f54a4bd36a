// The constant tables behind values with units: the 20 SI prefixes and the
// 167 units (ended by a row with an empty name), each with its menu category,
// its dimension as eight packed signed exponents and its factor in the
// coherent SI unit of that dimension. Row order matters: the simplification
// and MKSA take the first row that fits.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

// Eight signed exponents in one word, byte k for dimension k: length, time,
// mass, temperature, current, luminous intensity, angle, amount of substance.
using TDimensions = std::uint64_t;
inline constexpr TDimensions DimensionsInvalid = ~TDimensions{0};
inline constexpr int DimensionCount = 8;

constexpr TDimensions Dim(int length = 0, int time = 0, int mass = 0, int temperature = 0, int current = 0,
                          int light = 0, int angle = 0, int amount = 0)
{
    const int e[DimensionCount] = {length, time, mass, temperature, current, light, angle, amount};
    TDimensions d = 0;
    for (int k = 0; k < DimensionCount; ++k)
        d |= TDimensions{static_cast<std::uint8_t>(e[k])} << (8 * k);
    return d;
}
inline int DimensionExponent(TDimensions d, int k) { return static_cast<std::int8_t>(d >> (8 * k)); }

// Sum of the absolute exponents.
int DimensionWeight(TDimensions d);
// Byte-wise sum and difference; each byte wraps at 8 bits.
TDimensions AddDimensions(TDimensions x, TDimensions y);
TDimensions SubDimensions(TDimensions x, TDimensions y);

struct TUnitPrefix {
    char16_t letter;
    std::int8_t power;      // of ten
    std::uint16_t label;    // UI text of the menu label
};
inline constexpr int UnitPrefixCount = 20;
inline constexpr std::uint8_t NoUnitPrefix = 0xFF;
extern const TUnitPrefix g_unitPrefixes[UnitPrefixCount];
extern const char16_t UnitPrefixLetters[UnitPrefixCount + 1];   // "YZEPTGMkhDdcmµnpfazy"

enum TUnitFlags : std::uint8_t {
    UnitComposite = 0x01,   // an expression of other units, never read by name
    UnitCoherent = 0x02,    // a coherent SI unit, a candidate of SimplifyUnit
};

struct TUnitDef {
    const char16_t *name;       // empty in the end row
    std::uint8_t flags;
    std::uint8_t category;      // 0xFF in the end row
    TDimensions dimension;      // zero for composite rows other than kg
    TBcdReal factor;            // one for composite rows other than kg
    const char16_t *longName;   // English full name
};
inline constexpr int UnitTableCount = 167;
extern const TUnitDef g_unitTable[UnitTableCount + 1];

// Rows that the unit code names.
enum TUnitRow : std::uint8_t {
    UnitRowMeter = 0,
    UnitRowSecond = 55,
    UnitRowKilogram = 72,
    UnitRowKelvin = 131,
    UnitRowRankine = 132,
    UnitRowCelsius = 133,
    UnitRowFahrenheit = 134,
    UnitRowMole = 166,
};
