/*
 * Turns key presses into plane codes, actions or typed text for the system object. The filter sees
 * an event first: it keeps the Shift and Alpha states in g_system, carries out the system's own
 * keys and rewrites an ordinary key with its plane code. The dispatcher then works on that code,
 * trying the user key, the global keys and the key's text in that order. Texts are built in one
 * shared scratch buffer, so building one overwrites the last. The hooks come from
 * SetSystemKeyHooks, and the queue must exist before InstallSystemKeyFilter.
 */
#include "Tamsk/system/views_keys/key_handling.h"

#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/native/host_hooks.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/keypad_map.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Each pointer may be null, so every call tests it first; an unset question counts as no, none or
// zero.
TSystemKeyHooks g_keyHooks;

// The buffer needs one unit more than this for the terminator.
constexpr int kScratchUnits = 33;   // the scratch text's characters
// A key's code lies in one of four planes: plain, Shift, Alpha, and Shift with Alpha at three
// plane sizes. Home shows the step: 5 plain, 56 with Shift, so 51 codes to a plane.
constexpr int kPlaneShift = KeyPlaneSize;
constexpr int kPlaneAlpha = 2 * KeyPlaneSize;
constexpr int kShiftHelpCode = 54;
constexpr int kShiftOnCode = 97;
constexpr int kShiftHomeCode = 56;
constexpr int kDisplayLevelUp = 204, kDisplayLevelDown = 205;
constexpr int kHostKeyCode = 206, kTerminalCode = 207;
constexpr int kSoftKeyFirst = 210, kSoftKeyLast = 215;
constexpr int kHomeSettingsCode = 217, kWizardCode = 218;
constexpr int kSoftKeyWidth = 53, kSoftKeyCentre = 26, kSoftKeyRow = 229;
constexpr int kHomeSettingsView = 1;
constexpr int kSettingsPage = 2;
constexpr std::uint32_t kDisplayLevelMin = 200, kDisplayLevelMax = 300, kDisplayLevelStep = 5;

// Keys that take only the Shift plane.
bool IsCommandKey(int key)
{
    switch (key) {
    case KeyApps: case KeySymb: case KeyHelp: case KeyHome: case KeyPlot: case KeyView:
    case KeyCas: case KeyNum: case KeyMenu: case KeyBksp: case KeyEnter: case KeyOn:
        return true;
    default:
        return false;
    }
}

bool IsArrow(int key) { return key == KeyUp || key == KeyDown || key == KeyLeft || key == KeyRight; }

int EntryContext() { return g_keyHooks.entryContext ? g_keyHooks.entryContext() : EntryContextNone; }

// Context 2, a text, is not plain; KeyText tests for it separately.
bool IsPlainContext(int context) { return context == EntryContextNone || context == 0 || context == 1 || context == 3; }

char16_t CharBeforeCursor() { return g_keyHooks.charBeforeCursor ? g_keyHooks.charBeforeCursor() : 0; }

bool Ask(bool (*hook)()) { return hook && hook(); }

int Separator() { return g_system ? static_cast<int>(g_system->settings.separator) : 0; }

// The scratch text of the system object, where key texts are built.
struct TScratch {
    // Borrowed, not owned: copies of a TScratch write into the same buffer.
    char16_t *text;
    int length = 0;
    void Append(std::u16string_view part)
    {
        // Units past the limit are dropped silently, but the text is terminated whatever its
        // length, even after an empty part.
        for (char16_t unit : part)
            if (length < kScratchUnits)
                text[length++] = unit;
        text[length] = 0;
    }
    bool EndsWithSpace() const { return length > 0 && text[length - 1] == u' '; }
};

// Hands out the same buffer each time and empties it, so a text from an earlier call is gone. The
// static spare serves when there is no system object.
TScratch EmptyScratch()
{
    static char16_t spare[kScratchUnits + 1];
    TScratch s{g_system ? g_system->scratchText : spare};
    s.text[0] = 0;
    return s;
}

TEvent NewTextEvent(const char16_t *text, std::uint32_t options, int cursor)
{
    TEvent event;
    event.type = kEventText;
    event.text = text;
    event.options = options;
    event.cursor = static_cast<std::int16_t>(cursor);
    return event;
}

void MarkIndicators()
{
    if (g_system)
        g_system->redrawRequest = 1;
}

// --- Key filter steps ---

void AlphaKey(CSystem &s)
{
    MarkIndicators();
    // After Shift, Alpha acts by the present state: with the lock on it swaps letter case, with
    // Alpha off it arms both states for one key, and with Alpha armed it locks lower case. So
    // Shift, Alpha, Alpha ends in a lower-case lock.
    if (s.shift) {
        s.shift = 0;
        if (s.alphaLock) {
            s.lowerCase = !s.lowerCase;
        } else if (!s.alpha) {
            s.alpha = 1;
            s.shift = 1;
        } else {
            s.alphaLock = 1;
            s.lowerCase = 1;
        }
        return;
    }
    if (!s.alpha)
        s.lowerCase = 0;
    // Without Shift, repeated presses go from off to one key, then to the lock, then back to off.
    // Leaving the lock clears the letter case too.
    if (s.alpha && !s.alphaLock) {
        s.alphaLock = 1;
    } else if (s.alphaLock) {
        s.alpha = s.alphaLock = s.lowerCase = 0;
    } else {
        s.alpha = 1;
    }
}

int PlaneCode(CSystem &s, int key)
{
    // A key held down counts the same as a state latched by an earlier press.
    const bool shift = s.shift || IsKeyHeld(KeyShift);
    const bool alpha = s.alpha || IsKeyHeld(KeyAlpha);
    int code = key;
    if (IsCommandKey(key)) {
        code += shift ? kPlaneShift : 0;
    } else if (!s.alphaLock) {
        if (shift)
            code += kPlaneShift;
        // An arrow with both states takes the Shift plane alone; other keys add both offsets,
        // three plane sizes in all.
        if (alpha && !(shift && IsArrow(key)))
            code += kPlaneAlpha;
    } else if (IsArrow(key)) {
        code += shift ? kPlaneShift : 0;
    } else {
        // Under the lock, Shift reverses the letter case. With lowerCase set and no Shift the key
        // gets both offsets; with Shift it gets the Alpha offset alone.
        code += kPlaneAlpha + ((shift != (s.lowerCase != 0)) ? kPlaneShift : 0);
    }
    // Shift and an armed Alpha last for one key. Copying alphaLock keeps Alpha on only while it is
    // locked.
    s.shift = 0;
    s.alpha = s.alphaLock;
    return code;
}

// A press at the middle of soft key n: the window there gets what a finger
// put down there sends it (a tap at once on the soft-key row, which acts on
// taps).
void PressSoftKey(int code)
{
    if (!g_desktop)
        return;
    // Code 212 is the third soft key: 53 * 2 + 26 gives x = 132.
    int x = kSoftKeyWidth * (code - kSoftKeyFirst) + kSoftKeyCentre, y = kSoftKeyRow;
    Cwindow *window = g_desktop->FindWindowAt(x, y);
    if (!window)
        return;
    TEvent press;
    press.type = (window->flags & kFlagTapOnDown) ? kEventTap : kEventFingerDown;
    press.x = static_cast<std::int16_t>(x);
    press.y = static_cast<std::int16_t>(y);
    window->OnPointer(&press, false);
}

void PowerOff(CSystem &s)
{
    // Saving comes first so that the flush covers what it writes.
    s.SaveAll();
    HostFlushFiles();
}

// On with Apps and Esc held: everything but the programs is deleted.
void DeleteContent()
{
    // The system files are deleted by name, so others of that kind stay; the kinds below are
    // emptied whole.
    FileDelete(FileKindSystem, u"calc.settings");
    FileDelete(FileKindSystem, u"cas.settings");
    for (int kind : {FileKindApp, FileKindList, FileKindMatrix, FileKindNote, FileKindAppNote, FileKindAppProgram,
                     FileKindExamMode}) {
        for (const std::u16string &name : FileNamesOfKind(kind))
            FileDelete(kind, name.c_str());
    }
}

// --- Dispatcher steps ---

void ShowView(int code)
{
    if (g_keyHooks.showSystemView)
        g_keyHooks.showSystemView(code);
}

// The app the link names by number moves to the front and becomes current.
void LinkSelectsApp(CSystem &s)
{
    // The link puts the app's number in menuPosition. If no app has that number, nothing changes.
    for (std::uint32_t i = 0; i < s.settings.appCount; ++i) {
        CApp *app = s.apps[i];
        if (static_cast<std::uint32_t>(app->Number()) != s.menuPosition)
            continue;
        // Read before the shift below overwrites slot i. Both arrays move in step, so each app
        // keeps its order value: A, B, C with C chosen becomes C, A, B.
        const std::uint32_t position = s.appOrder[i];
        for (std::uint32_t k = i; k > 0; --k) {
            s.apps[k] = s.apps[k - 1];
            s.appOrder[k] = s.appOrder[k - 1];
        }
        s.apps[0] = app;
        s.appOrder[0] = position;
        s.StartApp(app, false);
        return;
    }
}

bool Escape(CSystem &s)
{
    // Escape drops even a locked Alpha. It counts as handled without a focus too, so the key never
    // goes on to type text.
    s.alpha = s.alphaLock = s.lowerCase = 0;
    if (g_desktop && g_desktop->Focus())
        g_desktop->Focus()->OnEscape(g_desktop->Focus());
    return true;
}

// The keys of the dispatcher's table; false for any other code.
bool GlobalKey(CSystem &s, const TEvent &event)
{
    const int code = event.KeyCode();
    switch (code) {
    case 0: case 51: case 56: case 61: case 66: case 83: case 88: case 93: case 98:
        ShowView(code);
        return true;
    case 1: s.ShowAppView(0, u"Symb"); return true;
    case 6: s.ShowAppView(1, u"Plot"); return true;
    case 11: s.ShowAppView(2, u"Num"); return true;
    case 52: s.ShowAppView(3, u"SymbSetup"); return true;
    case 57: s.ShowAppView(4, u"PlotSetup"); return true;
    case 62: s.ShowAppView(5, u"NumSetup"); return true;
    // One key in three planes: 4, 4 + 2 * 51 and 4 + 3 * 51.
    case 4: case 106: case 157:
        return Escape(s);
    case 5:
        // The key is used up even when the hook is unset, here and in the cases like it below.
        if (g_keyHooks.goHome)
            g_keyHooks.goHome();
        return true;
    case 10:
        if (IsExamDisabled(ExamFeatureCas))
            FlashForbidden();
        else if (g_keyHooks.goCas)
            g_keyHooks.goCas();
        return true;
    case 9:
        if (g_keyHooks.openViewMenu)
            g_keyHooks.openViewMenu();
        return true;
    case 13:
        if (g_keyHooks.openMenuMenu)
            g_keyHooks.openMenuMenu();
        return true;
    case 14: case 15: case 16: case 64: case 65: case 67: case 85: case 90:
        // Without a focus that takes text the key is not global, and the dispatcher goes on to
        // look for its text.
        if (!Ask(g_keyHooks.focusTakesText))
            return false;
        HandleGlobalMenuKey(event);
        return true;
    case 68:
        if (Ask(g_keyHooks.focusAllowsSpecialCharacters) && g_keyHooks.openSpecialCharacters)
            g_keyHooks.openSpecialCharacters();
        return true;
    case kKeyLinkCommand:
        LinkSelectsApp(s);
        return true;
    default:
        return false;
    }
}

// A user key: a text is typed, a key code replaces the key.
enum class TUserKey { None, Handled, Replaced };

TUserKey UserKey(CSystem &s, TQueueEntry *entry)
{
    // Mode 0 is off, 1 serves a single key and 2 stays on until changed.
    if (s.settings.commandKeyMode == 0)
        return TUserKey::None;
    // Cleared before the lookup, so a key without a user function also uses up the single turn.
    if (s.settings.commandKeyMode == 1)
        s.settings.commandKeyMode = 0;
    TVexaObj *result = KeyCommand(entry->event.KeyCode());
    if (!result)
        return TUserKey::None;
    TUserKey answer = TUserKey::None;
    std::int32_t n = -1;
    // A string is typed into the focused window, and counts as handled even without one. An
    // integer from 0 to KeyRecordCount - 1 becomes the key. Any other result, an error included,
    // leaves the key its normal work, though the function has already run.
    if (IsObjectOfType(result, ObjString)) {
        TEvent text = NewTextEvent(StringText(result), 0, 0);
        if (g_desktop && g_desktop->Focus())
            g_desktop->Focus()->OnText(&text);
        answer = TUserKey::Handled;
    } else if (!IsErrorObject(result) && GetIntValue(result, &n, false) && n >= 0 && n < KeyRecordCount) {
        entry->event.key = n;
        answer = TUserKey::Replaced;
    }
    // Gives back the reference KeyCommand took. It comes after OnText because the event points
    // into the string.
    ReleaseObjectRef(result);
    return answer;
}

bool IsRpnEntry()
{
    if (g_keyHooks.rpnEntry)
        return g_keyHooks.rpnEntry();
    return g_system && g_system->settings.EntryMode() == 2;
}

} // namespace

// Replaces the whole set, so a hook left null in the new one is switched off.
void SetSystemKeyHooks(const TSystemKeyHooks &hooks) { g_keyHooks = hooks; }

const TSystemKeyHooks &SystemKeyHooks() { return g_keyHooks; }

bool KeyText(TEvent *out, const TKeyRecord *record, int code, bool rpn, bool cas)
{
    // A record passed in supplies the texts, but the code still decides whether the key is the
    // comma or the dot.
    if (!record)
        record = KeyRecord(code);
    if (!record)
        return false;
    const int context = EntryContext();
    const bool plain = IsPlainContext(context);
    const bool textMode = context == EntryContextText;
    const char16_t *text = nullptr;
    // These two follow the separator setting, except in the CAS, where they are fixed.
    if (code == KeyComma) {
        text = cas ? u"," : ListSeparatorText(Separator());
    } else if (code == KeyDot || code == KeyDot + kPlaneAlpha) {
        text = cas ? u"." : DecimalMarkText(Separator());
    } else if (rpn && record->rpn) {
        // In RPN, the RPN text is used only outside the CAS and outside a plain context; the CAS
        // falls back to the normal text.
        text = cas ? (record->cas ? record->cas : record->normal) : plain ? record->normal : record->rpn;
    } else {
        text = cas && record->cas ? record->cas : record->normal;
    }
    // Fails before out or the scratch text is touched.
    if (!text || !text[0])
        return false;
    TScratch scratch = EmptyScratch();
    *out = NewTextEvent(nullptr, 0, 0);
    // Spaces are added only for RPN entry inside an expression, neither in a plain context nor in
    // a text.
    const bool spaced = rpn && !plain && !textMode;
    // The leading space is left out on an empty line or after an existing space.
    if (rpn && record->flagB && !Ask(g_keyHooks.entryEmpty) && CharBeforeCursor() != u' ' && spaced)
        scratch.Append(u" ");
    scratch.Append(text);
    // Parentheses go with algebraic input, plain contexts and texts; the option bit tells the
    // window to step inside them.
    if (record->flagC && (!rpn || plain || textMode)) {
        scratch.Append(u"()");
        out->options |= KeyTextStepIntoParentheses;
    }
    if (spaced) {
        if (record->flagB)
            scratch.Append(u" ");
        // This space is not doubled. For "+" with both flags after "2", the text grows to " +",
        // then " + ", and flagA adds nothing. A window that takes spaces by itself gets the option
        // bit instead.
        if (record->flagA) {
            if (Ask(g_keyHooks.focusTakesSpaces))
                out->options |= KeyTextWindowAddsSpace;
            else if (!scratch.EndsWithSpace())
                scratch.Append(u" ");
        }
        out->cursor = 0;
    } else {
        out->cursor = record->cursor;
    }
    out->text = scratch.text;
    return true;
}

bool KeyTextEvent(const TEvent &key, TEvent *out, bool rpn, bool cas)
{
    const int code = key.KeyCode();
    if (code == KeyXttn) {
        TScratch scratch = EmptyScratch();
        scratch.Append(AppIndependentVarName(g_system ? g_system->currentApp : nullptr));
        // The CAS gets a lower-case variable: X becomes x. Only a first letter from A to Z
        // changes.
        if (cas && scratch.length > 0 && scratch.text[0] >= u'A' && scratch.text[0] <= u'Z')
            scratch.text[0] = static_cast<char16_t>(scratch.text[0] + (u'a' - u'A'));
        *out = NewTextEvent(scratch.text, 0, 0);
        return true;
    }
    if (code == KeyEex) {
        const char16_t before = CharBeforeCursor();
        const char16_t mark = DecimalMarkText(Separator())[0];
        // After a digit or the decimal mark the number already has its mantissa, so only the
        // exponent sign is typed: 3 then gives 3e in the CAS. Elsewhere a 1 goes in front. The
        // equation editor gets the sign alone in either case.
        const bool dropOne = Ask(g_keyHooks.focusIsEquationEditor) || (before >= u'0' && before <= u'9') ||
                             (before != 0 && before == mark);
        TScratch scratch = EmptyScratch();
        scratch.Append(cas ? u"1e" : u"1\u1D07");
        if (dropOne) {
            scratch.text[0] = scratch.text[1];
            scratch.text[1] = 0;
            scratch.length = 1;
        }
        *out = NewTextEvent(scratch.text, 0, 0);
        return true;
    }
    return KeyText(out, nullptr, code, rpn, cas);
}

TVexaObj *KeyCommand(int code)
{
    if (!g_system)
        return nullptr;
    char16_t name[40] = {};
    const TKeyRecord *record = KeyRecord(code);
    if (record && record->name) {
        // Stops at 39 units, so the zeroed array keeps its terminator.
        for (int i = 0; i < 39 && record->name[i]; ++i)
            name[i] = static_cast<char16_t>(record->name[i]);
    } else if (const char16_t *label = KeyLabel(code, Separator())) {
        // Without a record name, the first run of letters in the label serves: "(SIN)" would give
        // SIN. The 0x20 bit folds case for the test only; the name keeps its case.
        int i = 0;
        while (*label && !((*label | 0x20) >= u'a' && (*label | 0x20) <= u'z'))
            ++label;
        while (i < 39 && ((label[i] | 0x20) >= u'a' && (label[i] | 0x20) <= u'z')) {
            name[i] = label[i];
            ++i;
        }
    }
    if (!name[0])
        return nullptr;
    // A key function of the program, or one of its exported functions.
    auto find = [&name](CProgram &program) -> TVexaObj * {
        if (TVexaObj *function = program.FindKeyFunction(name))
            return function;
        // The export check comes first so that a private function of the same name is not run from
        // a key.
        return program.ExportedFunctionIndex(name) >= 0 ? program.FindFunction(name) : nullptr;
    };
    CProgram *owner = nullptr;
    TVexaObj *function = nullptr;
    // The current app's program is asked first, then the others in order; the first match wins and
    // its program becomes the owner for the call.
    if (CApp *app = g_system->currentApp) {
        function = find(app->Program());
        owner = &app->Program();
    }
    for (int i = 0; !function && i < g_system->programCount; ++i) {
        function = find(*g_system->programs[i]);
        owner = g_system->programs[i];
    }
    if (!function)
        return nullptr;
    TVexaObj *result = CallFunctionByName(function, reinterpret_cast<TProgramHandle *>(owner), nullptr, 0, false);
    // The caller must release this reference, as UserKey does.
    RetainObject(result);
    return result;
}

bool SystemKeyFilter(TQueueEntry *entry)
{
    if (!g_system || !entry)
        return false;
    CSystem &s = *g_system;
    // The current view's hook comes before the type test, so it sees events other than keys and
    // can consume them.
    if (s.currentView && s.currentView->keyHook && s.currentView->keyHook(&entry->event))
        return true;
    TEvent &event = entry->event;
    if (event.type != kEventKey)
        return false;
    const int code = event.KeyCode();
    switch (code) {
    case KeyAlpha:
        AlphaKey(s);
        return true;
    case KeyShift:
        // A second press cancels Shift. Alpha and Shift return before PlaneCode, which would clear
        // the states they set.
        s.shift = !s.shift;
        MarkIndicators();
        return true;
    case kDisplayLevelUp:
        // From a multiple of 5 the level stops exactly at 300, and below at 200.
        if (s.settings.displayLevel < kDisplayLevelMax)
            s.settings.displayLevel += kDisplayLevelStep;
        return true;
    case kDisplayLevelDown:
        if (s.settings.displayLevel > kDisplayLevelMin)
            s.settings.displayLevel -= kDisplayLevelStep;
        return true;
    case kHostKeyCode:
        HostKeyHook(0);
        return true;
    case kTerminalCode:
        if (g_keyHooks.showTerminal)
            g_keyHooks.showTerminal();
        return true;
    case kHomeSettingsCode:
        if (g_keyHooks.returnToHome && g_keyHooks.returnToHome()) {
            s.SimulateKey(kShiftHomeCode);
            if (g_keyHooks.isSystemView && g_keyHooks.isSystemView(kHomeSettingsView) && g_keyHooks.showFormPage)
                g_keyHooks.showFormPage(kSettingsPage);
        }
        return true;
    case kWizardCode:
        if (g_keyHooks.returnToHome)
            g_keyHooks.returnToHome();
        if (g_keyHooks.setupWizard)
            g_keyHooks.setupWizard();
        return true;
    default:
        break;
    }
    // Handled before the plane step, so a pending Shift or Alpha survives a soft key.
    if (code >= kSoftKeyFirst && code <= kSoftKeyLast) {
        PressSoftKey(code);
        return true;
    }
    // Codes already in a plane, such as a simulated 56, pass unchanged and leave the states alone.
    // The bits above the low byte are kept; the highest plane code, 4 * 51 - 1 = 203, fits below
    // them and below the special codes from 204.
    if (code < KeyPlaneSize)
        event.key = (event.key & ~0xFF) | PlaneCode(s, code);
    const int planeCode = event.KeyCode();
    if (planeCode == kShiftHelpCode) {
        // Shift with Help steps through 0, 1, 2 and back to 0, the modes UserKey reads.
        s.settings.commandKeyMode = static_cast<std::uint8_t>((s.settings.commandKeyMode + 1) % 3);
        return true;
    }
    if (planeCode == kShiftOnCode) {
        PowerOff(s);
        return true;
    }
    if (IsKeyHeld(KeyOn)) {
        // The three-key combination is tested first, because On with Esc alone would also match
        // the next test.
        if (IsKeyHeld(KeyApps) && IsKeyHeld(KeyEsc)) {
            DeleteContent();
            HostKeyHook(1);
            return true;
        }
        if (IsKeyHeld(KeyEsc) || IsKeyHeld(KeyAbc)) {
            ShowView(kShiftHomeCode);
            if (g_keyHooks.isSystemView && g_keyHooks.isSystemView(kHomeSettingsView) && g_keyHooks.showFormPage)
                g_keyHooks.showFormPage(kSettingsPage);
            return true;
        }
    }
    return false;
}

bool SystemKeyDispatcher(TQueueEntry *entry, bool *handled)
{
    if (!g_system || !entry || entry->event.type != kEventKey)
        return false;
    CSystem &s = *g_system;
    // User keys come first, so a program can take over even a global key. True means the entry was
    // rewritten; handled is only ever set, so the caller must clear it beforehand.
    switch (UserKey(s, entry)) {
    case TUserKey::Handled:
        *handled = true;
        return false;
    case TUserKey::Replaced:
        return true;
    case TUserKey::None:
        break;
    }
    if (GlobalKey(s, entry->event)) {
        *handled = true;
        return false;
    }
    TEvent text;
    // With the CAS view shown its text is tried first, never in RPN. The ordinary text is built
    // only if that types nothing, as it would overwrite the shared scratch buffer.
    const bool typed = (s.casViewShown && KeyTextEvent(entry->event, &text, false, true)) ||
                       KeyTextEvent(entry->event, &text, IsRpnEntry(), false);
    if (!typed)
        return false;
    entry->event = text;
    return true;
}

void InstallSystemKeyFilter()
{
    // Without a queue nothing is installed, and a queue created later needs another call.
    if (g_eventQueue)
        g_eventQueue->SetHook(SystemKeyFilter);
}
