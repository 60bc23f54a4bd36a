// The entries of the choose fields the Home Settings form shares with the
// setup wizard's pages (and the digit list with the Symbolic Setup form).
#pragma once

#include <cstdint>

namespace settings_items {

// String ids of the number formats.
inline constexpr std::uint32_t kFormatIds[] = {24, 25, 26, 27, 29, 28};
inline constexpr const char16_t *kDigitItems[] = {u"0", u"1", u"2", u"3", u"4", u"5",
                                                  u"6", u"7", u"8", u"9", u"10", u"11"};
inline constexpr const char16_t *kGroupingItems[] = {
    u"123\uFE50456.789", u"123'456.789",         u"123\u2009456.789",      u"123456.789",
    u"123\uFE52456\uFE50789", u"123'456\uFE50789", u"123\u2009456\uFE50789", u"123\u02D9456\uFE50789",
    u"123456\uFE50789", u"1234\uFE505678.901",   u"1\uFE5023\uFE50456.789",
};
inline constexpr const char16_t *kThemeItems[] = {u"Light", u"Dark"};
inline constexpr const char16_t *kShadeItems[] = {u"\u25A0", u"\u25A0", u"\u25A0", u"\u25A0", u"\u25A0", u"\u25A0"};
inline constexpr const char16_t *kTimeFormatItems[] = {u"24", u"AM", u"PM"};
inline constexpr const char16_t *kDateFormatItems[] = {u"YYYY/MM/DD", u"DD/MM/YYYY", u"MM/DD/YYYY"};
inline constexpr const char16_t *kWeekdayItems[] = {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};

} // namespace settings_items
