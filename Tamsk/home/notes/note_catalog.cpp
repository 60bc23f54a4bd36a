// The Note Catalog's box, rows, soft keys and keys; the name forms are in
// note_catalog_forms.cpp, the note editor in note_editor.cpp.
#include "Tamsk/home/notes/note_catalog.h"

#include "Tamsk/home/catalog_common.h"
#include "Tamsk/home/notes/note_editor.h"
#include "Tamsk/home/painted_rows.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace notes {

namespace {

// All of these are string ids: the menu labels turn them into text through UiString, while
// ShowMessage takes the id itself.
constexpr std::uint32_t kStringTitle = 547, kStringEdit = 13, kStringView = 612, kStringNew = 554,
                        kStringMore = 12, kStringSend = 124, kStringDeleteOne = 1337, kStringDeleteAll = 647;
constexpr int kExamNoteEdits = 10;
constexpr int kLinkNote = 5;
constexpr int kSendTimeoutMs = 5000;
// The two 32-bit words that GetCatalogState writes ahead of the name.
constexpr std::uint32_t kStateHeader = 8;

struct TCatalog : catalog::TCatalogBox {
    std::vector<int> order;   // row -> note index, alphabetical order
};
TCatalog g_catalog;

int NoteCount() { return g_system ? g_system->noteCount : 0; }
bool Alphabetical() { return g_system && g_system->noteSortFlag == 1; }
bool EditsDisabled() { return IsExamDisabled(kExamNoteEdits); }

bool Live() { return catalog::IsLive(g_catalog); }

// Copies the index array that SortNotesByName allocates and then frees it; with a null result the
// order stays empty. The order holds note indexes, so it has to be rebuilt after every insertion,
// deletion or move in the note table.
void RebuildOrder()
{
    g_catalog.order.clear();
    int count = 0;
    int *order = SortNotesByName(&count);
    if (order)
        g_catalog.order.assign(order, order + count);
    std::free(order);
}

// Gives an index into the note table, not a row, or -1 while the box is not live. The index holds
// only until the table is next changed.
int SelectedNote() { return Live() ? NoteOfRow(g_catalog.box->Selection()) : -1; }

// ---- the rows ----

const char16_t *RowName(CChoose2 *, int row)
{
    // An index of 0 or more also proves that g_system is set, because NoteCount() is 0 without it;
    // the rows rely on this when they read notes[i].
    const int i = NoteOfRow(row);
    return i >= 0 ? g_system->notes[i].name : u"";
}

bool PaintRow(const TChooseItem *, Cwindow *window, int x, int y, int width, int height, int drawFlags, int row)
{
    const int i = NoteOfRow(row);
    const TNote *note = i >= 0 ? &g_system->notes[i] : nullptr;
    catalog::PaintSizedRow(window, x, y, width, height, drawFlags, row, note ? note->name : nullptr, nullptr,
                           note ? note->size : 0);
    return true;
}

const TChooseHandlers kRowHandlers = {nullptr, PaintRow, nullptr, nullptr};

// One shared item serves all rows. What differs between them comes from the row number handed to
// RowName and PaintRow, so the item must hold nothing about a particular note.
const TChooseItem *RowItem(CChoose2 *, int row)
{
    static const TChooseItem scratch = PaintedRowItem(RowName, &kRowHandlers);
    return row >= 0 && row < NoteCount() ? &scratch : nullptr;
}

int RowCount(CChoose2 *, const TChooseItem *) { return NoteCount(); }

const TChooseItem &ItemList()
{
    static const TChooseItem list = catalog::CatalogList(kStringTitle, NoteCatalogHelpTopic, RowCount, RowItem);
    return list;
}

// Codes that are not a row choice return 1 with nothing done; a choice opens the note and returns
// 0.
int Selected(CChoose2 *, int code, std::intptr_t)
{
    if (!catalog::RowChosen(code))
        return 1;
    OpenSelectedNote();
    return 0;
}

// ---- confirmations and keys ----

int DeleteOneConfirmed(Cwindow *, int result, int)
{
    // The selection is read when the answer arrives, not when the question was asked, so the index
    // fits the table as it is now.
    const int i = SelectedNote();
    if (result == 1 && i >= 0) {
        g_system->DeleteNote(i, false);
        // The deletion changes the table, so the alphabetical order and the row count must be
        // renewed before a row is mapped to a note again.
        RefreshNoteCatalog();
    }
    return 0;
}

int DeleteAllConfirmed(Cwindow *, int result, int)
{
    if (result == 1 && g_system) {
        // Index -1 with true clears the whole table, where the single deletion passes an index and
        // false.
        g_system->DeleteNote(-1, true);
        RefreshNoteCatalog();
    }
    return 0;
}

bool CatalogKeyHook(Cwindow *, TEvent *event, bool before)
{
    // Both delete keys count as handled even if the question is not shown, as with an empty
    // catalog.
    switch (catalog::DeleteKeyOf(event, before)) {
    case catalog::kDeleteOneKey:
        AskDeleteSelectedNote();
        return true;
    case catalog::kDeleteAllKey:
        AskDeleteAllNotes();
        return true;
    default:
        return false;
    }
}

// ---- the More list ----

std::vector<int> MoreRows()
{
    // Saving, renaming, deleting and clearing need a note; the sort order can be set without one.
    if (NoteCount() == 0)
        return {catalog::kMoreSort};
    return {catalog::kMoreSave, catalog::kMoreRename, catalog::kMoreSort, catalog::kMoreDelete, catalog::kMoreClear};
}

// The functions are matched to the fields of TMoreActions by position, so their order here must
// follow that struct.
const catalog::TMoreActions kMoreActions = {MoreRows,          SaveSelectedNoteAs, RenameSelectedNote,
                                            AskDeleteSelectedNote, AskDeleteAllNotes, Alphabetical,
                                            SetNoteSort};

// ---- the soft menu ----

const char16_t *EditLabel(const TMenuKey *)
{
    // An empty catalog has no Edit key. With edits disabled the key takes the other label, as the
    // editor then opens the note read-only.
    if (NoteCount() == 0)
        return nullptr;
    return UiString(EditsDisabled() ? kStringView : kStringEdit);
}
const char16_t *NewLabel(const TMenuKey *) { return EditsDisabled() ? nullptr : UiString(kStringNew); }
const char16_t *MoreLabel(const TMenuKey *) { return UiString(kStringMore); }
const char16_t *SendLabel(const TMenuKey *)
{
    return NoteCount() > 0 && g_system && g_system->CanSend() ? UiString(kStringSend) : nullptr;
}

void EditAction(const TMenuKey *, int)
{
    // The count is tested here so that the key does nothing in an empty catalog; OpenSelectedNote
    // alone would flash.
    if (NoteCount() > 0)
        OpenSelectedNote();
}
void NewAction(const TMenuKey *, int)
{
    if (!EditsDisabled())
        NewNote();
}
void MoreAction(const TMenuKey *, int) { catalog::OpenMoreList(kMoreActions); }
void SendAction(const TMenuKey *, int) { SendSelectedNote(); }

const TMenuKey kEditKey = {EditLabel, 0, {}, EditAction, nullptr};
const TMenuKey kNewKey = {NewLabel, 0, {}, NewAction, nullptr};
const TMenuKey kMoreMenuKey = {MoreLabel, 0, {}, MoreAction, nullptr};
const TMenuKey kSendKey = {SendLabel, 0, {}, SendAction, nullptr};
// The six entries are the soft keys in order, the last two blank.
const TMenuDef kCatalogMenu = {
    {&kEditKey, &kNewKey, &kMoreMenuKey, &kSendKey, &BlankMenuKey(), &BlankMenuKey()}, 0, nullptr};

// ---- the view ----

void EnterCatalog(const TAppViewEntry *) { OpenNoteCatalog(); }
void LeaveCatalog(const TAppViewEntry *) { CloseNoteCatalog(); }

// State: -1 and 11 (i32 each), then the selected note's name in UTF-16
// with its NUL.
void GetCatalogState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    const int i = SelectedNote();
    const std::u16string_view name = i >= 0 ? std::u16string_view(g_system->notes[i].name) : std::u16string_view();
    // Header, name and NUL in bytes: the name "AB" gives 8 + 2 * 3 = 14, and no selected note
    // gives 10. The writes below must add up to this size.
    const std::uint32_t size = kStateHeader + 2 * std::uint32_t(name.size() + 1);
    auto *block = static_cast<std::uint8_t *>(std::malloc(size));
    // Without memory the default handler fills in length and data instead.
    if (!block) {
        DefaultViewEvent(entry, length, data);
        return;
    }
    tamsk::TByteWriter out(block, size);
    out.U32LE(std::uint32_t(-1));
    out.U32LE(SystemViewNotes);
    for (char16_t c : name)
        out.U16LE(c);
    out.U16LE(0);
    *length = size;
    *data = block;
}

void SetCatalogState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    // A missing or short block leaves the selection as it is.
    if (!Live() || !data || length < kStateHeader)
        return;
    // The name ends at its NUL or at the block's end, whichever is first.
    tamsk::TByteReader in(static_cast<const std::uint8_t *>(data), length);
    // The two header words are skipped without being compared with anything.
    in.Skip(kStateHeader);
    char16_t name[NoteNameUnits] = {};
    int n = 0;
    // Each unit takes two bytes, so an odd last byte is ignored.
    while (in.Remaining() >= 2) {
        const char16_t c = in.U16LE();
        if (c == 0)
            break;
        // The last unit of the buffer stays 0 as the terminator. Once n becomes NoteNameUnits
        // neither the store nor the count can resume, and the lookup below is skipped, so a long
        // name is never matched by its first part.
        if (n < NoteNameUnits - 1)
            name[n++] = c;
        else
            n = NoteNameUnits;   // too long for any note
    }
    const int note = n < NoteNameUnits && g_system ? g_system->FindNoteIndex(name) : -1;
    // A name that is not found selects the first row.
    const int row = note >= 0 ? RowOfNote(note) : 0;
    if (NoteCount() > 0)
        g_catalog.box->SetSelection(std::max(row, 0));
}

} // namespace

// In chronological order the row is the note index itself. In alphabetical order it goes through
// the order vector: with {2, 0, 1}, row 0 is note 2. The extra bound covers an order shorter than
// the table, as when the sort returned nothing.
int NoteOfRow(int row)
{
    if (row < 0 || row >= NoteCount())
        return -1;
    if (!Alphabetical())
        return row;
    return row < int(g_catalog.order.size()) ? g_catalog.order[std::size_t(row)] : -1;
}

// The inverse of NoteOfRow, by a linear search: with the order {2, 0, 1}, note 1 is in row 2. A
// note missing from the order gives -1, which callers turn into row 0.
int RowOfNote(int note)
{
    if (note < 0 || note >= NoteCount())
        return -1;
    if (!Alphabetical())
        return note;
    const auto found = std::find(g_catalog.order.begin(), g_catalog.order.end(), note);
    return found == g_catalog.order.end() ? -1 : int(found - g_catalog.order.begin());
}

CChoose2 *NoteCatalogBox() { return Live() ? g_catalog.box : nullptr; }

CChoose2 *OpenNoteCatalog()
{
    if (!g_system || !g_desktop)
        return nullptr;
    // Closing resets g_catalog together with its order, so it must come before the rebuild, and
    // the rebuild before RowOfNote, which reads the order.
    CloseNoteCatalog();
    RebuildOrder();
    // The row of the note opened last (index 0 in chronological order),
    // else the first.
    int row = RowOfNote(LastOpenedNote());
    if (row < 0)
        row = 0;
    return catalog::OpenCatalogBox(g_catalog, ItemList(), Selected, row, CatalogKeyHook, kCatalogMenu);
}

void CloseNoteCatalog()
{
    catalog::CloseCatalogBox(g_catalog);
    // A fresh object also drops the old order, so no stale note indexes outlive the box.
    g_catalog = TCatalog{};
}

void RefreshNoteCatalog()
{
    // Done before the live test, so the order is current even when there is no box to repaint.
    RebuildOrder();
    if (!Live())
        return;
    catalog::RelayoutCatalogBox(g_catalog, NoteCount());
    catalog::RepaintCatalog(g_catalog);
}

// Moves whole records, text pointers included. With i = 3, A B C D becomes D A B C: D is saved
// first because the shift overwrites its place, and the overlapping ranges need memmove. Other
// notes' indexes change too, so the caller must rebuild the row order afterwards.
void MoveNoteToFront(int i)
{
    if (!g_system || i <= 0 || i >= g_system->noteCount)
        return;
    TNote moved = g_system->notes[i];
    std::memmove(&g_system->notes[1], &g_system->notes[0], std::size_t(i) * sizeof(TNote));
    g_system->notes[0] = moved;
    // Needed whenever a record changes its place or its name; the rename form does the same.
    g_system->noteNames.Forget();
}

// Adds the note first and then moves it, so on success its index is 0. The row order is left for
// the caller to renew.
int InsertNoteAtFront(const char16_t *name, char16_t *text, std::uint32_t size, bool changed)
{
    if (!g_system)
        return -1;
    const int i = g_system->AddNote(name, text, size, changed);
    if (i < 0)
        return -1;
    MoveNoteToFront(i);
    return 0;
}

void OpenSelectedNote()
{
    if (NoteCount() == 0 || !g_system) {
        FlashForbidden();
        return;
    }
    int i = SelectedNote();
    if (i < 0)
        return;
    // In chronological order opening a note makes it the first, so its index becomes 0 and the
    // stored order is out of date. In alphabetical order the table is left alone.
    if (!Alphabetical()) {
        MoveNoteToFront(i);
        i = 0;
        RebuildOrder();
    }
    if (!g_system->GetNote(i))
        return;
    // The target must be set before the view changes, because EnterEditor reads it to choose the
    // note.
    SetNoteEditorTarget(i);
    g_system->SetView(SystemViewEntry(SystemViewNoteEditor));
}

void AskDeleteSelectedNote()
{
    if (SelectedNote() >= 0)
        ShowMessage(kStringDeleteOne, nullptr, DeleteOneConfirmed, true);
}

void AskDeleteAllNotes()
{
    if (NoteCount() > 0)
        ShowMessage(kStringDeleteAll, nullptr, DeleteAllConfirmed, true);
}

void SendSelectedNote()
{
    if (!g_system || !g_system->CanSend()) {
        FlashForbidden();
        return;
    }
    const int i = SelectedNote();
    // The connection is checked only once there is a note to send.
    if (i < 0 || !CheckUSBConnection())
        return;
    LinkSendObject(g_system->notes[i].name, kLinkNote, kSendTimeoutMs, 0, false);
}

void SetNoteSort(bool alphabetical)
{
    if (!g_system)
        return;
    // The note is looked up before the flag changes, since the same row means another note
    // afterwards. Sorting does not move the records, so the index still holds: with the order {2,
    // 0, 1}, row 0 becomes row 2 when the sort is turned off.
    const int note = SelectedNote();
    g_system->noteSortFlag = alphabetical ? 1 : 0;
    RefreshNoteCatalog();
    if (Live() && note >= 0)
        g_catalog.box->SetSelection(std::max(RowOfNote(note), 0));
}

bool IsInvalidFileName(const char16_t *name)
{
    // This also refuses the empty name, whose first unit is 0. Spaces after the first character
    // pass.
    if (!name || name[0] <= u' ')
        return true;
    constexpr std::u16string_view kForbidden = u"\"*/:<>?\\|";
    for (int k = 0; k < NoteNameMax && name[k]; ++k)
        if (kForbidden.find(name[k]) != std::u16string_view::npos)
            return true;
    return false;
}

TAppViewEntry NoteCatalogViewEntry()
{
    return catalog::ScreenViewEntry(EnterCatalog, LeaveCatalog, GetCatalogState, SetCatalogState, NoteCatalogHelpTopic);
}

void InstallNoteScreens()
{
    // The app info view is installed here together with the two note views.
    InstallSystemView(SystemViewNotes, NoteCatalogViewEntry());
    InstallSystemView(SystemViewNoteEditor, NoteEditorViewEntry());
    InstallSystemView(SystemViewAppInfo, AppNoteViewEntry());
}

} // namespace notes
