// What the list and matrix catalogs share: the full-screen choose box over
// a variable list, the remembered rows, the row painter, the key hook, the
// confirmations before clearing, sending and the view entries; and the list
// catalog's own soft menu.
#include "Tamsk/home/lists_matrices/list_catalog.h"

#include "Tamsk/builtins/cas/conversion/cas_vectors.h"
#include "Tamsk/home/catalog_common.h"
#include "Tamsk/home/lists_matrices/list_editor_base.h"
#include "Tamsk/home/painted_rows.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <string>

namespace listview {

namespace {

constexpr std::uint32_t kStringEdit = 13, kStringDelete = 502, kStringSend = 124;
constexpr int kHomeRows = 10;
// Sixteen rows are what one half of the catalogSelection byte can hold.
constexpr int kRememberedRows = 16;
constexpr int kSendTimeoutMs = 5000;
constexpr int kSizeX = 25, kSizeAfterName = 10, kNameEndLimit = 15, kSizeField = 150;
constexpr int kMemoryField = 90, kMemoryChars = 8;
constexpr std::uint32_t kCatalogBoxFlags = 0x100000;

// The one open catalog. A set kind marks it as open; the box may already be null while kind and
// variables are still held, so code that needs the box has to test it separately.
struct TCatalog {
    const TCatalogKind *kind = nullptr;
    TVariableList *variables = nullptr;
    CChoose2 *box = nullptr;
};
TCatalog g_catalog;

int VariableCount() { return g_catalog.variables ? int(g_catalog.variables->count) : 0; }

// Gives -1 without a box, without a selection or when the selection lies past the end of the list,
// so callers need only test for a negative row before indexing the entries.
int SelectedRow()
{
    const int row = g_catalog.box ? g_catalog.box->Selection() : kNoSelection;
    return row >= 0 && row < VariableCount() ? row : -1;
}

std::u16string Digits(std::int64_t n)
{
    std::u16string out;
    for (char c : std::to_string(n))
        out += char16_t(c);
    return out;
}

// ---- the item list ----

const char16_t *EntryName(CChoose2 *, int index)
{
    if (index < 0 || index >= VariableCount() || !g_catalog.variables->entries[index].name)
        return u"";
    return g_catalog.variables->entries[index].name;
}

// Draws the name at the left, the size after it and the memory in a right-aligned field at the
// right edge. Returns false, having drawn nothing, when no catalog is open or the row has no
// variable.
bool PaintRow(const TChooseItem *, Cwindow *window, int x, int y, int width, int height, int drawFlags, int row)
{
    const TCatalogKind *kind = g_catalog.kind;
    if (!kind || row < 0 || row >= VariableCount())
        return false;
    const TPaintedRow painted = FillPaintedRow(window, x, y, width, height, drawFlags);
    const std::uint16_t back = painted.back, ink = painted.ink;
    const int font = painted.font, top = painted.top;
    const TVariableEntry &entry = g_catalog.variables->entries[row];
    std::u16string name = entry.name ? entry.name : u"";
    if (entry.casFlag)
        name += u"(CAS)";
    const int nameEnd = window->DrawText(name.c_str(), x + 2, top, TextOptions(std::max(width - 4, 0), font, ink, back));
    char16_t size[40];
    CatalogSizeText(*kind, g_catalog.variables, row, size, 40);
    // Sizes line up at 25 pixels after short names and move right after longer ones. With x = 0, a
    // name ending at 12 puts the size at 25, and one ending at 40 puts it at 50.
    const int sizeX = nameEnd < x + kNameEndLimit ? x + kSizeX : nameEnd + kSizeAfterName;
    window->DrawText(size, sizeX, top, TextOptions(kSizeField, font, ink, back));
    char16_t memory[FormatRealBufferSize + 4] = {};
    FormatKilobytes(memory, CatalogMemory(*kind, g_catalog.variables, row));
    std::uint64_t options = TextOptions(kMemoryField, font, ink, back, text_option::kRight);
    // The seven bits of the character limit are cleared before 8 is put in, since OR alone would
    // mix the new limit with the one TextOptions set.
    options = (options & ~(std::uint64_t(127) << text_option::kMaxCharsShift)) |
              (std::uint64_t(kMemoryChars) << text_option::kMaxCharsShift);
    window->DrawText(memory, x + width - kMemoryField - 2, top, options);
    DrawRowSeparator(window, row, x, y, width);
    return true;
}

const TChooseHandlers kRowHandlers = {nullptr, PaintRow, nullptr, nullptr};

// All rows share a single static item. The name and the painting depend on the row number handed
// to the callbacks, so nothing has to be built for each variable, and an index outside the list
// gives null.
const TChooseItem *RowItem(CChoose2 *, int index)
{
    static const TChooseItem scratch = PaintedRowItem(EntryName, &kRowHandlers);
    return index >= 0 && index < VariableCount() ? &scratch : nullptr;
}

int RowCount(CChoose2 *, const TChooseItem *) { return VariableCount(); }

TChooseItem ItemList(const TCatalogKind &kind)
{
    return catalog::CatalogList(kind.titleId, kind.helpTopic, RowCount, RowItem);
}

void RememberRow(const TCatalogKind &kind, int row);

// Handles two events of the box: closing, where the row is saved and the pointer dropped, and a
// chosen row, which opens the editor. Other events return 1 untouched.
int Selected(CChoose2 *box, int code, std::intptr_t argument)
{
    // The box may go before the catalog does (Esc deletes it and goes
    // Home): its row is remembered and the catalog lets go of it.
    if (code == kChooseEventClosing && argument == 0 && box == g_catalog.box) {
        if (g_catalog.kind)
            RememberRow(*g_catalog.kind, SelectedRow());
        g_catalog.box = nullptr;
        return 1;
    }
    // Send and Vect label the selected row: the soft keys follow it.
    if (!catalog::RowChosen(code))
        return 1;
    OpenCatalogEditor();
    return 0;
}

// ---- confirmations and keys ----

int ClearOneConfirmed(Cwindow *, int result, int)
{
    // Result 1 is the confirming answer. The row is not passed along: ClearSelectedVariable reads
    // the selection again when the answer arrives.
    if (result == 1)
        ClearSelectedVariable();
    return 0;
}

int ClearAllConfirmed(Cwindow *, int result, int)
{
    if (result == 1)
        ClearAllVariables();
    return 0;
}

void AskClearOne()
{
    // Asks only when a variable is selected, so an empty catalog shows no message.
    if (g_catalog.kind && SelectedRow() >= 0)
        ShowMessage(g_catalog.kind->deleteOneId, nullptr, ClearOneConfirmed, true);
}

bool CatalogKeyHook(Cwindow *, TEvent *event, bool before)
{
    if (!g_catalog.kind)
        return false;
    switch (catalog::DeleteKeyOf(event, before)) {
    case catalog::kDeleteOneKey:
        AskClearOne();
        return true;
    case catalog::kDeleteAllKey:
        ShowMessage(g_catalog.kind->deleteAllId, nullptr, ClearAllConfirmed, true);
        return true;
    default:
        return false;
    }
}

// Shows the change of the list in the box.
void Relayout()
{
    // The list may change after the box has gone; then there is nothing to lay out again.
    if (!g_catalog.box)
        return;
    // The row is read before the new layout and clamped to the new count afterwards. If row 4 was
    // selected and four variables remain, the selection becomes row 3; with an empty list no
    // selection is set.
    const int row = g_catalog.box->Selection();
    g_catalog.box->Relayout();
    if (VariableCount() > 0)
        g_catalog.box->SetSelection(std::clamp(row, 0, VariableCount() - 1));
    g_catalog.box->flags |= kFlagNeedsRepaint;
}

// ---- the list catalog's soft menu ----

void EditKey(const TMenuKey *, int) { OpenCatalogEditor(); }

void DeleteKey(const TMenuKey *, int) { AskClearOne(); }

const char16_t *SendLabel(const TMenuKey *)
{
    // The label shows on rows 0 to 9 only, the range SendSelectedVariable accepts; a null label
    // stands for the others.
    const int row = SelectedRow();
    return row >= 0 && row < kHomeRows ? UiString(kStringSend) : nullptr;
}

void SendKey(const TMenuKey *, int) { SendSelectedVariable(); }

const TMenuKey kListEditKey = {nullptr, kStringEdit, {}, EditKey, nullptr};
const TMenuKey kListDeleteKey = {nullptr, kStringDelete, {}, DeleteKey, nullptr};
const TMenuKey kListSendKey = {SendLabel, 0, {}, SendKey, nullptr};

const TMenuDef &ListCatalogMenu()
{
    static const TMenuDef menu = {
        {&kListEditKey, &kListDeleteKey, &BlankMenuKey(), &kListSendKey, &BlankMenuKey(), &BlankMenuKey()}, 0,
        nullptr};
    return menu;
}

// ---- views ----

int RememberedRow(const TCatalogKind &kind)
{
    const std::uint8_t remembered = g_system ? g_system->catalogSelection : 0;
    return kind.matrices ? remembered & 0x0F : remembered >> 4;
}

// Writes one half of the byte and keeps the other catalog's half. Row 18 is stored as 18 % 16 = 2.
// A negative row, as from an empty list, leaves the remembered row as it was.
void RememberRow(const TCatalogKind &kind, int row)
{
    if (!g_system || row < 0)
        return;
    const std::uint8_t nibble = std::uint8_t(row % kRememberedRows);
    std::uint8_t &remembered = g_system->catalogSelection;
    remembered = kind.matrices ? std::uint8_t((remembered & 0xF0) | nibble) : std::uint8_t((remembered & 0x0F) | nibble << 4);
}

void EnterList(const TAppViewEntry *) { OpenListCatalog(); }

void LeaveCatalog(const TAppViewEntry *) { CloseCatalog(); }

// Both catalogs share the leave and state callbacks and differ only in how they open. Leaving can
// use one function because CloseCatalog works on whichever catalog is open.
TAppViewEntry CatalogViewEntry(void (*enter)(const TAppViewEntry *))
{
    TAppViewEntry entry;
    entry.enter = enter;
    entry.leave = LeaveCatalog;
    entry.getState = MenuViewGetState;
    entry.setState = MenuViewSetState;
    return entry;
}

} // namespace

const TCatalogKind &ListCatalogKind()
{
    static const TCatalogKind kind = {false, 650, ListCatalogHelpTopic, 1334, 1335, 8, 3,
                                      ClearListVariable, ListCatalogMenu};
    return kind;
}

CChoose2 *CatalogBox() { return g_catalog.box; }

TVariableList *CatalogVariables() { return g_catalog.variables; }

const TCatalogKind *CatalogKind() { return g_catalog.kind; }

// Closes the open catalog first, which saves its row and frees its variables, then collects a new
// list and builds the box on it. The caller gets the box but must not keep it past CloseCatalog or
// the closing event.
CChoose2 *OpenCatalog(const TCatalogKind &kind)
{
    if (!g_system || !g_desktop)
        return nullptr;
    CloseCatalog();
    TVariableList *variables = CollectInHomeOrder(kind.matrices);
    if (!variables)
        return nullptr;
    // The kind and variables are set before the box is made, because the row clamp and the item
    // callbacks read them through g_catalog.
    g_catalog.kind = &kind;
    g_catalog.variables = variables;
    // The list item lives as long as the box: one per kind.
    static TChooseItem lists[2];
    TChooseItem &items = lists[kind.matrices ? 1 : 0];
    items = ItemList(kind);
    // The remembered row can lie past the end of a list that has since become shorter: row 7 with
    // three variables opens at row 2, and an empty list opens at 0.
    const int row = std::clamp(RememberedRow(kind), 0, std::max(VariableCount() - 1, 0));
    g_catalog.box = NewChooseBox<CChoose2Fullscreen>(g_desktop, &items, Selected, row, variables, kCatalogBoxFlags);
    // Without a box nothing else would free the list, so it goes here and the state returns to
    // closed.
    if (!g_catalog.box) {
        FreeVariableList(variables);
        g_catalog = TCatalog{};
        return nullptr;
    }
    g_catalog.box->keyHook = CatalogKeyHook;
    SetSystemMenu(&kind.menu());
    return g_catalog.box;
}

CChoose2 *OpenListCatalog() { return OpenCatalog(ListCatalogKind()); }

void CloseCatalog()
{
    // Tests the kind and not the box, since the box may have been deleted earlier while the
    // variables still wait to be freed. A second call finds no kind and does nothing.
    if (!g_catalog.kind)
        return;
    // The box remembers its row as it closes.
    delete g_catalog.box;
    // Freed only after the box: its closing event calls SelectedRow, which still reads the count
    // of this list.
    FreeVariableList(g_catalog.variables);
    g_catalog = TCatalog{};
}

void OpenCatalogEditor()
{
    const TCatalogKind *kind = g_catalog.kind;
    const int row = SelectedRow();
    if (!kind || row < 0 || !g_system)
        return;
    // The editor entry counts from 0 for matrices and from 1 for lists, so row 2 is passed on as 2
    // or as 3. It is set before SetView so that the view finds it when it opens.
    g_system->editorEntry = kind->matrices ? row : row + 1;
    g_system->SetView(SystemViewEntry(kind->editorView));
}

void ClearSelectedVariable()
{
    const int row = SelectedRow();
    if (!g_catalog.kind || row < 0)
        return;
    g_catalog.kind->clear(g_catalog.variables, row);
    Relayout();
}

void ClearAllVariables()
{
    if (!g_catalog.kind)
        return;
    // Goes from the last row to the first, so the lower row numbers still to be cleared stay valid
    // even if a clear shortens the list.
    for (int row = VariableCount() - 1; row >= 0; --row)
        g_catalog.kind->clear(g_catalog.variables, row);
    Relayout();
}

void SendSelectedVariable()
{
    const int row = SelectedRow();
    // The limit is tested again here because the soft key calls this whether or not it has a
    // label.
    if (!g_catalog.kind || row < 0 || row >= kHomeRows || !g_system)
        return;
    if (!g_system->CanSend()) {
        FlashForbidden();
        return;
    }
    if (!CheckUSBConnection())
        return;
    // The link is busy for as long as the send lasts.
    SetLinkBusy(true);
    LinkSendObject(g_catalog.variables->entries[row].name, g_catalog.kind->linkType, kSendTimeoutMs, 0, false);
    SetLinkBusy(false);
}

// Writes the element count, or rows*columns for a matrix, and cuts it to the buffer. With a
// capacity of at least 1 the text ends in a zero; a row outside the list or a value of another
// type gives an empty text.
void CatalogSizeText(const TCatalogKind &kind, TVariableList *list, int row, char16_t *out, int capacity)
{
    std::u16string text;
    if (list && row >= 0 && row < int(list->count)) {
        const TVariableEntry &entry = list->entries[row];
        if (entry.casFlag) {
            // A CAS entry holds the address of a handle, so it takes one more step to reach the
            // value.
            const void *value = entry.casValue ? *static_cast<void *const *>(entry.casValue) : nullptr;
            const int length = std::max(CasVectorLength(value), 0);
            text = Digits(length);
            // Only the first element is measured for the second number: a CAS matrix of three rows
            // with four elements in the first reads 3*4. If the inner length is negative, the
            // count of elements stands alone.
            if (kind.matrices && length > 0) {
                void *first = CasVectorElement(value, 0);
                const int inner = CasVectorLength(first);
                // The element handle is released here, after its length has been read.
                if (first && CasHooks().release)
                    CasHooks().release(first);
                if (inner >= 0)
                    text += u"*" + Digits(inner);
            }
        } else {
            const TVexaObj *value = entry.slot ? *entry.slot : nullptr;
            if (!kind.matrices && IsObjectOfType(value, ObjList)) {
                text = Digits(ListCount(value));
            } else if (kind.matrices && IsObjectOfType(value, ObjMatrix)) {
                const TVexaMatrice *m = MatrixOf(value);
                // A vector shows only its element count, 5 for instance, where a matrix of two
                // rows and three columns shows 2*3.
                text = IsVectorMatrix(m) ? Digits(m->columns) : Digits(m->rows) + u"*" + Digits(m->columns);
            }
        }
    }
    int n = 0;
    for (; n < int(text.size()) && n < capacity - 1; ++n)
        out[n] = text[std::size_t(n)];
    if (capacity > 0)
        out[n] = 0;
}

// Returns the flat size of a calculator object, and 0 for CAS entries, empty slots, bad rows and
// objects too big to measure. Lists report 8 less than their flat size: 108 becomes 100.
std::int64_t CatalogMemory(const TCatalogKind &kind, TVariableList *list, int row)
{
    if (!list || row < 0 || row >= int(list->count))
        return 0;
    const TVariableEntry &entry = list->entries[row];
    if (entry.casFlag || !entry.slot || !*entry.slot)
        return 0;
    const std::uint32_t size = ObjectFlatSize(*entry.slot);
    if (size == FlatSizeTooBig)
        return 0;
    return kind.matrices ? std::int64_t(size) : std::int64_t(size) - 8;
}

TAppViewEntry ListCatalogViewEntry() { return CatalogViewEntry(EnterList); }

TAppViewEntry MatrixCatalogViewEntry()
{
    return CatalogViewEntry([](const TAppViewEntry *) { OpenMatrixCatalog(); });
}

} // namespace listview
