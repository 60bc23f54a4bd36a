/*
 * Runs a dialog that parses an expression, offers its identifiers as check boxes and stores the
 * result as a user function. DeriveVariables fills g_variables from the Function field; the box
 * labels, the check bits and CloseForm read it by index, so bit i and name i belong together. Name
 * edits go through CheckFunctionName, whose verdict shows a message, loads an existing function or
 * lets the user go on. The fourth soft key lists the stored functions for loading or deleting.
 * OpenDefineForm must come before loading, which does nothing unless the form is on the desktop.
 */
#include "Tamsk/home/variables/define_form.h"

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/transforms/identifiers.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/transforms/tree_rewrite.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/forms/input_form_menu.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kDefineStringTitle = 1751;
constexpr std::uint32_t kStringInvalidInput = 497;
constexpr std::uint32_t kStringName = 581;
constexpr std::uint32_t kStringFunction = 1750;
constexpr std::uint32_t kStringNameHint = 1745;
constexpr std::uint32_t kStringFunctionHint = 1746;
constexpr std::uint32_t kStringBoxHint = 1747;
constexpr std::uint32_t kStringUserFunctions = 1749;
constexpr std::uint32_t kStringExists = 1752;
constexpr std::uint32_t kStringChoose = 14;
constexpr int kChooseKey = 3;
constexpr int kKeyShiftBackspace = 70;
constexpr std::uint32_t kDefineHelpTopic = 1122;
constexpr int kNameField = 0, kFunctionField = 1;

// The variables of the body the form shows: every name, of which the first
// twelve have a box.
std::vector<std::u16string> g_variables;

Cdialog *FocusedDefineForm();

// A mask with one low bit for each box: 3 names give (1 << 3) - 1 = 7, and 12 or more give 0xFFF.
// No names give 0.
std::uint32_t BoxBits(int n)
{
    const int boxes = n < DefineVariableBoxes ? n : DefineVariableBoxes;
    return boxes <= 0 ? 0u : (1u << boxes) - 1;
}

// Rebuilds g_variables from the Function field, then shows and checks one box for each name that
// has one. Empty text and text that does not parse both leave the list empty, so the boxes
// disappear.
void DeriveVariables(Cdialog *form)
{
    g_variables.clear();
    const char16_t *text = form->GetFieldText(kFunctionField);
    if (text && *text) {
        const char16_t *error = nullptr;
        TVexaObj *tree = ParseText(text, &error);
        HoldObject(tree);
        char16_t *names = nullptr;
        const int n = IsErrorObject(tree) ? 0 : ListIdentifiers(tree, &names, 0);
        const char16_t *name = names;
        for (int i = 0; i < n && name; ++i) {
            g_variables.emplace_back(name);
            // The names lie end to end, each with its own terminator, so the next one starts a
            // length plus one further on: after "AB" the step is 3.
            name += g_variables.back().size() + 1;
        }
        std::free(names);
        DropObjectRef(tree);
    }
    // One box per name, at most twelve; all of them checked.
    const std::uint32_t bits = BoxBits(int(g_variables.size()));
    form->state->visible[kVisibleChecks] = bits;
    form->state->checkBits = bits;
    form->flags |= kFlagNeedsRepaint;
}

const char16_t *BoxLabel(const TDialogText *, Cdialog *, int index) { return DefineVariableName(index); }

// ---- messages shown from the event loop, the Name field focused ----

void ShowAfterEdit(void *argument)
{
    if (Cdialog *form = FocusedDefineForm())
        form->SetCurrentField(kDialogEdit, kNameField);
    if (argument)
        CMessageBoxNew(UiString(kStringExists), WarningIcon(), nullptr, false);
    else
        ShowMessage(kStringInvalidInput, nullptr, nullptr, false);
}

// Leaves the message for later in the system's single deferred slot, so a second call before it
// runs replaces the first.
void ScheduleMessage(bool exists)
{
    if (!g_system)
        return;
    g_system->deferredAction = ShowAfterEdit;
    g_system->deferredArgument = exists ? reinterpret_cast<void *>(1) : nullptr;
}

// Calls of a built-in named like a chosen argument call the argument.
class CArgumentCalls : public CTreeRewrite {
public:
    explicit CArgumentCalls(const std::vector<std::u16string> &names) : m_names(names) {}

protected:
    TVexaObj *Call(TVexaObj *, TVexaObj *node) override
    {
        const TBuiltinDesc *desc = As<TCallObj>(node)->desc;
        // A call without a named descriptor cannot match an argument and stays as it is.
        if (!desc || !desc->name)
            return node;
        for (const std::u16string &name : m_names) {
            if (name != desc->name)
                continue;
            TVexaObj *id = NewIdentifier(name.c_str(), int(name.size()), 0);
            if (!id)
                return node;
            // The new node takes over the arguments of the old call. If SIN is a checked variable,
            // a SIN(X) in the body then calls the argument SIN and not the built-in.
            return NewFunctionNode(id, CallArgs(node), CallArgCount(node));
        }
        return node;
    }

private:
    const std::vector<std::u16string> &m_names;
};

// Returning false keeps the form open, and each refusal schedules the invalid input message first.
// Cancel closes at once. On OK the name is checked, the body parsed and rewritten, and the
// function built and stored; a failure at any of these steps refuses.
bool CloseForm(Cdialog *form, bool accepted)
{
    if (!accepted || !g_system)
        return true;
    const char16_t *name = form->GetFieldText(kNameField);
    // Only verdict 1 stops here. A name the language knows but does not reserve (2) and the name
    // of an existing user variable (3 and up) go on to StoreUserVar.
    if (CheckFunctionName(name) == 1) {
        ScheduleMessage(false);
        return false;
    }
    const char16_t *text = form->GetFieldText(kFunctionField);
    const char16_t *error = nullptr;
    TVexaObj *body = ParseText(text ? text : u"", &error);
    HoldObject(body);
    if (IsErrorObject(body)) {
        DropObjectRef(body);
        ScheduleMessage(false);
        return false;
    }
    std::vector<std::u16string> chosen;
    // Bit i stands for g_variables[i]. Names past the twelfth have no box, so they cannot become
    // arguments and stay free variables in the body.
    for (int i = 0; i < DefineVariableBoxes && i < int(g_variables.size()); ++i)
        if (form->state->checkBits & (1u << i))
            chosen.push_back(g_variables[std::size_t(i)]);
    TVexaObj *rewritten = nullptr;
    {
        CArgumentCalls rewrite(chosen);
        rewritten = rewrite.Walk(body);
        // The result gets a hold of its own, so the separate drops of body and rewritten below
        // balance even when the walk hands back the same tree.
        HoldObject(rewritten);
    }
    // The function's name goes first and the arguments after it, but the count passed leaves the
    // name out: F with X and Y checked gives three texts and a count of 2.
    std::vector<const char16_t *> texts{name};
    for (const std::u16string &argument : chosen)
        texts.push_back(argument.c_str());
    TVexaObj *function = IsErrorObject(rewritten)
                             ? nullptr
                             : NewUserFunctionFromTexts(texts.data(), int(chosen.size()), nullptr, rewritten);
    HoldObject(function);
    const bool stored = function && !IsErrorObject(function) && g_system->StoreUserVar(name, function);
    DropObjectRef(function);
    DropObjectRef(rewritten);
    DropObjectRef(body);
    if (!stored)
        ScheduleMessage(false);
    return stored;
}

// A change reports its field as 0x200 plus the field index, so 0x200 is Name and 0x201 is
// Function.
int DefineFormEvent(Cdialog *form, int code, void *value, int field)
{
    switch (code) {
    case kDialogChanged:
        if (field == 0x200 + kNameField) {
            const int verdict = CheckFunctionName(static_cast<const char16_t *>(value));
            if (verdict == 1 || verdict == 2)
                ScheduleMessage(verdict == 2);
            else if (verdict >= 3)
                LoadUserFunction(verdict - 3);
        } else if (field == 0x200 + kFunctionField) {
            DeriveVariables(form);
        }
        return 0;
    case kDialogInit:
    case kDialogReset:
        form->SetFieldText(kNameField, u"");
        form->SetFieldText(kFunctionField, u"");
        // The names and both bit masks are cleared together with the fields, so no box of an
        // earlier body stays visible.
        g_variables.clear();
        form->state->visible[kVisibleChecks] = 0;
        form->state->checkBits = 0;
        return 0;
    default:
        return 0;
    }
}

// ---- the user functions under the fourth soft key ----

bool IsUserFunction(int i) { return IsObjectOfType(g_system->userVars[i].value, ObjUserFunction); }

int UserFunctionCount()
{
    int n = 0;
    for (int i = 0; g_system && i < g_system->userVarCount; ++i)
        n += IsUserFunction(i) ? 1 : 0;
    return n;
}

// The user variable of the row-th user function, or -1.
int UserFunctionVar(int row)
{
    for (int i = 0; g_system && i < g_system->userVarCount; ++i)
        if (IsUserFunction(i) && row-- == 0)
            return i;
    return -1;
}

const char16_t *FunctionRowText(CChoose2 *, int row)
{
    const int i = UserFunctionVar(row);
    return i >= 0 ? g_system->userVars[i].name : u"";
}

// One shared item serves all rows, since its text callback receives the row number. A row outside
// the list gets null.
const TChooseItem *FunctionRow(CChoose2 *, int row)
{
    static const TChooseItem scratch = [] {
        TChooseItem item;
        item.InitCallbackTextItem();
        item.sub.text = FunctionRowText;
        return item;
    }();
    return row >= 0 && row < UserFunctionCount() ? &scratch : nullptr;
}

int FunctionRowCount(CChoose2 *, const TChooseItem *) { return UserFunctionCount(); }

const TChooseItem &FunctionList()
{
    static const TChooseItem list = [] {
        TChooseItem item;
        item.word = ChooseWord(kChooseList, kStringUserFunctions, choose_word::kTitle);
        item.getter.item = FunctionRow;
        item.countGetter = FunctionRowCount;
        return item;
    }();
    return list;
}

void RepaintMenu()
{
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

// Bksp deletes the highlighted function; the box closes with the last one.
void DeleteHighlighted(CChoose2 *box)
{
    const int row = box->Selection();
    const int i = UserFunctionVar(row);
    if (i < 0) {
        FlashForbidden();
        return;
    }
    g_system->DeleteUserVar(i);
    // The soft key's label turns blank when no function is left, so the menu is redrawn as well.
    RepaintMenu();
    const int left = UserFunctionCount();
    if (left == 0) {
        box->CloseWithParents();
        return;
    }
    box->Relayout();
    // The highlight stays on the same row, or moves up when the last row went: deleting row 2 of
    // three leaves 2 functions and selects row 1.
    box->SetSelection(row < left ? row : left - 1);
    box->flags |= kFlagNeedsRepaint;
}

// Returns 0 for a key it has handled and 1 for a key it leaves alone; events other than keys and
// choices get their own code back.
int FunctionChosen(CChoose2 *box, int code, std::intptr_t argument)
{
    if (code == kChooseEventKey) {
        const auto *event = reinterpret_cast<const TEvent *>(argument);
        const int key = event && event->IsKey() ? event->KeyCode() : 0;
        if (key != kKeyBackspace && key != kKeyShiftBackspace)
            return 1;
        DeleteHighlighted(box);
        return 0;
    }
    if (code != kChooseEventChoose)
        return code;
    // The selection is read before the box closes, and the function is loaded after that.
    const int i = UserFunctionVar(box->Selection());
    box->CloseWithParents();
    if (i >= 0)
        LoadUserFunction(i);
    return 0;
}

const char16_t *ChooseLabel(const TMenuKey *) { return UserFunctionCount() > 0 ? UiString(kStringChoose) : u""; }

// The blank label does not disable the key, so an empty list is refused here too.
void ChooseKey(const TMenuKey *, int)
{
    if (UserFunctionCount() == 0) {
        FlashForbidden();
        return;
    }
    OpenChooseBox(&FunctionList(), kChooseKey, FunctionChosen, 0, nullptr, 0);
}

const TMenuKey kUserFunctionsKey{ChooseLabel, 0, {}, ChooseKey, nullptr};

const TMenuDef &DefineMenu()
{
    // A copy of the common form menu with one slot replaced; the shared menu itself stays
    // unchanged.
    static const TMenuDef menu = [] {
        TMenuDef m = FormMenu();
        m.keys[kChooseKey] = &kUserFunctionsKey;
        return m;
    }();
    return menu;
}

// Lives at namespace scope because its address identifies the form: FocusedDefineForm compares
// each dialog's page with it.
TDialogPage g_definePage;

TDialogEdit Edit(int y, std::uint32_t label, std::uint32_t hint)
{
    TDialogEdit e;
    e.x = 94;
    e.y = y;
    e.width = 219;
    e.label = TDialogText{nullptr, label, nullptr};
    e.helpId = hint;
    return e;
}

// Lays the boxes out three to a row. Box 4 falls in column 4 % 3 = 1 and row 4 / 3 = 1, at x 156
// and y 112. The tables hold three columns and four rows, so more than 12 boxes would read past
// them.
std::array<TDialogCheck, DefineVariableBoxes> MakeChecks()
{
    constexpr int xs[3] = {62, 156, 250}, widths[3] = {31, 31, 62}, ys[4] = {90, 112, 134, 156};
    std::array<TDialogCheck, DefineVariableBoxes> out{};
    for (int i = 0; i < DefineVariableBoxes; ++i) {
        TDialogCheck &c = out[std::size_t(i)];
        c.x = xs[i % 3];
        c.y = ys[i / 3];
        c.width = widths[i % 3];
        c.label = TDialogText{BoxLabel, 0, nullptr};
        c.helpId = kStringBoxHint;
    }
    return out;
}

const TDialogPage &DefinePage()
{
    static const TDialogEdit edits[2] = {
        Edit(24, kStringName, kStringNameHint),
        Edit(46, kStringFunction, kStringFunctionHint),
    };
    static const std::array<TDialogCheck, DefineVariableBoxes> checks = MakeChecks();
    // Fills the page once, on the first call. The edits and checks are static because the page
    // keeps plain pointers to them.
    static const bool ready = [] {
        g_definePage.flags = dialog_page::kModal;
        g_definePage.editCount = 2;
        g_definePage.edits = edits;
        g_definePage.checkCount = DefineVariableBoxes;
        g_definePage.checks = checks.data();
        g_definePage.initialKind = kDialogEdit;
        g_definePage.initialIndex = kNameField;
        g_definePage.closeHook = CloseForm;
        g_definePage.event = DefineFormEvent;
        g_definePage.userData = kDefineStringTitle;
        g_definePage.helpTopic = kDefineHelpTopic;
        g_definePage.menu = &DefineMenu();
        return true;
    }();
    (void)ready;
    return g_definePage;
}

// The first dialog among the desktop's children that uses this page, or null when the form is not
// open.
Cdialog *FocusedDefineForm()
{
    for (Cbitmap *child = g_desktop ? g_desktop->firstChild : nullptr; child; child = child->nextSibling)
        if (auto *form = dynamic_cast<Cdialog *>(child); form && form->page == &g_definePage)
            return form;
    return nullptr;
}

} // namespace

int DefineVariableCount() { return int(g_variables.size()); }

// The pointer stays valid until g_variables next changes. An index out of range gives an empty
// text, not null.
const char16_t *DefineVariableName(int i)
{
    return i >= 0 && i < int(g_variables.size()) ? g_variables[std::size_t(i)].c_str() : u"";
}

int CheckFunctionName(const char16_t *text)
{
    if (!text || !*text || !IsValidName(text) || !g_system)
        return 1;
    // Below 0x80 only letters, digits and the underscore pass; characters above 0x7F are left to
    // IsValidName.
    for (const char16_t *c = text; *c; ++c)
        if (!((*c >= u'a' && *c <= u'z') || (*c >= u'A' && *c <= u'Z') || (*c >= u'0' && *c <= u'9') || *c == u'_' ||
              *c > 0x7F))
            return 1;
    // User variables are looked up before the language's names, so an existing variable wins.
    // Adding 3 keeps its index clear of the verdicts 0 to 2: variable 0 gives 3.
    const int i = g_system->FindUserVar(text);
    if (i >= 0)
        return i + 3;
    TVexaObj *id = NewIdentifier(text, -1, 0);
    if (!id || IsErrorObject(id))
        return 1;
    HoldObject(id);
    const TBuiltinDesc *desc = nullptr;
    const bool found = ResolveName(nullptr, id, &desc, false, true) && desc;
    // Worked out before the descriptor is freed, since it reads the flags. A dynamic descriptor is
    // released here; one without that flag is left alone.
    const bool reserved = found && !(desc->flags & BuiltinDynamic);
    if (desc && (desc->flags & BuiltinDynamic))
        FreeDescriptor(desc);
    DropObjectRef(id);
    return !found ? 0 : reserved ? 1 : 2;
}

Cdialog *OpenDefineForm()
{
    if (!g_system || !g_desktop)
        return nullptr;
    // Drops the names left from an earlier use of the form before the new one can ask for labels.
    g_variables.clear();
    return OpenDialog(&DefinePage(), 0);
}

// Does nothing without an open form, for an index out of range or for a variable that holds no
// user function.
void LoadUserFunction(int i)
{
    Cdialog *form = FocusedDefineForm();
    if (!form || !g_system || i < 0 || i >= g_system->userVarCount)
        return;
    const TUserVar &var = g_system->userVars[i];
    if (!IsObjectOfType(var.value, ObjUserFunction))
        return;
    form->SetFieldText(kNameField, var.name);
    // The printed body is a new buffer that this method owns and frees once the field has been
    // set.
    char16_t *body = ObjectToNewText(As<TUserFunctionObj>(var.value)->body, nullptr, 0);
    form->SetFieldText(kFunctionField, body ? body : u"");
    std::free(body);
    DeriveVariables(form);
}

bool OpenDefineFormFor(const char16_t *name)
{
    // The form has to be open before the lookup, because LoadUserFunction finds it through the
    // desktop.
    if (!OpenDefineForm())
        return false;
    const int i = g_system->FindUserVar(name);
    if (i < 0 || !IsObjectOfType(g_system->userVars[i].value, ObjUserFunction))
        return false;
    LoadUserFunction(i);
    return true;
}
