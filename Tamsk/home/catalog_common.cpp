/*
 * Gives catalog screens their shared parts: the full-screen box, the More and Sort lists, row
 * painting, delete keys and the checks before an edit. A catalog holds its box as a pointer and a
 * serial in a TCatalogBox; OpenCatalogBox fills in both, and later calls test IsLive before
 * touching the box. OpenMoreList keeps the address of the catalog's actions in g_more, and
 * MoreChosen then calls one of them or opens the Sort list, whose result goes back through
 * setSort. The actions object must therefore outlive both lists.
 */
#include "Tamsk/home/catalog_common.h"

#include "Tamsk/home/painted_rows.h"
#include "Tamsk/home/size_text.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace catalog {

namespace {

constexpr std::uint32_t kStringSave = 120, kStringRename = 1429, kStringSort = 123, kStringDelete = 502,
                        kStringClear = 1400, kStringChronologically = 193, kStringAlphabetically = 192;
constexpr int kMoreKey = 2;
constexpr std::uint32_t kCatalogBoxFlags = 0x100000;
constexpr int kKeyShiftEsc = 55, kKeyShiftBackspace = 70;

// The actions of the catalog whose More list is open (one at a time).
const TMoreActions *g_more = nullptr;

// The catalog is asked for its rows on each call, so the list follows its present state; without
// actions it is empty.
std::vector<int> MoreRows() { return g_more && g_more->rows ? g_more->rows() : std::vector<int>{}; }

const char16_t *MoreText(CChoose2 *, int index)
{
    // The values from rows() are indices into this table, so they must lie between 0 and 4, and
    // the order here must match the kMore values. With rows {0, 2}, the second line shows entry 2,
    // Sort.
    static constexpr std::uint32_t kIds[] = {kStringSave, kStringRename, kStringSort, kStringDelete, kStringClear};
    const std::vector<int> rows = MoreRows();
    return index >= 0 && index < int(rows.size()) ? UiString(kIds[rows[std::size_t(index)]]) : u"";
}

int MoreCount(CChoose2 *, const TChooseItem *) { return int(MoreRows().size()); }

const TChooseItem *MoreEntry(CChoose2 *box, int index)
{
    // One entry is enough for all rows, since MoreText finds the text by row index.
    static const TChooseItem entry = TextEntryItem(MoreText);
    return index >= 0 && index < MoreCount(box, nullptr) ? &entry : nullptr;
}

const TChooseItem &MoreList()
{
    static const TChooseItem list = ChoiceList(MoreCount, MoreEntry);
    return list;
}

const char16_t *SortText(CChoose2 *, int index)
{
    // Row 1 has to stay the alphabetical one, because SortChosen passes row == 1 to setSort.
    return UiString(index == 0 ? kStringChronologically : kStringAlphabetically);
}

const TChooseItem *SortEntry(CChoose2 *, int index)
{
    static const TChooseItem entry = TextEntryItem(SortText);
    return index == 0 || index == 1 ? &entry : nullptr;
}

const TChooseItem &SortList()
{
    static const TChooseItem list = ChoiceList([](CChoose2 *, const TChooseItem *) { return 2; }, SortEntry);
    return list;
}

int SortChosen(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    const int row = box->Selection();
    box->CloseWithParents();
    if (g_more && g_more->setSort)
        g_more->setSort(row == 1);
    return 0;
}

void OpenSortList()
{
    // A catalog without an alphabetical function is treated as chronological.
    const int current = g_more && g_more->alphabetical && g_more->alphabetical() ? 1 : 0;
    // The current order is both selected and marked; the box may be null if it could not be
    // opened.
    if (CChoose2 *box = OpenChooseBox(&SortList(), kMoreKey, SortChosen, current, nullptr, 0))
        box->SetMarkedRow(current);
}

// Actions are optional, and a null one does nothing.
void Call(void (*action)())
{
    if (action)
        action();
}

int MoreChosen(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    // The rows and the selection are read while the box is still open; after CloseWithParents it
    // may no longer be used.
    const std::vector<int> rows = MoreRows();
    const int index = box->Selection();
    box->CloseWithParents();
    if (index < 0 || index >= int(rows.size()) || !g_more)
        return 0;
    switch (rows[std::size_t(index)]) {
    case kMoreSave: Call(g_more->save); break;
    case kMoreRename: Call(g_more->rename); break;
    // The Sort list opens after the More list has closed and still relies on g_more.
    case kMoreSort: OpenSortList(); break;
    case kMoreDelete: Call(g_more->deleteOne); break;
    // A row value other than the four above counts as deleting everything.
    default: Call(g_more->deleteAll); break;
    }
    return 0;
}

} // namespace

TChooseItem TextEntryItem(TChooseTextFn text)
{
    TChooseItem entry;
    entry.InitCallbackTextItem();
    entry.sub.text = text;
    return entry;
}

TChooseItem ChoiceList(TChooseCountFn count, TChooseItemFn item)
{
    TChooseItem list;
    list.InitStaticList();
    list.countGetter = count;
    list.getter.item = item;
    return list;
}

TChooseItem CatalogList(std::uint32_t titleId, int helpTopic, TChooseCountFn count, TChooseItemFn item)
{
    TChooseItem list;
    list.word = ChooseWord(kChooseList, titleId, choose_word::kTitle, helpTopic);
    list.getter.item = item;
    list.countGetter = count;
    return list;
}

bool IsLive(const TCatalogBox &catalog) { return catalog.box && CChoose2::IsLive(catalog.box, catalog.serial); }

CChoose2 *OpenCatalogBox(TCatalogBox &catalog, const TChooseItem &items, CChoose2::TCallback chosen, int row,
                         Cwindow::TEventHook keyHook, const TMenuDef &menu)
{
    // On failure the result and catalog.box are null, and the system menu is left as it was.
    catalog.box = NewChooseBox<CChoose2Fullscreen>(g_desktop, &items, chosen, row, nullptr, kCatalogBoxFlags);
    if (!catalog.box)
        return nullptr;
    // Goes with the pointer for IsLive, so both have to be set for each new box.
    catalog.serial = catalog.box->Serial();
    catalog.box->keyHook = keyHook;
    SetSystemMenu(&menu);
    return catalog.box;
}

void CloseCatalogBox(const TCatalogBox &catalog)
{
    if (!IsLive(catalog) || !g_desktop)
        return;
    // A name form or a list over the catalog goes with it.
    Cwindow *focus = g_desktop->Focus();
    // A form is deleted directly, while a list box is closed together with its parents. The
    // catalog's own box is left out here, as it is deleted below.
    if (auto *form = dynamic_cast<Cdialog *>(focus))
        delete form;
    else if (auto *box = dynamic_cast<CChoose2 *>(focus); box && box != catalog.box)
        box->CloseWithParents();
    // Tested a second time because closing a list with its parents may already have removed the
    // catalog's box, which must not be deleted twice.
    if (IsLive(catalog))
        delete catalog.box;
}

void RelayoutCatalogBox(const TCatalogBox &catalog, int rows)
{
    if (!IsLive(catalog))
        return;
    // The selection is read before the new layout and put back afterwards.
    const int row = catalog.box->Selection();
    catalog.box->Relayout();
    // Row 7 with 5 rows left becomes 4, and no selection becomes row 0. With no rows this is
    // skipped, since clamp needs an upper bound that is not below the lower one.
    if (rows > 0)
        catalog.box->SetSelection(std::clamp(row == kNoSelection ? 0 : row, 0, rows - 1));
}

void RepaintCatalog(const TCatalogBox &catalog)
{
    if (IsLive(catalog))
        catalog.box->flags |= kFlagNeedsRepaint;
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

bool RowChosen(int code)
{
    // The menu is repainted whatever the code is, so that labels can follow a newly selected row.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
    return code == kChooseEventChoose;
}

TDeleteKey DeleteKeyOf(TEvent *event, bool before)
{
    // Only key events in the pass before normal handling count; a null event gives kNoDeleteKey.
    if (!before || !event || !event->IsKey())
        return kNoDeleteKey;
    switch (event->KeyCode()) {
    case kKeyBackspace:
    case kKeyShiftBackspace:
        return kDeleteOneKey;
    case kKeyShiftEsc:
        return kDeleteAllKey;
    default:
        return kNoDeleteKey;
    }
}

void PaintSizedRow(Cwindow *window, int x, int y, int width, int height, int drawFlags, int row,
                   const char16_t *name, const char16_t *mark, std::uint32_t size)
{
    constexpr int kMarkGap = 6;
    const TPaintedRow painted = FillPaintedRow(window, x, y, width, height, drawFlags);
    const std::uint16_t back = painted.back, ink = painted.ink;
    // Without a name the row gets just its background and separator.
    if (name) {
        const int font = painted.font, top = painted.top;
        // The name may take 200/320 of the width, 200 pixels in a row of 320, and is shortened
        // beyond that. The returned end position places the mark right after it.
        const int nameEnd =
            window->DrawText(name, x + 2, top, TextOptions(width * 200 / 320, font, ink, back, text_option::kEllipsis));
        if (mark)
            window->DrawText(mark, nameEnd + kMarkGap, top, TextOptions(60, font, ink, back));
        char16_t sizeText[16];
        FormatKilobytesRounded(size, sizeText, 16);
        // The text box is 2 pixels narrower than the row, which keeps the right-aligned size off
        // the edge.
        window->DrawText(sizeText, x, top, TextOptions(width - 2, font, ink, back, text_option::kRight));
    }
    DrawRowSeparator(window, row, x, y, width);
}

void OpenMoreList(const TMoreActions &actions)
{
    // Set before the list opens, because its count and texts are read through g_more.
    g_more = &actions;
    OpenChooseBox(&MoreList(), kMoreKey, MoreChosen, 0, nullptr, 0);
}

bool MayEdit(int examEdits)
{
    if (!IsExamDisabled(examEdits))
        return true;
    // The refusal is shown as a flash, so this is meant for the moment of an attempted edit and
    // not for a silent query.
    FlashForbidden();
    return false;
}

bool MayCreate(int examEdits, std::uint32_t noMemoryId, std::int64_t bytes)
{
    if (!MayEdit(examEdits))
        return false;
    // The subtraction is done in signed 64 bits so that it can go below zero without wrapping.
    // Some memory must remain: 1000 bytes free and 1000 needed give 0 and are refused. Without a
    // system object the test is skipped.
    if (g_system && std::int64_t(g_system->GetFreeMemory()) - bytes <= 0) {
        ShowMessage(noMemoryId, nullptr, nullptr, false);
        return false;
    }
    return true;
}

TAppViewEntry ScreenViewEntry(void (*enter)(const TAppViewEntry *), void (*leave)(const TAppViewEntry *),
                              void (*getState)(const TAppViewEntry *, std::uint32_t *, void **),
                              void (*setState)(const TAppViewEntry *, std::uint32_t, const void *), int helpTopic)
{
    TAppViewEntry entry;
    entry.enter = enter;
    entry.leave = leave;
    entry.getState = getState;
    entry.setState = setState;
    entry.examBit = 9;
    entry.helpId = std::uint32_t(helpTopic);
    return entry;
}

void GiveEditorState(const TAppViewEntry *entry, std::uint32_t *length, void **data, std::uint8_t *record,
                     std::size_t size, int view)
{
    if (!record) {
        DefaultViewEvent(entry, length, data);
        return;
    }
    // Fills just the first 8 bytes: four bytes FF, then the view in little-endian order, so view 3
    // gives 03 00 00 00. The caller must have filled the rest up to size and must keep the record
    // alive, since its own address is handed out.
    tamsk::TByteWriter out(record, 8);
    out.U32LE(std::uint32_t(-1));
    out.U32LE(std::uint32_t(view));
    *length = std::uint32_t(size);
    *data = record;
}

} // namespace catalog
