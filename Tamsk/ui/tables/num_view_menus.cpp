// The numeric view's soft menus, its popup lists (zoom, font size, column
// count, sort order) and the zoom itself.
#include "Tamsk/ui/tables/num_view.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu_drawing.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <utility>

using namespace num_view_flag;

namespace {

// Supplies the soft menus and popup lists for zoom, font size, column count and sort order, and
// carries out the zoom. A soft key finds the focused view and passes the record for its kind to
// Open, which fills one shared list and shows it in a box. Choosing an entry closes the box and
// hands the entry's type to the record's function, which acts on the view. A zoom first saves the
// old top value and step in the range, so that Un-Zoom can exchange them with the current ones.
constexpr std::uint32_t kStringZoomKey = 244, kStringSizeKey = 313, kStringDefn = 250, kStringDefnOn = 251,
                        kStringColumnKey = 2412, kStringEditKey = 13, kStringInsKey = 431, kStringSortKey = 123;
constexpr std::uint32_t kStringZoomTitle = 1126, kStringIn = 541, kStringOut = 542, kStringDecimal = 543,
                        kStringInteger = 544, kStringTrig = 545, kStringUnZoom = 546;
constexpr std::uint32_t kMenuStringFontSize = 575, kMenuStringSmallFont = 1087, kMenuStringMediumFont = 1086,
                        kMenuStringLargeFont = 1085;
constexpr std::uint32_t kStringColumnCount = 600, kMenuStringSortTitle = 1392, kMenuStringAscending = 481,
                        kMenuStringDescending = 482;

// Makes fractions such as 75 / 10 = 7.5 from whole numbers directly in the view's real type, with
// no detour through double.
TBcdReal RealRatio(std::int64_t numerator, std::int64_t denominator)
{
    TBcdReal n{}, d{}, out{};
    Int64ToReal(numerator, &n);
    Int64ToReal(denominator, &d);
    DivRealRounded(&n, &d, &out);
    return out;
}

// ---- popup lists ---------------------------------------------------------------------

// The entries of the open list: kept here while it is open (one at a time).
struct TOpenList {
    // Room for the longest list: the two-range zoom list of a table of
    // pairs has ten entries.
    static constexpr int kMaxEntries = 16;
    // ListCallback receives just the box, so it finds the action to run through this pointer.
    const TNumMenuCommand *record = nullptr;
    std::uint32_t ids[kMaxEntries] = {};
    // What a row means to the choose function. It can differ from the row number, as integer views
    // leave some zooms out.
    int types[kMaxEntries] = {};
    char16_t texts[kMaxEntries][32] = {};
    char16_t title[64] = {};
    TChooseItem entries[kMaxEntries];
    // These point into entries of the same object, so a copied list would still refer to the
    // original's entries.
    const TChooseItem *pointers[kMaxEntries] = {};
    TChooseItem list;
};

// The object must outlive the call to Open, since the box goes on reading its title and texts
// through ListTitle and EntryText.
TOpenList &OpenList()
{
    static TOpenList open;
    return open;
}

const char16_t *EntryText(CChoose2 *, int index)
{
    TOpenList &open = OpenList();
    return index >= 0 && index < TOpenList::kMaxEntries ? open.texts[index] : u"";
}

const char16_t *ListTitle(CChoose2 *, int) { return OpenList().title; }

int ListCallback(CChoose2 *box, int code, std::intptr_t)
{
    // Events other than a choice go back unchanged.
    if (code != kChooseEventChoose)
        return code;
    TOpenList &open = OpenList();
    // Record, owner and row are all fetched before the box is closed, so nothing has to be asked
    // of it afterwards.
    const TNumMenuCommand *record = open.record;
    auto *view = dynamic_cast<ABCNumView *>(box->GetRootChooser()->GetOwnerWindow());
    const int row = box->Selection();
    const int type = row >= 0 && row < TOpenList::kMaxEntries ? open.types[row] : row;
    box->CloseWithParents();
    // The cast gives null when the owner is not a numeric view, and the choice is then dropped.
    if (view && record && record->choose)
        record->choose(view, type);
    return 0;
}

// n carries the end position from call to call, so pieces can be joined. Text is cut at room - 1
// characters, and a null text adds nothing but still leaves a terminated string.
void AppendText(char16_t *out, int room, const char16_t *text, int &n)
{
    for (; text && *text && n < room - 1; ++text)
        out[n++] = *text;
    out[n] = 0;
}

// Zoom: In, Out, Decimal, Integer, Trig (integer views: In, Out, Integer), then Un-Zoom when there is one.
int ZoomItems(ABCNumView *view, std::uint32_t *ids, int room)
{
    static const int kAll[] = {kZoomIn, kZoomOut, kZoomDecimal, kZoomInteger, kZoomTrig};
    static const int kIntegerTypes[] = {kZoomIn, kZoomOut, kZoomInteger};
    // Indexed by zoom type and not by row, so its order must follow the values of the zoom
    // constants.
    static const std::uint32_t kIds[] = {kStringIn, kStringOut, kStringDecimal, kStringInteger, kStringTrig,
                                         kStringUnZoom};
    const bool integers = view->flags & kIntegers;
    const int *types = integers ? kIntegerTypes : kAll;
    int n = integers ? 3 : 5;
    for (int i = 0; i < n && i < room; ++i)
        ids[i] = std::uint32_t(types[i]);
    // An undefined previous start means there is nothing to go back to, so the entry is left out.
    if (view->range && view->range->previousStart.kind != KindUndefined && n < room)
        ids[n++] = kZoomUndo;
    // Until here ids holds bare types. Each is now packed as Open expects it, with the string in
    // the low 24 bits and the type in the upper 8.
    for (int i = 0; i < n; ++i)
        ids[i] = kIds[ids[i]] | (ids[i] << 24);
    return n;
}
int SizeItems(ABCNumView *, std::uint32_t *ids, int)
{
    // The upper 8 bits, here 0, 1 and 2, become the argument of SetFontSize.
    ids[0] = kMenuStringSmallFont;
    ids[1] = kMenuStringMediumFont | (1u << 24);
    ids[2] = kMenuStringLargeFont | (2u << 24);
    return 3;
}
int ColumnItems(ABCNumView *, std::uint32_t *ids, int)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        ids[i] = i << 24;   // no string: the digits
    return 4;
}
int SortItems(ABCNumView *, std::uint32_t *ids, int)
{
    ids[0] = kMenuStringAscending;
    ids[1] = kMenuStringDescending | (1u << 24);
    return 2;
}

void ChooseZoom(ABCNumView *view, int type) { view->Zoom(type); }
void ChooseSize(ABCNumView *view, int i) { view->SetFontSize(i); }
void ChooseColumns(ABCNumView *view, int i)
{
    if (!view->range)
        return;
    // Choices count from 0, so the entry reading 1 arrives as i = 0 and sets one column.
    view->range->columnCount = std::clamp(i + 1, 1, 4);
    // With fewer columns shown the selected one may have dropped out of sight.
    view->KeepColumnVisible();
    view->flags |= kFlagNeedsRepaint;
}
void ChooseSort(ABCNumView *view, int i) { view->Sort(i == 0); }

int CurrentSize(ABCNumView *view) { return view->FontSizeChoice(); }
// The reverse of ChooseColumns: three columns preselect row 2.
int CurrentColumns(ABCNumView *view) { return view->range ? view->range->columnCount - 1 : 0; }
bool SortEnabled(ABCNumView *view)
{
    // A list needs at least two values for an order to make sense; otherwise Open refuses with a
    // flash.
    return view->range && view->range->mode == kNumModeList && view->range->listCount > 1;
}

// GetMenuCommand takes entry kind - 1, so the order must match the kinds 1 to 4. Open checks for a
// missing preOpen, enabled or current function, but items must be set.
const TNumMenuCommand kNumMenus[4] = {
    {kNumMenuZoom, kStringZoomTitle, ZoomItems, nullptr, nullptr, ChooseZoom, nullptr},
    {kNumMenuSize, kMenuStringFontSize, SizeItems, nullptr, CurrentSize, ChooseSize, nullptr},
    {kNumMenuColumn, kStringColumnCount, ColumnItems, nullptr, CurrentColumns, ChooseColumns, nullptr},
    {kNumMenuSort, kMenuStringSortTitle, SortItems, SortEnabled, nullptr, ChooseSort, nullptr},
};

// In the sort title a diamond character is a placeholder, replaced by the header of the selected
// column. The title is cut at 63 characters, however long the header is.
void BuildTitle(const TNumMenuCommand *record, ABCNumView *view, TOpenList &open)
{
    const char16_t *title = UiString(record->titleId);
    int n = 0;
    for (; title && *title && n < 63; ++title) {
        if (*title == u'\u25C7' && record->kind == kNumMenuSort) {
            char16_t header[32] = {};
            // Function headers are asked for by zero-based index, so column 1 becomes 0. For x
            // columns the lower branch maps -1 and 0 to 0 and 1 when there are two.
            if (view->selectedColumn >= 1)
                view->GetFunctionColumnHeader(view->selectedColumn - 1, header, 32);
            else
                view->GetColumnHeader(view->selectedColumn + std::clamp(view->GetXColumnCount(), 1, 2) - 1, header, 32);
            AppendText(open.title, 64, header, n);
        } else {
            open.title[n++] = *title;
        }
    }
    open.title[n] = 0;
}

// ---- soft keys -------------------------------------------------------------------------

void OpenMenuOfKind(int kind)
{
    // Without a focused numeric view the key does nothing. SoftKeyOf gives the menu position at
    // which the box is to open.
    if (ABCNumView *view = FocusedNumView())
        TNumMenuCommand::Open(view->GetMenuCommand(kind), view, view->SoftKeyOf(kind));
}
void ZoomKey(const TMenuKey *, int) { OpenMenuOfKind(kNumMenuZoom); }
void SizeKey(const TMenuKey *, int) { OpenMenuOfKind(kNumMenuSize); }
void ColumnKey(const TMenuKey *, int) { OpenMenuOfKind(kNumMenuColumn); }
void SortKey(const TMenuKey *, int) { OpenMenuOfKind(kNumMenuSort); }
void DefnKey(const TMenuKey *, int)
{
    // The flag changes what the bottom line shows, so the toggle also asks for a repaint.
    if (ABCNumView *view = FocusedNumView())
        view->flags = (view->flags ^ kDefinitions) | kFlagNeedsRepaint;
}
const char16_t *DefnLabel(const TMenuKey *)
{
    ABCNumView *view = FocusedNumView();
    return UiString(view && (view->flags & kDefinitions) ? kStringDefnOn : kStringDefn);
}
void EditKey(const TMenuKey *, int)
{
    ABCNumView *view = FocusedNumView();
    // EditListRow gives false when the cursor is not in an x column or there is no range.
    if (!view || !view->EditListRow())
        FlashForbidden();
}
void InsKey(const TMenuKey *, int)
{
    ABCNumView *view = FocusedNumView();
    if (!view || !view->InsertRow())
        FlashForbidden();
}

const TMenuKey kZoomKey{nullptr, kStringZoomKey, {}, ZoomKey, DrawChooserKey};
const TMenuKey kMenuSizeKey{nullptr, kStringSizeKey, {}, SizeKey, DrawChooserKey};
const TMenuKey kColumnKey{nullptr, kStringColumnKey, {}, ColumnKey, DrawChooserKey};
const TMenuKey kMenuSortKey{nullptr, kStringSortKey, {}, SortKey, DrawChooserKey};
// Has no fixed string id: DefnLabel picks the text from the view's current flag.
const TMenuKey kDefnKey{DefnLabel, 0, {}, DefnKey, nullptr};
const TMenuKey kMenuEditKey{nullptr, kStringEditKey, {}, EditKey, nullptr};
const TMenuKey kMenuInsKey{nullptr, kStringInsKey, {}, InsKey, nullptr};

const TMenuDef &ComputedMenu()
{
    // Zoom, size and column stand at positions 0, 3 and 5, which SoftKeyOf repeats; moving a key
    // here means changing it there too.
    static const TMenuDef menu = {{&kZoomKey, &BlankMenuKey(), &BlankMenuKey(), &kMenuSizeKey, &kDefnKey, &kColumnKey},
                                  0,
                                  nullptr};
    return menu;
}

const TMenuDef &ListMenu()
{
    // Sort stands at position 2, and size and column where the computed menu has them, so a single
    // SoftKeyOf serves both menus.
    static const TMenuDef menu = {{&kMenuEditKey, &kMenuInsKey, &kMenuSortKey, &kMenuSizeKey, &kDefnKey, &kColumnKey}, 0, nullptr};
    return menu;
}

} // namespace

// Builds the list from the record and shows it, with the current choice preselected. Returns null
// when the record refuses or there is no desktop.
CChoose2 *TNumMenuCommand::Open(const TNumMenuCommand *record, ABCNumView *view, int softKey)
{
    if (!record || !view || (record->enabled && !record->enabled(view))) {
        FlashForbidden();
        return nullptr;
    }
    // Runs before the entries are asked for, so it can still influence them.
    if (record->preOpen)
        record->preOpen(view);
    TOpenList &open = OpenList();
    // Clears what the previous list left behind, such as texts and types of rows that this one may
    // not fill.
    open = TOpenList();
    open.record = record;
    std::uint32_t ids[TOpenList::kMaxEntries] = {};
    const int count = std::clamp(record->items(view, ids, TOpenList::kMaxEntries), 0, TOpenList::kMaxEntries);
    for (int i = 0; i < count; ++i) {
        // Unpacks the two parts: 1086 | (1 << 24) gives string 1086 and type 1.
        const std::uint32_t id = ids[i] & 0xFFFFFF;
        open.types[i] = int(ids[i] >> 24);
        int n = 0;
        if (id) {
            AppendText(open.texts[i], 32, UiString(id), n);
        } else {
            // An entry without a string shows its position, so i = 2 reads 3. This is a single
            // character and works for at most nine rows.
            open.texts[i][0] = char16_t(u'1' + i);
            open.texts[i][1] = 0;
        }
        if (record->kind == kNumMenuZoom && view->range && (open.types[i] == kZoomIn || open.types[i] == kZoomOut)) {
            // The zoom factor after the label: "In ×4".
            char16_t factor[FormatRealBufferSize] = {};
            FormatRealFitText(factor, &view->range->zoomFactor, 60, false, false);
            AppendText(open.texts[i], 32, u" \u00D7", n);
            AppendText(open.texts[i], 32, factor, n);
        }
        open.entries[i].word = ChooseWord(kChooseTextEntry, 0);
        open.entries[i].sub.text = EntryText;
        open.pointers[i] = &open.entries[i];
    }
    BuildTitle(record, view, open);
    open.list.word = ChooseWord(kChooseList, 0, choose_word::kTitle);
    open.list.ownText = ListTitle;
    open.list.sub.items = open.pointers;
    open.list.count = count;
    // The preselected row must exist in this list; an empty list still yields 0.
    const int selection = record->current ? std::clamp(record->current(view), 0, std::max(0, count - 1)) : 0;
    if (!g_desktop)
        return nullptr;
    // SoftKeyOf returns 6 for a kind without a key, and the box is then centred instead of placed
    // at a key.
    if (softKey < 0 || softKey > 5) {
        // The address of the shared list goes along as user data, by which NumMenuKindOfBox
        // recognizes the box.
        return NewChooseBox<CChoose2Centered>(g_desktop, &open.list, ListCallback, selection,
                                              static_cast<void *>(&open), 0u);
    }
    return NewChooseBox<CChoose2MenuSelection>(g_desktop, &open.list, ListCallback, softKey, selection,
                                               static_cast<void *>(&open), 0u);
}

// The kind of the numeric view's list a box shows; 0 for any other box.
int NumMenuKindOfBox(const CChoose2 *box)
{
    TOpenList &open = OpenList();
    return box && box->UserData() == static_cast<void *>(&open) && open.record ? open.record->kind : 0;
}

const TNumMenuCommand *ABCNumView::GetMenuCommand(int kind)
{
    return kind >= 1 && kind <= 4 ? &kNumMenus[kind - 1] : nullptr;
}

int ABCNumView::SoftKeyOf(int kind) const
{
    switch (kind) {
    case kNumMenuZoom:
        return 0;
    case kNumMenuSort:
        return 2;
    case kNumMenuSize:
        return 3;
    case kNumMenuColumn:
        return 5;
    default:
        return 6;
    }
}

void ABCNumView::InstallMenu()
{
    // The choice depends on the mode at the time of the call, so a change of mode needs another
    // call.
    SetSystemMenu(range && range->mode == kNumModeList ? &ListMenu() : &ComputedMenu());
}

// ---- zoom --------------------------------------------------------------------------

void ABCNumView::Zoom(int type)
{
    if (!range)
        return;
    // Read before start, step or firstRow change, because it becomes the start that Un-Zoom
    // returns to.
    const TBcdReal top = RowValue(firstRow);
    if (type == kZoomUndo) {
        range->start = topValue = range->previousStart;
        // The view being left is saved in turn and the steps change places, so a second Un-Zoom
        // leads back again.
        range->previousStart = top;
        std::swap(range->step, range->previousStep);
        firstRow = 0;
        RecomputeAndRepaint();
        return;
    }
    // Keeps the step of an integer view from falling below 1: with factor 4, step 3 would become
    // 0.75 and is refused, while step 4 becomes 1.
    if (type == kZoomIn && (flags & kIntegers) && LessReal(&range->step, &range->zoomFactor)) {
        FlashForbidden();
        return;
    }
    range->previousStart = top;
    range->previousStep = range->step;
    if (type == kZoomIn || type == kZoomOut) {
        const TBcdReal value = RowValue(firstRow + selectedRow);
        range->start = topValue = value;
        // The selected value is now row 0 of the table. With the cursor on screen row 3, firstRow
        // = -3 keeps that value under the cursor while its neighbours spread out or draw closer.
        firstRow = -selectedRow;
        TBcdReal step{};
        if (type == kZoomIn)
            DivRealRounded(&range->step, &range->zoomFactor, &step);
        else
            MulRealRounded(&range->step, &range->zoomFactor, &step);
        range->step = step;
        // The larger step can push the rows above the cursor out of the valid range. The selected
        // value then moves to the top row.
        if (type == kZoomOut && selectedRow != 0 && !IsValidRow(0))
            selectedRow = firstRow = 0;
    } else {
        range->start = topValue = RealZero;
        firstRow = 0;
        // These zooms start at zero unless the minimum is positive; a minimum of 1 makes the table
        // start at 1.
        if (LessReal(&RealZero, &minimum))
            range->start = topValue = minimum;
        if (type == kZoomDecimal)
            range->step = RealRatio(1, 10);
        else if (type == kZoomInteger)
            range->step = RealOne;
        else
            range->step = AngleMode() == 0 ? RealRatio(1308996939, 10000000000LL) : RealRatio(75, 10);
    }
    RecomputeAndRepaint();
}
