/*
 * Carries out a backspace or forward delete in the equation tree as a walk between nodes that ends
 * in an edit, a cursor move or a refusal. Backward and Forward dispatch on node kind; a handler
 * either acts or passes the request to a child, sibling or parent through the same two functions,
 * one TDelete carrying the edit context and step budget along. Text removes characters, while the
 * structural kinds decide whether to step inside, dissolve or remove a node. Where a handler
 * reports a node to NodeRemoved, it first picks a surviving text position and deletes the node
 * only after the report.
 */
#include "Tamsk/eqw/editing/eqw_delete.h"

#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"

#include <new>

namespace {

// A delete walks up and down the tree a level at a time.
constexpr int kDeleteBudget = 8 * kEqwMaxDepth;

// State of one delete request. Cursor() is positions[0] of the context, so the context must hold
// at least one position. Spend() grants kDeleteBudget steps and then returns false, which bounds
// the mutual recursion of Backward and Forward.
struct TDelete {
    TEqwEditContext &c;
    int budget = kDeleteBudget;
    TEqwPosition &Cursor() { return *c.positions[0]; }
    bool Spend() { return --budget >= 0; }
};

// Both take the same pair: a null child means the delete arrives in node or starts there, a
// non-null child means it is leaving that child of node. True means that something was edited or
// the cursor moved; false means the request found nothing to do.
bool Backward(CEqw5Node *node, CEqw5Node *child, TDelete &d);
bool Forward(CEqw5Node *node, CEqw5Node *child, TDelete &d);

// Accepts every node of the text class, unlike AsPlainText below, which takes only the kind
// EqwKindText and so turns down note runs and matrix controls.
CEqw5NodeText *DeleteAsText(CEqw5Node *n) { return n && n->IsTextClass() ? static_cast<CEqw5NodeText *>(n) : nullptr; }
CEqw5NodeText *AsPlainText(CEqw5Node *n)
{
    return n && n->GetKind() == EqwKindText ? static_cast<CEqw5NodeText *>(n) : nullptr;
}

// Turns the offset -1 into the real end of the text, so the result can be written straight into
// the cursor fields or handed to NodeRemoved. For a text of length 5, -1 becomes 5.
TEqwPosition At(CEqw5NodeText *node, int offset)
{
    TEqwPosition p;
    p.node = node;
    p.offset = offset == -1 && node ? node->text.length : offset;
    return p;
}

void MoveCursor(TDelete &d, CEqw5NodeText *node, int offset)
{
    d.Cursor().Set(node, offset);
}

// Default walk to the left. Leaving a child goes to its previous sibling, or up to the parent when
// there is none; arriving goes to the last child. A node without children sends the request to its
// parent with itself as the child being left, which is how a line gets to remove a childless item.
bool BaseBackward(CEqw5Node *node, CEqw5Node *child, TDelete &d)
{
    if (child) {
        if (child->prev)
            return Backward(child->prev, nullptr, d);
        return node->parent && Backward(node->parent, node, d);
    }
    if (node->firstChild)
        return Backward(node->LastChild(), nullptr, d);
    return node->parent && Backward(node->parent, node, d);
}

// Mirror of BaseBackward: next sibling instead of previous, first child instead of last.
bool BaseForward(CEqw5Node *node, CEqw5Node *child, TDelete &d)
{
    if (child) {
        if (child->next)
            return Forward(child->next, nullptr, d);
        return node->parent && Forward(node->parent, node, d);
    }
    if (node->firstChild)
        return Forward(node->firstChild, nullptr, d);
    return node->parent && Forward(node->parent, node, d);
}

// Removes the character at index of t inside an edit.
void RemoveCharacter(CEqw5NodeText *t, int index, TDelete &d)
{
    d.c.Begin();
    t->text.Remove(index, 1);
    d.c.TextChanged(t, static_cast<std::uint32_t>(index), true, -1, nullptr);
    d.c.End();
}

// A delete that arrives from another node only puts the cursor at the end of t and removes
// nothing; the next one removes a character. With the cursor already in t at offset 3, the
// character at index 2 goes; at offset 0 the request moves on to the parent.
bool TextBackward(CEqw5NodeText *t, TDelete &d)
{
    TEqwPosition &cursor = d.Cursor();
    if (cursor.node != t) {
        MoveCursor(d, t, -1);
        return true;
    }
    if (cursor.offset == 0)
        return BaseBackward(t, nullptr, d);
    RemoveCharacter(t, cursor.offset - 1, d);
    return true;
}

// Arriving from elsewhere only places the cursor at the start. Inside t the character at the
// cursor's own offset goes, and at the end of the text the request moves on.
bool TextForward(CEqw5NodeText *t, TDelete &d)
{
    TEqwPosition &cursor = d.Cursor();
    if (cursor.node != t) {
        MoveCursor(d, t, 0);
        return true;
    }
    if (cursor.offset >= t->text.length)
        return BaseForward(t, nullptr, d);
    RemoveCharacter(t, cursor.offset, d);
    return true;
}

// Adds the gap between note runs to the plain text case. The gap is held in spaceAfter of the run
// before it, so a backspace at offset 0 has to look at the previous run first.
bool RunBackward(CEqw5NodeFormattedText *run, TDelete &d)
{
    TEqwPosition &cursor = d.Cursor();
    if (cursor.node != run || cursor.offset > 0)
        return TextBackward(run, d);
    CEqw5NodeFormattedText *before = EqwRunBefore(run);
    if (!before)
        return BaseBackward(run, nullptr, d);
    // With no gap, the cursor must enter the previous run before the call: TextBackward then finds
    // it there and removes a character at once instead of stopping at the run's end. A run
    // boundary thus costs no extra key press.
    if (before->spaceAfter <= 0) {
        MoveCursor(d, before, -1);
        return Backward(before, nullptr, d);
    }
    // A gap counts as one deletable thing: it is cleared whole, whatever its size, and no
    // character is removed.
    before->spaceAfter = 0;
    run->UpdateAfterEdit(d.c);
    return true;
}

// Forward twin of RunBackward. Here the gap belongs to the run itself, and it is considered only
// if another run follows.
bool RunForward(CEqw5NodeFormattedText *run, TDelete &d)
{
    TEqwPosition &cursor = d.Cursor();
    if (cursor.node != run || cursor.offset < run->text.length)
        return TextForward(run, d);
    CEqw5NodeFormattedText *after = EqwRunAfter(run);
    if (!after)
        return BaseForward(run, nullptr, d);
    if (run->spaceAfter > 0) {
        run->spaceAfter = 0;
        run->UpdateAfterEdit(d.c);
        return true;
    }
    // (next run, 0) normalizes back to this run's end: the character goes
    // from the next run directly.
    d.Cursor().node = after;
    d.Cursor().offset = 0;
    // An empty next run has no character to give, so the walk continues past it.
    if (after->text.length == 0)
        return BaseForward(after, nullptr, d);
    RemoveCharacter(after, 0, d);
    return true;
}

// The run of a note nearest to item (a formula among the runs of a
// paragraph line) on one side.
CEqw5NodeFormattedText *RunBeside(CEqw5Node *item, bool before)
{
    for (CEqw5Node *n = before ? item->prev : item->next; n; n = before ? n->prev : n->next)
        if (CEqw5NodeFormattedText *run = EqwAsRun(n))
            return run;
    return nullptr;
}

// Serves both directions, chosen by backward. It is asked when the delete leaves an item of the
// line or arrives at the line from outside.
bool LineBackward(CEqw5Node *line, CEqw5Node *child, TDelete &d, bool backward)
{
    CEqw5Node *beside = child ? (backward ? child->prev : child->next) : nullptr;
    // An item that is not text goes whole if plain text lies on the side the delete is heading
    // for; that text receives the cursor. For example, a backspace leaving a fraction from the
    // start of its numerator comes here through BaseBackward and removes the fraction.
    if (child && !child->IsTextClass() && AsPlainText(beside)) {
        CEqw5NodeText *t = AsPlainText(beside);
        const TEqwPosition target = At(t, backward ? -1 : 0);
        d.c.Begin();
        // The cursor leaves the item before it is destroyed, and NodeRemoved runs while child is
        // still alive, with target as the position to use instead.
        d.Cursor().node = t;
        d.Cursor().offset = target.offset;
        d.c.NodeRemoved(child, target);
        delete child;
        t->UpdateAfterEdit(d.c);
        d.c.End();
        return true;
    }
    if (line->parent && line->parent->GetKind() == EqwKindParagraphLine) {
        // A formula inside a note goes whole.
        CEqw5NodeFormattedText *run = RunBeside(line, backward);
        // Must be settled before the fallback below changes run. Going backward, the cursor lands
        // at the end of the run before the formula, or at the start of the run after it if none
        // precedes. Going forward, it lands at the start of the following run, or else at the end
        // of the preceding one.
        const bool fromEnd = backward ? run != nullptr : run == nullptr;
        if (!run)
            run = RunBeside(line, !backward);
        if (!run)
            return false;
        const TEqwPosition target = At(run, fromEnd ? -1 : 0);
        d.c.Begin();
        d.Cursor().node = run;
        d.Cursor().offset = target.offset;
        d.c.NodeRemoved(line, target);
        delete line;
        run->UpdateAfterEdit(d.c);
        d.c.End();
        return true;
    }
    return backward ? BaseBackward(line, child, d) : BaseForward(line, child, d);
}

// Replaces a fraction by the contents of its numerator followed by those of its denominator, in
// the line that held it. Both parts and a parent line are required; otherwise nothing is changed.
bool Dissolve(CEqw5Node *fraction, TDelete &d)
{
    CEqw5Node *numerator = fraction->firstChild;
    CEqw5Node *denominator = numerator ? numerator->next : nullptr;
    CEqw5Node *line = fraction->parent;
    if (!denominator || !line)
        return false;
    d.c.Begin();
    // Each part is bracketed while it is still separate, since its extent is lost once its items
    // join the line. Only a part whose linear text binds more loosely than kEqwLevelGroup is
    // wrapped; if the text could not be built, the part stays as it is.
    for (CEqw5Node *part : {numerator, denominator}) {
        TEqwString text;
        EqwLinearText(part, text);
        if (!text.failed && GetParsedBindingLevel(text.Text()) < kEqwLevelGroup)
            EqwWrapInBrackets(static_cast<CEqw5NodeLine *>(part));
    }
    // The fraction serves as a fixed marker. Numerator items A, B each go directly before it,
    // which keeps their order; denominator items C, D go after it, with after advancing so that D
    // follows C. The line then reads A, B, fraction, C, D, and the emptied fraction can be
    // deleted.
    while (numerator->firstChild)
        numerator->firstChild->InsertBefore(fraction);
    CEqw5Node *after = fraction;
    while (denominator->firstChild) {
        CEqw5Node *moved = denominator->firstChild;
        moved->InsertAfter(after);
        after = moved;
    }
    delete fraction;
    // Text nodes that were in separate parts may now be neighbours, so every plain text of the
    // line is updated before the edit closes.
    EqwMergeLineTexts(line, d.c);
    d.c.End();
    return true;
}

// Integral, sum and limit: the slots in the order they are read.
bool ReadingOrderDelete(CEqw5Node *node, CEqw5Node *child, TDelete &d, bool backward, const int (&order)[4])
{
    // Arriving backward starts with the slot read last, arriving forward with the slot read first.
    if (!child) {
        CEqw5Node *slot = node->ChildAt(backward ? order[3] : order[0]);
        return slot && (backward ? Backward(slot, nullptr, d) : Forward(slot, nullptr, d));
    }
    // Translates the child's index into its place in the reading order and steps one place. With
    // the order {2, 3, 0, 1}, going backward from child 0 is place 2, so the next slot is child 3;
    // going backward from child 2 leaves the node.
    const int index = child->SiblingIndex();
    int at = 0;
    while (at < 4 && order[at] != index)
        ++at;
    const int to = backward ? at - 1 : at + 1;
    // The test for at == 4 is needed on its own: for a child outside the order, a backward step
    // would give 3, which looks like a valid place.
    if (at == 4 || to < 0 || to > 3 || !node->ChildAt(order[to]))
        return node->parent && (backward ? Backward(node->parent, node, d) : Forward(node->parent, node, d));
    CEqw5Node *slot = node->ChildAt(order[to]);
    return backward ? Backward(slot, nullptr, d) : Forward(slot, nullptr, d);
}

// Children come in pairs, an even index and the odd one after it. Leaving a pair across the border
// to its neighbour removes the whole pair, provided the neighbour offers a text for the cursor;
// all other cases take the default walk.
bool PiecewiseDelete(CEqw5Node *node, CEqw5Node *child, TDelete &d, bool backward)
{
    if (child) {
        const int i = child->SiblingIndex();
        // Leaving child 2 backward removes children 2 and 3 and puts the cursor at the end of the
        // last text of child 1. The first pair is exempt, having nothing before it.
        if (backward && i % 2 == 0 && i >= 2) {
            CEqw5NodeText *t = DeleteAsText(child->prev ? child->prev->LastChild() : nullptr);
            if (t) {
                const TEqwPosition target = At(t, -1);
                d.c.Begin();
                d.Cursor().node = t;
                d.Cursor().offset = target.offset;
                // The partner is read before child is deleted, because the link to it goes with
                // child.
                CEqw5Node *condition = child->next;
                d.c.NodeRemoved(child, target);
                delete child;
                if (condition) {
                    d.c.NodeRemoved(condition, target);
                    delete condition;
                }
                d.c.End();
                return true;
            }
        }
        // Leaving child 1 forward removes children 1 and 0, and the cursor goes to the text that
        // begins child 2.
        if (!backward && i % 2 == 1 && child->next) {
            CEqw5NodeText *t = DeleteAsText(child->next->firstChild);
            if (t) {
                const TEqwPosition target = At(t, -1);
                d.c.Begin();
                d.Cursor().node = t;
                d.Cursor().offset = target.offset;
                CEqw5Node *value = child->prev;
                d.c.NodeRemoved(child, target);
                delete child;
                if (value) {
                    d.c.NodeRemoved(value, target);
                    delete value;
                }
                d.c.End();
                return true;
            }
        }
    }
    return backward ? BaseBackward(node, child, d) : BaseForward(node, child, d);
}

// Children are stored row by row, and edit controls add one more child to each row. With 3 columns
// and controls the stride is 4, so the cell in row 1, column 2 is child 1 * 4 + 2 = 6.
int MatrixStride(const CEqw5NodeMatrix *m) { return m->controls ? m->columns + 1 : m->columns; }
// A stored row count of 0 is treated as one row, which keeps the index arithmetic valid.
int MatrixRows(const CEqw5NodeMatrix *m) { return m->rows == 0 ? 1 : m->rows; }

// Inside the grid a delete mostly moves the cursor from cell to cell. Removing rows and columns is
// left to the controls, but a forward delete out of the last cell can remove the whole matrix.
bool MatrixDelete(CEqw5NodeMatrix *m, CEqw5Node *child, TDelete &d, bool backward)
{
    const int stride = MatrixStride(m), rows = MatrixRows(m);
    if (stride <= 0)
        return false;
    if (!child) {
        // The last cell is computed rather than taken from LastChild(), which would be a control
        // while controls are present.
        CEqw5Node *cell = backward ? m->ChildAt((rows - 1) * stride + m->columns - 1) : m->firstChild;
        CEqw5NodeText *t = backward ? LastTextNode(cell) : FirstTextNode(cell);
        if (!t)
            return false;
        MoveCursor(d, t, backward ? -1 : 0);
        return true;
    }
    const int i = child->SiblingIndex(), row = i / stride, column = i % stride;
    if (backward) {
        // From the first column the walk goes to the last cell of the row above; the plain
        // previous sibling would be that row's control when controls are on.
        if (column == 0 && row > 0 && row < rows) {
            CEqw5NodeText *t = LastTextNode(m->ChildAt((row - 1) * stride + m->columns - 1));
            if (t) {
                MoveCursor(d, t, -1);
                return true;
            }
        }
        return BaseBackward(m, child, d);
    }
    if (column != m->columns - 1 || row >= rows)
        return BaseForward(m, child, d);
    // Past the last column, the next row's first cell is addressed by index for the same reason.
    if (row < rows - 1) {
        CEqw5NodeText *t = FirstTextNode(m->ChildAt((row + 1) * stride));
        if (t) {
            MoveCursor(d, t, 0);
            return true;
        }
        return false;
    }
    CEqw5NodeText *after = AsPlainText(m->next);
    if (!after)
        return BaseForward(m, child, d);
    // Leaving the last cell forward removes the matrix if plain text follows it. The cursor goes
    // to the start of that text before the matrix is destroyed.
    d.c.Begin();
    d.Cursor().node = after;
    d.Cursor().offset = 0;
    d.c.NodeRemoved(m, At(after, 0));
    delete m;
    after->UpdateAfterEdit(d.c);
    d.c.End();
    return true;
}

// Joins paragraphs. In both directions the paragraph being left survives and takes over the lines
// of its neighbour, so it keeps its own settings.
bool DocumentDelete(CEqw5Node *child, TDelete &d, bool backward)
{
    if (!child || child->GetKind() != EqwKindParagraph)
        return false;
    auto *paragraph = static_cast<CEqw5NodeParagraph *>(child);
    if (backward) {
        // A backspace first lowers the list level by one per call; only at level 0 does it join
        // with the paragraph before.
        if (paragraph->listLevel > 0) {
            --paragraph->listLevel;
            return true;
        }
        CEqw5Node *before = paragraph->prev;
        if (!before)
            return false;
        // The run at the join is remembered before any line moves, since afterwards the
        // paragraph's first child is a different line.
        CEqw5NodeFormattedText *seam = EqwAsRun(paragraph->firstChild ? paragraph->firstChild->firstChild : nullptr);
        CEqw5Node *first = paragraph->firstChild;
        // Each insertion takes the line out of before, which is what ends the loop. Inserting
        // always in front of the old first line keeps the order: lines A, B before C give A, B, C.
        while (CEqw5Node *line = before->firstChild) {
            if (first)
                line->InsertBefore(first);
            else
                paragraph->AppendChild(line);
        }
        delete before;
        if (seam)
            seam->UpdateAfterEdit(d.c);
        return true;
    }
    CEqw5Node *after = paragraph->next;
    if (!after)
        return false;
    CEqw5NodeFormattedText *seam = EqwAsRun(after->firstChild ? after->firstChild->firstChild : nullptr);
    while (CEqw5Node *line = after->firstChild)
        paragraph->AppendChild(line);
    delete after;
    if (seam)
        seam->UpdateAfterEdit(d.c);
    return true;
}

// Matrix edit controls: deleting a row or a column, or the matrix.
bool DeleteRow(CEqw5NodeMatrix *m, int row, TDelete &d, bool backward)
{
    const int stride = MatrixStride(m), rows = MatrixRows(m);
    if (rows < 2 || m->rows == 0)
        return false;
    CEqw5NodeText *target = nullptr;
    int offset = -1;
    // Picks the surviving cell for the cursor: the last cell of the row above, or the first cell
    // of the row below when deleting backward in row 0 or forward in any row but the last. With at
    // least two rows, one of them exists.
    if ((backward && row != 0) || (!backward && row == rows - 1)) {
        target = LastTextNode(m->ChildAt((row - 1) * stride + m->columns - 1));
    } else {
        target = FirstTextNode(m->ChildAt((row + 1) * stride));
        offset = 0;
    }
    if (!target)
        return false;
    const TEqwPosition to = At(target, offset);
    d.c.Begin();
    CEqw5Node *first = m->ChildAt(row * stride);
    // Removes stride children, so the row's control goes with its cells. The next sibling is read
    // before each delete.
    for (int k = 0; k < stride && first; ++k) {
        CEqw5Node *following = first->next;
        d.c.NodeRemoved(first, to);
        delete first;
        first = following;
    }
    --m->rows;
    d.c.End();
    return true;
}

bool DeleteColumn(CEqw5NodeMatrix *m, int column, TDelete &d, bool backward)
{
    const int stride = MatrixStride(m), rows = MatrixRows(m);
    if (m->columns < 2)
        return false;
    CEqw5NodeText *target = nullptr;
    int offset = -1;
    // Same choice as for rows: the bottom cell of the column to the left, or the top cell of the
    // column to the right.
    if ((backward && column != 0) || (!backward && column == m->columns - 1)) {
        target = LastTextNode(m->ChildAt((rows - 1) * stride + column - 1));
    } else {
        target = FirstTextNode(m->ChildAt(column + 1));
        offset = 0;
    }
    if (!target)
        return false;
    const TEqwPosition to = At(target, offset);
    const int bodyRows = rows + (m->controls ? 1 : 0);
    d.c.Begin();
    // The row of controls counts as one more row here. Going from the bottom up keeps the
    // remaining indices valid: with 2 rows, 3 columns and controls, deleting column 1 removes
    // children 9, 5 and 1. Going down, the removal of child 1 would shift the later ones. The
    // column count changes only after the loop.
    for (int r = bodyRows - 1; r >= 0; --r) {
        CEqw5Node *cell = m->ChildAt(r * stride + column);
        if (!cell)
            continue;
        d.c.NodeRemoved(cell, to);
        delete cell;
    }
    --m->columns;
    d.c.End();
    return true;
}

// The first delete that reaches a control only places the cursor in it; a second one, with the
// cursor there, acts on the row, column or matrix.
bool ControlDelete(CEqw5NodeMatrixEditing *control, TDelete &d, bool backward)
{
    TEqwPosition &cursor = d.Cursor();
    if (cursor.node != control) {
        MoveCursor(d, control, backward ? -1 : 0);
        return true;
    }
    auto *m = control->parent && control->parent->GetKind() == EqwKindMatrix
                  ? static_cast<CEqw5NodeMatrix *>(control->parent)
                  : nullptr;
    if (!m)
        return false;
    // The corner control removes nothing and passes the cursor on to the neighbouring text.
    if (control->controlType == EqwCornerControl) {
        CEqw5NodeText *t = backward ? LastTextNode(control->prev) : FirstTextNode(control->next);
        if (!t)
            return false;
        MoveCursor(d, t, backward ? -1 : 0);
        return true;
    }
    // Column and row follow from the control's place in the grid: with stride 4, index 7 belongs
    // to row 1 and index 8 to column 0.
    const int stride = MatrixStride(m), index = control->SiblingIndex();
    if (control->controlType == EqwColumnControl && m->columns > 1)
        return DeleteColumn(m, index % stride, d, backward);
    if (control->controlType == EqwRowControl && MatrixRows(m) > 1 && m->rows > 0)
        return DeleteRow(m, index / stride, d, backward);
    // A single row or column: the matrix goes.
    CEqw5NodeText *before = AsPlainText(m->prev);
    if (!before)
        return false;
    // Without plain text before the matrix there is nowhere to put the cursor, and the request was
    // refused above. The position is taken before the removal starts.
    const TEqwPosition to = At(before, -1);
    d.c.Begin();
    cursor.node = before;
    cursor.offset = to.offset;
    d.c.NodeRemoved(m, to);
    delete m;
    before->UpdateAfterEdit(d.c);
    d.c.End();
    return true;
}

// Dispatcher for backspace. Every visit to a node costs one step of the budget, and a null node or
// a spent budget ends the walk with false.
bool Backward(CEqw5Node *node, CEqw5Node *child, TDelete &d)
{
    static constexpr int kIntegralOrder[] = {2, 3, 0, 1};
    static constexpr int kSigmaOrder[] = {1, 2, 3, 0};
    static constexpr int kLimitOrder[] = {1, 2, 3, 0};
    if (!node || !d.Spend())
        return false;
    switch (node->GetKind()) {
    case EqwKindParser: return false;
    case EqwKindText: return TextBackward(static_cast<CEqw5NodeText *>(node), d);
    case EqwKindFormattedText: return RunBackward(static_cast<CEqw5NodeFormattedText *>(node), d);
    case EqwKindMatrixEditing: return ControlDelete(static_cast<CEqw5NodeMatrixEditing *>(node), d, true);
    case EqwKindLine: return LineBackward(node, child, d, true);
    case EqwKindFraction:
        // Only a backspace leaving the denominator dissolves the fraction; leaving the numerator
        // goes up to the line, and arriving from the right enters the denominator.
        if (child && child->prev)
            return Dissolve(node, d);
        return BaseBackward(node, child, d);
    case EqwKindIntegral: return ReadingOrderDelete(node, child, d, true, kIntegralOrder);
    case EqwKindSigma: return ReadingOrderDelete(node, child, d, true, kSigmaOrder);
    case EqwKindLimit: return ReadingOrderDelete(node, child, d, true, kLimitOrder);
    case EqwKindPiecewise: return PiecewiseDelete(node, child, d, true);
    case EqwKindMatrix: return MatrixDelete(static_cast<CEqw5NodeMatrix *>(node), child, d, true);
    case EqwKindDocument: return DocumentDelete(child, d, true);
    default: return BaseBackward(node, child, d);
    }
}

// Dispatcher for forward delete, with the same budget rule and the same slot orders as Backward,
// read in the opposite direction.
bool Forward(CEqw5Node *node, CEqw5Node *child, TDelete &d)
{
    static constexpr int kIntegralOrder[] = {2, 3, 0, 1};
    static constexpr int kSigmaOrder[] = {1, 2, 3, 0};
    static constexpr int kLimitOrder[] = {1, 2, 3, 0};
    if (!node || !d.Spend())
        return false;
    switch (node->GetKind()) {
    case EqwKindParser: return false;
    case EqwKindText: return TextForward(static_cast<CEqw5NodeText *>(node), d);
    case EqwKindFormattedText: return RunForward(static_cast<CEqw5NodeFormattedText *>(node), d);
    case EqwKindMatrixEditing: return ControlDelete(static_cast<CEqw5NodeMatrixEditing *>(node), d, false);
    case EqwKindLine: return LineBackward(node, child, d, false);
    case EqwKindFraction:
        // The mirrored case: the fraction dissolves when the delete leaves the numerator towards
        // the denominator.
        if (child && child == node->firstChild && child->next)
            return Dissolve(node, d);
        return BaseForward(node, child, d);
    case EqwKindIntegral: return ReadingOrderDelete(node, child, d, false, kIntegralOrder);
    case EqwKindSigma: return ReadingOrderDelete(node, child, d, false, kSigmaOrder);
    case EqwKindLimit: return ReadingOrderDelete(node, child, d, false, kLimitOrder);
    case EqwKindPiecewise: return PiecewiseDelete(node, child, d, false);
    case EqwKindMatrix: return MatrixDelete(static_cast<CEqw5NodeMatrix *>(node), child, d, false);
    case EqwKindDocument: return DocumentDelete(child, d, false);
    default: return BaseForward(node, child, d);
    }
}

} // namespace

// Each call starts with a fresh budget. A context without positions is refused because the walk
// reads and writes positions[0].
bool DeleteBackward(CEqw5Node *node, CEqw5Node *child, TEqwEditContext &context)
{
    if (context.positionCount < 1)
        return false;
    TDelete d{context};
    return Backward(node, child, d);
}

bool DeleteForward(CEqw5Node *node, CEqw5Node *child, TEqwEditContext &context)
{
    if (context.positionCount < 1)
        return false;
    TDelete d{context};
    return Forward(node, child, d);
}

// All four nodes are made before the line is touched, so a failed allocation leaves the line
// unchanged and the nodes already made are freed.
void EqwWrapInBrackets(CEqw5NodeLine *line)
{
    CEqw5Node *open = NewEqwBracket(EqwOpenParen), *openText = NewEqwText();
    CEqw5Node *close = NewEqwBracket(EqwCloseParen), *closeText = NewEqwText();
    if (!open || !openText || !close || !closeText) {
        delete open;
        delete openText;
        delete close;
        delete closeText;
        return;
    }
    // Both go to index 0, the text first, so the bracket ends up in front of it. A line holding x
    // becomes: open bracket, empty text, x, close bracket, empty text.
    CEqw5Node::Attach(openText, line, 0);
    CEqw5Node::Attach(open, line, 0);
    line->AppendChild(close);
    line->AppendChild(closeText);
}

// The next sibling is read after the update, so the loop follows the list as the update left it.
// This relies on t itself staying in the line.
void EqwMergeLineTexts(CEqw5Node *line, TEqwEditContext &context)
{
    for (CEqw5Node *n = line->firstChild; n; n = n->next)
        if (CEqw5NodeText *t = AsPlainText(n))
            t->UpdateAfterEdit(context);
}
