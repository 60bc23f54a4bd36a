/*
 * Hosts one equation-writer tree in a window. The constructors build the tree from text, an edit
 * state or note data, and Finish fits it to the window and takes the desktop focus. Keys and text
 * change the tree at its cursor and mark it dirty; Paint then lays it out, draws it through an
 * offscreen bitmap below the optional title bar and places the desktop cursor. Note texts flow
 * back into the borrowed note data through GetUpdateNoteData. The tree can be null after a failed
 * allocation, so methods test it before use.
 */
#include "Tamsk/eqw/eqw_window.h"

#include "Tamsk/eqw/eqw_structured_text.h"
#include "Tamsk/ui/desktop.h"
#include "Tamsk/ui/event.h"
#include "Tamsk/ui/title_bar.h"
#include "Tamsk/ui/ui_services.h"

#include <algorithm>
#include <new>

namespace {

// A null text stays null, and a failed allocation also gives null; for the title both mean no
// title bar and a title height of 0. The copy includes the terminator and is freed with delete[].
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
    // Line k reaches k pixels to each side of the middle, so the arrow widens from its tip. For
    // direction 0 the tip is at x + 1 and the widest line at x + 4, from y to y + 6.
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
    tree = new (std::nothrow) CEqw5Tree(ViewSettings(readOnly), text);
    Finish(w, h, readOnly);
}

CEqw5::CEqw5(Cwindow *parent, int x, int y, int w, int h, const TEqwEditState &state, const char16_t *text,
             const char16_t *titleText, std::uint32_t creatorValue)
    : Cwindow(parent, x, y, w, h), value(creatorValue), title(DuplicateText(titleText))
{
    // Starts without text because SetDocumentText fills the tree, as an expression or a document
    // depending on the mode in the state's settings.
    tree = new (std::nothrow) CEqw5Tree(state.settings, nullptr);
    if (tree)
        tree->SetDocumentText(state, text);
    Finish(w, h, !state.settings.editView);
}

CEqw5::CEqw5(Cwindow *parent, int x, int y, int w, int h, const TEqwEditState &state, TNoteData *note,
             const char16_t *titleText, std::uint32_t creatorValue, bool readOnly)
    : Cwindow(parent, x, y, w, h), noteData(note), value(creatorValue), title(DuplicateText(titleText))
{
    tree = EqwTreeFromNoteData(note, state);
    Finish(w, h, !state.settings.editView);
    // Comes after Finish, which sets the window flag from editView alone; this overrides the flag
    // and also makes the tree itself not editable.
    if (readOnly)
        SetReadOnly(true);
}

void CEqw5::Finish(int w, int h, bool readOnly)
{
    if (readOnly)
        flags |= kFlagNoText;
    else
        flags &= ~kFlagNoText;
    if (tree) {
        // Only a document has a wrap width, so the kind is checked before the cast. A window 320
        // wide wraps at 318.
        if (tree->settings.fontSize == -1 && tree->root && tree->root->GetKind() == EqwKindDocument)
            static_cast<CEqw5NodeDocument *>(tree->root)->wrapWidth = w - 2;
        tree->SetViewSize(w, h - TitleHeight());
    }
    if (g_desktop) {
        // Read before SetFocus below replaces it with this window.
        previousFocus = g_desktop->Focus();
        if (parent)
            if (Cwindow *p = parent->AsWindow())
                p->MoveChild(this, -1);
        g_desktop->SetFocus(this);
    }
}

CEqw5::~CEqw5()
{
    // Must run before the tree is deleted, since it stores the tree's texts in the note data. The
    // note data itself is not owned and not freed.
    GetUpdateNoteData();
    delete tree;
    delete[] title;
    if (g_desktop && g_desktop->Focus() == this) {
        g_desktop->HideCursor();
        g_desktop->ForgetWindow(this);
    }
}

// Changes the tree's editable setting and the window flag together, so that the two agree.
void CEqw5::SetReadOnly(bool readOnly)
{
    if (tree)
        tree->SetEditable(!readOnly);
    if (readOnly)
        flags |= kFlagNoText;
    else
        flags &= ~kFlagNoText;
}

void CEqw5::Paint()
{
    const int top = TitleHeight();
    const int viewHeight = std::max(0, height - top);
    const std::uint16_t background = ThemeColour(kThemeBackground);
    if (tree) {
        tree->SetViewSize(width, viewHeight);
        // Layout runs at each paint, so an edit only has to mark the window dirty.
        tree->Layout(this);
    }
    // The tree is drawn on a bitmap the size of the view area, so scrolled content stays out of
    // the title bar. Without pixels or a root, only the background is filled.
    Cbitmap offscreen(width, viewHeight);
    if (offscreen.pixels && tree && tree->root) {
        offscreen.Rect(0, 0, width, viewHeight, background, background);
        tree->DrawWithColours(&offscreen, 0, 0, ThemeColour(kThemeText), background);
        const CEqw5Node *root = tree->root;
        const std::uint16_t arrow = ThemeColour(kThemeGrey);
        // A root offset below 0 means content is hidden on the left or above. With x = -20, a root
        // 400 wide and a window 320 wide, 380 is beyond 320, so the left and right arrows both
        // show.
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
    if (!g_desktop || g_desktop->Focus() != this || !tree)
        return;
    // The tree's cursor is relative to its root, so the root's scroll offset is added; the title
    // height is added only when the cursor is shown.
    const int cx = tree->cursorX + 1 + (tree->root ? tree->root->x : 0);
    const int cy = tree->cursorY + (tree->root ? tree->root->y : 0);
    // The cursor's height is cut at the bottom of the view: at cy 100, a height of 20 in a view of
    // 110 leaves 10.
    if (tree->cursorWidth > 0 && cx >= 0 && cx < width && cy + tree->cursorHeight > 0 && cy < viewHeight)
        g_desktop->ShowCursor(cx, cy + top, std::min(tree->cursorHeight, viewHeight - cy), true);
    else
        g_desktop->HideCursor();
}

// Moves and deletes only inside the cursor's run. At either end of the run, and for other keys,
// the base class gets the event.
bool CEqw5::OnKey(TEvent *event)
{
    if (!tree || !tree->cursor.node || !tree->settings.editable)
        return Cwindow::OnKey(event);
    TEqwPosition &cursor = tree->cursor;
    switch (event->KeyCode()) {
    case kKeyLeft:
        if (cursor.offset == 0)
            return Cwindow::OnKey(event);
        cursor.Back(1);
        break;
    case kKeyRight:
        if (cursor.offset >= cursor.node->text.length)
            return Cwindow::OnKey(event);
        cursor.Advance(1);
        break;
    case kKeyBackspace:
        if (cursor.offset == 0)
            return Cwindow::OnKey(event);
        // Removes the character before the cursor, then steps back over its place: at offset 3,
        // index 2 goes and the cursor ends at 2.
        cursor.node->text.Remove(cursor.offset - 1, 1);
        cursor.Back(1);
        break;
    default: return Cwindow::OnKey(event);
    }
    MarkTreeDirty(this);
    return true;
}

// Does not test whether the tree is editable; OnText does so before it calls.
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
    TypeIntoTree(event->text);
    return true;
}

bool CEqw5::InsertChoice(const void *choice)
{
    if (!tree || !choice)
        return false;
    // The choice pointer carries no length, so SetChoiceSize must be called with the record's size
    // beforehand.
    const bool inserted =
        EqwInsertClipboardRecord(*tree, static_cast<const std::uint8_t *>(choice), m_choiceSize);
    if (inserted)
        MarkTreeDirty(this);
    return inserted;
}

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
    // The record also takes the two view values that SetNoteView read. The text came from new[]
    // and is freed here, while the record passes to the caller.
    std::uint8_t *record = EqwMakeNoteRecord(text, viewValues[0], viewValues[1], size);
    delete[] text;
    return record;
}

void CEqw5::SetNoteView(const std::uint8_t *record, std::size_t size)
{
    EqwReadNoteView(record, size, &viewValues[0], &viewValues[1]);
}

// Acts only on an empty tree, so existing program text is kept. A title "My Prog" gives "EXPORT
// My_Prog()" followed by a BEGIN and END block.
void CEqw5::WriteProgramTemplate()
{
    if (!tree || !tree->IsEmpty())
        return;
    TypeIntoTree(u"EXPORT ");
    if (title) {
        // The spaces are replaced in a copy, so the title bar keeps the title as given.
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
