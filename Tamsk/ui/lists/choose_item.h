// TChooseItem describes every entry a firmware chooser offers: one record is
// either one entry or a list of entries (static array or callbacks), with an
// optional TChooseHandlers table that measures, draws, frames or reacts for
// it. Static tables are written out whole; the accessors below read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CChoose2;
class Cwindow;
struct TChooseItem;

enum TChooseKind : int {
    kChooseList = 0,        // sub-items shown as a list
    kChooseTextEntry = 1,   // entry whose text comes from a callback
    kChooseGrid = 3,        // sub-items shown as a grid
    kChooseGridCell = 4,    // grid cell, text from a callback
    kChooseFixedEntry = 5,  // entry with a fixed text (its string id)
};

namespace choose_word {
constexpr std::uint32_t kKindMask = 0x7;
constexpr int kStringShift = 3;
constexpr std::uint32_t kStringMask = 0xFFF << kStringShift;
constexpr int kHelpShift = 15;
constexpr std::uint32_t kHelpMask = 0xFFFu << kHelpShift;
constexpr std::uint32_t kNotSelectable = 1u << 27;
constexpr std::uint32_t kTitle = 1u << 28;
constexpr std::uint32_t kDisabled = 1u << 30;
constexpr int kHelpNone = 1310;
} // namespace choose_word

// The packed word of a record: kind, string id, help topic and extra bits.
constexpr std::uint32_t ChooseWord(int kind, std::uint32_t stringId, std::uint32_t extra = 0,
                                   int help = choose_word::kHelpNone)
{
    return (std::uint32_t(kind) & choose_word::kKindMask) |
           ((stringId << choose_word::kStringShift) & choose_word::kStringMask) |
           ((std::uint32_t(help) << choose_word::kHelpShift) & choose_word::kHelpMask) | extra;
}

using TChooseTextFn = const char16_t *(*)(CChoose2 *box, int index);
using TChooseItemFn = const TChooseItem *(*)(CChoose2 *box, int index);
using TChooseCountFn = int (*)(CChoose2 *box, const TChooseItem *list);

// Per-record operations; a null table or a null entry uses the default.
struct TChooseHandlers {
    // The row's size; true when set.
    bool (*measure)(CChoose2 *box, const TChooseItem *entry, int &width, int &height, int unused,
                    int row);
    // Paints the row or cell; true when painted.
    bool (*draw)(const TChooseItem *entry, Cwindow *window, int x, int y, int width, int height,
                 int drawFlags, int row);
    // The frame margins around the rows; true when set.
    bool (*margins)(const TChooseItem *list, int &left, int &right, int &top, int &bottom);
    // 0 stops the event; any other value lets it go on.
    int (*event)(CChoose2 *box, const TChooseItem *list, int code, std::intptr_t argument);
};

struct TChooseItem {
    std::uint32_t word = 0;
    std::uint32_t userWord = 0;
    const TChooseHandlers *handlers = nullptr;
    std::uint32_t spare = 0;
    // Lists: the sub-items; entries of kinds 1 and 4: the text callback.
    union TSub {
        const TChooseItem *const *items;
        TChooseTextFn text;
    } sub = {nullptr};
    std::int32_t count = 0;
    // The item getter; a colour swatch keeps its RGB555 colour here instead.
    union TGetter {
        TChooseItemFn item;
        std::uintptr_t colour;
    } getter = {nullptr};
    TChooseCountFn countGetter = nullptr;
    TChooseTextFn ownText = nullptr;
    std::uint8_t cellWidth = 0, cellHeight = 0, rows = 0, columns = 0;
    std::uint32_t spareWord = 0;

    int Kind() const { return int(word & choose_word::kKindMask); }
    std::uint32_t StringId() const { return (word & choose_word::kStringMask) >> choose_word::kStringShift; }
    int HelpTopic() const { return int((word & choose_word::kHelpMask) >> choose_word::kHelpShift); }
    bool IsList() const { return Kind() == kChooseList || Kind() == kChooseGrid; }
    bool IsDisabled() const { return word & choose_word::kDisabled; }
    bool IsSelectable() const { return !(word & choose_word::kNotSelectable); }
    bool HasTitle() const { return word & choose_word::kTitle; }
    std::uint16_t Colour() const { return std::uint16_t(getter.colour & 0xFFFF); }

    void Init(int kind);
    void InitStaticList();
    void InitCallbackTextItem();

    const char16_t *GetText(CChoose2 *box, int index) const;
    int GetCount(CChoose2 *box) const;
    const TChooseItem *GetSubItem(CChoose2 *box, int i) const;
    const TChooseItem *ItemAt(int i) const;
    int GetListCount() const;
    const char16_t *GetEntryText(int i) const;
};

// A list over `count` rows whose texts all come from rowText: fills `rows`
// and `pointers` (which must outlive the list) and answers the list item,
// titled by `title` when there is one.
TChooseItem TextRowList(std::vector<TChooseItem> &rows, std::vector<const TChooseItem *> &pointers,
                        std::size_t count, TChooseTextFn rowText, TChooseTextFn title = nullptr);
