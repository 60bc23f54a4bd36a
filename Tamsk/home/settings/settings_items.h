// The entries of the choose fields the Home Settings form shares with the
// setup wizard's pages (and the digit list with the Symbolic Setup form).
#pragma once

#include <cstdint>

struct TChooseItem;

namespace settings_items {

// String ids of the labels and help lines of the fields both forms show.
inline constexpr std::uint32_t kStringNumberFormat = 18, kStringFormatHint = 32, kStringDigitsHint = 33;
inline constexpr std::uint32_t kStringGrouping = 2815, kStringGroupingHint = 2816, kStringExamples = 2813;
inline constexpr std::uint32_t kStringTheme = 1096, kStringThemeHint = 1097, kStringShadeHint = 1705;
inline constexpr std::uint32_t kStringTime = 1765, kStringHour = 1766, kStringMinute = 1767;
inline constexpr std::uint32_t kStringTimeFormatHint = 1769;
inline constexpr std::uint32_t kStringDate = 2329, kStringYear = 2330, kStringMonth = 2331, kStringDay = 2332;
inline constexpr std::uint32_t kStringDateFormatHint = 2333, kStringWeekdayHint = 2730;

// String ids of the number formats.
inline constexpr std::uint32_t kFormatIds[] = {24, 25, 26, 27, 29, 28};
inline constexpr const char16_t *kDigitItems[] = {u"0", u"1", u"2", u"3", u"4", u"5",
                                                  u"6", u"7", u"8", u"9", u"10", u"11"};
inline constexpr const char16_t *kGroupingItems[] = {
    u"123\uFE50456.789", u"123'456.789",         u"123\u2009456.789",      u"123456.789",
    u"123\uFE52456\uFE50789", u"123'456\uFE50789", u"123\u2009456\uFE50789", u"123\u02D9456\uFE50789",
    u"123456\uFE50789", u"1234\uFE505678.901",   u"1\uFE5023\uFE50456.789",
};
// "Light", "Dark".
inline constexpr std::uint32_t kThemeIds[] = {1098, 1099};
inline constexpr const char16_t *kShadeItems[] = {u"\u25A0", u"\u25A0", u"\u25A0", u"\u25A0", u"\u25A0", u"\u25A0"};
// "24", "AM", "PM".
inline constexpr std::uint32_t kTimeFormatIds[] = {1772, 1770, 1771};
// "YYYY/MM/DD", "DD/MM/YYYY", "MM/DD/YYYY".
inline constexpr std::uint32_t kDateFormatIds[] = {2334, 2335, 2336};
// The first day of the week: "Sunday" (2349) .. "Saturday" (2355), shown
// by their first two characters (in language 2 by their third alone).
inline constexpr std::uint32_t kStringSunday = 2349;
const TChooseItem &WeekdayList();

} // namespace settings_items
