// The accent colours of the colour theme: eight accents, each with its own
// popup background, selection and unfocused-selection colours and four
// accent colours, for the light and the dark theme. Applying an accent
// rewrites theme words 3, 4, 5 and 8-11; the other words belong to the
// theme itself.
#pragma once

#include <cstdint>

inline constexpr int ThemeAccentCount = 8;

// Words 3, 4, 5 and 8-11 of colours (12 words) for an accent (taken modulo 8).
void ApplyThemeAccentTo(std::uint16_t *colours, int accent, bool dark);
// The same on the current system's settings image, by its dark-theme bit.
void ApplyThemeAccent(int accent);
// The start's hook: the accent on the current system's image.
void ApplyAccentHook(int accent, bool dark);
