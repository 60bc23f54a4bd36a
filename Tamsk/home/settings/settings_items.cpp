/*
 * Makes the weekday list for the settings forms, with texts looked up on request so that they
 * follow the current language.
 */
#include "Tamsk/home/settings/settings_items.h"

#include "Tamsk/home/settings/settings_choices.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/toolboxes/ui_string_source.h"

#include <string>

namespace settings_items {

namespace {

constexpr int kWeekdays = 7;

const char16_t *WeekdayText(CChoose2 *, int index)
{
    // One string per day keeps a returned pointer usable while other days are shown; asking for
    // the same day again replaces it.
    static std::u16string texts[kWeekdays];
    if (index < 0 || index >= kWeekdays)
        return u"";
    const std::u16string name = UiString(kStringSunday + std::uint32_t(index));
    std::u16string &text = texts[index];
    // Monday gives Mo. In Chinese the third character is taken, and a name of two characters or
    // fewer gives an empty text.
    text = CurrentLanguage() == kLanguageChinese ? name.substr(name.size() > 2 ? 2 : name.size(), 1) : name.substr(0, 2);
    return text.c_str();
}

} // namespace

const TChooseItem &WeekdayList()
{
    static const TChooseItem list = [] {
        static TChooseItem entries[kWeekdays];
        static const TChooseItem *pointers[kWeekdays];
        for (TChooseItem &entry : entries) {
            entry.word = ChooseWord(kChooseTextEntry, 0);
            entry.sub.text = WeekdayText;
        }
        return settings_choices::ListOver(entries, pointers);
    }();
    return list;
}

} // namespace settings_items
