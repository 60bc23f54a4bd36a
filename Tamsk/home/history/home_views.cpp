// The algebraic and RPN Home views: their store operations, entry keys, soft
// menus, the entry line's key hook and the Home view entry's hooks.
#include "Tamsk/home/history/home_views.h"

#include "Tamsk/home/history/cas_view.h"
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/home/history/home_key_codes.h"
#include "Tamsk/home/history/home_view_state.h"
#include "Tamsk/home/history/rpn_stack.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace HomeScreen {

namespace {

// Numbers of the UI strings that label the soft keys.
constexpr std::uint32_t kHomeStringSto = 3, kHomeStringCopy = 86, kHomeStringShow = 87;
constexpr std::uint32_t kStringCas = 218, kStringOkKey = 6;
constexpr std::uint32_t kStringStack = 1938, kStringPick = 1941, kStringRollDown = 1943, kStringRollUp = 1944;
constexpr int kToggleDepthLimit = 64;

CHomeAlg *CurrentHome() { return dynamic_cast<CHomeAlg *>(CurrentHomeList()); }

// ---- soft keys ----

void HomeTypeStoreArrow(const TMenuKey *, int)
{
    // The arrow goes to whichever window has the focus, which need not be the entry line.
    if (g_desktop && g_desktop->Focus())
        g_desktop->Focus()->TypeText(u"▶");
}

void HomeCopySelection(const TMenuKey *, int)
{
    if (CHomeAlg *home = CurrentHome())
        home->CopyEntryToEntryLine();
}

void HomeShowSelection(const TMenuKey *, int) { ShowSelectedEntry(CurrentHome()); }

// Makes one soft key action for each stack operation given as Op. The selected index is the level
// it works on, and without a selection only the message is shown.
template <bool (*Op)(CSystem &, int, CHomeRowCache *)>
void StackAction(const TMenuKey *, int)
{
    CHomeAlg *home = CurrentHome();
    if (!home || !g_system || home->Selection() < 0) {
        ShowBadArgumentCount();
        return;
    }
    Op(*g_system, home->Selection(), &home->rows);
    // The operation may have changed the number of levels, so the selection is checked against the
    // new count and cleared when its index no longer exists.
    home->SetSelection(home->Selection() < home->GetEntryCount() ? home->Selection() : -1, 0);
}

// "Stack": DROPN, DUPN, Echo and →LIST on the selected level.
constexpr std::uint32_t kStackStrings[4] = {1940, 1939, 4, 1942};

const TChooseItem *StackItem(CChoose2 *, int index)
{
    // The entries are filled once, at the first call, and live on as statics, so the pointers
    // given to the choose box stay valid.
    static const TChooseItem *const items = [] {
        static TChooseItem entries[4];
        for (int i = 0; i < 4; ++i)
            entries[i].word = ChooseWord(kChooseFixedEntry, kStackStrings[i]);
        return entries;
    }();
    return index >= 0 && index < 4 ? &items[index] : nullptr;
}

int StackCount(CChoose2 *, const TChooseItem *) { return 4; }

const TChooseItem &StackList()
{
    static const TChooseItem list = [] {
        TChooseItem l;
        l.InitStaticList();
        l.getter.item = StackItem;
        l.countGetter = StackCount;
        return l;
    }();
    return list;
}

// Gives RpnDropN the signature of the other stack operations and moves the selection to what is
// left. With 5 levels and n = 2, three are dropped, two remain, and min(2, 1) selects index 1.
bool DropSelected(CSystem &system, int n, CHomeRowCache *rows)
{
    int select = -1;
    if (!RpnDropN(system, n, rows, &select))
        return false;
    if (CHomeList *home = CurrentHomeList())
        home->selection = select;
    return true;
}

int StackChosen(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return 1;
    // The choice is read before the box closes, because the box must not be used after that.
    const int choice = box->Selection();
    box->CloseWithParents();
    if (choice < 0 || choice > 3)
        return 0;
    CHomeAlg *home = CurrentHome();
    if (!home || !g_system)
        return 0;
    const int n = home->Selection();
    // Echo needs no level check here and changes no level. As it returns at this point, its null
    // slot in the table below is never called.
    if (choice == 2) {
        home->CopyEntryToEntryLine();
        return 0;
    }
    if (n < 0) {
        ShowBadArgumentCount();
        return 0;
    }
    bool (*const ops[4])(CSystem &, int, CHomeRowCache *) = {DropSelected, RpnDupN, nullptr, RpnToList};
    ops[choice](*g_system, n, &home->rows);
    // DropSelected has already stored a new selection in the window; this passes it through
    // SetSelection as for the other choices, or clears it when it lies past the last level.
    home->SetSelection(home->Selection() < home->GetEntryCount() ? home->Selection() : -1, 0);
    return 0;
}

void OpenStackChoices(const TMenuKey *, int)
{
    NewChooseBox<CChoose2MenuSelection>(g_desktop, &StackList(), StackChosen, 0, 0, nullptr, 0u);
}

const TMenuKey kHomeCopyKey = {nullptr, kHomeStringCopy, {}, HomeCopySelection, nullptr};
const TMenuKey kHomeShowKey = {nullptr, kHomeStringShow, {}, HomeShowSelection, nullptr};
const TMenuKey kStackKey = {nullptr, kStringStack, {}, OpenStackChoices, nullptr};
const TMenuKey kRollUpKey = {nullptr, kStringRollUp, {}, StackAction<RpnRollUp>, nullptr};
const TMenuKey kRollDownKey = {nullptr, kStringRollDown, {}, StackAction<RpnRollDown>, nullptr};
const TMenuKey kPickKey = {nullptr, kStringPick, {}, StackAction<RpnPick>, nullptr};

CHomeList *TopPopup()
{
    return g_eventQueue ? dynamic_cast<CHomeList *>(g_eventQueue->TopPopup()) : nullptr;
}

void PasteFromPopup(const TMenuKey *, int)
{
    if (CHomeList *popup = TopPopup())
        popup->ClosePopup(true);
}

const TMenuKey kCasKey = {nullptr, kStringCas, {}, [](const TMenuKey *, int) { FlashForbidden(); }, nullptr};
const TMenuKey kOkKey = {nullptr, kStringOkKey, {}, PasteFromPopup, nullptr};

const TMenuDef &PopupMenu()
{
    static const TMenuDef menu = {
        {&kCasKey, &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kOkKey}, 0, nullptr};
    return menu;
}

const TMenuDef &AlgIdleMenu()
{
    static const TMenuDef menu = {{&HomeStoKey, &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(),
                                   &BlankMenuKey()},
                                  0, nullptr};
    return menu;
}

const TMenuDef &AlgSelectionMenu()
{
    static const TMenuDef menu = {
        {&HomeStoKey, &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kHomeCopyKey, &kHomeShowKey}, 0, nullptr};
    return menu;
}

const TMenuDef &RpnSelectionMenu()
{
    static const TMenuDef menu = {
        {&kStackKey, &kRollUpKey, &kRollDownKey, &kPickKey, &BlankMenuKey(), &kHomeShowKey}, 0, nullptr};
    return menu;
}

// ---- display toggles ----

// Sets or clears a type flag on every part of obj of the given types
// (lists are walked with an explicit stack, at most 64 deep); answers
// whether any part had it.
bool WalkParts(TVexaObj *obj, std::uint8_t flag, std::uint32_t typeMask, int mode)
{
    std::vector<std::pair<TVexaObj *, int>> stack{{obj, 0}};
    bool any = false;
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (!node)
            continue;
        if (IsObjectOfType(node, ObjList)) {
            // A list at depth 64 is not opened, so its parts keep their flags. The order in which
            // parts are visited does not matter, since each is handled by itself.
            if (depth < kToggleDepthLimit)
                for (int k = 0; k < ListCount(node); ++k)
                    stack.push_back({ListItems(node)[k], depth + 1});
            continue;
        }
        // The mask has one bit for each object type, at the position of the type's number; parts
        // of other types are passed over.
        if (!((typeMask >> ObjectType(node)) & 1))
            continue;
        // The old flag is noted before it is changed, so the answer describes the object as it
        // was. A mode of 0 only looks, a positive one sets and a negative one clears.
        any = any || (node->type & flag);
        if (mode > 0)
            node->type |= flag;
        else if (mode < 0)
            node->type &= static_cast<std::uint8_t>(~flag);
    }
    return any;
}

// Switches a display flag on entry i. The work is done on a copy that then replaces the entry, so
// other holders of the same object do not see the change.
void ToggleDisplayFlag(CSystem &system, THomeStoreKind kind, int i, std::uint8_t flag, std::uint32_t typeMask)
{
    TVexaObj *obj = HomeEntryObject(system, kind, i);
    if (!obj)
        return;
    TVexaObj *copy = CopyObject(obj);
    // When the copy is an error object but the entry is not, copying failed, and the entry is left
    // as it is. An entry that is itself an error passes this test.
    if (!copy || IsErrorObject(copy) != IsErrorObject(obj)) {
        ReleaseObject(copy);
        return;
    }
    // The first pass only asks whether some part has the flag; the second clears it everywhere if
    // so, else sets it everywhere. A list with one flagged and one plain real thus becomes all
    // plain, and all flagged at the next key press.
    const bool any = WalkParts(copy, flag, typeMask, 0);
    WalkParts(copy, flag, typeMask, any ? -1 : 1);
    ReplaceHomeEntry(system, kind, i, copy);
}

// ---- the integer editor ----

int g_editedEntry = -1;

// Called by the integer editor with its result. The entry's index comes from g_editedEntry, which
// OnEntryKey set when it opened the editor. A null integer leaves the entry alone; a replaced one
// needs its cached row invalidated, since that still shows the old number.
void IntegerEdited(Cwindow *owner, std::uint32_t, TVexaObj *integer)
{
    auto *home = dynamic_cast<CHomeAlg *>(owner);
    if (!home || !g_system)
        return;
    if (integer && ReplaceHomeEntry(*g_system, home->Store(), g_editedEntry, integer))
        home->rows.InvalidateRows(g_editedEntry, *home);
}

// ---- the entry line ----

bool HomeFocusHistory(Cwindow *)
{
    // Serves the key hook and is also the entry line's escape hook. The menu is updated after the
    // focus has moved.
    CHomeList *home = CurrentHomeList();
    if (!home || !g_desktop)
        return false;
    g_desktop->SetFocus(home);
    home->UpdateMenu(false);
    return true;
}

// Shifted Abc in a line with text: the next sexagesimal mark after the
// number before the cursor: "°", then "′" after "°", then "″" after "′".
bool TypeSexagesimalMark(CCommandLine &line)
{
    const char16_t *text = line.Text();
    const int cursor = line.GetCursor();
    // Walks back over digits and points, so that k ends at the start of the number before the
    // cursor. In "12°30" with the cursor at 5, k stops at 3, the character before it is "°", and
    // "′" is inserted.
    int k = cursor;
    while (k > 0 && ((text[k - 1] >= u'0' && text[k - 1] <= u'9') || text[k - 1] == u'.'))
        --k;
    // Without a number right before the cursor there is nothing to mark.
    if (k == cursor)
        return false;
    // At the start of the text there is no character before the number, and 0 leads to "°", as
    // does any character other than "°" and "′".
    const char16_t before = k > 0 ? text[k - 1] : 0;
    const char16_t *mark = before == u'°' ? u"′" : before == u'′' ? u"″" : u"°";
    return line.InsertText(false, mark, 0);
}

// Handles the keys that the entry line shares with the history, only in the call made with before
// set. It answers false for a key it leaves alone.
bool HomeEntryLineKeyHook(Cwindow *window, TEvent *event, bool before)
{
    CHomeList *home = CurrentHomeList();
    auto *line = dynamic_cast<CCommandLine *>(window);
    if (!before || !home || !line || !event->IsKey())
        return false;
    const int code = event->KeyCode();
    switch (code) {
    case KUp:
    case KSUp:
        if (home->GetEntryCount() == 0)
            return false;
        // Up selects the newest entry, index 0, and shifted Up the oldest, at count - 1.
        home->SetSelection(code == KUp ? 0 : home->GetEntryCount() - 1, 0);
        return HomeFocusHistory(line);
    case KSEsc:
    case KBksp:
    case KSBksp:
        // While the line holds text these keys are left to it. On an empty line they act on the
        // history, which gets the focus first and then the key itself.
        if (!line->IsEmpty())
            return false;
        HomeFocusHistory(line);
        return home->OnKey(event);
    case KAbc:
        // The history gets this key while the focus stays on the entry line.
        return home->OnKey(event);
    case KSAbc:
        return !line->IsEmpty() && TypeSexagesimalMark(*line);
    case KEnter:
        home->EvaluateFromHome(false);
        return true;
    default:
        return false;
    }
}

// The entry line takes at most two thirds of the height it shares with the
// history; the history keeps the rest, the line lies just below it.
void HomeEntryLineResizeHook(CCommandLine *line, int, int height)
{
    CHomeList *home = CurrentHomeList();
    if (!home || !line)
        return;
    // The shared height runs from the history's top to the line's bottom, and both edges stay
    // where they are. With the history at 0 and a line at 200 of height 20 it is 220; a request
    // for 300 is cut to 146, leaving 74 for the history.
    const int shared = line->y + line->height - home->y;
    // The inner max keeps the upper bound at 1 or more, because std::clamp needs a lower bound
    // that does not exceed the upper one.
    const int lineHeight = std::clamp(height, 1, std::max(1, shared * 2 / 3));
    home->MoveTo(home->width, shared - lineHeight, home->x, home->y);
    home->flags |= kFlagNeedsRepaint;
    line->MoveTo(line->width, lineHeight, line->x, home->y + shared - lineHeight);
    line->flags |= kFlagNeedsRepaint;
}

} // namespace

const TMenuKey HomeStoKey = {nullptr, kHomeStringSto, {}, HomeTypeStoreArrow, nullptr};

void ShowSelectedEntry(CHomeList *list)
{
    // The list may be null, as the Show key passes CurrentHome() without a check.
    char16_t *text = list && list->Selection() >= 0 ? list->GetEntry(list->Selection(), HomeTextStandard) : nullptr;
    Cwindow *viewer = text && UiServices().showEquation && g_desktop
                          ? UiServices().showEquation(list, 0, 0, g_desktop->width, g_desktop->height, text)
                          : nullptr;
    // The text is owned here and freed after the viewer has been made; freeing null does nothing.
    std::free(text);
    if (!viewer)
        FlashForbidden();
}

// ---- CHomeAlg ----

CHomeAlg::CHomeAlg(Cbitmap *parent, int px, int py, int w, int h) : CHomeList(parent, px, py, w, h) {}

CHomeAlg::CHomeAlg(THistoryPopupKind kind) : CHomeList(kind) {}

// This and the next three methods reach the data through the virtual Store(), so CHomeRPN inherits
// them unchanged and they then work on the stack.
char16_t *CHomeAlg::GetEntry(int i, int mode)
{
    return g_system ? HomeEntryText(*g_system, Store(), i, static_cast<THomeTextMode>(mode)) : nullptr;
}

std::uint32_t *CHomeAlg::GetEntryFlags(int i) { return g_system ? HomeEntryFlags(*g_system, Store(), i) : nullptr; }

bool CHomeAlg::DeleteEntry(int i) { return g_system && DeleteHomeEntry(*g_system, Store(), i); }

int CHomeAlg::GetEntryCount() const { return g_system ? HomeEntryCount(*g_system, Store()) : 0; }

// Keys that change how entry i is shown, clear the store or edit an integer. True means the key
// was taken, even if there was nothing to change.
bool CHomeAlg::OnEntryKey(int key, int i)
{
    if (!g_system)
        return false;
    switch (key) {
    case KAbc:
        if (std::uint32_t *flags = GetEntryFlags(i))
            *flags = NextDisplayOverride(*flags, HomeEntryObject(*g_system, Store(), i));
        return true;
    // The argument tells ClearHistory which store to empty: true for the RPN stack.
    case KSEsc:
        g_system->ClearHistory(Store() == HomeStoreRpn);
        return true;
    case KSAbc:
        ToggleDisplayFlag(*g_system, Store(), i, RealSexagesimalFlag,
                          (1u << ObjReal) | (1u << ObjComplex) | (1u << ObjMatrix));
        return true;
    case KSMul:
        ToggleDisplayFlag(*g_system, Store(), i, ComplexPolarFlag, (1u << ObjComplex) | (1u << ObjMatrix));
        return true;
    case KSMinus:
        // For an entry that is not an integer, or without an editor service, the key is not taken.
        if (!IsObjectOfType(HomeEntryObject(*g_system, Store(), i), ObjInteger) || !UiServices().openIntegerEditor)
            return false;
        // The index must be stored before the editor opens, since IntegerEdited reads it.
        g_editedEntry = i;
        UiServices().openIntegerEditor(this, IntegerEdited);
        return true;
    default:
        return false;
    }
}

bool CHomeAlg::Evaluate(const char16_t *text, int *errorPosition, bool noInput, bool)
{
    // The rows are looked up at each append instead of passing &rows, because the evaluation can
    // show other views and this window may be gone by then.
    return g_system &&
           EvaluateHomeText(*g_system, text, errorPosition, noInput, [] { return ShownHomeRows(HomeKindAlgebraic); });
}

// A pop-up answers an empty menu here because OpenHistoryPopup puts its own menu up.
const TMenuDef *CHomeAlg::GetIdleMenu() { return popup ? &EmptyMenu() : &AlgIdleMenu(); }

const TMenuDef *CHomeAlg::GetSelectionMenu() { return popup ? &EmptyMenu() : &AlgSelectionMenu(); }

void CHomeAlg::AttachEntryLine(const TEvent *firstText)
{
    TEvent text = firstText ? *firstText : TEvent{};
    // Without a first text the line is given null, not the empty event made above.
    EditInCommandLine(this, GetIdleMenu(), HomeEntryLineKeyHook, firstText ? &text : nullptr, false,
                      GetFontHeight(SystemTextSize()), HomeEntryLineResizeHook, true, false);
}

// ---- CHomeRPN ----

CHomeRPN::CHomeRPN(Cbitmap *parent, int px, int py, int w, int h) : CHomeAlg(parent, px, py, w, h)
{
    // The flag is also set on the entry line, which outlives this window; the destructor takes it
    // off again.
    flags |= WindowRpnEntry;
    if (g_system)
        g_system->commandLine.flags |= WindowRpnEntry;
}

CHomeRPN::CHomeRPN(THistoryPopupKind kind) : CHomeAlg(kind) {}

CHomeRPN::~CHomeRPN()
{
    // A pop-up never set the flag on the entry line, so it must not clear it: the RPN Home below
    // may still be showing.
    if (!popup && g_system)
        g_system->commandLine.flags &= ~WindowRpnEntry;
}

bool CHomeRPN::OnEntryKey(int key, int i)
{
    if (!g_system)
        return false;
    const int count = GetEntryCount();
    switch (key) {
    case KBksp:
    case KSBksp:
        // With levels on the stack the key is not taken here; only an empty stack is answered,
        // with the message.
        if (count > 0)
            return false;
        ShowBadArgumentCount();
        return true;
    // The sign key runs as the command text NEG, sent through the same path as typed text.
    case KNeg: {
        TEvent event;
        event.type = kEventText;
        event.text = u"NEG";
        event.options = 8;
        OnText(&event);
        return true;
    }
    case KComma:
        if (count < 2)
            ShowBadArgumentCount();
        else
            RpnRollUp(*g_system, 1, &rows);
        return true;
    case KEnter:
        // With a selection Enter copies that level to the entry line. Without one it duplicates
        // level 1, and on an empty stack RpnPick shows the message.
        if (selection >= 0)
            CopyEntryToEntryLine();
        else
            RpnPick(*g_system, 0, &rows);
        return true;
    case KSPlus:
        RpnPushLastArguments(*g_system, &rows);
        return true;
    case KSEsc:
        g_system->ClearHistory(true);
        return true;
    default:
        // The display toggles and the integer editor come from the base class, which reaches the
        // stack through Store().
        return CHomeAlg::OnEntryKey(key, i);
    }
}

bool CHomeRPN::Evaluate(const char16_t *text, int *errorPosition, bool, bool)
{
    // An RPN entry is not recorded as an input, so the noInput argument has no use here.
    return g_system &&
           EvaluateRpnHomeEntry(*g_system, text, errorPosition, [] { return ShownHomeRows(HomeKindRpn); });
}

const TMenuDef *CHomeRPN::GetIdleMenu() { return &EmptyMenu(); }

const TMenuDef *CHomeRPN::GetSelectionMenu() { return popup ? &EmptyMenu() : &RpnSelectionMenu(); }

// ---- the Home view ----

CHomeList *OpenHomeView()
{
    if (!g_system || !g_desktop)
        return nullptr;
    // In CAS mode another view takes over, and no CHomeAlg or CHomeRPN is made.
    if (g_system->settings.casMode)
        return OpenCasView();
    // Opened again (the entry mode changed, or a second call): the window
    // shown so far goes first.
    CloseHomeView();
    CCommandLine &line = g_system->commandLine;
    // The history ends where the entry line begins; a line whose top is at 0 gives no such limit,
    // and the full height is used.
    const int height = line.y > 0 ? line.y : g_desktop->height;
    const bool rpn = g_system->settings.EntryMode() == 2;
    // The former window must be deleted before this point: the destructor of a CHomeRPN clears
    // WindowRpnEntry on the shared entry line, which would undo what the new constructor sets.
    CHomeList *home = rpn ? static_cast<CHomeList *>(new CHomeRPN(g_desktop, 0, 0, g_desktop->width, height))
                          : new CHomeAlg(g_desktop, 0, 0, g_desktop->width, height);
    // Recorded before the entry line is attached, because the line's hooks look up the current
    // Home list.
    g_system->homeListWindow = home;
    home->AttachEntryLine(nullptr);
    line.escapeHook = HomeFocusHistory;
    // A line that still holds text is left as it is, so that the input can go on; otherwise the
    // history gets the focus.
    if (line.IsEmpty())
        HomeFocusHistory(&line);
    home->UpdateMenu(false);
    return home;
}

void CloseHomeView()
{
    if (!g_system)
        return;
    delete g_system->homeListWindow;
    // Cleared so that a second close deletes nothing; deleting null above is harmless.
    g_system->homeListWindow = nullptr;
}

CHomeList *OpenHistoryPopup(THistoryPopupKind kind)
{
    if (kind != HistoryPopupHome || !g_system)
        return nullptr;
    CHomeList *popup = g_system->settings.EntryMode() == 2 ? static_cast<CHomeList *>(new CHomeRPN(kind))
                                                           : new CHomeAlg(kind);
    // A pop-up opens with the newest entry selected.
    popup->SetSelection(0, 0);
    if (Cmenu *menu = SystemMenu())
        menu->SetMenu(&PopupMenu(), true);
    return popup;
}

void OpenHomeViewHook(const TAppViewEntry *) { OpenHomeView(); }

void CloseHomeViewHook(const TAppViewEntry *) { CloseHomeView(); }

TAppViewEntry HomeViewEntry()
{
    TAppViewEntry entry;
    entry.enter = OpenHomeViewHook;
    entry.leave = CloseHomeViewHook;
    entry.getState = SaveHomeViewState;
    entry.setState = RestoreHomeViewState;
    return entry;
}

} // namespace HomeScreen
