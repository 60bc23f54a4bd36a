// The item lists of the settings forms' choose fields, made once from a
// static table of UI string ids or of texts.
#pragma once

#include "Tamsk/ui/choose_item.h"

#include <cstdint>

namespace settings_choices {

// A list of fixed entries, one per string id.
template <const std::uint32_t *Ids, int N>
const TChooseItem &IdList()
{
    static const TChooseItem list = [] {
        static TChooseItem entries[N];
        static const TChooseItem *pointers[N];
        for (int k = 0; k < N; ++k) {
            entries[k].word = ChooseWord(kChooseFixedEntry, Ids[k]);
            pointers[k] = &entries[k];
        }
        TChooseItem l;
        l.word = ChooseWord(kChooseList, 0);
        l.sub.items = pointers;
        l.count = N;
        return l;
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
            pointers[k] = &entries[k];
        }
        TChooseItem l;
        l.word = ChooseWord(kChooseList, 0);
        l.sub.items = pointers;
        l.count = N;
        return l;
    }();
    return list;
}

} // namespace settings_choices
