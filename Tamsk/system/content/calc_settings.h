// TCalcSettings is a calculator's Home settings image: the fixed 1,728 bytes
// at the start of calc.settings, held by the system object as a record of
// native fields. ReadCalcSettingsImage and WriteCalcSettingsImage move it to
// and from its little-endian bytes field by field; bytes the firmware does
// not use are kept as they were read, so an image goes back out unchanged.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/functions/real_functions.h"

#include <cstdint>
#include <span>

inline constexpr std::uint32_t CalcSettingsImageSize = 1728;
inline constexpr std::uint32_t CalcSettingsVersion = 111;
inline constexpr int HistoryCapacity = 128;
inline constexpr int HomeRealVarCount = 27;    // A-Z and θ
inline constexpr int HomeComplexVarCount = 10; // Z0-Z9
inline constexpr int CalcThemeColourCount = 12;
inline constexpr int PlotStateBytes = 96;

// Bits of the Home flags word.
enum : std::uint32_t {
    HomeFlagLibrarySortMask = 3u << 0,
    HomeFlagTextbook = 1u << 2,
    HomeFlagDescriptiveMenus = 1u << 3,
    HomeFlagTitleTime = 1u << 4,
    HomeFlagScriptMark = 1u << 5,
    HomeFlagCarried6 = 1u << 6,
    HomeFlagEntryShift = 7,
    HomeFlagEntryMask = 3u << 7,
    HomeFlagCasSimplifyShift = 9,
    HomeFlagCasSimplifyMask = 3u << 9,
};

// Bits of the complex flags word.
enum : std::uint32_t {
    ComplexFlagAllowed = 1u << 0,
    ComplexFlagDisplayForm = 1u << 1,
};

struct TCalcSettings {
    std::uint32_t version;           // CalcSettingsVersion
    std::uint32_t displayLevel;      // 200-300
    std::uint32_t separator;         // HSeparator 0-10
    std::uint32_t complexFlags;
    std::uint32_t angle;             // HAngle: AngleRadians or AngleDegrees
    std::uint32_t format;            // HFormat 0-5
    std::uint32_t digits;            // HDigits 0-11
    std::uint32_t language;          // 1-9
    std::uint8_t theme;              // bit 0 dark; bits 1-3 accent index
    std::uint8_t unused33;
    std::uint16_t themeColours[CalcThemeColourCount];  // RGB555
    std::uint8_t unused58[6];
    TCompactReal complexVars[HomeComplexVarCount][2];  // Z0-Z9: real, imaginary
    TCompactReal realVars[HomeRealVarCount];           // A-Z, θ
    std::uint64_t randomSeed;
    std::uint8_t menuMemory[20];
    std::uint8_t unused468[8];
    std::uint32_t appCount;
    std::uint32_t homeFlags;
    std::uint32_t historyCount;      // Home history entries, 0-128
    std::uint32_t rpnCount;          // RPN stack entries, 0-128
    std::uint32_t historyFlags[HistoryCapacity];
    std::uint32_t rpnFlags[HistoryCapacity];
    std::uint32_t fontSize;
    std::uint8_t unused1520[72];
    std::uint8_t plotState[PlotStateBytes];  // the plot views' shared record
    std::uint8_t unused1688[16];
    std::uint8_t programCatalogOption;
    std::uint8_t noteCatalogOption;
    std::uint8_t casMode;            // 1: the Home key shows the CAS view
    std::int8_t bits;                // integer width 1-64, negative for signed
    std::uint8_t base;               // 0 binary, 1 octal, 2 decimal, 3 hex
    std::uint8_t commandKeyMode;     // 0-2
    std::uint8_t unused1710[2];
    std::int32_t clockOffset;        // seconds from the PC's local time
    std::int32_t dateOffset;         // days from the PC's local date
    std::uint8_t clockDisplay;       // bit 0 24-hour; bits 1-2 date order; bits 3-5 first weekday
    std::uint8_t unused1721[7];

    std::uint32_t EntryMode() const { return (homeFlags & HomeFlagEntryMask) >> HomeFlagEntryShift; }
};

// The image of a calculator that has never been set up.
const TCalcSettings &DefaultCalcSettings();
// The theme words of the light and dark themes.
const std::uint16_t *LightThemeColours();
const std::uint16_t *DarkThemeColours();

// False when fewer than CalcSettingsImageSize bytes are given (out unchanged).
bool ReadCalcSettingsImage(std::span<const std::uint8_t> bytes, TCalcSettings &out);
void WriteCalcSettingsImage(const TCalcSettings &settings, std::uint8_t out[CalcSettingsImageSize]);
