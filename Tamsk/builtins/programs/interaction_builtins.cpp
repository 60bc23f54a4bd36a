/*
 * Answers a program's requests for keys, touches, text output, dialogs, views and apps, mostly
 * from the global event queue, system and desktop. Handlers that must not run under a
 * non-interactive evaluation ask MayInteract first. Several handlers empty the queue before
 * reading live state or opening a dialog, so earlier key presses do not answer it. A dialog
 * handler puts a record on its own stack, opens the box and runs a nested event loop until a
 * callback sets the record's done flag. CHOOSE and DEBUG are entered twice: the first entry hands
 * an object back for evaluation, and the second returns what the slot then holds.
 */
#include "Tamsk/builtins/programs/interaction_builtins.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_support.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/touch_input.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The highest key code that GETKEY reports and ISKEYDOWN accepts; codes start at 0.
constexpr int kLastKey = 50;
// Holding this key during a timed WAIT ends it with the abort error.
constexpr int kKeyOnCode = 46;
// A WAIT for an event gives up after this time, 60 seconds, and answers -1.
constexpr int kWaitForKeyMs = 60000;
constexpr int kSleepSliceMs = 200;
// UTF-16 units kept of a CHOOSE title or row; the buffers have one more for the closing zero.
constexpr int kChooseTextUnits = 31;
// Exclusive bound on the size of WAIT's argument, for either sign. It keeps the milliseconds below
// 100,000,000.
constexpr std::int64_t kWaitLimit = 100000;

void (*g_sleeper)(int ms) = nullptr;

void Sleep(int ms)
{
    if (g_sleeper)
        g_sleeper(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Without a context interaction is allowed; only a context with the flag set forbids it.
bool MayInteract(TVexaObj **args, int argc)
{
    // A negative argc carries the count as its complement, so -3 stands for 2 arguments;
    // HandlerContext gets the plain count.
    const TEvalContext *context = HandlerContext(args, argc < 0 ? ~argc : argc);
    return !context || !(context->flags & EvalFlagNoInteraction);
}

void EmptyQueue()
{
    if (g_eventQueue)
        g_eventQueue->Clear();
}

// Removes the queue's entries up to and including found.
void ConsumeThrough(const TQueueEntry *found)
{
    // Next takes entries off the front, so events older than found are dropped with it. The loop
    // also ends when the queue runs out.
    while (TQueueEntry *entry = g_eventQueue->Next())
        if (entry == found)
            break;
}

bool Whole(const TVexaObj *obj, std::int64_t *out) { return GetInt64Value(obj, out, false); }

// Going through std::int64_t extends the sign, so a coordinate left of or above the screen's
// origin stays negative in the 64-bit pattern.
TVexaObj *Int16(int value) { return NewInteger(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), -16, 0); }

// The text of an object: a string's characters, anything else its display
// text (std::malloc; the caller frees it).
char16_t *TextOf(const TVexaObj *obj)
{
    // StringLength gives the count, and the closing zero is added here because the callers expect
    // zero-ended text. A failed allocation returns null, which each caller must handle.
    if (IsObjectOfType(obj, ObjString)) {
        const int n = StringLength(obj);
        auto *text = static_cast<char16_t *>(std::malloc(sizeof(char16_t) * static_cast<std::size_t>(n + 1)));
        if (text) {
            std::copy_n(StringText(obj), n, text);
            text[n] = 0;
        }
        return text;
    }
    return ObjectToNewText(obj, nullptr, 0);
}

// A key event waiting in the queue (up to ms), or a pointer event too.
TVexaObj *AnswerEvent(int ms, bool withPointer)
{
    // A missing queue answers like a timeout, -1.
    if (!g_eventQueue)
        return StaticReal(-1);
    TQueueEntry *found = g_eventQueue->WaitEvent(ms, withPointer);
    if (!found)
        return StaticReal(-1);
    // The event is copied because found points at a queue entry, which must not be read after
    // ConsumeThrough has removed it.
    TEvent event = found->event;
    if (event.IsKey()) {
        ConsumeThrough(found);
        return NewRealFromInt(event.KeyCode(), false);
    }
    const int type = event.type;
    TVexaObj *items[5] = {};
    int n = 0;
    items[n++] = NewInteger(static_cast<std::uint64_t>(type - kEventFingerDown), 64, 0);
    int x = event.x, y = event.y;
    // A drag is reported once as type 1 and its entry stays queued, now as a move, so that a later
    // wait can still find it. The local type was read before this change, so the tests below still
    // see a drag.
    if (type == kEventDrag)
        found->event.type = kEventMove;
    if (type == kEventFingerUp) {
        // {2}
    } else if (type == kEventPinch || type == kEventRotate) {
        // These two gestures hand over their four values as they are, without the conversion to
        // screen coordinates that the single-finger events get.
        items[n++] = Int16(event.x);
        items[n++] = Int16(event.y);
        items[n++] = Int16(event.a);
        items[n++] = Int16(event.b);
    } else {
        // A tap carries its position in a and b, not in x and y.
        if (type == kEventTap) {
            x = event.a;
            y = event.b;
        }
        // Positions are relative to the target window, and ToScreen changes x and y in place. This
        // has to come before the entry is consumed, since the target is read through found.
        if (found->target)
            found->target->ToScreen(x, y);
        items[n++] = Int16(x);
        items[n++] = Int16(y);
    }
    if (type == kEventDrag)
        items[0] = NewInteger(1, 64, 0);
    if (type != kEventDrag)
        ConsumeThrough(found);
    TVexaObj *list = NewListFromItems(items, n);
    for (int i = 0; i < n; ++i)
        ReleaseObject(items[i]);
    return list;
}

} // namespace

void SetWaitSleeper(void (*sleeper)(int ms)) { g_sleeper = sleeper; }

TVexaObj *GetKeyHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (!MayInteract(args, argc) || !g_eventQueue)
        return StaticReal(-1);
    // A time of 0 polls the queue without waiting, and false leaves pointer events out.
    TQueueEntry *found = g_eventQueue->WaitEvent(0, false);
    // Both the translated code and the raw key must be at most 50. Otherwise the answer is -1 and
    // nothing is taken from the queue.
    if (!found || found->event.KeyCode() > kLastKey || found->event.key > kLastKey)
        return StaticReal(-1);
    const int code = found->event.KeyCode();
    ConsumeThrough(found);
    return NewRealFromInt(code, false);
}

TVexaObj *IsKeyDownHandler(const TBuiltinDesc *, TVexaObj **args, int)
{
    // The queue is emptied even when the argument is then refused. The answer comes from the key's
    // present state, not from queued events.
    EmptyQueue();
    std::int64_t key = 0;
    if (!Whole(args[0], &key) || key < 0 || key > kLastKey)
        return ErrorObject(ErrInvalidInput);
    return StaticReal(IsKeyHeld(static_cast<int>(key)) ? 1 : 0);
}

// The sign of the argument picks the mode: zero or no argument waits for a key, a negative one for
// a key or pointer event, and a positive one sleeps that many seconds.
TVexaObj *WaitHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (!MayInteract(args, argc))
        return StaticZero();
    TBcdReal t = RealZero;
    if (argc > 0) {
        // Infinite and undefined values must be refused before the comparison and the conversion
        // to milliseconds.
        if (!GetRealValue(args[0], &t) || !IsFiniteReal(&t))
            return ErrorObject(ErrInvalidInput);
        TBcdReal limit;
        IntToReal(static_cast<std::int32_t>(kWaitLimit), &limit);
        if (!AbsLessReal(&t, &limit))
            return ErrorObject(ErrInvalidInput);
    }
    if (IsRealZero(&t))
        return AnswerEvent(kWaitForKeyMs, false);
    if (IsNegativeKind(t.kind))
        return AnswerEvent(kWaitForKeyMs, true);
    TBcdReal thousand, ms;
    IntToReal(1000, &thousand);
    MulReal(&t, &thousand, &ms);
    const std::int64_t total = RealToInt64(&ms);
    const std::uint64_t start = GetTicks();
    // Sleeps in short slices so the abort key is noticed within about 200 ms. WAIT(0.5) has a
    // total of 500 and sleeps roughly 200, 200 and 100 ms. Elapsed time is measured afresh each
    // round, so a slice that overruns does not add up.
    for (;;) {
        const std::uint64_t elapsed = GetTicks() - start;
        if (elapsed >= static_cast<std::uint64_t>(total))
            break;
        Sleep(static_cast<int>(std::min<std::uint64_t>(kSleepSliceMs, static_cast<std::uint64_t>(total) - elapsed)));
        if (IsKeyHeld(kKeyOnCode))
            return ErrorObject(ErrUserAbort);
    }
    return args[0];
}

// With an argument from 0 to 9 it answers one value of one finger; without one, a list of two
// lists, one per finger, where an idle finger gives an empty list.
TVexaObj *MouseHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // -1 marks a call without an argument; a given argument can't be negative past the next check.
    std::int64_t n = -1;
    if (argc > 0 && (!Whole(args[0], &n) || n < 0 || n > 9))
        return ErrorObject(ErrInvalidInput);
    // The coordinates are copied first because ToScreen changes its arguments and the tracker must
    // keep its window-relative ones. Index 4, the default case, is the touch state, with flinging
    // reported as 2.
    auto values = [](const TTouchTracker &t, int i) -> TVexaObj * {
        int x = t.lastX, y = t.lastY, x0 = t.startX, y0 = t.startY;
        if (t.window) {
            t.window->ToScreen(x, y);
            t.window->ToScreen(x0, y0);
        }
        switch (i) {
        case 0: return Int16(x);
        case 1: return Int16(y);
        case 2: return Int16(x0);
        case 3: return Int16(y0);
        default: return NewInteger(static_cast<std::uint64_t>(t.state == kTouchFlinging ? 2 : t.state), 16, 0);
        }
    };
    if (n >= 0) {
        // The quotient picks the finger and the remainder the value: 7 gives finger 1 and value 2,
        // its starting x.
        const TTouchTracker &t = TouchTracker(static_cast<int>(n / 5));
        if (t.state == kTouchIdle)
            return StaticReal(-1);
        EmptyQueue();
        return values(t, static_cast<int>(n % 5));
    }
    TVexaObj *fingers[2] = {};
    for (int f = 0; f < 2; ++f) {
        const TTouchTracker &t = TouchTracker(f);
        if (t.state == kTouchIdle) {
            fingers[f] = NewList(0);
            continue;
        }
        EmptyQueue();
        TVexaObj *items[5];
        for (int i = 0; i < 5; ++i)
            items[i] = values(t, i);
        fingers[f] = NewListFromItems(items, 5);
        for (TVexaObj *item : items)
            ReleaseObject(item);
    }
    TVexaObj *list = NewListFromItems(fingers, 2);
    ReleaseObject(fingers[0]);
    ReleaseObject(fingers[1]);
    return list;
}

TVexaObj *PrintHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // PRINT still answers its argument when it may not print, so an expression around it gets the
    // same value either way.
    if (!MayInteract(args, argc) || !g_system)
        return argc > 0 ? args[0] : StaticReal(1);
    CTerminal &terminal = g_system->terminal;
    if (argc == 0) {
        terminal.Clear();
        return StaticReal(1);
    }
    char16_t *text = TextOf(args[0]);
    if (!text)
        return ErrorObject(ErrInsufficientMemory);
    terminal.Print(text, true, true);
    std::free(text);
    return args[0];
}

// ----- MSGBOX -----

namespace {

// The records of the boxes open one above the other, by the box's argument.
constexpr int kMessageNesting = 16;
// A slot is in use while its pointer is not null. It points at a record on the stack of the
// MsgBoxHandler call that opened the box.
TMsgBoxResult *g_messageWaits[kMessageNesting] = {};

// Runs when a box closes; the argument is the level that MsgBoxHandler gave the box, which leads
// back to the waiting record.
int MessageClosed(Cwindow *box, int result, int argument)
{
    if (argument >= 0 && argument < kMessageNesting)
        MsgBoxDone(box, result, g_messageWaits[argument]);
    return 1;
}

} // namespace

TVexaObj *MsgBoxHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (!MayInteract(args, argc))
        return ErrorObject(ErrNoInput);
    EmptyQueue();
    std::int64_t okCancel = 0;
    if (argc > 1 && !Whole(args[1], &okCancel))
        return ErrorObject(ErrBadArgumentType);
    int level = 0;
    // A box can be opened while another one's event loop is still running, so the first free slot
    // is taken. With all 16 in use the call fails rather than overwrite a waiting record.
    while (level < kMessageNesting && g_messageWaits[level])
        ++level;
    if (level == kMessageNesting || !g_system)
        return ErrorObject(ErrInsufficientMemory);
    char16_t *text = TextOf(args[0]);
    if (!text)
        return ErrorObject(ErrInsufficientMemory);
    TMsgBoxResult wait;
    g_messageWaits[level] = &wait;
    CMessageBox *box = CMessageBoxNew(text, nullptr, MessageClosed, okCancel != 0);
    std::free(text);
    if (box) {
        box->SetArgument(level);
        g_system->RunEventLoop(&wait.done);
        // The loop can return without the box having been closed. It is closed here while its slot
        // still points at the live record.
        if (!wait.done)
            box->Close(0);
    }
    // The slot must be cleared before wait goes out of scope, or it would point at a dead record
    // and the level would stay taken.
    g_messageWaits[level] = nullptr;
    return StaticReal(wait.value ? 1 : 0);
}

// ----- CHOOSE -----

namespace {

// Shared by the waiting handler and the box's callbacks, which reach it as the box's user data.
// The callbacks return pointers into title and items, so neither may be resized or moved while the
// box is open.
struct TChooseRecord {
    bool done = false;
    int count = 0;
    int selected = -1;
    char16_t title[kChooseTextUnits + 1] = {};
    std::vector<std::array<char16_t, kChooseTextUnits + 1>> items;
};
const char16_t *ChooseItemText(CChoose2 *box, int index)
{
    auto *record = static_cast<TChooseRecord *>(box->RootUserData());
    return record && index >= 0 && index < record->count ? record->items[static_cast<std::size_t>(index)].data() : u"";
}

const char16_t *ChooseTitleText(CChoose2 *box, int)
{
    auto *record = static_cast<TChooseRecord *>(box->RootUserData());
    return record ? record->title : u"";
}

// A choice ends with selected holding the 0-based row; closing without a choice leaves -1.
int ChooseEvent(CChoose2 *box, int code, std::intptr_t)
{
    auto *record = static_cast<TChooseRecord *>(box->RootUserData());
    if (code == kChooseEventChoose) {
        // The row is read before the box closes and stored afterwards. The closing event writes -1
        // into selected, so storing it earlier could lose the choice.
        const int kept = box->Selection();
        box->CloseWithParents();
        record->selected = kept;
        return 0;
    }
    if (code == kChooseEventClosing) {
        record->selected = -1;
        record->done = true;
    }
    return code;
}

// Stops at 31 units or at the closing zero, whichever comes first; a null text gives an empty one.
void CopyCut(char16_t *out, const char16_t *text)
{
    int n = 0;
    for (; text && text[n] && n < kChooseTextUnits; ++n)
        out[n] = text[n];
    out[n] = 0;
}

// When no text could be made, the row or title is left empty and the box still opens.
void CopyCut(char16_t *out, const TVexaObj *obj)
{
    char16_t *text = TextOf(obj);
    CopyCut(out, text);
    std::free(text);
}

// The box on the desktop, opened at initial (0-based); the chosen index,
// -1 after cancelling.
int RunChooseBox(TChooseRecord &record, int initial)
{
    // The list is built over these two vectors, so they are kept here until the nested loop has
    // ended.
    std::vector<TChooseItem> rows;
    std::vector<const TChooseItem *> pointers;
    TChooseItem list =
        TextRowList(rows, pointers, static_cast<std::size_t>(record.count), ChooseItemText, ChooseTitleText);
    g_system->terminal.Hide();
    CChoose2 *box = NewChooseBox<CChoose2Centered>(g_desktop, &list, ChooseEvent, initial, &record, 0u);
    if (!box)
        return -1;
    box->ScrollToSelection();
    g_system->RunEventLoop(&record.done);
    if (!record.done && CChoose2::IsLive(box, box->Serial()))
        delete box;
    return record.done ? record.selected : -1;
}

} // namespace

int ChooseFromTexts(const std::u16string &title, const std::vector<std::u16string> &items, int initial)
{
    if (items.empty() || !g_system || !g_desktop)
        return 0;
    TChooseRecord record;
    record.count = static_cast<int>(items.size());
    record.items.resize(items.size());
    CopyCut(record.title, title.c_str());
    for (std::size_t i = 0; i < items.size(); ++i)
        CopyCut(record.items[i].data(), items[i].c_str());
    // Turns the 1-based item into a row and back: initial 7 of 3 items opens at row 2, and picking
    // that row returns 3. The -1 of a cancelled box becomes 0.
    return RunChooseBox(record, std::clamp(initial, 1, record.count) - 1) + 1;
}

TVexaObj *ChooseHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    // On the second entry the box has already run, so only the slot's object is returned.
    if (teller.Phase() != 0)
        return *teller.TakeSlot();
    if (!MayInteract(args, argc))
        return ErrorObject(ErrNoInput);
    EmptyQueue();
    std::int64_t current = 0;
    if (!Whole(args[0], &current))
        return ErrorObject(ErrInvalidInput);
    // Items follow the variable's value and the title. A single list in third place supplies its
    // elements instead, while two or more arguments there are each taken as an item, even if they
    // are lists.
    TVexaObj *const *items = args + 2;
    int count = argc - 2;
    if (argc == 3 && IsObjectOfType(args[2], ObjList)) {
        items = ListItems(args[2]);
        count = ListCount(args[2]);
    }
    if (!IsObjectOfType(args[1], ObjString))
        return ErrorObject(ErrBadArgumentType);
    if (count < 1 || !g_system || !g_desktop)
        return ErrorObject(ErrInvalidInput);
    TChooseRecord record;
    record.count = count;
    record.items.resize(static_cast<std::size_t>(count));
    CopyCut(record.title, args[1]);
    for (int i = 0; i < count; ++i)
        CopyCut(record.items[static_cast<std::size_t>(i)].data(), items[i]);
    // A variable holding 0 or a number beyond the items still opens the box, at the first or last
    // row.
    const int initial = static_cast<int>(std::clamp<std::int64_t>(current, 1, count)) - 1;
    const int chosen = RunChooseBox(record, initial);
    // var := answer, the variable as written.
    TEvalContext *context = teller.Context();
    // args holds the variable's value, not its name, so the target of the assignment is taken from
    // the call node in the current frame. Without one, the handler just returns the number.
    TVexaObj *written = context && context->top >= 0 ? context->FrameObj(context->top) : nullptr;
    TVexaObj *target = IsObjectOfType(written, ObjCall) && CallArgCount(written) > 0 ? CallArgs(written)[0] : nullptr;
    TVexaObj *answer = NewRealFromInt(chosen + 1, false);
    if (!target)
        return answer;
    TVexaObj *node = NewCallNode2(RecordNamed(u":="), target, answer);
    if (IsErrorObject(node)) {
        ReleaseObject(answer);
        return node;
    }
    // The phase is set before the assignment is handed back, so the next entry does not open the
    // box again.
    teller.SetPhase(1);
    return teller.ClearSlot(node);
}

TVexaObj *DebugHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    if (teller.Phase() != 0)
        return *teller.TakeSlot();
    // The flag is set before the argument goes back for evaluation, so stepping is already on when
    // that starts.
    if (TEvalContext *context = teller.Context())
        context->stepFlag = true;
    if (argc == 0)
        return StaticReal(1);
    teller.SetPhase(1);
    return teller.ClearSlot(args[0]);
}

namespace {

// STARTVIEW -1 .. -8: the system views.
constexpr int kStartViewSystem[8] = {
    SystemViewHome,     SystemViewHomeSettings, SystemViewMemory,   SystemViewAppLibrary,
    SystemViewMatrices, SystemViewLists,        SystemViewPrograms, SystemViewNotes,
};
// View 6 opens the notes and view 7 the menu, which is why app view numbers skip both.
constexpr int kStartViewNote = 6;
constexpr int kStartViewMenu = 7;

} // namespace

TVexaObj *StartViewHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (!MayInteract(args, argc))
        return ErrorObject(ErrNoInput);
    std::int64_t view = 0, redraw = 1;
    if (!Whole(args[0], &view) || (argc > 1 && !Whole(args[1], &redraw)))
        return ErrorObject(ErrBadArgumentType);
    if (view < -8)
        return ErrorObject(ErrInvalidInput);
    if (!g_system)
        return StaticZero();
    if (view == kStartViewMenu) {
        // The menu opens over the current view; the answer does not wait for it.
        if (const auto open = SystemKeyHooks().openViewMenu)
            open();
        return StaticReal(1);
    }
    if (view < 0) {
        // -1 maps to entry 0 and -8 to entry 7; the check above keeps the index inside the table.
        g_system->SetView(SystemViewEntry(kStartViewSystem[-view - 1]));
    } else if (view == kStartViewNote) {
        g_system->SetView(SystemViewEntry(SystemViewNotes));
    } else {
        // Numbers from 8 up close the gap left by 6 and 7, so 8 becomes index 6, while 0 to 5 pass
        // unchanged. The upper bound is tested before the cast to int.
        const std::int64_t index = view >= 8 ? view - 2 : view;
        if (index > 0x7FFFFFFF || !g_system->ShowAppView(static_cast<int>(index), nullptr))
            return StaticZero();
    }
    if (redraw != 0 && g_desktop) {
        // Clears the flag that FreezeHandler sets, then marks the whole window tree for drawing.
        // With redraw 0 a frozen screen keeps its flag.
        g_desktop->flags &= ~kDesktopUnchanged;
        MarkTreeDirty(g_desktop);
    }
    return StaticReal(1);
}

// Answers 1 even when interaction is forbidden or there is no desktop, so a program can't tell
// from the result whether the screen was frozen.
TVexaObj *FreezeHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (MayInteract(args, argc) && g_desktop) {
        g_desktop->flags |= kDesktopUnchanged;
        g_desktop->HideCursor();
        g_desktop->KillRefreshTimer();
    }
    return StaticReal(1);
}

TVexaObj *StartAppHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // Starting an app runs its start actions and shows its first view: not
    // while the context forbids interaction (an app switched under a plot or
    // a solver would pull its curves away), nor without a screen.
    if (!MayInteract(args, argc) || !g_system || !g_desktop)
        return ErrorObject(ErrNoInput);
    if (!IsObjectOfType(args[0], ObjString))
        return ErrorObject(ErrBadArgumentType);
    // The name is copied with its stored length, which also gives FindApp a zero-ended text.
    const std::u16string name(StringText(args[0]), static_cast<std::size_t>(StringLength(args[0])));
    CApp *app = g_system->FindApp(name.c_str());
    if (!app)
        return StaticZero();
    g_system->StartApp(app, true);
    return StaticReal(1);
}
