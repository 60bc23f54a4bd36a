// The 84-byte "settings" record (file kind 0, name "settings"): checksum,
// version 2, language, the calculator's name and the colour theme. A
// missing or damaged record is replaced by the current state and the set-up
// wizard is scheduled for the next start-up screen.
#pragma once

#include <cstdint>
#include <span>

inline constexpr std::uint32_t SettingsRecordSize = 84;
inline constexpr std::uint32_t SettingsRecordVersion = 2;
inline constexpr std::uint32_t SettingsChecksumStart = 0x37D83BF0;
inline constexpr int CalcNameUnits = 32;
inline constexpr int ThemeColourCount = 12;
inline constexpr std::uint32_t LanguageFirst = 1;
inline constexpr std::uint32_t LanguageLast = 9;

// What the record takes from and gives to the current system.
struct TSettingsState {
    std::uint32_t language = 1;
    char16_t calcName[CalcNameUnits + 1] = {};  // a 32-unit name fills the field without a 0
    std::uint8_t theme = 0;                     // bit 0 dark; bits 1-3 accent index
    std::uint16_t themeColours[ThemeColourCount] = {};
    bool wizardPending = false;
    // Applies the accent colours (accent index, dark theme); may be null.
    void (*applyAccent)(int accent, bool dark) = nullptr;
};

// The record's fields once checked.
struct TSettingsRecord {
    std::uint32_t language;
    char16_t calcName[CalcNameUnits + 1];
    bool dark;
    std::uint32_t accent;
};

void BuildSettingsRecord(const TSettingsState &state, std::uint8_t out[SettingsRecordSize]);
// Accepts only the first 84 bytes of at least 84, version 2, a matching
// checksum, a language 1-9 and an accent index 0-7.
bool ParseSettingsRecord(std::span<const std::uint8_t> bytes, TSettingsRecord *out);
// Takes a checked record into the state: language, name, theme bits, the
// theme's colour set and the accent colours.
void ApplySettingsRecord(const TSettingsRecord &record, TSettingsState &state);

void SaveSettingsFile(const TSettingsState &state);
void LoadSettingsFile(TSettingsState &state);
