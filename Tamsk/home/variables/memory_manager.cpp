/*
 * Shows how much memory each kind of user content takes and lets the user view, clear, send or
 * clone it. A full-screen list has one row per kind, and a second screen lists the user or CAS
 * variables with type and size. Both draw from snapshots in g_state, so a change to the stores
 * must be followed by Refresh or by rebuilding the names. Open fills the snapshot before it
 * creates the box; key and menu handlers turn the selected row into a kind or name and call the
 * public operations. Values are edited in a one-field form or, for functions, the Define form.
 */
#include "Tamsk/home/variables/memory_manager.h"

#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/home/lists_matrices/list_editor.h"
#include "Tamsk/home/lists_matrices/matrix_editor.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/home/painted_rows.h"
#include "Tamsk/home/variables/define_form.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>

namespace MemoryManager {

namespace {

using toolmenu::Ui;

constexpr std::uint32_t kTitle = 611, kStringView = 612, kStringSend = 124, kStringClone = 1372, kStringEdit = 13,
                        kStringDelete = 502, kStringReset = 122, kClearAllConfirmation = 1364;
constexpr int kKeyShiftEsc = 55, kKeyShiftBackspace = 70;
constexpr int kSendTimeoutMs = 5000;
// KindSize takes these off the totals for matrices and lists, so that empty ones report 0.
constexpr std::uint32_t kEmptyMatricesSize = 240, kEmptyListsSize = 80;
constexpr int kLinkApp = 2, kLinkList = 3, kLinkMatrix = 4, kLinkNote = 5, kLinkProgram = 6;
constexpr int kSizeColumn = 170;

// The string ids of a kind: its row label and the question asked before clearing it.
struct TKindRow {
    std::uint32_t label;
    std::uint32_t confirmation;
};
// Indexed by the kind's number, not by the row, so the order must follow the kind constants.
constexpr TKindRow kKinds[kKindCount] = {
    {604, 1322}, {605, 648}, {606, 647}, {607, 649}, {608, 1335}, {610, 1376}, {218, 1376}, {1748, 1377}, {217, 1378},
};

// Told of each kind after ClearKind has cleared it; null when nobody listens.
void (*g_observer)(int kind) = nullptr;
TCatalogHooks g_catalogHooks;

// A catalog without an installed hook flashes as forbidden, so the row still reacts.
void OpenCatalog(void (*open)())
{
    if (open)
        open();
    else
        FlashForbidden();
}

// Both boxes are kept as a pointer with the serial read at creation, because a box can be deleted
// while its pointer is still stored here. Go through Live before using either one. kinds maps list
// rows to kinds, and names maps rows of the variable screen to variable names.
struct TState {
    CChoose2 *box = nullptr;
    std::uint64_t serial = 0;
    std::vector<int> kinds;
    // The variable screen.
    CChoose2 *variables = nullptr;
    std::uint64_t variablesSerial = 0;
    int variablesKind = kUserVariables;
    std::vector<std::u16string> names;
};
TState g_state;

bool Live(CChoose2 *box, std::uint64_t serial) { return box && CChoose2::IsLive(box, serial); }

// The too-big marker counts as 0, so that it cannot swamp the sums it is added to.
std::uint32_t ObjectSize(const TVexaObj *obj)
{
    const std::uint32_t size = ObjectFlatSize(obj);
    return size == FlatSizeTooBig ? 0 : size;
}

// An entry with a slot is measured from the object it points to; one without uses the size
// recorded in the entry. A null list gives 0.
std::uint32_t VariableListSize(TVariableList *list)
{
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; list && i < list->count; ++i)
        total += list->entries[i].slot ? ObjectSize(*list->entries[i].slot) : list->entries[i].size;
    return total;
}

// The kind under the highlight, or -1 when the list is not live or the row is out of range.
// Callers may pass the -1 on: View flashes and SendOffered says no.
int SelectedKind()
{
    if (!Live(g_state.box, g_state.serial))
        return -1;
    const int row = g_state.box->Selection();
    return row >= 0 && row < int(g_state.kinds.size()) ? g_state.kinds[std::size_t(row)] : -1;
}

// ---- the list ----

const char16_t *RowLabel(CChoose2 *, int index)
{
    if (index < 0 || index >= int(g_state.kinds.size()))
        return u"";
    return UiString(kKinds[g_state.kinds[std::size_t(index)]].label);
}

// The kind comes from the snapshot, but its size is computed anew at each paint, so a repaint is
// enough to show changed sizes.
bool PaintRow(const TChooseItem *, Cwindow *window, int x, int y, int width, int height, int drawFlags, int row)
{
    if (row < 0 || row >= int(g_state.kinds.size()))
        return false;
    const int kind = g_state.kinds[std::size_t(row)];
    const TPaintedRow painted = FillPaintedRow(window, x, y, width, height, drawFlags);
    const std::uint16_t back = painted.back, ink = painted.ink;
    const int font = painted.font, top = painted.top;
    // The label starts 4 in and is 170 - 8 = 162 wide, so it ends at 166, 4 short of the size
    // column.
    window->DrawText(UiString(kKinds[kind].label), x + 4, top, TextOptions(kSizeColumn - 8, font, ink, back));
    char16_t size[FormatRealBufferSize + 4] = {};
    FormatKilobytes(size, KindSize(kind));
    window->DrawText(size, x + kSizeColumn, top, TextOptions(width - kSizeColumn - 4, font, ink, back));
    DrawRowSeparator(window, row, x, y, width);
    return true;
}

const TChooseHandlers kRowHandlers = {nullptr, PaintRow, nullptr, nullptr};

// One shared item serves the whole list, because the label and paint callbacks receive the row
// number.
const TChooseItem *RowItem(CChoose2 *, int index)
{
    static const TChooseItem scratch = PaintedRowItem(RowLabel, &kRowHandlers);
    return index >= 0 && index < int(g_state.kinds.size()) ? &scratch : nullptr;
}

int RowCount(CChoose2 *, const TChooseItem *) { return int(g_state.kinds.size()); }

const TChooseItem &ListItem()
{
    static TChooseItem list = [] {
        TChooseItem item;
        item.word = ChooseWord(kChooseList, kTitle, choose_word::kTitle);
        item.getter.item = RowItem;
        item.countGetter = RowCount;
        return item;
    }();
    return list;
}

// Rebuilds the rows after content has changed. The kinds are updated even when no list is showing;
// the box and the menu are touched only when it is live.
void Refresh()
{
    g_state.kinds = RowKinds();
    if (!Live(g_state.box, g_state.serial))
        return;
    const int row = g_state.box->Selection();
    g_state.box->Relayout();
    // Rows can vanish when the last variable of a kind goes. From row 8 of nine, losing one row
    // leaves 8 and moves the highlight to 7. The seven fixed rows of RowKinds keep the upper bound
    // from falling below 0.
    g_state.box->SetSelection(std::clamp(row, 0, int(g_state.kinds.size()) - 1));
    g_state.box->flags |= kFlagNeedsRepaint;
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

// The kind is read from the list again when the answer arrives, not remembered from the question.
// Any result but 1 leaves everything as it was.
int ClearOneConfirmed(Cwindow *, int result, int)
{
    const int kind = SelectedKind();
    if (result == 1 && kind >= 0) {
        ClearKind(kind);
        Refresh();
    }
    return 0;
}

int ClearAllConfirmed(Cwindow *, int result, int)
{
    if (result == 1) {
        ClearAll();
        Refresh();
    }
    return 0;
}

bool ListKeyHook(Cwindow *, TEvent *event, bool before);

// The list's event handler: 0 means handled, 1 leaves the event to the box.
int ListChoice(CChoose2 *, int code, std::intptr_t argument)
{
    // The Send label depends on the highlighted kind, so the menu is redrawn on each event.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
    if (code == kChooseEventKey) {
        auto *event = reinterpret_cast<TEvent *>(argument);
        return ListKeyHook(nullptr, event, true) ? 0 : 1;
    }
    if (code != kChooseEventChoose)
        return 1;
    View(SelectedKind());
    return 0;
}

// Acts only on the pass before normal key handling. Backspace, with or without Shift, asks about
// the highlighted kind and Shift-Esc about everything; both clear through the callbacks, after a
// yes.
bool ListKeyHook(Cwindow *, TEvent *event, bool before)
{
    if (!before || !event || !event->IsKey())
        return false;
    switch (event->KeyCode()) {
    case kKeyBackspace:
    case kKeyShiftBackspace: {
        const int kind = SelectedKind();
        if (kind >= 0)
            ShowMessage(KindConfirmationId(kind), nullptr, ClearOneConfirmed, true);
        // The key counts as used even with no kind selected, so it goes no further.
        return true;
    }
    case kKeyShiftEsc:
        ShowMessage(kClearAllConfirmation, nullptr, ClearAllConfirmed, true);
        return true;
    default:
        return false;
    }
}

bool CanSendNow() { return g_system && g_system->CanSend(); }

void ViewKey(const TMenuKey *, int) { View(SelectedKind()); }
// A null label leaves the key without text when the kind cannot be sent or there is nothing to
// send to.
const char16_t *SendLabel(const TMenuKey *)
{
    return SendOffered(SelectedKind(), CanSendNow()) ? UiString(kStringSend) : nullptr;
}
void SendKey(const TMenuKey *, int)
{
    // Passes the row, not the kind, since Send does that translation itself.
    if (Live(g_state.box, g_state.serial))
        Send(g_state.box->Selection());
}
const char16_t *CloneLabel(const TMenuKey *) { return CanSendNow() ? UiString(kStringClone) : nullptr; }
void CloneKey(const TMenuKey *, int) { Clone(); }

const TMenuKey kViewKey = {nullptr, kStringView, {}, ViewKey, nullptr};
const TMenuKey kSendKey = {SendLabel, 0, {}, SendKey, nullptr};
const TMenuKey kCloneKey = {CloneLabel, 0, {}, CloneKey, nullptr};

const TMenuDef &ListMenu()
{
    static const TMenuDef menu = {{&kViewKey, &BlankMenuKey(), &BlankMenuKey(), &kSendKey, &kCloneKey,
                                   &BlankMenuKey()},
                                  0, nullptr};
    return menu;
}

// ---- the variable screens ----

const TMenuDef &VariableMenu();

// Takes a copy of the names, so rows keep their numbers until the snapshot is rebuilt, even if the
// store changes meanwhile.
std::vector<std::u16string> VariableNames(int kind)
{
    std::vector<std::u16string> names;
    if (kind == kCasVariables)
        return varsMenu::CasVariableNames();
    for (int i = 0; g_system && i < g_system->userVarCount; ++i)
        names.push_back(g_system->userVars[i].name);
    return names;
}

// The highlighted row as an index into names, or -1 when the screen is not live or the row is out
// of range.
int SelectedVariable()
{
    if (!Live(g_state.variables, g_state.variablesSerial))
        return -1;
    const int row = g_state.variables->Selection();
    return row >= 0 && row < int(g_state.names.size()) ? row : -1;
}

const char16_t *VariableName(CChoose2 *, int index)
{
    return index >= 0 && index < int(g_state.names.size()) ? g_state.names[std::size_t(index)].c_str() : u"";
}

// The row must already be valid. CAS types come as numbers from a hook, and a missing hook gives
// -1 and so "Other". A user variable is found again by name, and one that has gone gives an empty
// text.
std::u16string VariableType(int row)
{
    const std::u16string &name = g_state.names[std::size_t(row)];
    if (g_state.variablesKind == kCasVariables) {
        const int type = varsMenu::CasVariableHooks().type ? varsMenu::CasVariableHooks().type(name) : -1;
        switch (type) {
        case 0: case 2: return u"Integer";
        case 1: case 3: return u"Real";
        case 4: return u"Complex";
        case 5: case 7: case 9: return u"List";
        case 8: case 13: return u"Function";
        case 12: return u"String";
        default: return u"Other";
        }
    }
    const int index = g_system ? g_system->FindUserVar(name.c_str()) : -1;
    return index >= 0 ? TypeName(g_system->userVars[index].value) : u"";
}

// Follows the same path as VariableType: the hook for CAS variables, a lookup by name for user
// ones, and 0 when either has no answer.
std::uint32_t VariableSize(int row)
{
    const std::u16string &name = g_state.names[std::size_t(row)];
    if (g_state.variablesKind == kCasVariables)
        return varsMenu::CasVariableHooks().size ? varsMenu::CasVariableHooks().size(name) : 0;
    const int index = g_system ? g_system->FindUserVar(name.c_str()) : -1;
    return index >= 0 ? ObjectSize(g_system->userVars[index].value) : 0;
}

// Three columns: the name from 4 to 124, the type from 130 to 220, and the size from 225 to 4
// short of the right edge (225 + width - 229).
bool PaintVariable(const TChooseItem *, Cwindow *window, int x, int y, int width, int height, int drawFlags, int row)
{
    if (row < 0 || row >= int(g_state.names.size()))
        return false;
    const TPaintedRow painted = FillPaintedRow(window, x, y, width, height, drawFlags);
    const std::uint16_t back = painted.back, ink = painted.ink;
    const int font = painted.font, top = painted.top;
    window->DrawText(g_state.names[std::size_t(row)].c_str(), x + 4, top, TextOptions(120, font, ink, back));
    window->DrawText(VariableType(row).c_str(), x + 130, top, TextOptions(90, font, ink, back));
    char16_t size[FormatRealBufferSize + 4] = {};
    FormatKilobytes(size, VariableSize(row));
    window->DrawText(size, x + 225, top, TextOptions(width - 229, font, ink, back));
    DrawRowSeparator(window, row, x, y, width);
    return true;
}

const TChooseHandlers kVariableHandlers = {nullptr, PaintVariable, nullptr, nullptr};

const TChooseItem *VariableItem(CChoose2 *, int index)
{
    static const TChooseItem scratch = PaintedRowItem(VariableName, &kVariableHandlers);
    return index >= 0 && index < int(g_state.names.size()) ? &scratch : nullptr;
}

int VariableCount(CChoose2 *, const TChooseItem *) { return int(g_state.names.size()); }

TChooseItem &VariableList()
{
    static TChooseItem list = [] {
        TChooseItem item;
        item.getter.item = VariableItem;
        item.countGetter = VariableCount;
        return item;
    }();
    // The item is static but serves both kinds of screen, so its title is set again on each call.
    // variablesKind must therefore be set before this is called.
    list.word = ChooseWord(kChooseList, kKinds[g_state.variablesKind].label, choose_word::kTitle);
    return list;
}

// Deletes without asking, then rebuilds the names, as the rows behind the deleted one move up.
void DeleteSelectedVariable()
{
    const int row = SelectedVariable();
    if (row < 0) {
        FlashForbidden();
        return;
    }
    const std::u16string name = g_state.names[std::size_t(row)];
    if (g_state.variablesKind == kCasVariables) {
        varsMenu::PurgeCasVariable(name);
    } else if (g_system) {
        // The row is not an index into userVars once the store has changed, so the variable is
        // looked up by name.
        const int index = g_system->FindUserVar(name.c_str());
        if (index >= 0)
            g_system->DeleteUserVar(index);
    }
    g_state.names = VariableNames(g_state.variablesKind);
    // An empty screen is not kept: it closes and the main list takes its place.
    if (g_state.names.empty()) {
        CloseVariableScreen();
        Open();
        return;
    }
    g_state.variables->Relayout();
    // Keeps the row, or takes the new last one: deleting row 4 of five selects row 3.
    g_state.variables->SetSelection(std::min(row, int(g_state.names.size()) - 1));
    g_state.variables->flags |= kFlagNeedsRepaint;
}

// ---- the one-field form of a value ----

struct TValueForm {
    std::u16string name;
    std::u16string text;
};
TValueForm g_valueForm;

const char16_t *ValueFormText(int) { return g_valueForm.text.c_str(); }

// Decides whether the form may close. A refused text empties the field and keeps the form open;
// Cancel or a variable that no longer exists closes it without a change.
bool CloseValueForm(Cdialog *form, bool accepted)
{
    if (!accepted || !g_system)
        return true;
    const int index = g_system->FindUserVar(g_valueForm.name.c_str());
    if (index < 0)
        return true;
    const char16_t *text = form->GetFieldText(0);
    // Hands over the address of the variable's value, so that EditValue can replace the object in
    // place.
    if (EditValue(&g_system->userVars[index].value, text ? text : u"") == TEditResult::Refused) {
        form->SetFieldText(0, u"");
        return false;
    }
    return true;
}

const TDialogPage &ValueFormPage()
{
    static const TDialogEdit edit = [] {
        TDialogEdit e;
        e.x = 5;
        e.y = 30;
        e.width = 300;
        e.initialFn = ValueFormText;
        e.flags = dialog_edit::kOneLine;
        e.label.callback = [](const TDialogText *, Cdialog *, int) { return g_valueForm.name.c_str(); };
        return e;
    }();
    static const TDialogPage page = [] {
        return TDialogPage(DialogPage(dialog_page::kModal, kDialogEdit)
                           .Edits(&edit, 1)
                           .Closes(CloseValueForm));
    }();
    return page;
}

// Stores the name and the printed value before opening the dialog, because the page's callbacks
// read them from g_valueForm.
void OpenValueForm(const std::u16string &name)
{
    const int index = g_system ? g_system->FindUserVar(name.c_str()) : -1;
    if (index < 0) {
        FlashForbidden();
        return;
    }
    g_valueForm.name = name;
    char16_t *text = ObjectToNewTextStd(g_system->userVars[index].value);
    g_valueForm.text = text ? text : u"";
    // The printed text is a new buffer owned here; it is freed once copied, or is null when
    // printing gave nothing.
    std::free(text);
    if (!OpenDialog(&ValueFormPage(), 0))
        FlashForbidden();
}

// Picks the editor by content: CAS variables are refused, a user function goes to the Define form,
// and other values go to the one-field form.
void EditSelectedVariable()
{
    const int row = SelectedVariable();
    if (row < 0 || !g_system) {
        FlashForbidden();
        return;
    }
    const std::u16string name = g_state.names[std::size_t(row)];
    if (g_state.variablesKind == kCasVariables) {
        FlashForbidden();   // the CAS's values are edited in the CAS view
        return;
    }
    const int index = g_system->FindUserVar(name.c_str());
    const TVexaObj *value = index >= 0 ? g_system->userVars[index].value : nullptr;
    if (IsObjectOfType(value, ObjUserFunction)) {
        OpenDefineFormFor(name.c_str());
        return;
    }
    OpenValueForm(name);
}

// The screen's soft-key row goes with it.
void PopVariableMenu()
{
    Cmenu *menu = SystemMenu();
    if (menu && menu->current.keys[0] == VariableMenu().keys[0])
        menu->PopMenu(true);
}

int VariableChoice(CChoose2 *, int code, std::intptr_t argument)
{
    if (code == kChooseEventClosing && argument == 0) {
        PopVariableMenu();
        return 1;
    }
    if (code == kChooseEventKey) {
        const auto *event = reinterpret_cast<const TEvent *>(argument);
        const int key = event && event->IsKey() ? event->KeyCode() : 0;
        // Here Shift-Esc acts like Backspace, on the highlighted variable alone; in the main list
        // it asks about clearing everything.
        if (key == kKeyBackspace || key == kKeyShiftBackspace || key == kKeyShiftEsc) {
            DeleteSelectedVariable();
            return 0;
        }
        return 1;
    }
    if (code != kChooseEventChoose)
        return 1;
    EditSelectedVariable();
    return 0;
}

void EditKey(const TMenuKey *, int) { EditSelectedVariable(); }
const char16_t *EditLabel(const TMenuKey *) { return g_state.names.empty() ? nullptr : UiString(kStringEdit); }
void DeleteKey(const TMenuKey *, int) { DeleteSelectedVariable(); }
const char16_t *DeleteLabel(const TMenuKey *)
{
    // Ans and the Home variables belong to the system: they are reset.
    const int row = SelectedVariable();
    const bool system = row >= 0 && g_state.names[std::size_t(row)] == u"Ans";
    return UiString(system ? kStringReset : kStringDelete);
}

const TMenuKey kEditKey = {EditLabel, 0, {}, EditKey, nullptr};
const TMenuKey kDeleteKey = {DeleteLabel, 0, {}, DeleteKey, nullptr};

const TMenuDef &VariableMenu()
{
    // kEditKey in the first slot is what PopVariableMenu looks for, so no other menu should start
    // with that key.
    static const TMenuDef menu = {{&kEditKey, &kDeleteKey, &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(),
                                   &BlankMenuKey()},
                                  0, nullptr};
    return menu;
}

void Enter(const TAppViewEntry *) { Open(); }
void Leave(const TAppViewEntry *) { Close(); }

// ---- clearing ----

void ClearApps()
{
    // Counts down, so that if later entries close up after a deletion, only indices already
    // visited move. A missing system starts at -1 and skips the loop. Built-in apps are reset and
    // the others deleted.
    for (int i = g_system ? int(g_system->settings.appCount) - 1 : -1; i >= 0; --i) {
        CApp *app = g_system->apps[i];
        if (!app)
            continue;
        if (app->IsBuiltIn())
            app->Reset();
        else
            g_system->DeleteApp(app);
    }
}

// Expects a system; ClearKind has checked it. The user's own variables are deleted, while Ans and
// the built-in real and complex variables stay and are set to zero.
void ClearUserVariables()
{
    // Taking the last one each time needs no shifting; the loop ends when the count reaches 0, so
    // it relies on each call lowering it.
    while (g_system->userVarCount > 0)
        g_system->DeleteUserVar(g_system->userVarCount - 1);
    // Gives up the old value and puts a newly made object in its place, so no two slots share one
    // zero.
    auto put = [](TVexaObj *&slot, TVexaObj *value) {
        ReleaseObjectRef(slot);
        slot = value;
    };
    put(g_system->ans, NewRealFromInt(0, true));
    for (TVexaObj *&slot : g_system->realVars)
        put(slot, NewRealFromInt(0, true));
    const TBcdComplex zero = {RealZero, RealZero};
    for (TVexaObj *&slot : g_system->complexVars)
        put(slot, NewComplexObject(&zero, 0));
}

void ClearCasVariables()
{
    for (const std::u16string &name : varsMenu::CasVariableNames())
        varsMenu::PurgeCasVariable(name);
}

} // namespace

// Seven rows are fixed, and the two variable rows appear only when they have content. Row and kind
// can therefore differ: with CAS variables but no user ones, row 7 is kCasVariables.
std::vector<int> RowKinds()
{
    std::vector<int> kinds = {kApps, kPrograms, kNotes, kMatrices, kLists, kHistory, kCasHistory};
    if (g_system && g_system->userVarCount > 0)
        kinds.push_back(kUserVariables);
    if (!varsMenu::CasVariableNames().empty())
        kinds.push_back(kCasVariables);
    return kinds;
}

// Tests a range, so it relies on the kinds that can be sent being numbered together, from kApps to
// kLists.
bool SendOffered(int kind, bool canSend) { return canSend && kind >= kApps && kind <= kLists; }

std::uint32_t KindLabelId(int kind) { return kind >= 0 && kind < kKindCount ? kKinds[kind].label : 0; }
// Gives 0 for a kind out of range, so the -1 of SelectedKind can be passed without a check.
std::uint32_t KindConfirmationId(int kind) { return kind >= 0 && kind < kKindCount ? kKinds[kind].confirmation : 0; }

// Bytes used by one kind, summed from the stores on each call. Without a system, or for an unknown
// kind, it is 0.
std::uint32_t KindSize(int kind)
{
    if (!g_system)
        return 0;
    std::uint32_t total = 0;
    switch (kind) {
    case kApps:
        for (std::uint32_t i = 0; i < g_system->settings.appCount; ++i)
            if (g_system->apps[i])
                total += std::uint32_t(std::max(g_system->apps[i]->GetSize(), 0));
        return total;
    case kPrograms:
        for (int i = 0; i < g_system->programCount; ++i)
            total += std::uint32_t(std::max(g_system->programs[i]->GetSize(), 0));
        return total;
    case kNotes:
        for (int i = 0; i < g_system->noteCount; ++i)
            total += g_system->notes[i].size;
        return total;
    case kMatrices:
    case kLists: {
        TVariableList *list = kind == kMatrices ? CollectMatrixVars() : CollectListVars();
        total = VariableListSize(list);
        FreeVariableList(list);
        const std::uint32_t empty = kind == kMatrices ? kEmptyMatricesSize : kEmptyListsSize;
        // Subtracts the size of the empty set without going below 0: matrices totalling 300 show
        // as 60, and a total of 240 or less shows as 0.
        return total > empty ? total - empty : 0;
    }
    case kHistory:
        // Sums the algebraic Home store only.
        for (int i = 0; i < HomeEntryCount(*g_system, HomeStoreAlgebraic); ++i)
            total += ObjectSize(HomeEntryObject(*g_system, HomeStoreAlgebraic, i));
        return total;
    case kCasHistory:
        return CasHistorySize(*g_system);
    case kUserVariables:
        for (int i = 0; i < g_system->userVarCount; ++i)
            total += ObjectSize(g_system->userVars[i].value);
        return total;
    case kCasVariables:
        for (const std::u16string &name : varsMenu::CasVariableNames())
            total += varsMenu::CasVariableHooks().size ? varsMenu::CasVariableHooks().size(name) : 0;
        return total;
    default:
        return 0;
    }
}

void SetCatalogHooks(const TCatalogHooks &hooks) { g_catalogHooks = hooks; }
const TCatalogHooks &CatalogHooks() { return g_catalogHooks; }

void SetClearObserver(void (*observer)(int kind)) { g_observer = observer; }

// Clears one kind at once; asking the user is left to the caller. The observer is told last, when
// the store has already changed, and hears nothing of a kind out of range.
void ClearKind(int kind)
{
    if (!g_system || kind < 0 || kind >= kKindCount)
        return;
    switch (kind) {
    case kApps:
        ClearApps();
        break;
    case kPrograms:
        g_system->DeleteProgram(0, true);
        break;
    case kNotes:
        g_system->DeleteNote(0, true);
        break;
    case kMatrices:
    case kLists: {
        TVariableList *list = kind == kMatrices ? CollectMatrixVars() : CollectListVars();
        // From the last: a user variable's entry goes with it.
        for (int i = list ? int(list->count) - 1 : -1; i >= 0; --i)
            (kind == kMatrices ? ClearMatrixVariable : ClearListVariable)(list, i);
        FreeVariableList(list);
        break;
    }
    case kHistory:
        // History is cleared with both values of the flag, so two calls are needed.
        g_system->ClearHistory(false);
        g_system->ClearHistory(true);
        break;
    case kCasHistory:
        CasHistoryClear(*g_system);
        break;
    case kUserVariables:
        ClearUserVariables();
        break;
    case kCasVariables:
        ClearCasVariables();
        break;
    default:
        break;
    }
    if (g_observer)
        g_observer(kind);
}

// Goes through every kind, including the variable kinds that may have no row at the moment, and
// the observer is called for each.
void ClearAll()
{
    for (int kind = 0; kind < kKindCount; ++kind)
        ClearKind(kind);
}

CChoose2 *ListBox() { return Live(g_state.box, g_state.serial) ? g_state.box : nullptr; }

// Opening twice is harmless: a live list is returned as it is. Null means there is no desktop or
// the box could not be made.
CChoose2 *Open()
{
    if (!g_desktop)
        return nullptr;
    if (ListBox())
        return g_state.box;
    // The rows must be known before the box is created, since its count and item callbacks read
    // them.
    g_state.kinds = RowKinds();
    SetSystemMenu(&ListMenu());
    CChoose2 *box = NewChooseBox<CChoose2Fullscreen>(g_desktop, &ListItem(), ListChoice, 0, nullptr,
                                                     choose_flag::kPersistent);
    if (!box)
        return nullptr;
    g_state.box = box;
    g_state.serial = box->Serial();
    return box;
}

void Close()
{
    // Has to come first: it ends in Refresh, which fills kinds again and still uses the list box.
    // Clearing kinds below would otherwise be undone.
    CloseVariableScreen();
    if (CChoose2 *box = ListBox())
        delete box;
    g_state.box = nullptr;
    g_state.kinds.clear();
}

// Opens the place where a kind's content is kept. The variable kinds get the screen in this
// namespace, and an unknown kind, such as -1 for no selection, flashes.
void View(int kind)
{
    auto show = [](int view) {
        if (g_system)
            g_system->SetView(SystemViewEntry(view));
    };
    switch (kind) {
    case kApps: show(SystemViewAppLibrary); break;
    case kPrograms: OpenCatalog(g_catalogHooks.openPrograms); break;
    case kNotes: OpenCatalog(g_catalogHooks.openNotes); break;
    case kMatrices: show(SystemViewMatrices); break;
    case kLists: show(SystemViewLists); break;
    case kHistory:
        if (g_system)
            g_system->GoHome();
        break;
    case kCasHistory:
        if (g_system)
            g_system->GoCAS();
        break;
    case kUserVariables:
    case kCasVariables:
        OpenVariableScreen(kind);
        break;
    default:
        FlashForbidden();
        break;
    }
}

// Sends the content behind a list row. It flashes when sending is not possible, but returns
// quietly for a bad row or a missing USB connection. History and variable rows match no case below
// and send nothing.
void Send(int row)
{
    if (!CanSendNow()) {
        FlashForbidden();
        return;
    }
    if (row < 0 || row >= int(g_state.kinds.size()) || !CheckUSBConnection())
        return;
    const int kind = g_state.kinds[std::size_t(row)];
    g_system->saveBeforePowerOff = 1;
    auto sendHome = [](char16_t letter, int type) {
        for (int n = 0; n < 10; ++n) {
            // Builds the names of the ten Home variables one by one: the letter M with n = 3 gives
            // "M3", and the run goes from M0 to M9.
            const char16_t name[3] = {letter, char16_t(u'0' + n), 0};
            LinkSendObject(name, type, kSendTimeoutMs, 0, false);
        }
    };
    switch (kind) {
    case kApps: LinkSendListedObjects(kLinkApp); break;
    case kPrograms: LinkSendListedObjects(kLinkProgram); break;
    case kNotes: LinkSendListedObjects(kLinkNote); break;
    case kMatrices: sendHome(u'M', kLinkMatrix); break;
    case kLists: sendHome(u'L', kLinkList); break;
    default: break;
    }
}

// Sends the five kinds that Send handles one at a time, whatever row is highlighted: lists and
// matrices first, then notes, programs and apps.
void Clone()
{
    if (!CanSendNow()) {
        FlashForbidden();
        return;
    }
    if (!CheckUSBConnection())
        return;
    g_system->saveBeforePowerOff = 1;
    for (int n = 0; n < 10; ++n) {
        const char16_t list[3] = {u'L', char16_t(u'0' + n), 0};
        LinkSendObject(list, kLinkList, kSendTimeoutMs, 0, false);
    }
    for (int n = 0; n < 10; ++n) {
        const char16_t matrix[3] = {u'M', char16_t(u'0' + n), 0};
        LinkSendObject(matrix, kLinkMatrix, kSendTimeoutMs, 0, false);
    }
    LinkSendListedObjects(kLinkNote);
    LinkSendListedObjects(kLinkProgram);
    LinkSendListedObjects(kLinkApp);
}

// Replaces any open variable screen. Null means there is nothing to list or the box could not be
// made. Any kind but kCasVariables shows the user variables.
CChoose2 *OpenVariableScreen(int kind)
{
    CloseVariableScreen();
    g_state.variablesKind = kind == kCasVariables ? kCasVariables : kUserVariables;
    // Kind and names are set before the box is made, because the title and the row callbacks read
    // them.
    g_state.names = VariableNames(g_state.variablesKind);
    if (g_state.names.empty()) {
        FlashForbidden();
        return nullptr;
    }
    // Pushed only once there is something to show, and popped again if the box fails, so the main
    // list's menu comes back either way.
    PushSystemMenu(&VariableMenu());
    CChoose2 *box = NewChooseBox<CChoose2Fullscreen>(g_desktop, &VariableList(), VariableChoice, 0, nullptr, 0u);
    if (!box) {
        PopVariableMenu();
        return nullptr;
    }
    g_state.variables = box;
    g_state.variablesSerial = box->Serial();
    return box;
}

CChoose2 *VariableScreenBox() { return Live(g_state.variables, g_state.variablesSerial) ? g_state.variables : nullptr; }

// Also safe to call with no screen open. The final Refresh updates the main list, where a variable
// row may have appeared or gone.
void CloseVariableScreen()
{
    if (CChoose2 *box = VariableScreenBox())
        delete box;
    g_state.variables = nullptr;
    g_state.names.clear();
    Refresh();
}

// The type word for the variable screen; a null value or a type not listed here gives "Other".
std::u16string TypeName(const TVexaObj *value)
{
    if (!value)
        return u"Other";
    switch (ObjectType(value)) {
    case ObjInteger: return u"Integer";
    case ObjReal: return u"Real";
    case ObjComplex: return u"Complex";
    case ObjList: return u"List";
    case ObjMatrix: return u"Matrix";
    case ObjUserFunction: return u"Function";
    case ObjString: return u"String";
    default: return u"Other";
    }
}

// Parses the text and puts the result into the slot. A slot holding a real or complex number keeps
// that type, so a result of another type is evaluated and, where possible, converted. Other slots
// take the parsed expression as it is, unevaluated. On refusal the slot keeps its old value.
TEditResult EditValue(TVexaObj **slot, const std::u16string &text)
{
    if (!slot) {
        FlashForbidden();
        return TEditResult::Refused;
    }
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(text.c_str(), &errorAt);
    HoldObject(parsed);
    TVexaObj *result = parsed;
    // The one object is held twice, once for each name, so result can be dropped and replaced
    // while parsed stays alive for the evaluation and for its own drop at the end.
    HoldObject(result);
    const TVexaObj *old = *slot;
    const bool fixed = IsObjectOfType(old, ObjReal) || IsObjectOfType(old, ObjComplex);
    if (result && !IsErrorObject(result) && fixed && ObjectType(result) != ObjectType(old)) {
        DropObjectRef(result);
        result = EvalObjectFor(parsed, EvalFlagNoInteraction, SystemEvalTimeLimit());
        HoldObject(result);
        if (IsObjectOfType(result, ObjComplex) && IsObjectOfType(old, ObjReal)) {
            TBcdComplex z;
            ComplexObjectValue(result, &z);
            // A complex result fits a real slot only when its imaginary part is zero: 3 + 0i is
            // stored as 3, while 3 + 2i keeps its type and is refused below.
            if (IsRealZero(&z.im)) {
                DropObjectRef(result);
                result = NewRealObject(&z.re, 0, true);
                HoldObject(result);
            }
        } else if (IsObjectOfType(result, ObjReal) && IsObjectOfType(old, ObjComplex)) {
            // The other way round always works: a real 5 becomes 5 with a zero imaginary part.
            TBcdComplex z = {RealZero, RealZero};
            RealObjectValue(result, &z.re);
            DropObjectRef(result);
            result = NewComplexObject(&z, 0);
            HoldObject(result);
        }
    }
    const bool refused = !result || IsErrorObject(result) || (fixed && ObjectType(result) != ObjectType(old));
    if (!refused) {
        // The slot needs a reference of its own, as the working holds are dropped below. It is
        // taken before the old value is released, so an object that is both old and new survives.
        RetainObject(result);
        ReleaseObjectRef(*slot);
        *slot = result;
    }
    DropObjectRef(result);
    DropObjectRef(parsed);
    if (refused) {
        FlashForbidden();
        return TEditResult::Refused;
    }
    return TEditResult::Stored;
}

// Ties the manager to the system's views: entering opens the list, and leaving closes it together
// with any variable screen.
TAppViewEntry MemoryViewEntry()
{
    TAppViewEntry entry;
    entry.enter = Enter;
    entry.leave = Leave;
    entry.getState = MenuViewGetState;
    entry.setState = MenuViewSetState;
    entry.nameId = kTitle;
    return entry;
}

void InstallMemoryManager() { InstallSystemView(SystemViewMemory, MemoryViewEntry()); }

} // namespace MemoryManager
