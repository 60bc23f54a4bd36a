/*
 * Evaluates typed lines with the CAS and presents the calculator's CAS history as Home entries. A
 * typed line is parsed, optionally simplified and evaluated, then pushed as an input and a result
 * under one serial; operations on an existing entry go through PushOperation and push the same
 * kind of pair. The entries live in g_system, not in the window, so the view and the pop-up read
 * the same history and an evaluation can outlast the view that started it. CAS values are handles
 * with one owner: a pushed handle passes to the history, other handles are released here.
 */
#include "Tamsk/home/history/cas_view.h"

#include "Tamsk/builtins/cas/calls/cas_calls.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/home/history/cas_settings_file.h"
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/home/history/home_key_codes.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>

namespace HomeScreen {

namespace {

constexpr std::uint32_t kStringCopy = 86, kStringShow = 87;
constexpr TErrorCode kErrorInvalidInput = static_cast<TErrorCode>(24);

// Null when no Home window is shown or when the one shown is not the CAS form.
CHomeCAS *CurrentCas() { return dynamic_cast<CHomeCAS *>(CurrentHomeList()); }

// The copy is a handle of its own that needs its own release; without the hook the result is null.
void *CopyValue(const void *handle) { return handle && CasHooks().acquire ? CasHooks().acquire(handle) : nullptr; }

void Release(void *handle)
{
    if (handle && CasHooks().release)
        CasHooks().release(handle);
}

// The auto-simplify mode from the Home flags; 0 means off, also when there is no system.
int Simplification()
{
    return g_system ? int((g_system->settings.homeFlags & HomeFlagCasSimplifyMask) >> HomeFlagCasSimplifyShift) : 0;
}

// Serves as the entry line's escape hook. It looks the window up at each call instead of keeping a
// pointer, so it holds nothing that could dangle when the view is replaced.
bool FocusHistory(Cwindow *)
{
    CHomeList *home = CurrentHomeList();
    if (!home || !g_desktop)
        return false;
    g_desktop->SetFocus(home);
    home->UpdateMenu(false);
    return true;
}

// Decides whether an operation key is meant for the text being typed or for a history entry.
bool EntryLineFocused() { return g_system && g_desktop && g_desktop->Focus() == &g_system->commandLine; }

// ---- soft keys ----

void SimplifyKey(const TMenuKey *, int)
{
    CHomeCAS *cas = CurrentCas();
    if (!cas || !g_system)
        return;
    if (!EntryLineFocused()) {
        cas->Simplify();
        return;
    }
    CCommandLine &line = g_system->commandLine;
    // The cursor steps back over the closing parenthesis, so that the argument is typed inside the
    // call.
    if (line.InsertText(false, u"simplify()", 0))
        line.SetCursor(line.GetCursor() - 1);
}

void CopySelection(const TMenuKey *, int)
{
    if (CHomeCAS *cas = CurrentCas())
        cas->CopyEntryToEntryLine();
}

void ShowSelection(const TMenuKey *, int) { ShowSelectedEntry(CurrentCas()); }

const TMenuKey kSimplifyKey = {nullptr, 0, u"simplify", SimplifyKey, nullptr};
const TMenuKey kCopyKey = {nullptr, kStringCopy, {}, CopySelection, nullptr};
const TMenuKey kShowKey = {nullptr, kStringShow, {}, ShowSelection, nullptr};

// The definitions are static because callers keep working with references to them after the
// return. The simplify key appears only in CAS mode.
const TMenuDef &IdleMenu(bool cas)
{
    static const TMenuDef withKey = {
        {&HomeStoKey, &kSimplifyKey, &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey()}, 0, nullptr};
    static const TMenuDef without = {
        {&HomeStoKey, &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey()}, 0, nullptr};
    return cas ? withKey : without;
}

const TMenuDef &SelectionMenu(bool cas)
{
    static const TMenuDef withKey = {
        {&HomeStoKey, &kSimplifyKey, &BlankMenuKey(), &BlankMenuKey(), &kCopyKey, &kShowKey}, 0, nullptr};
    static const TMenuDef without = {
        {&HomeStoKey, &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kCopyKey, &kShowKey}, 0, nullptr};
    return cas ? withKey : without;
}

} // namespace

// ---- CHomeCAS ----

CHomeCAS::CHomeCAS(Cbitmap *parent, int px, int py, int w, int h) : CHomeAlg(parent, px, py, w, h)
{
    SetHelpTopic(int(CasViewHelpTopic));
    if (g_system) {
        // Set only by the view's constructor; the pop-up's leaves the flag and the entry line's
        // help topic alone.
        g_system->casViewShown = 1;
        g_system->commandLine.helpTopic = int(CasViewHelpTopic);
    }
}

CHomeCAS::CHomeCAS(THistoryPopupKind kind) : CHomeAlg(kind) {}

CHomeCAS::~CHomeCAS()
{
    // A closing pop-up must not clear the flag, since the CAS view may still be open behind it.
    if (!popup && g_system)
        g_system->casViewShown = 0;
}

// Returns text that the caller frees, or null when the entry has no value or the CAS cannot write
// it.
char16_t *CHomeCAS::GetEntry(int i, int mode)
{
    if (!g_system || !CasServices().casValueToText)
        return nullptr;
    const TCasHistorySlot *slot = CasHistoryEntry(*g_system, i);
    if (!slot || !slot->value)
        return nullptr;
    // Pasted and plain texts are made without digit grouping.
    const std::uint32_t separator = g_system->settings.separator;
    if (mode == HomeTextStandard || mode == HomeTextPlain)
        g_system->settings.separator = 3;
    // The geometric form is tried first; the general CAS text is used for values that have none.
    char16_t *text = CasGeometricText(slot->value);
    if (!text)
        text = CasServices().casValueToText(slot->value);
    // The separator is a setting of the whole calculator, so it is put back before returning; the
    // early returns above come before it is changed.
    g_system->settings.separator = separator;
    return text;
}

// Points into the store itself, so a scroll offset written through it stays with the entry.
std::uint32_t *CHomeCAS::GetEntryFlags(int i)
{
    TCasHistorySlot *slot = g_system ? CasHistoryEntry(*g_system, i) : nullptr;
    return slot ? &slot->flags : nullptr;
}

bool CHomeCAS::DeleteEntry(int i) { return g_system && CasHistoryDelete(*g_system, i); }

int CHomeCAS::GetEntryCount() const { return g_system ? CasHistoryCount(*g_system) : 0; }

bool CHomeCAS::OnEntryKey(int key, int)
{
    if (!g_system)
        return false;
    // Returning true marks a key as handled. KSAbc and KSMul are swallowed without effect, and
    // KSEnter is swallowed even when the entry line has the focus and nothing is approximated.
    switch (key) {
    case KAbc:
        ToggleExact();
        return true;
    case KSEsc:
        CasHistoryClear(*g_system);
        return true;
    case KSAbc:
    case KSMul:
        return true;
    case KSEnter:
        if (!EntryLineFocused())
            Approximate();
        return true;
    default:
        return false;
    }
}

bool CHomeCAS::Evaluate(const char16_t *text, int *errorPosition, bool noInput, bool approximate)
{
    if (!g_system)
        return false;
    CSystem &system = *g_system;
    // The saved history has to be in the store before new entries are pushed on top of it.
    LoadCasSettings(system);
    if (!text) {
        ShowErrorObjectMessage(ErrorObject(kErrorInvalidInput));
        return false;
    }
    int position = 0;
    void *input = CasParseEntry(text, &position);
    if (!input) {
        *errorPosition = position;
        CMessageBoxNew(text, nullptr, nullptr, false);
        return false;
    }
    // Only the evaluation sees the simplified form; the history keeps the input as it was parsed.
    void *simplified = Simplification() != 0 ? CasAutoSimplify(input) : nullptr;
    void *result = CasEvalToTerminal(simplified ? simplified : input);
    Release(simplified);
    // If the approximation gives nothing, result becomes null: the input is still recorded, but no
    // result is pushed and the last answer stays as it was.
    if (result && approximate) {
        void *numeric = CasApplyUnary(CasOpApprox, result);
        Release(result);
        result = numeric;
    }
    int added = 0;
    if (!noInput) {
        const std::int32_t serial = CasHistoryNextSerial(system);
        CasHistoryPush(system, input, SerialFlags(serial));
        // The history owns the handle now; clearing the pointer keeps the Release below from
        // dropping it a second time.
        input = nullptr;
        ++added;
    }
    Release(input);
    if (result) {
        // The last answer needs its own handle, because the push below hands result itself to the
        // history.
        SetCasLastAnswer(system, CopyValue(result));
        // With noInput no new serial is drawn, so a repeated result joins the group of the latest
        // evaluation. A negative serial counts as 0. Serial 7 gives the flags 7 << 19 | 1 =
        // 3670017.
        const std::int32_t serial = system.casHistory.serial < 0 ? 0 : system.casHistory.serial;
        CasHistoryPush(system, result, SerialFlags(serial) | EntryIsResult);
        ++added;
    }
    // The evaluation may have closed this view, or shown it anew.
    if (CHomeRowCache *rows = ShownHomeRows(HomeKindCas))
        rows->ShiftRows(added);
    // True means that the text was parsed, even when the evaluation gave no result.
    return true;
}

const TMenuDef *CHomeCAS::GetIdleMenu()
{
    return popup ? &EmptyMenu() : &IdleMenu(g_system && g_system->settings.casMode);
}

const TMenuDef *CHomeCAS::GetSelectionMenu()
{
    return popup ? &EmptyMenu() : &SelectionMenu(g_system && g_system->settings.casMode);
}

namespace {

// Pushes op(x) as an input and its value as the result for entry i.
bool PushOperation(CHomeCAS &cas, TCasViewOp inputOp, TCasViewOp valueOp)
{
    if (!g_system)
        return false;
    CSystem &system = *g_system;
    // A selection of -1 stands for none and falls back to entry 0, the newest.
    const TCasHistorySlot *slot = CasHistoryEntry(system, cas.Selection() >= 0 ? cas.Selection() : 0);
    if (!slot || !slot->value)
        return false;
    void *input = CasWrapUnary(inputOp, slot->value);
    void *result = CasApplyUnary(valueOp, slot->value);
    // Both values are made before either is pushed, so a failure leaves the history without half a
    // pair.
    if (!input || !result) {
        Release(input);
        Release(result);
        return false;
    }
    // The slot is not used from here on, since pushing changes the store it points into.
    const std::int32_t serial = CasHistoryNextSerial(system);
    CasHistoryPush(system, input, SerialFlags(serial));
    CasHistoryPush(system, result, SerialFlags(serial) | EntryIsResult);
    // The cached rows are shifted by the two new entries before the selection and scrolling look
    // at row positions again.
    cas.EntriesAdded(2);
    cas.SetSelection(-1, 0);
    cas.EnsureVisible(0);
    cas.UpdateMenu(false);
    cas.flags |= kFlagNeedsRepaint;
    return true;
}

} // namespace

bool CHomeCAS::Approximate()
{
    if (EntryLineFocused())
        return false;
    return PushOperation(*this, CasOpApprox, CasOpApprox);
}

// An entry that contains an approximate number is made exact, another one approximate: 0.5 asks
// for the exact form, 1/2 for the decimal one.
bool CHomeCAS::ToggleExact()
{
    const TCasHistorySlot *slot =
        g_system ? CasHistoryEntry(*g_system, Selection() >= 0 ? Selection() : 0) : nullptr;
    if (!slot)
        return false;
    const TCasViewOp op = CasHasApproximate(slot->value) ? CasOpExact : CasOpApprox;
    return PushOperation(*this, op, op);
}

// The soft key handles a focused entry line itself; the test here covers other callers.
bool CHomeCAS::Simplify()
{
    if (EntryLineFocused())
        return false;
    return PushOperation(*this, CasOpSimplify, CasOpSimplify);
}

// ---- the view ----

CHomeList *OpenCasView()
{
    if (!g_system || !g_desktop)
        return nullptr;
    // The old view must go first: its destructor removes the entry line's hooks and keeps its
    // text, which the new view's constructor then puts back. Done later, it would undo the new
    // view's setup.
    CloseHomeView();
    g_system->settings.casMode = 1;
    LoadCasSettings(*g_system);
    CCommandLine &line = g_system->commandLine;
    // The entry line's top edge is the view's height, for example 200 for a line at y = 200; a
    // line at 0 leaves the whole desktop.
    const int height = line.y > 0 ? line.y : g_desktop->height;
    auto *cas = new CHomeCAS(g_desktop, 0, 0, g_desktop->width, height);
    // Registered before FocusHistory, which finds the window through CurrentHomeList.
    g_system->homeListWindow = cas;
    cas->AttachEntryLine(nullptr);
    line.escapeHook = FocusHistory;
    if (line.IsEmpty())
        FocusHistory(&line);
    cas->UpdateMenu(false);
    PrepareCasView(Simplification());
    return cas;
}

CHomeList *OpenCasHistoryPopup()
{
    if (!g_system)
        return nullptr;
    auto *popup = new CHomeCAS(HistoryPopupCas);
    // Starts on the newest entry; with an empty history the call is refused and nothing is
    // selected.
    popup->SetSelection(0, 0);
    return popup;
}

} // namespace HomeScreen
