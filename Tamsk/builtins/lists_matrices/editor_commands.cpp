#include "Tamsk/builtins/lists_matrices/editor_commands.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/text/terminal.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <chrono>
#include <thread>

namespace {

TEditorHooks g_hooks;

constexpr int kOnKey = 46;
constexpr int kOnWaitStepMs = 10;
// The wait for the On key to be let go ends after this many steps anyway.
constexpr int kOnWaitSteps = 500;
// Phases of the commands' frame.
constexpr int kValueAsked = 1;
constexpr int kStoreAsked = 2;

using TEditObject = bool (*)(TVariableList *);
using TEditVariable = bool (*)(int);

// What each command edits.
struct TEditorKind {
    TObjType type;              // ObjMatrix or ObjList
    char16_t variableLetter;    // M or L
    TEditObject TEditorHooks::*editObject;
    TEditVariable TEditorHooks::*editVariable;
};
constexpr TEditorKind kMatrixEditor = {ObjMatrix, u'M', &TEditorHooks::editMatrixObject,
                                       &TEditorHooks::editMatrixVariable};
constexpr TEditorKind kListEditor = {ObjList, u'L', &TEditorHooks::editListObject, &TEditorHooks::editListVariable};

void HideTerminal()
{
    if (UiServices().systemTerminal)
        if (CTerminal *terminal = UiServices().systemTerminal())
            terminal->Hide();
}

// A cancelled edit waits while the On key (which cancels) is still held, so
// that it does not also break the program; the wait is bounded.
void WaitForOnKeyUp()
{
    for (int step = 0; step < kOnWaitSteps && EvalIsKeyHeld(kOnKey); ++step)
        std::this_thread::sleep_for(std::chrono::milliseconds(kOnWaitStepMs));
}

// Drops the caller's reference without freeing: the object is handed on.
void Unhold(TVexaObj *obj)
{
    if (obj && IsHeapObject(obj) && obj->refCount > 0 && obj->refCount != 0xFFFF)
        --obj->refCount;
}

// Edits a copy of value under name. Accepted: *edited holds the edited
// object, count 0 (the caller's to hand on). Cancelled: false, nothing kept.
bool EditCopy(const TEditorKind &kind, const TVexaObj *value, const char16_t *name, TVexaObj **edited, bool *failed)
{
    *failed = false;
    TVexaObj *copy = CopyObject(value);
    if (!IsObjectOfType(copy, kind.type)) {
        ReleaseObject(copy);
        *failed = true;
        return false;
    }
    RetainObject(copy);
    TVexaObj *slot = copy;
    TVariableEntry entry{};
    entry.name = name;
    entry.slot = &slot;
    entry.size = ObjectFlatSize(copy);
    entry.kind = 0;
    TVariableList list;
    list.count = 1;
    list.capacity = 1;
    list.totalSize = entry.size;
    list.entries = &entry;
    const auto edit = g_hooks.*kind.editObject;
    const bool accepted = edit && edit(&list);
    if (!accepted || !slot) {
        WaitForOnKeyUp();
        ReleaseObjectRef(slot);
        return false;
    }
    Unhold(slot);
    *edited = slot;
    return true;
}

TVexaObj *EditValue(const TEditorKind &kind, TVexaObj *value, TVexaObj *onCancel)
{
    TVexaObj *edited = nullptr;
    bool failed = false;
    if (EditCopy(kind, value, u"", &edited, &failed))
        return edited;
    return failed ? ErrorObject(ErrInsufficientMemory) : onCancel;
}

// M0-M9 or L0-L9: the digit, else -1.
int BuiltinVariableNumber(const TEditorKind &kind, const TBuiltinDesc *desc)
{
    const char16_t *name = desc ? desc->name : nullptr;
    if (!name || name[0] != kind.variableLetter || name[1] < u'0' || name[1] > u'9' || name[2] != 0)
        return -1;
    return name[1] - u'0';
}

TVexaObj *EditBuiltinVariable(const TEditorKind &kind, const TBuiltinDesc *desc, int n, TEvalContext *context)
{
    const auto edit = g_hooks.*kind.editVariable;
    if (edit)
        edit(n);
    WaitForOnKeyUp();
    TVexaObj *none[1] = {reinterpret_cast<TVexaObj *>(context)};
    return CallBuiltin(desc, none, 0);
}

// The value evaluated into the slot, taken out of it; an error object when
// it is one or not of the editor's type.
TVexaObj *TakeEditedValue(const TEditorKind &kind, EvalTeller &teller)
{
    TVexaObj **slot = teller.TakeSlot();
    TVexaObj *value = *slot;
    *slot = StaticZero();
    if (IsErrorObject(value))
        return value;
    if (!IsObjectOfType(value, kind.type)) {
        ReleaseObject(value);
        return ErrorObject(ErrInvalidInput);
    }
    return value;
}

// The value of a named variable is in the slot: edit a copy under the name
// and store it back when accepted.
TVexaObj *EditNamedValue(const TEditorKind &kind, EvalTeller &teller, TVexaObj *name)
{
    TVexaObj *value = TakeEditedValue(kind, teller);
    if (IsErrorObject(value))
        return value;
    TVexaObj *leading = As<TCallObj>(name)->leading;
    const char16_t *text = IsObjectOfType(leading, ObjIdentifier) ? IdentifierName(leading) : u"";
    TVexaObj *edited = nullptr;
    bool failed = false;
    const bool accepted = EditCopy(kind, value, text, &edited, &failed);
    ReleaseObject(value);
    if (!accepted)
        return failed ? ErrorObject(ErrInsufficientMemory) : name;
    TVexaObj *assignment = NewCallNode2(BuiltinAt(RowAssign), name, edited);
    if (IsErrorObject(assignment)) {
        ReleaseObject(edited);
        return assignment;
    }
    teller.SetPhase(kStoreAsked);
    return teller.ClearSlot(assignment);
}

TVexaObj *RunEditor(const TEditorKind &kind, TVexaObj **args, int argc)
{
    if (argc != 1)
        return ErrorObject(ErrBadArgumentCount);
    EvalTeller teller(args, argc);
    if (!MayInteract(teller.Context()))
        return ErrorObject(ErrNoInput);
    TVexaObj *x = args[0];
    switch (teller.Phase()) {
    case kValueAsked:
        if (!IsObjectOfType(x, ObjCall) || As<TCallObj>(x)->desc)
            break;
        return EditNamedValue(kind, teller, x);
    case kStoreAsked: {
        TVexaObj **slot = teller.TakeSlot();
        TVexaObj *value = *slot;
        *slot = StaticZero();
        return value;
    }
    default:
        HideTerminal();
        if (IsObjectOfType(x, kind.type))
            return EditValue(kind, x, x);
        if (!IsObjectOfType(x, ObjCall))
            return ErrorObject(ErrInvalidInput);
        const TBuiltinDesc *desc = As<TCallObj>(x)->desc;
        const bool braces = kind.type == ObjList && desc == BuiltinAt(RowEvalList);
        if (!desc || braces) {
            if (!teller.Context())
                return ErrorObject(ErrInsufficientMemory);
            teller.SetPhase(kValueAsked);
            return teller.ClearSlot(x);
        }
        const int n = BuiltinVariableNumber(kind, desc);
        if (n < 0 || CallArgCount(x) != 0)
            return ErrorObject(ErrInvalidInput);
        return EditBuiltinVariable(kind, desc, n, teller.Context());
    }
    // The value of a list in braces.
    TVexaObj *value = TakeEditedValue(kind, teller);
    if (IsErrorObject(value))
        return value;
    RetainObject(value);
    TVexaObj *answer = EditValue(kind, value, value);
    if (answer == value)
        Unhold(value);
    else
        ReleaseObjectRef(value);
    return answer;
}

} // namespace

void SetEditorHooks(const TEditorHooks &hooks) { g_hooks = hooks; }

const TEditorHooks &EditorHooks() { return g_hooks; }

TVexaObj *EditMatHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return RunEditor(kMatrixEditor, args, argc);
}

TVexaObj *EditListHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return RunEditor(kListEditor, args, argc);
}
