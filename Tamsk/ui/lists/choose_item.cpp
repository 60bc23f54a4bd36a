/*
 * Reads and resets the records that describe chooser entries, and builds lists whose row texts
 * come from one callback. The kind bits of the packed word decide which fields count: the same
 * union slot holds sub-items for a list and a text callback for a text entry or grid cell. Where a
 * callback is set, it wins over the stored value. The readers that take no box pass a null one on,
 * so a callback reached that way must cope with null.
 */
#include "Tamsk/ui/lists/choose_item.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/windows/ui_services.h"

void TChooseItem::Init(int kind)
{
    // The constant covers bits 27 to 30, so only bit 31 survives. Fields other than the word and
    // the handlers keep their values.
    word &= ~(choose_word::kKindMask | choose_word::kStringMask | choose_word::kHelpMask |
              0x78000000u);
    word |= (std::uint32_t(kind) & choose_word::kKindMask) |
            (std::uint32_t(choose_word::kHelpNone) << choose_word::kHelpShift);
    handlers = nullptr;
}

void TChooseItem::InitStaticList()
{
    // The user word is saved around the reset because it belongs to the record's owner;
    // InitCallbackTextItem does the same.
    std::uint32_t user = userWord;
    *this = TChooseItem();
    userWord = user;
    word = ChooseWord(kChooseList, 0);
}

void TChooseItem::InitCallbackTextItem()
{
    std::uint32_t user = userWord;
    *this = TChooseItem();
    userWord = user;
    word = ChooseWord(kChooseTextEntry, 0);
}

const char16_t *TChooseItem::GetText(CChoose2 *box, int index) const
{
    switch (Kind()) {
    case kChooseList:
    case kChooseGrid:
        if (ownText)
            return ownText(box, index);
        return UiString(StringId());
    case kChooseTextEntry:
    case kChooseGridCell:
        if (sub.text)
            return sub.text(box, index);
        return UiString(StringId());
    case kChooseFixedEntry:
        return UiString(StringId());
    default:
        return UiString(0);
    }
}

int TChooseItem::GetCount(CChoose2 *box) const
{
    return countGetter ? countGetter(box, this) : count;
}

const TChooseItem *TChooseItem::GetSubItem(CChoose2 *box, int i) const
{
    if (getter.item)
        return getter.item(box, i);
    // The stored count limits the index only when no countGetter replaces it. Null is a normal
    // answer that callers test for.
    if (!sub.items || i < 0 || (!countGetter && i >= count))
        return nullptr;
    return sub.items[i];
}

const TChooseItem *TChooseItem::ItemAt(int i) const
{
    return IsList() ? GetSubItem(nullptr, i) : this;
}

int TChooseItem::GetListCount() const { return IsList() ? GetCount(nullptr) : 0; }

const char16_t *TChooseItem::GetEntryText(int i) const
{
    if (IsList()) {
        const TChooseItem *entry = GetSubItem(nullptr, i);
        return entry ? entry->GetText(nullptr, i) : UiString(0);
    }
    if (Kind() == kChooseFixedEntry)
        return GetText(nullptr, i);
    return UiString(0);
}

TChooseItem TextRowList(std::vector<TChooseItem> &rows, std::vector<const TChooseItem *> &pointers,
                        std::size_t count, TChooseTextFn rowText, TChooseTextFn title)
{
    // All rows are created before the first address is taken. Growing the vector later would move
    // the rows and leave the pointers dangling.
    rows.assign(count, TChooseItem{});
    pointers.clear();
    for (TChooseItem &row : rows) {
        row.InitCallbackTextItem();
        row.sub.text = rowText;
        pointers.push_back(&row);
    }
    TChooseItem list;
    list.word = ChooseWord(kChooseList, 0, title ? choose_word::kTitle : 0);
    list.sub.items = pointers.data();
    list.count = static_cast<std::int32_t>(rows.size());
    list.ownText = title;
    return list;
}
