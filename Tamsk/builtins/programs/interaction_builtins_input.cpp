// INPUT: the form on the desktop, laid out from INPUT's arguments
// (interaction_input_args.cpp, interaction_input_layout.cpp): edit fields,
// check boxes and radio groups, choose fields. The form runs on the first
// entry; after OK the variables are assigned by one block of name := value
// statements that the interpreter evaluates.
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/programs/interaction_builtins.h"
#include "Tamsk/builtins/programs/interaction_input.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kStringInputTitle = 1411;

const char16_t *InputTitle(Cdialog *form, std::uint32_t page, char16_t *, int)
{
    auto *run = reinterpret_cast<TInputRun *>(form->Owner());
    if (!run || run->titles.empty())
        return UiString(kStringInputTitle);
    return run->titles[std::min<std::size_t>(page, run->titles.size() - 1)].c_str();
}

// The state of page p of the form.
TDialogPageState *PageState(Cdialog *form, int p)
{
    TDialogPageState *state = &form->firstState;
    for (; state && p > 0; --p)
        state = state->next;
    return state;
}

// The page being set up gets the initial values; a reset later gives the
// reset values, which the page records hold.
void FillInitialValues(Cdialog *form, TInputRun &run)
{
    const int p = static_cast<int>(form->page->userData);
    for (const TInputField &f : run.fields) {
        if (f.page != p)
            continue;
        switch (f.kind) {
        case TInputKind::Check:
            if (InputTicked(f.initial))
                form->state->checkBits |= 1u << f.index;
            else
                form->state->checkBits &= ~(1u << f.index);
            break;
        case TInputKind::Choose:
            form->state->choices[f.index] = InputChoice(f.initial, static_cast<int>(f.choices->texts.size()));
            break;
        case TInputKind::Numeric: {
            TBcdReal number;
            if (GetRealValue(f.initial, &number)) {
                form->SetFieldValue(static_cast<int>(f.index), number);
                break;
            }
            [[fallthrough]];
        }
        default: {
            form->SetFieldText(static_cast<int>(f.index), InputText(f.initial).c_str());
            break;
        }
        }
    }
}

int InputEvent(Cdialog *form, int code, void *, int)
{
    auto *run = reinterpret_cast<TInputRun *>(form->Owner());
    if (run && code == kDialogInit)
        FillInitialValues(form, *run);
    return 0;
}

// The value of a field's text parsed and evaluated; null when it is empty or
// does not read.
TVexaObj *ParsedValue(const char16_t *text)
{
    if (!text || !text[0])
        return nullptr;
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(text, &errorAt, nullptr, nullptr, nullptr, false, true);
    if (IsErrorObject(parsed))
        return nullptr;
    RetainObject(parsed);
    TVexaObj *value = EvalObject(parsed);
    RetainObject(value);
    ReleaseObjectRef(parsed);
    if (IsErrorObject(value)) {
        ReleaseObjectRef(value);
        return nullptr;
    }
    return value;
}

// The value a field hands back (held), or null when it refuses.
TVexaObj *FieldValue(const TInputField &f, const TDialogPageState &state)
{
    const std::uint32_t i = f.index;
    TVexaObj *value = nullptr;
    switch (f.kind) {
    case TInputKind::Check:
        value = NewRealFromInt((state.checkBits >> i) & 1 ? 1 : 0, false);
        break;
    case TInputKind::Choose:
        value = NewRealFromInt(static_cast<std::int32_t>(state.choices[i]), false);
        break;
    case TInputKind::Numeric:
        if (state.values[i].kind != KindUndefined)
            value = NewRealObject(&state.values[i], 0, false);
        if (!value || IsErrorObject(value))
            return ParsedValue(state.texts[i]);
        break;
    case TInputKind::Text:
        value = NewStringFromText(state.texts[i] ? state.texts[i] : u"", -1, false);
        break;
    case TInputKind::Object:
        return ParsedValue(state.texts[i]);
    }
    if (!value || IsErrorObject(value))
        return nullptr;
    RetainObject(value);
    return value;
}

bool InputClose(Cdialog *form, bool accepted)
{
    auto *run = reinterpret_cast<TInputRun *>(form->Owner());
    if (!run)
        return true;
    if (accepted) {
        for (TInputField &f : run->fields) {
            const TDialogPageState *state = PageState(form, f.page);
            TVexaObj *value = state ? FieldValue(f, *state) : nullptr;
            if (!value) {
                FlashForbidden();
                return false;
            }
            ReleaseObjectRef(f.value);
            f.value = value;
        }
    }
    run->accepted = accepted;
    run->done = true;
    return true;
}

// The block name_1 := value_1; ...; of the accepted form.
TVexaObj *Assignments(TInputRun &run)
{
    const TBuiltinDesc *store = RecordNamed(u":=");
    std::vector<TVexaObj *> statements;
    TVexaObj *failure = nullptr;
    for (TInputField &f : run.fields) {
        TVexaObj *node = NewCallNode2(store, f.name, f.value);
        if (IsErrorObject(node)) {
            failure = node;
            break;
        }
        RetainObject(node);
        statements.push_back(node);
    }
    TVexaObj *block = failure ? failure : NewProgramFromItems(statements.data(), static_cast<int>(statements.size()));
    for (TVexaObj *node : statements)
        ReleaseObjectRef(node);
    return block;
}

void ReleaseValues(TInputRun &run)
{
    for (TInputField &f : run.fields) {
        ReleaseObjectRef(f.value);
        f.value = nullptr;
    }
}

// The form on the desktop until it closes; whether it closed with OK.
bool RunInputForm(TInputRun &run)
{
    if (!g_system || !g_desktop)
        return false;
    for (TDialogPage &page : run.pages) {
        page.closeHook = InputClose;
        page.event = InputEvent;
        page.title = InputTitle;
    }
    g_system->terminal.Hide();
    Cdialog *form = OpenDialog(run.pages.data(), reinterpret_cast<std::intptr_t>(&run));
    if (!form)
        return false;
    g_system->RunEventLoop(&run.done);
    if (!run.done) {
        // Nothing can close it (no input source): it goes with nothing taken.
        run.done = true;
        delete form;
    }
    return run.accepted;
}

} // namespace

bool InputOneNumber(const std::u16string &title, const std::u16string &label, const std::u16string &help,
                    const TBcdReal *current, TVexaObj **value)
{
    *value = nullptr;
    std::vector<TVexaObj *> held;
    bool madeAll = true;
    const auto hold = [&](TVexaObj *obj) -> TVexaObj * {
        if (!obj || IsErrorObject(obj)) {
            madeAll = false;
            return nullptr;
        }
        RetainObject(obj);
        held.push_back(obj);
        return obj;
    };
    const auto text = [](const std::u16string &t) {
        return NewStringFromText(t.c_str(), static_cast<int>(t.size()), false);
    };
    // INPUT(V, title, label, help, reset, initial) of a real V: the caller
    // stores the value; the name stands here for the field only. Without a
    // current value the field starts empty.
    TVexaObj *name = hold(NewIdentifier(u"V", 1, 0));
    TVexaObj *number = hold(current ? NewRealObject(current, 0, false) : NewRealFromInt(0, false));
    TVexaObj *start = current ? number : hold(text(u""));
    TVexaObj *args[] = {number, hold(text(title)), hold(text(label)), hold(text(help)), start, start};
    bool accepted = false;
    if (madeAll) {
        TInputRun run;
        if (ReadInputArguments(run, name, args, 6) && LayOutInput(run) && RunInputForm(run)) {
            accepted = true;
            *value = run.fields[0].value;
            run.fields[0].value = nullptr;
        }
        ReleaseValues(run);
    }
    for (TVexaObj *obj : held)
        ReleaseObjectRef(obj);
    return accepted;
}

TVexaObj *InputHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    if (teller.Phase() != 0)
        return StaticReal(1);
    TEvalContext *context = teller.Context();
    if (context && (context->flags & EvalFlagNoInteraction))
        return ErrorObject(ErrNoInput);
    TVexaObj *written = context && context->top >= 0 ? context->FrameObj(context->top) : nullptr;
    if (!IsObjectOfType(written, ObjCall) || CallArgCount(written) < 1)
        return ErrorObject(ErrInvalidInput);
    TInputRun run;
    if (!ReadInputArguments(run, CallArgs(written)[0], args, argc) || !LayOutInput(run))
        return ErrorObject(ErrInvalidInput);
    if (g_eventQueue)
        g_eventQueue->Clear();
    if (!RunInputForm(run)) {
        ReleaseValues(run);
        return StaticZero();
    }
    TVexaObj *block = Assignments(run);
    ReleaseValues(run);
    if (IsErrorObject(block))
        return block;
    // The frame keeps the block until the call ends.
    teller.SetArgument(0, block);
    teller.SetPhase(1);
    return teller.ClearSlot(block);
}
