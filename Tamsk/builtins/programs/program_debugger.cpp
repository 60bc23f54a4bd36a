// RunDebugger: one stop of the program debugger, its watch list and the
// five soft keys that end the stop.
#include "Tamsk/builtins/programs/program_debugger.h"

#include "Tamsk/builtins/programs/recall_name.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/transforms/identifiers.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The stop whose window is open now. RunDebugger saves the old value and puts it back, so a nested
// stop gives way to the outer one; null means no stop, which the key handlers must test for.
CDebWindow *g_active = nullptr;
std::uint64_t g_stops = 0;

// The names lie end to end, each closed by a 0, so an entry is reached by stepping over those
// before it. Nothing marks the end of the list: index must be below the count.
std::u16string_view NameAt(const char16_t *names, int index)
{
    const char16_t *p = names;
    for (int i = 0; i < index; ++i)
        p += std::char_traits<char16_t>::length(p) + 1;
    return std::u16string_view(p);
}

bool NameAmong(const char16_t *names, int count, std::u16string_view name)
{
    const char16_t *p = names;
    for (int i = 0; i < count; ++i) {
        const std::u16string_view here(p);
        if (here == name)
            return true;
        p += here.size() + 1;
    }
    return false;
}

// --- Soft keys: each ends the stop or opens the Vars box ---

TEvalContext *StopContext() { return g_active ? g_active->context : nullptr; }

// Skip ends the stop. After a compound statement the step flag stays set, so the debugger stops
// inside it; otherwise the flag is cleared and the mark on the top program frame is what asks for
// the debugger again.
void PressSkip(const TMenuKey *, int)
{
    TEvalContext *context = StopContext();
    if (!context)
        return;
    // The mark is ORed in because the same word also holds the index of the next statement.
    if (context->top >= 0 && context->FrameType(context->top) == ObjProgram)
        context->SetBits(context->top + FrameState, context->Bits(context->top + FrameState) | ProgramDebugRequested);
    context->done = true;
    if (!(context->flags & EvalFlagDebuggerEnters))
        context->stepFlag = false;
}

// Step leaves stepFlag alone, so stepping goes on with the next statement.
void PressStep(const TMenuKey *, int)
{
    if (TEvalContext *context = StopContext())
        context->done = true;
}

void PressVars(const TMenuKey *, int)
{
    if (!OpenDebugVarsBox())
        FlashForbidden();
}

// done ends the event loop, and EvalFlagStop is what RunDebugger then turns into its true result.
void PressStop(const TMenuKey *, int)
{
    if (TEvalContext *context = StopContext()) {
        context->flags |= EvalFlagStop;
        context->done = true;
    }
}

// Unlike Skip, Cont leaves no mark on the frame, so this frame does not ask for the debugger
// again.
void PressCont(const TMenuKey *, int)
{
    if (TEvalContext *context = StopContext()) {
        context->done = true;
        context->stepFlag = false;
    }
}

const TMenuKey kSkipKey{nullptr, 1435, {}, PressSkip, nullptr};
const TMenuKey kStepKey{nullptr, 1436, {}, PressStep, nullptr};
const TMenuKey kVarsKey{nullptr, 1437, {}, PressVars, nullptr};
const TMenuKey kStopKey{nullptr, 1438, {}, PressStop, nullptr};
const TMenuKey kContKey{nullptr, 1439, {}, PressCont, nullptr};
// The order must match TDebugKey: the Vars box is opened with DebugKeyVars as its key position, so
// moving kVarsKey means changing the enum too.
const TMenuDef kDebugMenu{{&kSkipKey, &kStepKey, &kVarsKey, &kStopKey, &kContKey, nullptr}, 0, nullptr};

// --- What a stop shows ---

char16_t *PrintedOrEmpty(const TVexaObj *obj)
{
    // The fallback is a heap string of one 0, so the caller owns the result in the same way
    // whether or not printing worked.
    char16_t *text = ObjectToNewTextStd(obj);
    if (!text)
        text = static_cast<char16_t *>(std::calloc(1, sizeof(char16_t)));
    return text;
}

// The value of a watched name as text, or null when it has none to show.
char16_t *WatchValueText(TEvalContext *context, const char16_t *name)
{
    TVexaObj *value = EvaluateNameText(context, true, name);
    // The evaluator can answer with the context's own evaluateThis object, known by its address;
    // the value to show is then its target.
    if (value && context && value == &context->evaluateThis.head)
        value = context->evaluateThis.target;
    if (!value)
        return nullptr;
    // The hold keeps the value alive while it is printed, and the matching drop lets go of a
    // result that nobody else owns.
    HoldObject(value);
    char16_t *text = nullptr;
    // Errors and object types ordered after ObjUserFunction give no text, so the name is watched
    // without a value.
    if (!IsErrorObject(value) && ObjectType(value) <= ObjUserFunction)
        text = ObjectToNewTextStd(value);
    DropObjectRef(value);
    return text;
}

// Watches the names of this statement together with those of the stop before. If three statements
// use A and B, then C, then D, the stops show A B, then A B C, then C D.
void FillWatches(CDebWindow *window, TEvalContext *context, const TVexaObj *statement)
{
    char16_t *current = nullptr;
    int n = ListIdentifiers(statement, &current, 0);
    if (n < 0)
        n = 0;
    // The merge reads the context's old names, so it must come before they are freed.
    window->watchCount = MergeWatchNames(context->watchNames, context->watchCount, current, n, &window->watchNames);
    std::free(context->watchNames);
    // The context keeps only this statement's own names, not the merged list; otherwise old names
    // would pile up and fill the limit.
    context->watchNames = current;
    context->watchCount = static_cast<std::uint16_t>(current ? n : 0);
    for (int i = 0; i < window->watchCount; ++i) {
        const std::u16string_view name = NameAt(window->watchNames, i);
        window->valueTexts[i] = WatchValueText(context, name.data());
    }
    window->BuildEntries();
}

// The user function whose body the frame runs, or null.
const TVexaObj *FunctionOfFrame(const TEvalContext *context, int frame)
{
    if (context->FrameType(frame) != ObjProgram)
        return nullptr;
    auto *program = reinterpret_cast<CProgram *>(context->Bits(frame + FrameOwner));
    const TVexaObj *body = context->FrameObj(frame);
    const TVexaObj *compiled = program ? program->Compiled() : nullptr;
    if (!IsObjectOfType(compiled, ObjProgram))
        return nullptr;
    // The function is found by the identity of its body object, not by a name, since the frame
    // holds only the body and its program.
    for (int i = 0; i < ListCount(compiled); ++i) {
        const TVexaObj *f = ListItems(compiled)[i];
        if (!IsObjectOfType(f, ObjUserFunction))
            continue;
        const TVexaObj *own = As<TUserFunctionObj>(f)->body;
        // A body of one expression runs wrapped in a program of one item.
        if (own == body || (ListCount(body) == 1 && ListItems(body)[0] == own))
            return f;
    }
    return nullptr;
}

const char16_t *RunningFunctionName(const TEvalContext *context)
{
    // Goes from the innermost frame outwards, so a frame that runs a nested block still finds the
    // function around it.
    for (int frame = context->top; frame >= 0; frame = context->FrameParent(frame))
        if (const TVexaObj *f = FunctionOfFrame(context, frame))
            return UserFunctionText(f, 0);
    return nullptr;
}

char16_t *NextStatementText(TEvalContext *context)
{
    const int top = context->top;
    if (top < 0 || context->FrameType(top) != ObjProgram)
        return nullptr;
    const TVexaObj *program = context->FrameObj(top);
    // The low bits of the state word index the statement to run after this one. In a program of
    // three items, 2 prints the last item and 3 gives null.
    const int next = static_cast<int>(context->Bits(top + FrameState) & ProgramNextMask);
    return next < ListCount(program) ? PrintedOrEmpty(ListItems(program)[next]) : nullptr;
}

} // namespace

// With A and B before and B and C now, the result is A, B, C: count 3 and, for these one-letter
// names, 6 units with the closing zeros.
int MergeWatchNames(const char16_t *previous, int previousCount, const char16_t *current, int currentCount,
                    char16_t **out)
{
    *out = nullptr;
    std::u16string merged;
    int count = 0;
    const char16_t *p = previous;
    for (int i = 0; p && i < previousCount && count < DebugWatchMax; ++i, ++count) {
        const std::u16string_view name(p);
        merged.append(name).push_back(0);
        p += name.size() + 1;
    }
    p = current;
    for (int i = 0; p && i < currentCount && count < DebugWatchMax; ++i) {
        const std::u16string_view name(p);
        // The step comes before the duplicate test, so that continue moves on to the next name.
        p += name.size() + 1;
        if (NameAmong(merged.data(), count, name))
            continue;
        merged.append(name).push_back(0);
        ++count;
    }
    if (count == 0)
        return 0;
    // When memory runs out the count is 0 and *out stays null, so the two agree.
    auto *buffer = static_cast<char16_t *>(std::malloc(merged.size() * sizeof(char16_t)));
    if (!buffer)
        return 0;
    std::memcpy(buffer, merged.data(), merged.size() * sizeof(char16_t));
    *out = buffer;
    return count;
}

bool IsDebugCompound(const TVexaObj *statement)
{
    if (IsObjectOfType(statement, ObjProgram))
        return true;
    if (!IsObjectOfType(statement, ObjCall))
        return false;
    const TBuiltinDesc *desc = As<TCallObj>(statement)->desc;
    if (!desc || !desc->name)
        return false;
    // RETURN, BREAK, CONTINUE and KILL are here as well, so Skip on one of them leaves the step
    // flag set.
    static constexpr std::u16string_view kCompound[] = {u"IFTE",   u"WHILE", u"FOR",      u"UNTIL", u"IFERR",
                                                        u"RETURN", u"BREAK", u"CONTINUE", u"KILL"};
    const std::u16string_view name(desc->name);
    for (std::u16string_view c : kCompound)
        if (name == c)
            return true;
    return false;
}

CDebWindow *ActiveDebugWindow() { return g_active; }
std::uint64_t DebugStopCount() { return g_stops; }

bool RunDebugger(TEvalContext *context, TVexaObj *statement)
{
    // Without a context, desktop or system no stop can be shown, and the answer is Stop.
    if (!context || !g_desktop || !g_system)
        return true;
    CDebWindow *const outer = g_active;
    auto *window = new CDebWindow;
    window->context = context;
    g_active = window;
    Cmenu *menu = SystemMenu();
    // The new window has just gone to the top of the desktop's children, so the menu is moved to
    // the front after it is created.
    if (menu && menu->parent)
        if (Cwindow *parent = menu->parent->AsWindow())
            parent->MoveChild(menu, 0);
    g_system->terminal.Hide();
    Cwindow *focus = g_desktop->Focus();
    g_desktop->HideCursor();
    g_desktop->SetFocus(window);

    window->statementText = PrintedOrEmpty(statement);
    FillWatches(window, context, statement);
    // Must be settled before the event loop starts, because PressSkip reads this flag to decide
    // about stepFlag.
    if (IsDebugCompound(statement))
        context->flags |= EvalFlagDebuggerEnters;
    else
        context->flags &= ~EvalFlagDebuggerEnters;
    window->nextText = NextStatementText(context);
    window->functionName = RunningFunctionName(context);
    ++g_stops;

    if (menu)
        menu->SetMenu(&kDebugMenu, true);
    // Cleared so that an earlier Stop is not taken for the answer to this one.
    context->flags &= ~EvalFlagStop;
    g_system->RunEventLoop(&context->done);
    // The loop came back without a key having set done, which counts as Stop.
    if (!context->done)
        context->flags |= EvalFlagStop;
    CloseDebugVarsBox();
    if (menu)
        menu->PopMenu(true);

    // The outer window is put back before this one is deleted, so ActiveDebugWindow never hands
    // out a window being destroyed.
    g_active = outer;
    delete window;
    g_desktop->HideCursor();
    if (focus)
        g_desktop->SetFocus(focus);
    return (context->flags & EvalFlagStop) != 0;
}

void InstallProgramDebugger()
{
    TEvalServices services = EvalServices();
    services.runDebugger = RunDebugger;
    SetEvalServices(services);
}
