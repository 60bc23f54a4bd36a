// The Program Catalog's list, box, rows, soft keys and keys; the name forms
// are in program_catalog_forms.cpp, Run and Debug in program_catalog_run.cpp.
#include "Tamsk/home/programs/program_catalog.h"

#include "Tamsk/home/catalog_common.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/home/painted_rows.h"
#include "Tamsk/home/programs/program_editor.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace programs {

namespace {

constexpr std::uint32_t kStringTitle = 2, kStringEdit = 13, kStringView = 612, kStringNew = 554, kStringMore = 12,
                        kStringSend = 124, kStringDebug = 1401, kStringRun = 125, kStringDeleteOne = 1336,
                        kStringDeleteAll = 648;
constexpr int kExamProgramEdits = 10;
constexpr int kLinkProgram = 6;
constexpr int kSendTimeoutMs = 5000;

// The box's state together with the entries its rows show. Pointers from EntryOfRow and
// SelectedEntry lead into list.entries, so they end when the list is refilled or the catalog
// closed.
struct TCatalog : catalog::TCatalogBox {
    TProgramList list;
};
TCatalog g_catalog;

bool Live() { return catalog::IsLive(g_catalog); }
// The order is a flag of the system, read at every row lookup. A changed flag therefore reorders
// the rows without a new list, but the box still has to be repainted.
bool Alphabetical() { return g_system && g_system->programSortFlag == 1; }
bool EditsDisabled() { return IsExamDisabled(kExamProgramEdits); }
int EntryCount() { return int(g_catalog.list.entries.size()); }

bool SelectedIsUser()
{
    const TProgramListEntry *entry = SelectedEntry();
    return entry && entry->kind == kProgramUser;
}

// ---- the rows ----

const char16_t *RowName(CChoose2 *, int row)
{
    const TProgramListEntry *entry = EntryOfRow(row);
    return entry ? entry->name.c_str() : u"";
}

// A row without an entry is still painted, with neither name nor mark, and counts as handled.
bool PaintRow(const TChooseItem *, Cwindow *window, int x, int y, int width, int height, int drawFlags, int row)
{
    const TProgramListEntry *entry = EntryOfRow(row);
    if (!entry) {
        catalog::PaintSizedRow(window, x, y, width, height, drawFlags, row, nullptr, nullptr, 0);
        return true;
    }
    // Only the shown text is cut: a CAS name of 40 characters shows its first 31, while
    // entry->name stays whole.
    const std::u16string shown = entry->name.substr(0, std::size_t(ProgramNameMax));
    const char16_t *mark = entry->kind == kProgramCas ? u"(CAS)" : entry->kind == kProgramApp ? u"(App)" : nullptr;
    catalog::PaintSizedRow(window, x, y, width, height, drawFlags, row, shown.c_str(), mark, entry->size);
    return true;
}

const TChooseHandlers kRowHandlers = {nullptr, PaintRow, nullptr, nullptr};

// The same static item serves every valid row; what differs between rows comes from RowName and
// PaintRow, which get the row number.
const TChooseItem *RowItem(CChoose2 *, int row)
{
    static const TChooseItem scratch = PaintedRowItem(RowName, &kRowHandlers);
    return row >= 0 && row < EntryCount() ? &scratch : nullptr;
}

int RowCount(CChoose2 *, const TChooseItem *) { return EntryCount(); }

const TChooseItem &ItemList()
{
    static const TChooseItem list = catalog::CatalogList(kStringTitle, ProgramCatalogHelpTopic, RowCount, RowItem);
    return list;
}

int Selected(CChoose2 *, int code, std::intptr_t)
{
    if (!catalog::RowChosen(code))
        return 1;
    OpenSelectedProgram();
    return 0;
}

// ---- confirmations and keys ----

void DeleteEntry(const TProgramListEntry &entry)
{
    if (!g_system)
        return;
    // The app's own program matches neither branch, so it is left alone.
    if (entry.kind == kProgramUser)
        g_system->DeleteProgramByName(entry.name.c_str());
    else if (entry.kind == kProgramCas)
        varsMenu::PurgeCasVariable(entry.name);
}

// Looks the selection up again when the question is answered, so it acts on the row selected then
// and repeats the test for the app's program.
int DeleteOneConfirmed(Cwindow *, int result, int)
{
    const TProgramListEntry *entry = SelectedEntry();
    if (result == 1 && entry && entry->kind != kProgramApp) {
        // Passes a copy, so the name stays valid whatever happens to the catalog's list during the
        // delete.
        DeleteEntry(TProgramListEntry(*entry));
        RefreshProgramCatalog();
    }
    return 0;
}

int DeleteAllConfirmed(Cwindow *, int result, int)
{
    if (result == 1)
        DeleteAllPrograms();
    return 0;
}

// Answers true for the two delete keys it handles, and false leaves the event to others. Both keys
// only ask; the deleting is done by the message's callback.
bool CatalogKeyHook(Cwindow *, TEvent *event, bool before)
{
    switch (catalog::DeleteKeyOf(event, before)) {
    case catalog::kDeleteOneKey:
        AskDeleteSelectedProgram();
        return true;
    case catalog::kDeleteAllKey:
        AskDeleteAllPrograms();
        return true;
    default:
        return false;
    }
}

// ---- the More list ----

std::vector<int> MoreRows()
{
    // With no selection, or on the app's program, only the sort and clear rows are offered, since
    // saving, renaming and deleting need an entry of another kind.
    const TProgramListEntry *entry = SelectedEntry();
    if (!entry || entry->kind == kProgramApp)
        return {catalog::kMoreSort, catalog::kMoreClear};
    return {catalog::kMoreSave, catalog::kMoreRename, catalog::kMoreSort, catalog::kMoreDelete, catalog::kMoreClear};
}

// Sorting takes two members: Alphabetical reads the present order and SetProgramSort changes it.
const catalog::TMoreActions kMoreActions = {MoreRows,         SaveSelectedProgramAs, RenameSelectedProgram,
                                            AskDeleteSelectedProgram, AskDeleteAllPrograms, Alphabetical,
                                            SetProgramSort};

// ---- the soft menu ----

const char16_t *EditLabel(const TMenuKey *) { return UiString(EditsDisabled() ? kStringView : kStringEdit); }
const char16_t *NewLabel(const TMenuKey *) { return EditsDisabled() ? nullptr : UiString(kStringNew); }
const char16_t *MoreLabel(const TMenuKey *) { return UiString(kStringMore); }
const char16_t *SendLabel(const TMenuKey *)
{
    // SendSelectedProgram tests the same two conditions again, so an unlabelled key that is
    // pressed flashes instead of sending.
    return SelectedIsUser() && g_system && g_system->CanSend() ? UiString(kStringSend) : nullptr;
}
const char16_t *DebugLabel(const TMenuKey *) { return SelectedIsUser() ? UiString(kStringDebug) : nullptr; }
const char16_t *RunLabel(const TMenuKey *) { return SelectedIsUser() ? UiString(kStringRun) : nullptr; }

void EditAction(const TMenuKey *, int) { OpenSelectedProgram(); }
void NewAction(const TMenuKey *, int) { NewProgram(); }
void MoreAction(const TMenuKey *, int) { catalog::OpenMoreList(kMoreActions); }
void SendAction(const TMenuKey *, int) { SendSelectedProgram(); }
void DebugAction(const TMenuKey *, int) { RunSelectedProgram(true); }
void RunAction(const TMenuKey *, int) { RunSelectedProgram(false); }

const TMenuKey kEditKey = {EditLabel, 0, {}, EditAction, nullptr};
const TMenuKey kNewKey = {NewLabel, 0, {}, NewAction, nullptr};
const TMenuKey kMoreMenuKey = {MoreLabel, 0, {}, MoreAction, nullptr};
const TMenuKey kSendKey = {SendLabel, 0, {}, SendAction, nullptr};
const TMenuKey kDebugKey = {DebugLabel, 0, {}, DebugAction, nullptr};
const TMenuKey kRunKey = {RunLabel, 0, {}, RunAction, nullptr};
const TMenuDef kCatalogMenu = {{&kEditKey, &kNewKey, &kMoreMenuKey, &kSendKey, &kDebugKey, &kRunKey}, 0, nullptr};

void EnterCatalog(const TAppViewEntry *) { OpenProgramCatalog(); }
void LeaveCatalog(const TAppViewEntry *) { CloseProgramCatalog(); }

} // namespace

// Collects the app's program, the user's programs in array order and the CAS functions, then works
// out the alphabetical order beside them. Without a system the list is empty.
TProgramList BuildProgramList()
{
    TProgramList list;
    CSystem *system = g_system;
    if (!system)
        return list;
    if (CApp *app = system->currentApp) {
        TProgramListEntry entry;
        entry.name = app->GetName() ? app->GetName() : u"";
        entry.kind = kProgramApp;
        // The clamp comes before the cast because a size of -1 would otherwise turn into
        // 4294967295.
        entry.size = std::uint32_t(std::max(app->Program().GetSize(), 0));
        list.entries.push_back(std::move(entry));
    }
    for (int i = 0; i < system->programCount; ++i) {
        CProgram *program = system->programs[i];
        // Empty slots are skipped and the app's entry may come first, so an entry's index is not
        // an index into system->programs. Programs are looked up by name for that reason.
        if (!program)
            continue;
        TProgramListEntry entry;
        entry.name = program->GetName();
        entry.kind = kProgramUser;
        entry.size = std::uint32_t(std::max(program->GetSize(), 0));
        list.entries.push_back(std::move(entry));
    }
    const varsMenu::TCasVariableHooks &cas = varsMenu::CasVariableHooks();
    // DeleteAllPrograms asks for the names with the same argument, so clearing purges the same set
    // of functions that is listed here.
    for (const std::u16string &name : varsMenu::CasVariableNames(true)) {
        TProgramListEntry entry;
        entry.name = name;
        entry.kind = kProgramCas;
        entry.size = cas.size ? cas.size(name) : 0;
        list.entries.push_back(std::move(entry));
    }
    list.sorted.resize(list.entries.size());
    std::iota(list.sorted.begin(), list.sorted.end(), 0);
    const auto &entries = list.entries;
    // Sorts indexes and leaves the entries in place. Entries Beta, alpha, Gamma give sorted = 1,
    // 0, 2, so row 0 shows entry 1. Names that compare equal keep their list order because the
    // sort is stable.
    std::stable_sort(list.sorted.begin(), list.sorted.end(), [&entries](int a, int b) {
        return CompareTextNoCase(entries[std::size_t(a)].name.c_str(), entries[std::size_t(b)].name.c_str()) < 0;
    });
    return list;
}

CChoose2 *ProgramCatalogBox() { return Live() ? g_catalog.box : nullptr; }

const TProgramList &ProgramCatalogList() { return g_catalog.list; }

// Maps a row to its entry through sorted when the order is alphabetical, else directly. Other code
// should come through here instead of indexing entries by row.
const TProgramListEntry *EntryOfRow(int row)
{
    if (row < 0 || row >= EntryCount())
        return nullptr;
    const int index = Alphabetical() ? g_catalog.list.sorted[std::size_t(row)] : row;
    return &g_catalog.list.entries[std::size_t(index)];
}

const TProgramListEntry *SelectedEntry() { return Live() ? EntryOfRow(g_catalog.box->Selection()) : nullptr; }

// Compares kind as well as name, because the app's program and a user program may share a name.
// EntryOfRow cannot answer null in the loop, as r stays below EntryCount.
void SelectEntry(const std::u16string &name, int kind)
{
    if (!Live() || EntryCount() == 0)
        return;
    int row = 0;
    for (int r = 0; r < EntryCount(); ++r) {
        const TProgramListEntry *entry = EntryOfRow(r);
        if (entry->kind == kind && entry->name == name) {
            row = r;
            break;
        }
    }
    g_catalog.box->SetSelection(row);
}

CChoose2 *OpenProgramCatalog()
{
    if (!g_system || !g_desktop)
        return nullptr;
    CloseProgramCatalog();
    g_catalog.list = BuildProgramList();
    // With two or more entries the second row starts selected. In chronological order with a
    // current app, that passes over the app's own program in row 0.
    const int row = EntryCount() > 1 ? 1 : 0;
    CChoose2 *box = catalog::OpenCatalogBox(g_catalog, ItemList(), Selected, row, CatalogKeyHook, kCatalogMenu);
    // A box that could not be opened leaves no list behind either.
    if (!box)
        g_catalog = TCatalog{};
    return box;
}

// Also called by OpenProgramCatalog before each opening, so it has to work when no catalog is
// open.
void CloseProgramCatalog()
{
    catalog::CloseCatalogBox(g_catalog);
    g_catalog = TCatalog{};
}

// Needed after a change to the programs, since the rows show the copied names and sizes of the
// list and not the programs themselves.
void RefreshProgramCatalog()
{
    if (!Live())
        return;
    const TProgramListEntry *selected = SelectedEntry();
    // The entry is copied because the next line replaces the list that selected points into. After
    // that, selected is only tested for null and not read through.
    const TProgramListEntry keep = selected ? *selected : TProgramListEntry{};
    g_catalog.list = BuildProgramList();
    catalog::RelayoutCatalogBox(g_catalog, EntryCount());
    // Finds the entry by name and kind, as its row may have moved. A deleted or renamed entry
    // matches nothing, and the selection stays as the relayout left it; AcceptRename calls
    // SelectEntry afterwards for that case.
    if (selected)
        for (int r = 0; r < EntryCount(); ++r)
            if (EntryOfRow(r)->name == keep.name && EntryOfRow(r)->kind == keep.kind)
                g_catalog.box->SetSelection(r);
    catalog::RepaintCatalog(g_catalog);
}

void SetProgramSort(bool alphabetical)
{
    if (!g_system)
        return;
    g_system->programSortFlag = alphabetical ? 1 : 0;
    RefreshProgramCatalog();
}

void MoveProgramToFront(CProgram *program)
{
    CSystem *system = g_system;
    if (!system || !program)
        return;
    // Starts at 1 because a program already in front needs no move. A program that is not in the
    // array changes nothing.
    for (int i = 1; i < system->programCount; ++i) {
        if (system->programs[i] == program) {
            // Moving C in A, B, C, D has i = 2 and rotates the first three places, giving C, A, B,
            // D.
            std::rotate(system->programs, system->programs + i, system->programs + i + 1);
            // Goes with the reordering, so that no lookup by name relies on the old places;
            // AcceptRename does the same after replacing a slot.
            system->programNames.Forget();
            return;
        }
    }
}

// Gathers name, kind and text into a target for the editor, by a different way for each kind. An
// app or user program that has gone meanwhile ends it without a view change.
void OpenSelectedProgram()
{
    const TProgramListEntry *selected = SelectedEntry();
    if (!selected || !g_system)
        return;
    // A copy, since RefreshProgramCatalog below replaces the list that selected points into.
    const TProgramListEntry entry = *selected;
    TProgramTarget target;
    target.kind = entry.kind;
    if (entry.kind == kProgramApp) {
        CApp *app = g_system->currentApp;
        if (!app)
            return;
        const char16_t *text = app->Program().GetText();
        target.name = entry.name;
        target.text = text ? text : u"";
    } else if (entry.kind == kProgramUser) {
        CProgram *program = g_system->ProgramByName(entry.name.c_str());
        if (!program)
            return;
        MoveProgramToFront(program);
        // The refresh rebuilds the list in the new order and selects the same program again on its
        // new row.
        RefreshProgramCatalog();
        const char16_t *text = program->GetText();
        target.name = program->GetName();
        target.text = text ? text : u"";
    } else {
        const varsMenu::TCasVariableHooks &cas = varsMenu::CasVariableHooks();
        target.name = entry.name;
        // Without the hook the editor gets an empty text.
        target.text = cas.valueText ? cas.valueText(entry.name) : u"";
    }
    // The target is set before the view change, so that it is in place when the editor view is
    // entered.
    SetProgramEditorTarget(target);
    g_system->SetView(SystemViewEntry(SystemViewProgramEditor));
}

// The app's program is refused with a flash. For the others this only shows the question, and
// DeleteOneConfirmed does the deleting.
void AskDeleteSelectedProgram()
{
    const TProgramListEntry *entry = SelectedEntry();
    if (!entry)
        return;
    if (entry->kind == kProgramApp) {
        FlashForbidden();
        return;
    }
    ShowMessage(kStringDeleteOne, nullptr, DeleteOneConfirmed, true);
}

void AskDeleteAllPrograms()
{
    if (Live())
        ShowMessage(kStringDeleteAll, nullptr, DeleteAllConfirmed, true);
}

void DeleteAllPrograms()
{
    if (!g_system)
        return;
    // Deletes whatever is in slot 0 until none is left, so the loop depends on DeleteProgramByName
    // lowering programCount. The app's own program is not in this array and stays.
    while (g_system->programCount > 0)
        g_system->DeleteProgramByName(g_system->programs[0]->GetName());
    for (const std::u16string &name : varsMenu::CasVariableNames(true))
        varsMenu::PurgeCasVariable(name);
    RefreshProgramCatalog();
}

// Tests the system first, then the selection, then the connection. The first two refusals flash; a
// failed CheckUSBConnection returns without a flash here.
void SendSelectedProgram()
{
    if (!g_system || !g_system->CanSend()) {
        FlashForbidden();
        return;
    }
    const TProgramListEntry *entry = SelectedEntry();
    if (!entry || entry->kind != kProgramUser) {
        FlashForbidden();
        return;
    }
    if (!CheckUSBConnection())
        return;
    LinkSendObject(entry->name.c_str(), kLinkProgram, kSendTimeoutMs, 0, false);
}

TAppViewEntry ProgramCatalogViewEntry()
{
    return catalog::ScreenViewEntry(EnterCatalog, LeaveCatalog, MenuViewGetState, MenuViewSetState, ProgramCatalogHelpTopic);
}

} // namespace programs
