/*
 * Shows an equation-writer tree in a window and turns the window's keys, pointer events and text
 * into edits of that tree. Input goes to the tree first; a handled event marks the window dirty,
 * and Paint then lays the tree out, draws it through an offscreen bitmap and places the cursor.
 * Keys the tree refuses go on to the base window. Two file-wide variables link this to callbacks
 * that carry no window state: g_selectionWindow tells the soft keys which window to act on, and
 * g_repeatAnswer brings the repeat callback's result back to OnKey. Either may be unset, so both
 * are checked.
 */
#include "Tamsk/eqw/tree/eqw_window.h"

#include "Tamsk/eqw/editing/eqw_copy.h"
#include "Tamsk/eqw/notes/eqw_structured_text.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>

#include <algorithm>
#include <new>

namespace {

constexpr int kShiftBackspace = 70;
constexpr int kShiftView = 60;

// The window whose selection the soft keys act on.
CEqw5 *g_selectionWindow = nullptr;
// What the last run of the repeat callback answered (-1: it did not run).
int g_repeatAnswer = -1;

// OnKey refuses selection mode while a temporary menu is up. kSelectionMenu carries the same bit,
// so it counts as well.
bool MenuRowShown()
{
    const Cmenu *menu = SystemMenu();
    return menu && (menu->current.mask & menu_mask::kTemporary) != 0;
}

void SelectionKeyAction(const TMenuKey *, int index) { EqwSelectionKey(index); }

const TMenuKey kBeginKey = {nullptr, 556, {}, SelectionKeyAction, nullptr};
const TMenuKey kEndKey = {nullptr, 402, {}, SelectionKeyAction, nullptr};
const TMenuKey kAllKey = {nullptr, 434, {}, SelectionKeyAction, nullptr};
const TMenuKey kCutKey = {nullptr, 1408, {}, SelectionKeyAction, nullptr};
const TMenuKey kCopyKey = {nullptr, 86, {}, SelectionKeyAction, nullptr};
// The position in this row is the index EqwSelectionKey switches on: 0 Begin, 1 End, 2 empty, 3
// All, 4 Cut, 5 Copy. Moving a key here means changing that switch too.
const TMenuDef kSelectionMenu = {{&kBeginKey, &kEndKey, nullptr, &kAllKey, &kCutKey, &kCopyKey},
                                 menu_mask::kTemporary,
                                 nullptr};

// The copy includes the terminator, so two characters take three units. It comes from new[] and
// must be released with delete[]; null stands for a null text or no memory.
char16_t *DuplicateText(const char16_t *text)
{
    if (!text)
        return nullptr;
    int n = 0;
    while (text[n])
        ++n;
    auto *copy = new (std::nothrow) char16_t[static_cast<std::size_t>(n) + 1];
    if (copy)
        std::copy(text, text + n + 1, copy);
    return copy;
}

TEqwTreeSettings ViewSettings(bool readOnly)
{
    TEqwTreeSettings s = readOnly ? EqwDisplaySettings() : EqwEditingWindowSettings();
    if (readOnly)
        s.alignment = 15;
    return s;
}

// A 7-pixel scroll arrow pointing in direction 0 left, 1 right, 2 up, 3 down.
void DrawArrow(Cbitmap *b, int x, int y, int direction, std::uint16_t colour)
{
    // Four strokes grow from the tip to the base. For direction 0 the first is the single pixel (x
    // + 1, y + 3) and the last, at k = 3, is the column x + 4 from y to y + 6.
    for (int k = 0; k < 4; ++k) {
        switch (direction) {
        case 0: b->VLine(x + 1 + k, y + 3 - k, y + 3 + k, colour, 255); break;
        case 1: b->VLine(x + 5 - k, y + 3 - k, y + 3 + k, colour, 255); break;
        case 2: b->HLine(x + 3 - k, x + 3 + k, y + 1 + k, colour, 255); break;
        default: b->HLine(x + 3 - k, x + 3 + k, y + 5 - k, colour, 255); break;
        }
    }
}

} // namespace

CEqw5::CEqw5(Cwindow *parent, int x, int y, int w, int h, bool readOnly, const char16_t *text)
    : Cwindow(parent, x, y, w, h)
{
    // Without memory tree stays null, and so the methods below test it before use.
    tree = new (std::nothrow) CEqw5Tree(ViewSettings(readOnly), text);
    Finish(w, h, readOnly);
}

CEqw5::CEqw5(Cwindow *parent, int x, int y, int w, int h, const TEqwEditState &state, const char16_t *text,
             const char16_t *titleText, std::uint32_t creatorValue)
    : Cwindow(parent, x, y, w, h), value(creatorValue), title(DuplicateText(titleText))
{
    tree = new (std::nothrow) CEqw5Tree(state.settings, nullptr);
    if (tree)
        tree->SetDocumentText(state, text);
    Finish(w, h, !state.settings.editView);
}

// SetReadOnly has to follow Finish, which sets the flag from the edit state alone and would
// overwrite it.
CEqw5::CEqw5(Cwindow *parent, int x, int y, int w, int h, const TEqwEditState &state, TNoteData *note,
             const char16_t *titleText, std::uint32_t creatorValue, bool readOnly)
    : Cwindow(parent, x, y, w, h), noteData(note), value(creatorValue), title(DuplicateText(titleText))
{
    tree = EqwTreeFromNoteData(note, state);
    Finish(w, h, !state.settings.editView);
    if (readOnly)
        SetReadOnly(true);
}

// The common end of the constructors. The title must be set before this, because TitleHeight
// decides how much of the window is left for the tree.
void CEqw5::Finish(int w, int h, bool readOnly)
{
    if (readOnly)
        flags |= kFlagNoText;
    else
        flags &= ~kFlagNoText;
    if (tree) {
        // Only a document has wrapWidth, so the kind is checked before the cast. A window 320 wide
        // wraps at 318.
        if (tree->settings.fontSize == -1 && tree->root && tree->root->GetKind() == EqwKindDocument)
            static_cast<CEqw5NodeDocument *>(tree->root)->wrapWidth = w - 2;
        tree->SetViewSize(w, h - TitleHeight());
    }
    if (g_desktop) {
        // Read before SetFocus replaces it.
        previousFocus = g_desktop->Focus();
        if (parent)
            if (Cwindow *p = parent->AsWindow())
                p->MoveChild(this, -1);
        g_desktop->SetFocus(this);
    }
}

CEqw5::~CEqw5()
{
    if (g_selectionWindow == this)
        g_selectionWindow = nullptr;
    // The tree's texts are stored in the note data here for the last time, so this must come
    // before the tree is deleted. The note data itself belongs to someone else and is not freed.
    GetUpdateNoteData();
    delete tree;
    delete[] title;
    if (g_desktop && g_desktop->Focus() == this) {
        g_desktop->HideCursor();
        g_desktop->ForgetWindow(this);
    }
}

void CEqw5::SetReadOnly(bool readOnly)
{
    if (tree)
        tree->SetEditable(!readOnly);
    if (readOnly)
        flags |= kFlagNoText;
    else
        flags &= ~kFlagNoText;
}

// The order matters: the view size feeds the layout, and the layout gives the root and cursor
// positions that the arrows and the cursor are drawn from.
void CEqw5::Paint()
{
    const int top = TitleHeight();
    const int viewHeight = std::max(0, height - top);
    const std::uint16_t background = ThemeColour(kThemeBackground);
    if (tree) {
        tree->SetViewSize(width, viewHeight);
        tree->Layout(this);
    }
    Cbitmap offscreen(width, viewHeight);
    // Without memory for the bitmap, or without a tree, only the background is painted.
    if (offscreen.pixels && tree && tree->root) {
        offscreen.Rect(0, 0, width, viewHeight, background, background);
        tree->DrawWithColours(&offscreen, 0, 0, ThemeColour(kThemeText), background);
        const CEqw5Node *root = tree->root;
        const std::uint16_t arrow = ThemeColour(kThemeGrey);
        // An arrow marks each side where the tree runs past the view. In a window 320 wide, a root
        // at -10 and 400 wide shows both: -10 is below 0, and 390 is beyond 320.
        if (root->x < 0)
            DrawArrow(&offscreen, 0, (viewHeight - 7) / 2, 0, arrow);
        if (root->x + root->width > width)
            DrawArrow(&offscreen, width - 7, (viewHeight - 7) / 2, 1, arrow);
        if (root->y < 0)
            DrawArrow(&offscreen, (width - 7) / 2, 0, 2, arrow);
        if (root->y + root->height > viewHeight)
            DrawArrow(&offscreen, (width - 7) / 2, viewHeight - 7, 3, arrow);
        CopyRect(this, 0, top, width, viewHeight, &offscreen, 0, 0);
    } else {
        Rect(0, top, width, viewHeight, background, background);
    }
    if (title)
        DrawTitleBar(this, 0, 0, width, title, nullptr, false);
    // The desktop's text cursor belongs to the focused window, so any other window leaves it
    // alone.
    if (!g_desktop || g_desktop->Focus() != this || !tree)
        return;
    // The tree keeps the cursor relative to its root, so the scroll position is added here.
    const int cx = tree->cursorX + 1 + (tree->root ? tree->root->x : 0);
    const int cy = tree->cursorY + (tree->root ? tree->root->y : 0);
    // A cursor crossing the bottom edge is shortened: at 190 in a view of 200, one of height 16 is
    // shown 10 high.
    if (tree->cursorWidth > 0 && cx >= 0 && cx < width && cy + tree->cursorHeight > 0 && cy < viewHeight)
        g_desktop->ShowCursor(cx, cy + top, std::min(tree->cursorHeight, viewHeight - cy), true);
    else
        g_desktop->HideCursor();
}

bool CEqw5::PassKeyOn(TEvent *event)
{
    // The window's key hook was asked before the tree; only its after-call
    // remains.
    const TEventHook hook = keyHook;
    // Hidden during the base call so that the hook is not asked again there, then put back before
    // its after-call.
    keyHook = nullptr;
    bool handled = Cwindow::OnKey(event);
    keyHook = hook;
    if (!handled && hook)
        handled = hook(this, event, false);
    return handled;
}

// The hook is asked first, then Esc, the repeating keys and shifted View are dealt with, then the
// tree gets the key, and last PassKeyOn.
bool CEqw5::OnKey(TEvent *event)
{
    if (!tree)
        return Cwindow::OnKey(event);
    if (keyHook && keyHook(this, event, true))
        return true;
    const int code = event->KeyCode();
    if (code == kKeyEsc) {
        // Esc works in two steps: the first press clears a non-empty selection and keeps the
        // selection mode, the next one leaves the mode. If OnEscape does not take that one, the
        // key goes on to the tree.
        if (!tree->IsSelectionEmpty()) {
            tree->ClearSelection();
            MarkTreeDirty(this);
            return true;
        }
        if (g_selectionWindow == this) {
            LeaveSelectionMode();
            if (OnEscape(this))
                return true;
        }
    }
    switch (code) {
    case kKeyUp:
    case kKeyLeft:
    case kKeyRight:
    case kKeyDown:
    case kKeyBackspace:
    case kShiftBackspace: {
        // Taking the focus with the repeat runs the key once at once.
        g_repeatAnswer = -1;
        FocusWithKeyRepeat(*event, this, EqwKeyRepeat, 0);
        const int answer = g_repeatAnswer;
        g_repeatAnswer = -1;
        // With 1 the callback has already given the key to the tree, and a second run would move
        // or delete twice. With 0 the tree has refused it, so it is passed on. With -1 the
        // callback did not run, and the key goes to the tree below.
        if (answer == 1)
            return true;
        if (answer == 0)
            return PassKeyOn(event);
        break;
    }
    case kShiftView:
        if (tree->settings.selectionAllowed && !MenuRowShown()) {
            EnterSelectionMode();
            MarkTreeDirty(this);
        } else {
            FlashForbidden();
        }
        return true;
    default: break;
    }
    if (tree->KeyEvent(*event, this)) {
        MarkTreeDirty(this);
        return true;
    }
    return PassKeyOn(event);
}

bool CEqw5::OnPointer(TEvent *event, bool fromPopup)
{
    if (!tree || !g_desktop || g_desktop->Focus() != this)
        return Cwindow::OnPointer(event, fromPopup);
    const int top = TitleHeight();
    if (title && event->type == kEventTap && event->y < top)
        return HitTitleBarButton(event, 0, 0, 0, 0, width);
    // The tree counts from below the title bar: with a title, y = 50 becomes 30. The event belongs
    // to the caller, so its own value is put back afterwards.
    event->y = static_cast<std::int16_t>(event->y - top);
    const bool changed = tree->MouseEvent(*event, this);
    event->y = static_cast<std::int16_t>(event->y + top);
    if (changed)
        MarkTreeDirty(this);
    return changed;
}

bool CEqw5::Copy(TTextBuffer &buffer) { return CopyTreeText(tree, buffer); }

void CEqw5::EnterSelectionMode()
{
    if (!tree)
        return;
    tree->BeginSelection();
    // The menu is pushed once per entry into the mode, which keeps it matched with the single pop
    // in LeaveSelectionMode.
    if (g_selectionWindow != this) {
        PushSystemMenu(&kSelectionMenu);
        g_selectionWindow = this;
    }
}

void CEqw5::LeaveSelectionMode()
{
    // A window that is not in selection mode must not pop a menu it did not push.
    if (g_selectionWindow != this)
        return;
    g_selectionWindow = nullptr;
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
}

void CEqw5::PageUp() { Page(true); }
void CEqw5::PageDown() { Page(false); }

void CEqw5::Page(bool up)
{
    if (!tree || !tree->root)
        return;
    const int visible = height - TitleHeight();
    if (!tree->settings.editView) {
        tree->root->y += up ? visible : -visible;
        // State 5 is what a finished scroll leaves behind in MouseEvent. A gesture already under
        // way keeps its own state.
        if (tree->pointerState == 0)
            tree->pointerState = 5;
        tree->SnapToLineTop();
        MarkTreeDirty(this);
        return;
    }
    // An editable tree pages by feeding it up or down keys, so the cursor moves along with the
    // view.
    TEvent key;
    key.type = kEventKey;
    key.key = up ? kKeyUp : kKeyDown;
    // The cursor's height in the document: laid out after each step, as the
    // cursor's place is known only then; scrolling does not count.
    const auto cursorInDocument = [&] {
        tree->Layout(this);
        return tree->GetCursorY() - tree->GetRootY();
    };
    const int startY = cursorInDocument();
    const int reach = visible - tree->GetCursorHeight();
    // One step per line; the count bounds a tree whose cursor stays put.
    for (int steps = 0; steps < 100000; ++steps) {
        const int before = cursorInDocument();
        tree->KeyEvent(key, this);
        const int now = cursorInDocument();
        // An unchanged height means the cursor is at the first or last line, or the tree refused
        // the key.
        if (now == before || (up ? startY - now : now - startY) >= reach)
            break;
    }
    MarkTreeDirty(this);
}

void CEqw5::TypeIntoTree(const char16_t *text)
{
    if (!tree || !tree->cursor.node || !text)
        return;
    int n = 0;
    while (text[n])
        ++n;
    tree->InsertPlainText(text, n);
    MarkTreeDirty(this);
}

bool CEqw5::OnText(TEvent *event)
{
    if (!tree || !tree->settings.editable || !event->text)
        return false;
    const bool handled = tree->TextEvent(*event, this);
    if (handled)
        MarkTreeDirty(this);
    return handled;
}

// The choice comes without a length, so SetChoiceSize must have been called with its size
// beforehand.
bool CEqw5::InsertChoice(const void *choice)
{
    if (!tree || !choice)
        return false;
    const bool inserted =
        EqwInsertClipboardRecord(*tree, static_cast<const std::uint8_t *>(choice), m_choiceSize);
    if (inserted)
        MarkTreeDirty(this);
    return inserted;
}

// Also run by the destructor. The pointer returned is still the caller's note data, not a copy.
TNoteData *CEqw5::GetUpdateNoteData()
{
    if (noteData && tree)
        EqwUpdateNoteData(*noteData, *tree);
    return noteData;
}

std::uint8_t *CEqw5::MakeNoteRecord(std::size_t *size)
{
    if (!tree)
        return nullptr;
    char16_t *text = tree->GetText();
    if (!text)
        return nullptr;
    std::uint8_t *record = EqwMakeNoteRecord(text, viewValues[0], viewValues[1], size);
    // GetText's result is released with delete[], unlike the printer's texts, which take
    // std::free.
    delete[] text;
    return record;
}

void CEqw5::SetNoteView(const std::uint8_t *record, std::size_t size)
{
    EqwReadNoteView(record, size, &viewValues[0], &viewValues[1]);
}

// Acts only on an empty tree, so existing text is never mixed with the skeleton. The title MY PROG
// gives EXPORT MY_PROG() followed by the BEGIN and END lines; the spaces are replaced in a copy
// because the title bar still shows the original.
void CEqw5::WriteProgramTemplate()
{
    if (!tree || !tree->IsEmpty())
        return;
    TypeIntoTree(u"EXPORT ");
    if (title) {
        char16_t *name = DuplicateText(title);
        if (name) {
            for (char16_t *c = name; *c; ++c)
                if (*c == u' ')
                    *c = u'_';
            TypeIntoTree(name);
            delete[] name;
        }
    }
    TypeIntoTree(u"()\nBEGIN\n\nEND;\n");
}

CEqw5 *EqwSelectionWindow() { return g_selectionWindow; }

// Begin, End and All stay in selection mode, while Cut and Copy end it. With an empty tree, or
// nothing selected for Cut or Copy, the key only flashes and the mode stays on.
void EqwSelectionKey(int index)
{
    CEqw5 *window = g_selectionWindow;
    if (!window || !window->tree)
        return;
    CEqw5Tree &tree = *window->tree;
    if (tree.IsEmpty()) {
        FlashForbidden();
        return;
    }
    switch (index) {
    case 0: tree.SetSelectionAnchor(); break;
    case 1: tree.ExtendSelection(); break;
    case 3: tree.SelectAll(); break;
    case 4:
    case 5:
        if (tree.IsSelectionEmpty()) {
            FlashForbidden();
            return;
        }
        // The copy has to be taken while the selected nodes still exist.
        tree.CopySelection();
        if (index == 4)
            tree.DeleteSelection();
        tree.ClearSelection();
        window->LeaveSelectionMode();
        break;
    default: return;
    }
    tree.Layout(window);
    MarkTreeDirty(window);
}

static void PageKey(bool up)
{
    auto *window = g_desktop ? dynamic_cast<CEqw5 *>(g_desktop->Focus()) : nullptr;
    if (!window || !window->tree || !window->tree->root)
        return;
    CEqw5Tree &tree = *window->tree;
    // A height of 0 means no layout yet. The end test below would then see 0 + 0 <= visible and
    // refuse to page down.
    if (tree.root->height == 0)
        tree.Layout(window);
    const int visible = window->height - (window->title ? CEqw5::kTitleHeight : 0);
    // Upwards the end is reached when the top edge is in view, downwards when the bottom edge is.
    // A root at -300 and 480 high ends at 180, so a view of 200 has nothing more below.
    const bool atEnd = up ? tree.root->y >= 0 : tree.root->y + tree.root->height <= visible;
    if (atEnd) {
        FlashForbidden();
        return;
    }
    if (up)
        window->PageUp();
    else
        window->PageDown();
    tree.DeleteSelection();
}

void EqwPageUpKey() { PageKey(true); }
void EqwPageDownKey() { PageKey(false); }

// Called outside OnKey as well, for each later repeat, so it marks the window dirty itself. If the
// window has no tree it returns early and leaves g_repeatAnswer as it was.
int EqwKeyRepeat(Cwindow *window, int, int code)
{
    auto *eqw = dynamic_cast<CEqw5 *>(window);
    if (!eqw || !eqw->tree)
        return 0;
    TEvent key;
    key.type = kEventKey;
    key.key = code;
    const bool handled = eqw->tree->KeyEvent(key, eqw);
    if (handled)
        MarkTreeDirty(eqw);
    g_repeatAnswer = handled ? 1 : 0;
    return g_repeatAnswer;
}

void EqwInsertChosenInteger(Cwindow *window, std::uint32_t, TVexaObj *integer)
{
    if (!window || !integer)
        return;
    char16_t *text = ObjectToNewText(integer, nullptr, 0);
    if (!text)
        return;
    TEvent typed;
    typed.type = kEventText;
    typed.text = text;
    // The text goes in as a typed event, so whichever window was given handles it in its own way.
    // It is freed right after the call and must not be kept by the handler.
    window->OnText(&typed);
    std::free(text);
}
