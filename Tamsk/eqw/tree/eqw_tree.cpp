/*
 * Holds an expression or a note as a tree of nodes, which it owns, with a cursor and an optional
 * selection that point into it. New content comes in through Set, which parses it or types it in
 * at the cursor, and ReplaceRoot swaps the trees. Layout measures the nodes and works out the
 * caret and selection boxes, so it must run after a change and before drawing. Insertions split
 * the run or text node at the cursor and then repair the selection, whose ends may lie in nodes
 * that changed.
 */
#include "Tamsk/eqw/tree/eqw_tree.h"

#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/layout/eqw_draw.h"
#include "Tamsk/eqw/layout/eqw_layout.h"
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/ui/windows/window.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The three switches go together: 1 gives a tree that can be edited and selected, 0 one for
// display only.
TEqwTreeSettings Preset(std::uint8_t on, int entryMode, int alignment)
{
    TEqwTreeSettings s;
    s.editable = s.selectionAllowed = s.editView = on;
    s.mode = 0;
    s.entryMode = entryMode;
    s.alignment = alignment;
    s.fontSize = -1;
    return s;
}

// A document of one paragraph with one line holding one empty run.
CEqw5Node *NewEmptyDocument(int wrapWidth)
{
    auto *document = new (std::nothrow) CEqw5NodeDocument;
    if (!document)
        return nullptr;
    document->wrapWidth = wrapWidth;
    CEqw5Node *paragraph = new (std::nothrow) CEqw5NodeParagraph;
    CEqw5Node *line = new (std::nothrow) CEqw5NodeParagraphLine;
    CEqw5Node *run = NewEqwFormattedText(EqwDefaultNoteFormat(), 0, u"");
    // The calls nest from the run outwards, and only the outermost result is tested, so a failure
    // further in has to arrive here as null.
    if (!EqwWithChildren(document, {EqwWithChildren(paragraph, {EqwWithChildren(line, {run})})}))
        return nullptr;
    return document;
}

} // namespace

TEqwTreeSettings EqwEditingWindowSettings() { return Preset(1, 3, 0); }
TEqwTreeSettings EqwEntryLineSettings() { return Preset(1, 1, 0); }
TEqwTreeSettings EqwDisplaySettings() { return Preset(0, 4, 0); }
TEqwTreeSettings EqwCentredDisplaySettings() { return Preset(0, 0, 15); }

TEqwFormat EqwDefaultNoteFormat()
{
    TEqwFormat f;
    f.style = 0x1fe001ff;
    f.colours = 0;
    f.useSystemSize = f.useSystemTextColour = f.useSystemBackground = 1;
    f.script = 0;
    return f;
}

// The settings are in place before Set runs, which needs the mode and the entry mode to decide how
// to read the text.
CEqw5Tree::CEqw5Tree(const TEqwTreeSettings &treeSettings, const char16_t *text) : settings(treeSettings)
{
    Set(text);
}

CEqw5Tree::~CEqw5Tree()
{
    // The selection's ends point to nodes of this tree, so it goes before they are destroyed.
    ClearSelection();
    EqwDestroy(root);
}

// The caller owns the tree, which is null if no content could be built. It is measured for the
// given bitmap and can be drawn at once.
CEqw5Tree *CEqw5Tree::NewDisplayTree(const char16_t *text, Cbitmap *bitmap)
{
    auto *tree = new (std::nothrow) CEqw5Tree(EqwDisplaySettings(), text);
    if (tree && !tree->root) {
        delete tree;
        return nullptr;
    }
    if (tree)
        tree->Layout(bitmap);
    return tree;
}

// Takes ownership of newRoot. The selection and the cursor let go of the old nodes before these
// are destroyed, and the cursor is then set into the new tree. newRoot must not be part of the old
// one.
void CEqw5Tree::ReplaceRoot(CEqw5Node *newRoot)
{
    ClearSelection();
    cursor.Set(nullptr, 0);
    EqwDestroy(root);
    root = newRoot;
    CursorToEnd();
}

void CEqw5Tree::CursorToEnd()
{
    CEqw5NodeText *last = LastTextNode(root);
    cursor.Set(last, last ? last->text.length : 0);
}

// Uses up newRoot whatever the result. A tree without a text node has no place for the cursor, so
// it is destroyed and the old content stays.
bool CEqw5Tree::TakeRoot(CEqw5Node *newRoot)
{
    if (!LastTextNode(newRoot)) {
        EqwDestroy(newRoot);
        return false;
    }
    ReplaceRoot(newRoot);
    return true;
}

void CEqw5Tree::NewEmptyContent()
{
    // The wrap width is read before the old root goes, so clearing a note keeps its width.
    int wrap = 0;
    if (root && root->GetKind() == EqwKindDocument)
        wrap = static_cast<CEqw5NodeDocument *>(root)->wrapWidth;
    ReplaceRoot(settings.mode == 0 ? static_cast<CEqw5Node *>(NewEqwLine()) : NewEmptyDocument(wrap));
}

void CEqw5Tree::Clear() { NewEmptyContent(); }

void CEqw5Tree::Set(const char16_t *text)
{
    if (!text)
        text = u"";
    // Linear entry and notes take the characters as they are: the content is emptied, and the text
    // goes in at the cursor. For a note that also splits it into runs and paragraphs.
    if (IsLinearEntry() || settings.mode != 0) {
        Clear();
        int n = 0;
        while (text[n])
            ++n;
        InsertPlainText(text, n);
        return;
    }
    // Text that does not parse is kept as typed, on a single line. The tree is cleared only if
    // that line cannot be made or has no text node.
    CEqw5Node *nodes = ParseExpressionToNodes(text, settings.editView);
    if (!nodes)
        nodes = NewEqwLine(text);
    if (!nodes || !TakeRoot(nodes))
        Clear();
}

// The copy belongs to the caller, who frees it with delete[] and must expect null. If the
// conversion fails halfway, the partial text is dropped and an empty one returned.
char16_t *CEqw5Tree::GetText() const
{
    TEqwString text;
    if (root && !EqwLinearText(root, text))
        text.Clear();
    return text.NewCopy();
}

bool CEqw5Tree::IsEmpty() const
{
    if (!root)
        return true;
    TEqwString text;
    EqwLinearText(root, text);
    return text.Empty();
}

// Reduces the setting to 0, 1 or 2. Modes 0 to 2 stand for themselves, and 3 follows the system's
// entry mode, where anything but 0 and 2 counts as 1. Other values, such as the 4 of
// EqwDisplaySettings, give 0 or 1 by the textbook flag. Without a system object both of these
// routes give 0.
int CEqw5Tree::GetEffectiveEntryMode() const
{
    const int mode = settings.entryMode;
    if (mode >= 0 && mode <= 2)
        return mode;
    if (mode == 3) {
        const int entry = g_system ? static_cast<int>(g_system->settings.EntryMode()) : 0;
        return entry == 0 ? 0 : entry == 2 ? 2 : 1;
    }
    const bool textbook = g_system ? (g_system->settings.homeFlags & HomeFlagTextbook) != 0 : true;
    return textbook ? 0 : 1;
}

void CEqw5Tree::SetEditable(bool on)
{
    // Only the switches change; nodes already built stay as they are.
    settings.editable = settings.selectionAllowed = settings.editView = on ? 1 : 0;
    if (!on)
        ClearSelection();
}

void CEqw5Tree::SetEntryMode(int mode)
{
    // Compares effective modes, not settings: going from 0 to 3 while the system's mode is 0
    // changes nothing visible, and the tree is kept with its cursor and selection.
    const int before = GetEffectiveEntryMode();
    settings.entryMode = mode;
    if (GetEffectiveEntryMode() == before || IsEmpty())
        return;
    // The content goes through text into the new form. The copy is needed because Set destroys the
    // nodes it was made from, and the cursor ends up behind the content.
    char16_t *text = GetText();
    if (!text)
        return;
    Set(text);
    delete[] text;
}

void CEqw5Tree::Layout(Cbitmap *bitmap)
{
    if (!bitmap || !root)
        return;
    // Measuring comes first: the caret, the selection box and the scrolling below all build on the
    // new positions.
    EqwMeasureTree(root, bitmap, settings);
    CEqw5NodeText *node = cursor.node;
    if (node && settings.editable) {
        int ax = 0, ay = 0;
        node->GetAbsolutePosition(&ax, &ay);
        cursorX = ax + EqwCaretX(node, cursor.offset);
        cursorY = ay;
        cursorWidth = 1;
        cursorHeight = node->height;
    } else {
        // A tree that cannot be edited gets a caret box of size zero.
        cursorX = 0;
        cursorY = node ? node->baseline : 0;
        cursorWidth = cursorHeight = 0;
    }
    // Room for one column on either side, as drawing starts at x + 1: content 40 wide makes the
    // root 42 wide and fills columns 1 to 40.
    root->width += 2;
    std::fill(std::begin(selectionRect), std::end(selectionRect), 0);
    if (!IsSelectionEmpty())
        selection->actual->GetRect(selectionRect);
    ScrollToCursor();
}

void CEqw5Tree::Draw(Cbitmap *bitmap, int x, int y, std::uint16_t colour)
{
    DrawWithColours(bitmap, x, y, colour, ThemeColour(kThemeBackground));
}

void CEqw5Tree::DrawWithColours(Cbitmap *bitmap, int x, int y, std::uint16_t colour, std::uint16_t background)
{
    if (!root)
        return;
    EqwDrawTree(root, bitmap, x + 1 + root->x, y + root->y, colour, background, settings);
    if (!IsSelectionEmpty())
        selection->actual->Draw(bitmap, x + 1, y);
}

void CEqw5Tree::DrawClipped(Cwindow *window, int x, int y, int x0, int y0, int x1, int y1, std::uint16_t colour)
{
    DrawClipped(window, x, y, x0, y0, x1, y1, colour, ThemeColour(kThemeBackground));
}

// The corners x0, y0, x1 and y1 as well as x and y are relative to the window. The rectangle is
// cut to the window, and drawing happens inside it.
void CEqw5Tree::DrawClipped(Cwindow *window, int x, int y, int x0, int y0, int x1, int y1, std::uint16_t colour,
                            std::uint16_t background)
{
    if (!window)
        return;
    // The inner max keeps the upper bound from falling below 0 for a window of no width, as
    // std::clamp needs ordered bounds. In a window 100 wide, x0 = -5 becomes 0 and x1 = 200
    // becomes 99.
    x0 = std::clamp(x0, 0, std::max(0, window->width - 1));
    x1 = std::clamp(x1, 0, std::max(0, window->width - 1));
    y0 = std::clamp(y0, 0, window->height);
    y1 = std::clamp(y1, 0, window->height);
    if (x1 <= x0 || y1 <= y0)
        return;
    // Coordinates now count from the clip corner, so that corner is taken off again: x = 12 with
    // x0 = 10 draws at 2. PopGeometry must follow on every path from here.
    window->PushGeometry(x1 - x0, y1 - y0, window->x + x0, window->y + y0);
    DrawWithColours(window, x - x0, y - y0, colour, background);
    window->PopGeometry();
}

// To be called after an edit: nodes at the ends of the selection may have been split or moved, so
// both ends are normalised before the selection is rebuilt from them.
void CEqw5Tree::RevalidateSelection()
{
    if (!selection)
        return;
    selection->anchor.Normalize();
    selection->end.Normalize();
    selection->Rebuild();
}

void CEqw5Tree::InsertPlainText(const char16_t *text, int count)
{
    InsertPlainTextAtCursor(text, count);
    RevalidateSelection();
}

// Leaves the selection alone, so callers must follow it with RevalidateSelection. In a note,
// typing "x y" into "ab|cd" gives the run "abx" with a space after it and the run "ycd", with the
// cursor behind the y.
void CEqw5Tree::InsertPlainTextAtCursor(const char16_t *text, int count)
{
    CEqw5NodeText *at = cursor.node;
    if (!at || count <= 0)
        return;
    CEqw5Node *line = at->parent;
    CEqw5Node *paragraph = line ? line->parent : nullptr;
    // Outside a note's paragraph the characters go into the node as they are, blanks and line
    // breaks included.
    if (at->GetKind() != EqwKindFormattedText || !paragraph || paragraph->GetKind() != EqwKindParagraph) {
        if (at->text.Insert(cursor.offset, text, count))
            cursor.Advance(count);
        return;
    }
    auto *run = static_cast<CEqw5NodeFormattedText *>(at);
    TEqwString tail;
    // Takes out the text behind the cursor so that new characters can simply be appended. If that
    // fails, nothing has changed yet.
    if (!run->text.CutOut(cursor.offset, run->text.length - cursor.offset, tail))
        return;
    // The space after the run belongs behind the tail, so it is held back and given to whichever
    // run ends up last.
    const int tailSpace = run->spaceAfter;
    run->spaceAfter = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[i];
        if (c != u' ' && c != u'\n') {
            run->text.AppendChar(c);
            continue;
        }
        CEqw5NodeFormattedText *next = NewEqwFormattedText(run->format, 0, u"");
        // Leaving the loop here keeps what has gone in so far, and the tail is still put back
        // below.
        if (!next)
            break;
        if (c == u' ') {
            run->spaceAfter = 1;
            next->InsertAfter(run);
        } else {
            auto *home = static_cast<CEqw5NodeParagraph *>(paragraph);
            auto *fresh = new (std::nothrow) CEqw5NodeParagraph;
            CEqw5Node *freshLine = new (std::nothrow) CEqw5NodeParagraphLine;
            if (!EqwWithChildren(fresh, {EqwWithChildren(freshLine, {next})}))
                break;
            fresh->listLevel = home->listLevel;
            fresh->alignment = home->alignment;
            fresh->InsertAfter(paragraph);
            // What followed the cursor moves to the new paragraph.
            for (CEqw5Node *n = run->next; n;) {
                // Read before AppendChild, which moves the node and changes its links.
                CEqw5Node *following = n->next;
                freshLine->AppendChild(n);
                n = following;
            }
            // A paragraph can have several lines; the runs of those below the cursor's line follow
            // too, in order.
            for (CEqw5Node *l = line->next; l; l = l->next)
                while (l->firstChild)
                    freshLine->AppendChild(l->firstChild);
            // A further line break must split the new paragraph, not the old one.
            paragraph = fresh;
            line = freshLine;
        }
        run = next;
    }
    // Taken before the tail comes back, so the cursor lands between the new text and the old.
    const int offset = run->text.length;
    run->text.Append(tail);
    run->spaceAfter = tailSpace;
    cursor.Set(run, offset);
}

// Merges the paragraphs of document into the note at the cursor's run.
void CEqw5Tree::MergeDocument(CEqw5Node *document)
{
    // Uses up document on every path. The caller must have made sure that the cursor is in a
    // formatted run.
    CEqw5NodeText *run = cursor.node;
    CEqw5Node *line = run->parent;
    CEqw5Node *paragraph = line ? line->parent : nullptr;
    if (!paragraph || paragraph->GetKind() != EqwKindParagraph || !document->firstChild) {
        EqwDestroy(document);
        return;
    }
    // Copied before the run is changed. The copy becomes the run behind the cursor: its text is
    // replaced by what is cut off there.
    auto *tail = static_cast<CEqw5NodeFormattedText *>(run->CopyWithoutChildren());
    if (!tail) {
        EqwDestroy(document);
        return;
    }
    auto *cursorRun = static_cast<CEqw5NodeFormattedText *>(run);
    TEqwString after;
    run->text.CutOut(cursor.offset, run->text.length - cursor.offset, after);
    tail->text.TakeOver(after);
    cursorRun->spaceAfter = 0;
    tail->InsertAfter(run);
    // The runs after the cursor, in order, taken out of the paragraph.
    std::vector<CEqw5Node *> rest;
    for (CEqw5Node *n = tail; n; n = n->next)
        rest.push_back(n);
    for (CEqw5Node *l = line->next; l; l = l->next)
        for (CEqw5Node *n = l->firstChild; n; n = n->next)
            rest.push_back(n);
    // Unlinked only after the lists are complete, because the loops above walk along the very
    // links that Unlink changes.
    for (CEqw5Node *n : rest)
        n->Unlink();
    std::vector<CEqw5Node *> paragraphs;
    for (CEqw5Node *p = document->firstChild; p; p = p->next)
        paragraphs.push_back(p);
    CEqw5Node *target = line;        // where the runs of the current inserted paragraph go
    CEqw5Node *lastParagraph = paragraph;
    // Of three inserted paragraphs, the runs of the first join the cursor's line, the second moves
    // over whole, and the third takes the runs that stood behind the cursor. With only one, target
    // stays the cursor's line and those runs go back there.
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        CEqw5Node *p = paragraphs[i];
        if (i > 0) {
            p->Unlink();
            p->InsertAfter(lastParagraph);
            lastParagraph = p;
            if (i + 1 < paragraphs.size())
                continue;
            // The last one takes the cursor paragraph's format and the rest.
            auto *last = static_cast<CEqw5NodeParagraph *>(p);
            const auto *home = static_cast<const CEqw5NodeParagraph *>(paragraph);
            last->listLevel = home->listLevel;
            last->alignment = home->alignment;
            target = p->firstChild;
            if (!target)
                break;
            for (CEqw5Node *l = target->next; l; l = l->next)
                while (l->firstChild)
                    target->AppendChild(l->firstChild);
            continue;
        }
        for (CEqw5Node *l = p->firstChild; l; l = l->next)
            while (l->firstChild)
                target->AppendChild(l->firstChild);
    }
    for (CEqw5Node *n : rest)
        target->AppendChild(n);
    // What is left is the shell: the document node and its first paragraph, whose runs have moved
    // out.
    EqwDestroy(document);
    // The start of tail is the place right behind the inserted content.
    cursor.Set(tail, 0);
}

// Takes ownership of node: it ends up in the tree or is destroyed, also where the cursor's place
// cannot take it.
void CEqw5Tree::InsertNode(CEqw5Node *node)
{
    if (!node)
        return;
    DropEmptySelection();
    InsertNodeAtCursor(node);
    RevalidateSelection();
}

void CEqw5Tree::InsertNodeAtCursor(CEqw5Node *node)
{
    // An edit control of a matrix is no place for content.
    if (cursor.node && cursor.node->GetKind() == EqwKindMatrixEditing) {
        EqwDestroy(node);
        return;
    }
    // A whole document is merged paragraph by paragraph; as a plain node it would end up inside a
    // single line.
    if (cursor.node && cursor.node->GetKind() == EqwKindFormattedText && node->GetKind() == EqwKindDocument) {
        node->Unlink();
        MergeDocument(node);
        return;
    }
    // Children of a line go in one by one; deep lines are taken apart
    // iteratively through this work list.
    std::vector<CEqw5Node *> work{node};
    while (!work.empty()) {
        CEqw5Node *n = work.back();
        work.pop_back();
        // Read anew in each round, since the node before may have moved the cursor.
        CEqw5NodeText *at = cursor.node;
        if (!at) {
            EqwDestroy(n);
            continue;
        }
        const TEqwKind kind = n->GetKind();
        if (kind == EqwKindLine) {
            n->Unlink();
            std::vector<CEqw5Node *> children;
            for (CEqw5Node *c = n->firstChild; c; c = c->next)
                children.push_back(c);
            // Pushed in reverse because the list is worked from its back: A, B, C go in as C, B,
            // A, and A is inserted first. The children are unlinked so that destroying the line
            // does not take them along.
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                (*it)->Unlink();
                work.push_back(*it);
            }
            EqwDestroy(n);
        } else if (kind == EqwKindText) {
            auto *t = static_cast<CEqw5NodeText *>(n);
            // Only the characters are taken over, which keeps neighbouring text in one node; the
            // node itself is then destroyed.
            if (at->text.Insert(cursor.offset, t->text.Text(), t->text.length))
                cursor.Advance(t->text.length);
            EqwDestroy(n);
        } else if (at->parent) {
            // Any other node splits the text: "ab|cd" becomes "ab", the node, "cd", with the
            // cursor before the c. At the end of the text the second part is empty but still
            // added, so the cursor has a text node to stand in.
            CEqw5NodeText *after = static_cast<CEqw5NodeText *>(at->CopyWithoutChildren());
            if (!after) {
                EqwDestroy(n);
                continue;
            }
            TEqwString tail;
            at->text.CutOut(cursor.offset, at->text.length - cursor.offset, tail);
            after->text.TakeOver(tail);
            n->Unlink();
            n->InsertAfter(at);
            after->InsertAfter(n);
            cursor.Set(after, 0);
        } else {
            // Without a parent there is nowhere to put siblings, so the node is dropped.
            EqwDestroy(n);
        }
    }
}
