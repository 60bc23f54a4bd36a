// Run and Debug of the Program Catalog: the choice of an exported function,
// the form of its parameters, and the result shown when the terminal is not,
// with Info telling where a failed run stopped and the information icon
// on a result that is no error.
#include "Tamsk/home/programs/program_catalog.h"

#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_icons.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string_view>

namespace programs {

namespace {

constexpr std::uint32_t kStringChooseFunction = 1403, kStringParameters = 1391;
// Bounds the argument array, the static edit fields and the count RunProgramFunction takes from a
// function, so the three cannot disagree.
constexpr int kMaxParameters = 16;
constexpr std::uint32_t kStringInfo = 286;
constexpr int kRunDebugKey = 4, kRunRunKey = 5, kInfoKeyIndex = 4;

// What Run is about to call: the program (by name: the list may change),
// the function, the debug flag; and the choices of the function list.
struct TRun {
    std::u16string program;
    std::u16string function;
    bool debug = false;
    std::vector<std::u16string> choices;
    std::vector<std::u16string> parameters;
};
// One run at a time. The form and list callbacks get no run data of their own, so
// RunSelectedProgram and RunProgramFunction fill this before opening a box and the callbacks read
// it back.
TRun g_run;
// What the Info key of the last result box shows.
std::u16string g_info;

// Entry V + f of the name table: its first text is a marker, then the name.
std::u16string FunctionName(CProgram &program, int f)
{
    // The names of the variables come before those of the functions, and each entry takes two
    // indexes: with 3 variables, function 1 is entry 4 and its name is asked for at index 8. A
    // null or empty text gives an empty name, which RunOrder drops.
    const char16_t *text = program.GetExportName(2 * (int(program.VarCount()) + f), 0);
    return text && text[0] ? text + 1 : u"";
}

// Looked up anew on each use, since a box may have been open in between. Null when the program has
// gone, and the callers then do nothing.
CProgram *RunProgram() { return g_system ? g_system->ProgramByName(g_run.program.c_str()) : nullptr; }

// Info on the result box: where the run's error happened.
void ShowErrorLocation(const TMenuKey *, int)
{
    if (!g_info.empty())
        CMessageBoxNew(g_info.c_str(), nullptr, nullptr, false);
}

const TMenuKey kInfoKey = {nullptr, kStringInfo, {}, ShowErrorLocation, nullptr};

// Shows nothing while the terminal is visible. A null result still gets a box, with empty text and
// no icon.
void ShowResult(CProgram *program, TVexaObj *result)
{
    if (!g_system || (g_system->terminal.flags & kFlagHidden) == 0)
        return;
    char16_t *text = result ? ObjectToNewText(result, nullptr, 0) : nullptr;
    // The information icon, unless the run ended in an error.
    const TBitmap *icon = result && !IsErrorObject(result) ? InformationIcon() : nullptr;
    CMessageBox *box = CMessageBoxNew2(program->GetName(), text ? text : u"", icon, nullptr, false);
    // The text belongs to this function, so it is freed here, after the box has been made from it.
    std::free(text);
    // Copied on each shown result, and emptied when there is no error text, so the Info key cannot
    // show the location of an earlier run.
    g_info = g_system->lastErrorText ? g_system->lastErrorText : u"";
    if (box && !g_info.empty()) {
        // The key is put into the menu that is current once the box exists, so this has to follow
        // the creation of the box. The flag makes the changed key appear.
        if (Cmenu *menu = SystemMenu()) {
            menu->current.keys[kInfoKeyIndex] = &kInfoKey;
            menu->flags |= kFlagNeedsRepaint;
        }
    }
}

// Finds the function by name once more and flashes if it is missing. The arguments stay the
// caller's: it holds them before this call and drops them afterwards.
void Call(CProgram *program, const std::u16string &name, TVexaObj *const *args, int count, bool debug)
{
    TVexaObj *function = program->FindFunction(name.c_str());
    if (!function) {
        FlashForbidden();
        return;
    }
    TVexaObj *result =
        CallFunctionByName(function, reinterpret_cast<TProgramHandle *>(program), args, count, debug);
    // Held while ShowResult prints it and dropped right after; without the hold nothing here would
    // keep the object alive through the box.
    if (result)
        HoldObject(result);
    ShowResult(program, result);
    if (result)
        DropObjectRef(result);
}

// ---- the parameter form ----

const char16_t *ParameterLabel(const TDialogText *, Cdialog *, int index)
{
    // Returns a pointer into g_run.parameters, so that vector must not change while the form is
    // shown.
    return index >= 0 && index < int(g_run.parameters.size()) ? g_run.parameters[std::size_t(index)].c_str() : u"";
}

const char16_t *ParametersTitle(Cdialog *, std::uint32_t, char16_t *, int) { return UiString(kStringParameters); }

// Lets the form close in every case. When it was accepted, the fields become real objects, one for
// each parameter in order, and the function is called with them.
bool CloseParameters(Cdialog *form, bool accepted)
{
    if (!accepted)
        return true;
    CProgram *program = RunProgram();
    if (!program)
        return true;
    const int count = int(g_run.parameters.size());
    TVexaObj *args[kMaxParameters] = {};
    for (int i = 0; i < count; ++i) {
        const TBcdReal value = form->GetFieldReal(i);
        args[i] = NewRealObject(&value, 0, false);
        if (args[i])
            HoldObject(args[i]);
    }
    // The form goes before the program runs.
    const std::u16string function = g_run.function;
    // Taken out of g_run before the call, because a run started meanwhile would overwrite it.
    const bool debug = g_run.debug;
    Call(program, function, args, count, debug);
    for (int i = 0; i < count; ++i)
        if (args[i])
            DropObjectRef(args[i]);
    return true;
}

// The page and its fields are static because the form keeps using them after this returns. All 16
// fields are reset each time, in two columns of eight: field 7 lies at x 120, y 194, and field 8
// starts the second column at x 270, y 26, where the first column ends.
const TDialogPage &ParametersPage(int count)
{
    static TDialogEdit edits[kMaxParameters];
    static TDialogPage page;
    for (int i = 0; i < kMaxParameters; ++i) {
        TDialogEdit &e = edits[i];
        e = TDialogEdit{};
        e.x = 120;
        e.y = 26 + 24 * (i % 8);
        e.width = 150;
        e.flags = dialog_edit::kNumeric;
        e.label = TDialogText{ParameterLabel, 0, nullptr};
        if (i >= 8)
            e.x = 270;
    }
    page = TDialogPage{};
    page.flags = dialog_page::kModal;
    page.editCount = std::uint32_t(count);
    page.edits = edits;
    page.initialKind = kDialogEdit;
    page.closeHook = CloseParameters;
    page.title = ParametersTitle;
    page.helpTopic = ProgramCatalogHelpTopic;
    return page;
}

// ---- the function list ----

const char16_t *ChoiceText(CChoose2 *, int index)
{
    return index >= 0 && index < int(g_run.choices.size()) ? g_run.choices[std::size_t(index)].c_str() : u"";
}

int ChoiceCount(CChoose2 *, const TChooseItem *) { return int(g_run.choices.size()); }

// All rows share one static entry, as the text of a row comes from ChoiceText by its index.
const TChooseItem *ChoiceEntry(CChoose2 *box, int index)
{
    static const TChooseItem entry = [] {
        TChooseItem e;
        e.InitCallbackTextItem();
        e.sub.text = ChoiceText;
        return e;
    }();
    return index >= 0 && index < ChoiceCount(box, nullptr) ? &entry : nullptr;
}

const TChooseItem &ChoiceList()
{
    static const TChooseItem list = [] {
        TChooseItem l;
        l.word = ChooseWord(kChooseList, kStringChooseFunction, choose_word::kTitle);
        l.countGetter = ChoiceCount;
        l.getter.item = ChoiceEntry;
        return l;
    }();
    return list;
}

// Events other than a choice go back unchanged. The row is read before the box closes, as the box
// is not to be touched after that.
int FunctionChosen(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    const int row = box->Selection();
    box->CloseWithParents();
    CProgram *program = RunProgram();
    if (program && row >= 0 && row < int(g_run.choices.size()))
        RunProgramFunction(program, g_run.choices[std::size_t(row)], g_run.debug);
    return 0;
}

} // namespace

// Puts the likely entry point first: the function named like the program, or else START. The
// rotation keeps the order of the others, so A, B, START becomes START, A, B.
std::vector<std::u16string> RunOrder(CProgram &program)
{
    std::vector<std::u16string> names;
    for (int f = 0; f < int(program.FunctionCount()); ++f) {
        std::u16string name = FunctionName(program, f);
        if (!name.empty())
            names.push_back(std::move(name));
    }
    const char16_t *own = program.GetName();
    auto first = std::find(names.begin(), names.end(), std::u16string_view(own ? own : u""));
    if (first == names.end())
        first = std::find(names.begin(), names.end(), std::u16string_view(u"START"));
    if (first != names.end())
        std::rotate(names.begin(), first, first + 1);
    return names;
}

void RunProgramFunction(CProgram *program, const std::u16string &name, bool debug)
{
    if (!program || !g_system)
        return;
    TVexaObj *function = program->FindFunction(name.c_str());
    if (!function) {
        FlashForbidden();
        return;
    }
    g_run.program = program->GetName();
    g_run.function = name;
    g_run.debug = debug;
    // Anything but a user function counts as having no parameters and is called at once, without a
    // form.
    const int count = IsObjectOfType(function, ObjUserFunction) ? std::min(UserFunctionParamCount(function), kMaxParameters) : 0;
    if (count == 0) {
        Call(program, name, nullptr, 0, debug);
        return;
    }
    g_run.parameters.clear();
    for (int i = 0; i < count; ++i) {
        // Text 0 is skipped: parameter i is text 1 + i.
        const char16_t *parameter = UserFunctionText(function, 1 + i);
        g_run.parameters.push_back(parameter ? parameter : u"");
    }
    if (auto *form = new (std::nothrow) Cdialog(&ParametersPage(count), 0))
        form->InitAllPages(kDialogInit);
}

void RunSelectedProgram(bool debug)
{
    const TProgramListEntry *entry = SelectedEntry();
    CProgram *program = entry && entry->kind == kProgramUser && g_system
                            ? g_system->ProgramByName(entry->name.c_str())
                            : nullptr;
    if (!program) {
        FlashForbidden();
        return;
    }
    MoveProgramToFront(program);
    RefreshProgramCatalog();
    // Has to come before RunOrder, which reads the function names from the loaded program.
    program->EnsureLoaded();
    const std::vector<std::u16string> order = RunOrder(*program);
    if (order.empty()) {
        FlashForbidden();
        return;
    }
    // A single function needs no list.
    if (order.size() == 1) {
        RunProgramFunction(program, order.front(), debug);
        return;
    }
    g_run.program = program->GetName();
    g_run.debug = debug;
    g_run.choices = order;
    OpenChooseBox(&ChoiceList(), debug ? kRunDebugKey : kRunRunKey, FunctionChosen, 0, nullptr, 0);
}

} // namespace programs
