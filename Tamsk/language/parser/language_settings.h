// The Home settings that shape how program text is read: the decimal-mark
// setting (which picks the decimal mark and the list separator), the integer
// base and width of integer literals, and the angle mode of polar entries.
// The system layer installs the source of the current calculator's values;
// until then the defaults below apply.
#pragma once

#include <cstdint>

struct TLanguageSettings {
    std::uint8_t decimalMarkSetting;  // 0..10
    std::uint8_t integerBase;         // 0 binary, 1 octal, 2 decimal, 3 hexadecimal
    std::int8_t integerWidth;         // bits, negative for signed
    std::uint8_t angleMode;           // 0 radians, 1 degrees, 2 grads
};

inline constexpr TLanguageSettings DefaultLanguageSettings{0, 2, 32, 0};

using TLanguageSettingsSource = TLanguageSettings (*)();
void SetLanguageSettingsSource(TLanguageSettingsSource source);
TLanguageSettingsSource LanguageSettingsSource();
TLanguageSettings CurrentLanguageSettings();

// Settings 4-8 write "," as decimal mark and ";" between list items; the
// others "." and ",".
char16_t DecimalMarkOfSetting(int setting);
char16_t ListSeparatorOfSetting(int setting);
