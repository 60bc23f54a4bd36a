// Keys of a tree: cursor moves (with the motion memory), jumps to the ends,
// page moves, Backspace and forward delete, negation, clearing, Enter in
// notes, On and Esc; and the scroll rule that keeps the cursor and the
// selection in view and places content smaller than the view.
#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/editing/eqw_delete.h"
#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/text/eqw_text_tokens.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/ui/windows/window.h"

namespace {

enum : int {
    kUp = 2, kEsc = 4, kLeft = 7, kRight = 8, kDown = 12, kBksp = 19, kNeg = 27, kEnter = 30, kOn = 46,
    kShiftUp = 53, kShiftEsc = 55, kShiftLeft = 58, kShiftRight = 59, kShiftDown = 63, kShiftBksp = 70,
    kShiftMinus = 96, kAlphaUp = 104, kAlphaEsc = 106, kAlphaLeft = 109, kAlphaRight = 110, kAlphaDown = 114,
    kShiftAlphaEsc = 157,
};

// Negation recognises only this character as a sign; an ASCII hyphen before a number is not taken
// for one.
constexpr char16_t kMinusSign = u'\u2212';

// Answers of one key: not handled, or handled (laid out after).
enum TKeyAnswer { kNotHandled, kHandled };

// One axis of the scroll rule. O is the root's offset on that axis.
void ScrollAxis(int view, int content, std::int32_t &offset, int s, int sw, int c, int cw, int mode, bool drag)
{
    if (view <= 0) {
        offset = 0;
        return;
    }
    // Content that fits is placed by alignment alone, whatever the old offset. With a view of 100
    // and content of 60, mode 0 gives 20, a negative mode 0, and a positive mode 38 when the
    // cursor is 2 wide, which keeps room for a cursor behind the last character.
    if (content <= view) {
        offset = mode == 0 ? (view - content) / 2 : mode > 0 ? view - content - cw : 0;
        return;
    }
    // Larger content may leave no gap at either end: a view of 100 and content of 300 keep the
    // offset between -200 and 0.
    if (offset > 0)
        offset = 0;
    if (offset < view - content)
        offset = view - content;
    // During a pointer action the offset is only clamped; following the cursor here would pull the
    // content back from where it was dragged.
    if (drag)
        return;
    // The selection is brought into view first and the cursor after it, so the cursor wins when
    // both do not fit. A size of 0 means there is nothing to follow.
    if (sw != 0) {
        if (offset > view - s - sw)
            offset = view - s - sw;
        if (offset < -s)
            offset = -s;
    }
    // With a view of 100, a cursor at 150 and 2 wide moves an offset of 0 to -52. The start is
    // tested last, so an item larger than the view shows its beginning. At the very end of the
    // content this may pass the clamp above by the cursor's width.
    if (cw != 0) {
        if (offset > view - c - cw)
            offset = view - c - cw;
        if (offset < -c)
            offset = -c;
    }
}

int HorizontalMode(int alignment)
{
    // The two low bits choose the mode: 2 puts content at the right, 3 centres it, 0 and 1 keep it
    // at the left. VerticalMode reads the next two bits the same way.
    switch (alignment & 3) {
    case 2: return 1;
    case 3: return 0;
    default: return -1;
    }
}

int VerticalMode(int alignment)
{
    switch (alignment & 12) {
    case 8: return 1;
    case 12: return 0;
    default: return -1;
    }
}

bool SystemMenuShowsRow()
{
    const Cmenu *menu = SystemMenu();
    return menu && (menu->current.mask & menu_mask::kTemporary) != 0;
}

bool IsNumberCharacter(char16_t c, char16_t decimalMark)
{
    // π and ∞ count as parts of a number, so the negation key puts its sign before them too.
    return (c >= u'0' && c <= u'9') || c == decimalMark || c == u'\u03C0' || c == u'\u221E';
}

CEqw5Node *NearestParagraphLine(CEqw5Node *node)
{
    // The search starts with node itself and gives null outside a paragraph line, where the caller
    // falls back to the root.
    for (; node; node = node->parent)
        if (node->GetKind() == EqwKindParagraphLine)
            return node;
    return nullptr;
}

int PageOf(int view, const Cwindow *window, bool horizontal)
{
    // Until a view size is set, the window's own size serves as the page; without a window the
    // page is 0.
    if (view > 0)
        return view;
    if (!window)
        return 0;
    return horizontal ? window->width : window->height;
}

} // namespace

void CEqw5Tree::ScrollToCursor()
{
    if (!root)
        return;
    // All pointer states but idle count as dragging, including 5, which outlasts the drag until a
    // key is handled.
    const bool drag = pointerState != 0;
    // The selection rectangle holds x, y, width and height in that order, so each axis takes every
    // second entry.
    ScrollAxis(viewWidth, root->width, root->x, selectionRect[0], selectionRect[2], cursorX, cursorWidth,
               HorizontalMode(settings.alignment), drag);
    ScrollAxis(viewHeight, root->height, root->y, selectionRect[1], selectionRect[3], cursorY, cursorHeight,
               VerticalMode(settings.alignment), drag);
}

void CEqw5Tree::SetViewSize(int w, int h)
{
    // An unchanged size must not scroll, or content the user has moved away from the cursor would
    // jump back.
    if (w == viewWidth && h == viewHeight)
        return;
    viewWidth = w;
    viewHeight = h;
    ScrollToCursor();
}

void CEqw5Tree::SetAlignment(int flags)
{
    if (flags == settings.alignment)
        return;
    settings.alignment = flags;
    ScrollToCursor();
}

// The first paragraph line cut by the view's top edge.
static CEqw5Node *LineAtViewTop(CEqw5Node *root, int *top)
{
    if (!root || root->GetKind() != EqwKindDocument)
        return nullptr;
    for (CEqw5Node *p = root->firstChild; p; p = p->next)
        for (CEqw5Node *line = p->firstChild; line; line = line->next) {
            const int y = root->y + p->y + line->y;
            if (y < 0 && y + line->height > 0) {
                *top = p->y + line->y;
                return line;
            }
        }
    return nullptr;
}

CEqw5Node *CEqw5Tree::SnapToLineTop()
{
    if (!root || root->GetKind() != EqwKindDocument)
        return nullptr;
    int top = 0;
    // In the example of LineAtViewTop the root goes from -30 to -20, which shows the cut line
    // whole; SnapToLineBottom would set -36 and hide it. When no line is cut the root stays put.
    if (LineAtViewTop(root, &top))
        root->y = -top;
    return root;
}

CEqw5Node *CEqw5Tree::SnapToLineBottom()
{
    if (!root || root->GetKind() != EqwKindDocument)
        return nullptr;
    int top = 0;
    if (CEqw5Node *line = LineAtViewTop(root, &top))
        root->y = -(top + line->height);
    return root;
}

void CEqw5Tree::DropEmptyRun(CEqw5Node *left)
{
    CEqw5NodeFormattedText *run = EqwAsRun(left);
    // A run with space after it still stands for something in the note and is kept, even without
    // characters.
    if (!run || run->text.length != 0 || run->spaceAfter > 0)
        return;
    CEqw5Node *line = run->parent;
    // Neighbours are sought in the same line, then in the adjoining line of the same paragraph. A
    // paragraph's only run finds none and stays, so the paragraph keeps a place for the cursor.
    CEqw5NodeFormattedText *before =
        run->prev ? EqwAsRun(run->prev) : line && line->prev ? EqwAsRun(line->prev->LastChild()) : nullptr;
    CEqw5NodeFormattedText *after =
        run->next ? EqwAsRun(run->next) : line && line->next ? EqwAsRun(line->next->firstChild) : nullptr;
    if (!before && !after)
        return;
    TEqwPosition target;
    target.node = before ? before : after;
    target.offset = before ? before->text.length : 0;
    TEqwEditContext context;
    context.Init(&cursor, selection);
    context.Begin();
    // The context holds the cursor and the selection, so it must learn the replacement position
    // while the run still exists; only then may the run be deleted.
    context.NodeRemoved(run, target);
    // An only child goes together with its line, so that no line without runs remains.
    if (run->prev || run->next)
        delete run;
    else
        delete line;
    context.End();
}

bool CEqw5Tree::KeyEvent(const TEvent &event, Cwindow *window)
{
    const int code = event.KeyCode();
    const bool editable = settings.editable != 0, editView = settings.editView != 0;
    const bool document = settings.mode != 0;
    // Kept to find the run that a cursor move left. Deleting and clearing keys may destroy this
    // node, so it may be used after the switch only when moves is set.
    CEqw5NodeText *const before = cursor.node;
    TKeyAnswer answer = kNotHandled;
    bool moves = false;  // a cursor move: an emptied run left behind goes

    // Moves the cursor to a given place. When it is already there the key stays unhandled and the
    // caller can use it. Kind 1 also remembers the new baseline for later Left and Right steps;
    // kind 0 forgets the motion memory.
    auto jump = [&](CEqw5NodeText *node, int offset, int kind) {
        TEqwPosition target;
        target.Set(node, offset);
        if (!target.node || target.SameAs(cursor))
            return kNotHandled;
        cursor.Set(target.node, target.offset);
        motionKind = kind;
        if (kind == 1) {
            int ax = 0, ay = 0;
            target.node->GetAbsolutePosition(&ax, &ay);
            motionCoordinate = target.node->baseline + ay;
        }
        return kHandled;
    };

    switch (code) {
    case kLeft:
    case kRight:
        // Without editing, the arrows scroll the content by 8 and leave the cursor alone.
        if (!editable) {
            if (root)
                root->x += code == kLeft ? 8 : -8;
            answer = root ? kHandled : kNotHandled;
            break;
        }
        moves = true;
        answer = MoveCursor(code == kLeft ? EqwLeft : EqwRight) ? kHandled : kNotHandled;
        break;
    case kUp:
    case kDown:
        if (!editable) {
            if (!root)
                break;
            // Scrolling by 8 and then snapping moves by whole lines: with a 16 high line at the
            // top edge, Down goes from 0 to -8 and snaps to -16; Up goes back to -8 and snaps to
            // 0.
            root->y += code == kUp ? 8 : -8;
            if (code == kUp)
                SnapToLineTop();
            else
                SnapToLineBottom();
            answer = kHandled;
            break;
        }
        moves = true;
        answer = MoveCursor(code == kUp ? EqwUp : EqwDown) ? kHandled : kNotHandled;
        break;
    case kShiftLeft:
    case kShiftRight:
        if (!editable) {
            if (!root || viewWidth == 0)
                break;
            // The key is handled only while something is hidden on that side. With a view of 100
            // and a width of 300, the first press sets -200 and a second one is left to the
            // caller.
            if (code == kShiftLeft && root->x < 0) {
                root->x = 0;
                answer = kHandled;
            } else if (code == kShiftRight && root->x + root->width > viewWidth) {
                root->x = viewWidth - root->width;
                answer = kHandled;
            }
            break;
        }
        {
            // In a note the jump stays within the cursor's paragraph line; elsewhere it spans the
            // whole content.
            CEqw5Node *scope = document ? NearestParagraphLine(cursor.node) : nullptr;
            if (!scope)
                scope = root;
            moves = true;
            answer = code == kShiftLeft ? jump(FirstTextNode(scope), 0, 1) : jump(LastTextNode(scope), -1, 1);
        }
        break;
    case kShiftUp:
    case kShiftDown:
        if (!editable) {
            if (!root || viewHeight == 0)
                break;
            if (code == kShiftUp && root->y < 0) {
                root->y = 0;
                answer = kHandled;
            } else if (code == kShiftDown && root->y + root->height > viewHeight) {
                root->y = viewHeight - root->height;
                answer = kHandled;
            }
            break;
        }
        if (!document)
            break;
        moves = true;
        answer = code == kShiftUp ? jump(FirstTextNode(root), 0, 0) : jump(LastTextNode(root), -1, 0);
        break;
    case kAlphaLeft:
    case kAlphaRight:
    case kAlphaUp:
    case kAlphaDown: {
        if (!editable || !root || !cursor.node)
            break;
        const bool horizontal = code == kAlphaLeft || code == kAlphaRight;
        const int page = PageOf(horizontal ? viewWidth : viewHeight, window, horizontal);
        const int sign = code == kAlphaLeft || code == kAlphaUp ? -1 : 1;
        TEqwPosition target;
        if (horizontal) {
            if (motionKind != 1) {
                int ax = 0, ay = 0;
                cursor.node->GetAbsolutePosition(&ax, &ay);
                motionCoordinate = cursor.node->baseline + ay + root->y;
                motionKind = 1;
            }
            // The target is sought one page away in view coordinates, so this must come before the
            // root is moved. For a cursor at 30 and a page of 100 it looks at 130; shifting the
            // root by -100 then puts the new cursor near 30 again.
            target = PositionAt(root, root->x + cursorX + sign * page, motionCoordinate);
        } else {
            if (motionKind != 2) {
                motionCoordinate = root->x + cursorX;
                motionKind = 2;
            }
            target = PositionAt(root, motionCoordinate, root->y + cursorY + sign * page);
        }
        // Without a new place for the cursor the content does not scroll either.
        if (!target.node || target.SameAs(cursor))
            break;
        if (horizontal)
            root->x -= sign * page;
        else
            root->y -= sign * page;
        cursor.Set(target.node, target.offset);
        moves = true;
        answer = kHandled;
        break;
    }
    case kBksp:
    case kShiftBksp: {
        if (!editView || !cursor.node)
            break;
        TEqwEditContext context;
        context.Init(&cursor, selection);
        const bool done = code == kBksp ? DeleteBackward(cursor.node, nullptr, context)
                                        : DeleteForward(cursor.node, nullptr, context);
        if (done) {
            DropEmptySelection();
            motionKind = 0;
            answer = kHandled;
        }
        break;
    }
    case kNeg: {
        CEqw5NodeText *t = cursor.node;
        if (!editView || !t || t->GetKind() == EqwKindMatrixEditing)
            break;
        const char16_t mark = CurrentEqwMarks().decimalMark;
        // Walks back from the cursor to the start of the number. In "3+12" with the cursor at the
        // end, p goes from 4 to 2 and finds "+", so the sign is inserted at 2; on the next press p
        // stops at 3, right after that sign, and removes it.
        int p = cursor.offset;
        while (p > 0 && IsNumberCharacter(t->text.chars[p - 1], mark))
            --p;
        TEqwEditContext context;
        context.Init(&cursor, selection);
        context.Begin();
        if (p == 0 || t->text.chars[p - 1] != kMinusSign) {
            // An insertion is reported to the context only once it has succeeded, a removal before
            // the character goes.
            if (t->text.Insert(p, &kMinusSign, 1))
                context.TextChanged(t, static_cast<std::uint32_t>(p), false, 1, nullptr);
        } else {
            context.TextChanged(t, static_cast<std::uint32_t>(p), false, -1, nullptr);
            t->text.Remove(p - 1, 1);
        }
        context.End();
        answer = kHandled;
        break;
    }
    case kShiftEsc:
        if (!editView)
            break;
        Clear();
        motionKind = 0;
        answer = kHandled;
        break;
    case kShiftMinus:
        if (!editView)
            break;
        if (UiServices().openIntegerEditor && window)
            UiServices().openIntegerEditor(window, EqwInsertChosenInteger);
        answer = kHandled;
        break;
    case kEnter:
        if (!editView || !document)
            break;
        {
            TEvent text;
            text.type = kEventText;
            text.text = u"\n";
            // Returns at once, because TextEvent lays the tree out itself.
            return TextEvent(text, window);
        }
    case kOn:
        if (SystemMenuShowsRow() || document || !editView)
            break;
        // The first press clears the content; on an empty tree the key goes on to the focused
        // window as an escape.
        if (!IsEmpty()) {
            Clear();
            motionKind = 0;
            answer = kHandled;
            break;
        }
        SetKeyboardModifiers(TKeyboardModifiers{});
        if (g_desktop && g_desktop->Focus() && g_desktop->Focus()->OnEscape(g_desktop->Focus()))
            answer = kHandled;
        break;
    case kEsc:
    case kAlphaEsc:
    case kShiftAlphaEsc:
        // One press undoes one thing: the menu's row, then the selection, then the content. A
        // note's content is not cleared by this key.
        if (SystemMenuShowsRow()) {
            SystemMenu()->PopMenu(true);
            answer = kHandled;
        } else if (!IsSelectionEmpty()) {
            ClearSelection();
            answer = kHandled;
        } else if (!document && editView && root && !IsEmpty()) {
            Clear();
            motionKind = 0;
            answer = kHandled;
        }
        break;
    default: break;
    }

    // Runs after the switch, when the cursor already stands in another node, so the run left
    // behind can be dropped.
    if (answer == kHandled && moves && before && before != cursor.node)
        DropEmptyRun(before);
    // After a pointer scroll, even a key that did nothing counts as handled. Going back to state 0
    // before the layout lets ScrollToCursor follow the cursor again.
    if (answer == kNotHandled && pointerState != 5)
        return false;
    if (pointerState == 5)
        pointerState = 0;
    Layout(window);
    return true;
}
