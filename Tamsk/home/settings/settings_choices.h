// The item lists of the settings forms' choose fields, made once from a
// static table of UI string ids or of texts.
#pragma once

#include "Tamsk/ui/lists/choose_item.h"

#include <cstdint>

namespace settings_choices {

// The list record over N entries, each linked into pointers.
template <int N>
TChooseItem ListOver(TChooseItem (&entries)[N], const TChooseItem *(&pointers)[N])
{
    for (int k = 0; k < N; ++k)
        pointers[k] = &entries[k];
    TChooseItem list;
    list.word = ChooseWord(kChooseList, 0);
    list.sub.items = pointers;
    list.count = N;
    return list;
}

// A list of fixed entries, one per string id, with the entries' help topic.
template <const std::uint32_t *Ids, int N, int Help = choose_word::kHelpNone>
const TChooseItem &IdList()
{
    static const TChooseItem list = [] {
        static TChooseItem entries[N];
        static const TChooseItem *pointers[N];
        for (int k = 0; k < N; ++k)
            entries[k].word = ChooseWord(kChooseFixedEntry, Ids[k], 0, Help);
        return ListOver(entries, pointers);
    }();
    return list;
}

// A list of entries showing the texts of a table.
template <const char16_t *const *Texts, int N>
const TChooseItem &TextList()
{
    static const TChooseItem list = [] {
        static TChooseItem entries[N];
        static const TChooseItem *pointers[N];
        for (int k = 0; k < N; ++k) {
            entries[k].word = ChooseWord(kChooseTextEntry, 0);
            entries[k].sub.text = [](CChoose2 *, int index) { return index >= 0 && index < N ? Texts[index] : u""; };
        }
        return ListOver(entries, pointers);
    }();
    return list;
}

} // namespace settings_choices
