// The Home Settings screen (system view 1): two input-form pages over the
// calculator-wide settings of the system object and its settings image.
// Page 1: angle, number format and digits, digit grouping, entry, integer
// base and width, complex numbers, language. Page 2: font size, calculator
// name, display switches, clock and date, colour theme and shade. The
// language, the name and the theme are also written to the "settings"
// record when they change. Fields the current app overrides are replaced
// by a "See Symbolic Setup" label. Left and shown again, the form comes back
// on its page and field with what was half typed (not a password).
#pragma once

#include <cstdint>

class Cdialog;
struct TAppViewEntry;

// Opens the form (window flag 0x200) over the current desktop.
Cdialog *OpenHomeSettings();
TAppViewEntry HomeSettingsViewEntry();

// The language code of an entry of the language list and back (list order:
// Deutsch, English, Español, Français, Nederlands, Português, Chinese,
// Japanese); codes outside the list give English's entry.
std::uint32_t LanguageCodeOfItem(std::uint32_t item);
std::uint32_t LanguageItemOfCode(std::uint32_t code);
