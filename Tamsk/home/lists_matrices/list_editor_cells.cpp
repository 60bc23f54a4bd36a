// The choice lists of the editors' soft keys and the CAS cell helpers.
#include "Tamsk/home/lists_matrices/list_editor_cells.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/conversion/cas_vectors.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/toolboxes/utf8_encode.h"
#include "Tamsk/ui/lists/choose_item.h"

#include <map>
#include <string>
#include <string_view>

namespace listview {

namespace {

// Supplies the font-size and column-count choosers and converts CAS vector items to text and typed
// text to CAS handles. Each chooser is a list item whose getters hand out entries from static
// tables, so the pointers stay valid after the call.
constexpr std::uint32_t kStringFontSize = 575;
constexpr std::uint32_t kFontStrings[3] = {1087, 1086, 1085};
constexpr const char16_t *kCountTexts[4] = {u"1", u"2", u"3", u"4"};

// The table is filled once, on the first call; an index outside 0 to 2 gives null.
const TChooseItem *FontItem(CChoose2 *, int i)
{
    static const TChooseItem *const items = [] {
        static TChooseItem entries[3];
        for (int k = 0; k < 3; ++k)
            entries[k].word = ChooseWord(kChooseFixedEntry, kFontStrings[k]);
        return entries;
    }();
    return i >= 0 && i < 3 ? &items[i] : nullptr;
}

const TChooseItem *CountItem(CChoose2 *, int i)
{
    static const TChooseItem *const items = [] {
        static TChooseItem entries[4];
        for (int k = 0; k < 4; ++k) {
            entries[k].word = ChooseWord(kChooseTextEntry, 0);
            // The entry's text comes from a callback that receives the index, so all four entries
            // share one function; index 2 yields "3".
            entries[k].sub.text = [](CChoose2 *, int index) {
                return index >= 0 && index < 4 ? kCountTexts[index] : u"";
            };
        }
        return entries;
    }();
    return i >= 0 && i < 4 ? &items[i] : nullptr;
}

} // namespace

const TChooseItem &FontSizeChoices()
{
    static const TChooseItem list = [] {
        TChooseItem l;
        l.word = ChooseWord(kChooseList, kStringFontSize, choose_word::kTitle);
        l.getter.item = FontItem;
        l.count = 3;
        l.countGetter = [](CChoose2 *, const TChooseItem *) { return 3; };
        return l;
    }();
    return list;
}

// References to std::map elements survive later insertions, so a list returned for one title stays
// valid when another title is added.
const TChooseItem &ColumnCountChoices(std::uint32_t titleId)
{
    // One list per title, made once.
    static std::map<std::uint32_t, TChooseItem> lists;
    auto found = lists.find(titleId);
    if (found == lists.end()) {
        TChooseItem l;
        l.word = ChooseWord(kChooseList, titleId, choose_word::kTitle);
        l.getter.item = CountItem;
        l.count = 4;
        l.countGetter = [](CChoose2 *, const TChooseItem *) { return 4; };
        found = lists.emplace(titleId, l).first;
    }
    return found->second;
}

char16_t *CasElementText(const void *vector, int i)
{
    void *element = CasVectorElement(vector, i);
    if (!element)
        return nullptr;
    char16_t *text = CasServices().casValueToText ? CasServices().casValueToText(element) : nullptr;
    // The element is released only after its text has been made, and also when the conversion gave
    // null.
    if (CasHooks().release)
        CasHooks().release(element);
    return text;
}

// Converts UTF-16 to UTF-8 before parsing: é (U+00E9) becomes the two bytes C3 A9. One unpaired
// surrogate rejects the whole entry, so the parser never gets partial text. Null input gives null.
void *ParseCasEntry(const char16_t *text)
{
    if (!text)
        return nullptr;
    const std::u16string_view view(text);
    std::string utf8;
    for (std::size_t i = 0; i < view.size(); ++i) {
        const char32_t c = CodePointAt(view, i);
        if (c == LoneSurrogate)
            return nullptr;
        AppendUtf8(utf8, c);
    }
    return CasHandleFromText(utf8.c_str(), false);
}

} // namespace listview
