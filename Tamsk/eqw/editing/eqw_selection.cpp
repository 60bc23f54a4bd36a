/*
 * Turns the two positions of a selection record into an object that can measure, highlight, delete
 * or copy what lies between them. Setting a position or releasing the last hold leads to Rebuild,
 * which orders the two positions, finds their nearest common ancestor and climbs from there until
 * CreateSelection gets an object from a line, a matrix or a document. That object keeps its own
 * copy of the adjusted bounds, while the record owns the object and replaces it on each rebuild
 * that is not held. Edits announce their changes to the edit context between Begin and End. The
 * run and line walkers in the middle give the document selection its order across lines and
 * paragraphs.
 */
#include "Tamsk/eqw/editing/eqw_selection.h"

#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/notes/eqw_style.h"
#include "Tamsk/ui/drawing/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

CEqw5Node *TopOf(CEqw5Node *node)
{
    while (node && node->parent)
        node = node->parent;
    return node;
}

// Counts the parents above a node, so a root has depth 0. Rebuild uses the difference of two
// depths to bring both ends to the same level.
int DepthOf(const CEqw5Node *node)
{
    int depth = 0;
    for (; node && node->parent; node = node->parent)
        ++depth;
    return depth;
}

// The child of ancestor on the path down to node; null when node is not
// below ancestor.
CEqw5Node *ChildOnPath(CEqw5Node *ancestor, CEqw5Node *node)
{
    // A node directly below ancestor is returned itself, and ancestor gives null for itself.
    // CreateInLine relies on the first case to tell a position in the line's own text from one
    // deep inside a template.
    for (; node; node = node->parent)
        if (node->parent == ancestor)
            return node;
    return nullptr;
}

void AbsoluteOf(const CEqw5Node *node, int *x, int *y) { node->GetAbsolutePosition(x, y); }

// The root's own offset, which absolute sums below the root leave out.
void RootOffset(CEqw5Node *node, int *x, int *y)
{
    const CEqw5Node *top = TopOf(node);
    *x = top ? top->x : 0;
    *y = top ? top->y : 0;
}

CEqw5NodeText *SelectionAsText(CEqw5Node *n) { return n && n->IsTextClass() ? static_cast<CEqw5NodeText *>(n) : nullptr; }

// Line selections ----------------------------------------------------------------

class CActualSelectionInLine : public CActualSelection {
public:
    // The bounds come from CreateInLine, which has already moved them out of any template, so both
    // nodes are text children of inLine and may be the same node.
    CActualSelectionInLine(TEqwSelection *owner, const TEqwPosition &from, CEqw5NodeText *toNode, int toOffset,
                           CEqw5Node *inLine)
        : CActualSelection(owner), endNode(toNode), endOffset(toOffset), line(inLine)
    {
        start.node = from.node;
        start.offset = from.offset;
    }

    bool IsEmpty() const override { return start.node == endNode && start.offset == endOffset; }

    // The horizontal extent runs from caret to caret, but top and height are those of the whole
    // line, so a tall template between the ends is covered. The extra 1 includes the end caret's
    // own column: carets at 10 and 30 give a width of 21.
    void GetRect(int rect[4]) const override
    {
        int sx = 0, sy = 0, ex = 0, ey = 0, lx = 0, ly = 0;
        AbsoluteOf(start.node, &sx, &sy);
        AbsoluteOf(endNode, &ex, &ey);
        AbsoluteOf(line, &lx, &ly);
        const int x = sx + EqwCaretX(start.node, start.offset);
        rect[0] = x;
        rect[1] = ly;
        rect[2] = ex + EqwCaretX(endNode, endOffset) - x + 1;
        rect[3] = line->height;
    }

    void Draw(Cbitmap *bitmap, int ox, int oy) const override
    {
        int r[4], rx = 0, ry = 0;
        GetRect(r);
        // GetRect is relative to the root and leaves out the root's own offset, so it is added
        // here before drawing.
        RootOffset(line, &rx, &ry);
        bitmap->InvertRect(r[0] + rx + ox, r[1] + ry + oy, r[2], r[3]);
    }

    // Joins what is left of the end text onto the start text and removes all the siblings between
    // them. The start text survives, even when nothing remains in it.
    void Delete(TEqwEditContext &c) override
    {
        if (IsEmpty())
            return;
        CEqw5NodeText *from = start.node, *to = endNode;
        const int s = start.offset, e = endOffset;
        TEqwPosition at;
        at.node = from;
        at.offset = s;
        TEqwPosition last;
        last.node = to;
        last.offset = e;
        // Releasing the last hold rebuilds the record, and a rebuild deletes this very object. The
        // hold keeps it alive through the edit, so no member may be used after Release.
        record->Hold();
        // Both ends collapse onto the start before any node goes, because the end text may be
        // deleted below. The rebuild in Release then finds two equal positions and makes no new
        // selection.
        record->anchor.node = record->end.node = from;
        record->anchor.offset = record->end.offset = s;
        c.Begin();
        c.RangeReplaced(at, last, true, at);
        // The character at offset e of the end text lands at offset s of the start text, so the
        // shift is s - e. With s = 2 and e = 5 it is -3; across two texts with s = 4 and e = 1 it
        // is +3. The call comes before the texts change and before the end text is deleted.
        c.TextChanged(to, static_cast<std::uint32_t>(e), false, s - e, from);
        if (from == to) {
            from->text.Remove(s, e - s);
        } else {
            // Deleting a node must unlink it from its siblings, or this loop would not advance.
            // The same holds for the other trimming loops here.
            while (from->next && from->next != to)
                delete from->next;
            from->text.Remove(s, from->text.length - s);
            // The offset is clamped to the text's length, so an end beyond it appends nothing. The
            // tail has to be copied before its owner is deleted.
            from->text.Append(to->text.Text() + std::min(e, to->text.length), std::max(0, to->text.length - e));
            delete to;
        }
        c.End();
        record->Release();
    }

    // Clones the whole line, finds the two end texts in the clone by their sibling indices and
    // cuts away what lies outside them. The caller owns the returned tree.
    CEqw5Node *Extract() const override
    {
        if (IsEmpty())
            return nullptr;
        CEqw5Node *copy = line->CloneTree();
        if (!copy)
            return nullptr;
        const int startIndex = start.node->SiblingIndex(), endIndex = endNode->SiblingIndex();
        // Both texts are looked up before any trimming, since deleting earlier siblings would
        // shift the indices.
        CEqw5NodeText *last = SelectionAsText(copy->ChildAt(endIndex));
        CEqw5NodeText *first = SelectionAsText(copy->ChildAt(startIndex));
        if (!first || !last) {
            delete copy;
            return nullptr;
        }
        // The tail is cut before the head because both ends may be in one text, where cutting the
        // head first would make endOffset wrong. For offsets 2 to 4 of "abcdef", the tail cut
        // leaves "abcd" and the head cut leaves "cd".
        while (last->next)
            delete last->next;
        last->text.Remove(endOffset, last->text.length - endOffset);
        while (first->prev)
            delete first->prev;
        first->text.Remove(0, start.offset);
        return copy;
    }

    TEqwPosition start;
    CEqw5NodeText *endNode;
    int endOffset;
    CEqw5Node *line;
};

// Moves each end that lies inside a template out to the text beside it, so that the template is
// covered whole. Returns null when an end is not below the line or the needed neighbour is not a
// text, and Rebuild then tries the parent.
CActualSelection *CreateInLine(CEqw5Node *line, TEqwSelection *record)
{
    CEqw5Node *a = ChildOnPath(line, record->anchor.node);
    CEqw5Node *e = ChildOnPath(line, record->end.node);
    if (!a || !e)
        return nullptr;
    TEqwPosition from;
    if (a == record->anchor.node) {
        from.node = record->anchor.node;
        from.offset = record->anchor.offset;
    } else {
        CEqw5NodeText *before = SelectionAsText(a->prev);
        if (!before)
            return nullptr;
        from.Set(before, -1);
    }
    // An end inside a template moves to offset 0 of the text after it, which takes in the whole
    // template and nothing beyond it.
    CEqw5NodeText *toNode = nullptr;
    int toOffset = 0;
    if (e == record->end.node) {
        toNode = record->end.node;
        toOffset = record->end.offset;
    } else {
        toNode = SelectionAsText(e->next);
        if (!toNode)
            return nullptr;
    }
    if (!from.node || from.node->parent != line || toNode->parent != line)
        return nullptr;
    return new (std::nothrow) CActualSelectionInLine(record, from, toNode, toOffset, line);
}

// Matrix selections ---------------------------------------------------------------

class CActualSelectionInMatrix : public CActualSelection {
public:
    CActualSelectionInMatrix(TEqwSelection *owner, CEqw5NodeMatrix *inMatrix, int c0, int cn, int r0, int rn)
        : CActualSelection(owner), matrix(inMatrix), firstColumn(c0), columnCount(cn), firstRow(r0), rowCount(rn)
    {
    }

    // Cells are children of the matrix stored row by row, and with controls each row holds one
    // extra child after its columns. With 3 columns and controls the stride is 4, so row 2, column
    // 1 is child 9.
    int Stride() const { return matrix->controls ? matrix->columns + 1 : matrix->columns; }
    CEqw5Node *Cell(int row, int column) const { return matrix->ChildAt(row * Stride() + column); }

    bool IsEmpty() const override { return columnCount == 0 || rowCount == 0; }

    // Builds the union of the cell boxes in matrix coordinates, then adds the matrix's position
    // relative to the root. Missing cells are skipped, and if none is found the width and height
    // are 0.
    void GetRect(int rect[4]) const override
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool any = false;
        for (int r = firstRow; r < firstRow + rowCount; ++r)
            for (int c = firstColumn; c < firstColumn + columnCount; ++c) {
                const CEqw5Node *cell = Cell(r, c);
                if (!cell)
                    continue;
                // The first cell found sets the bounds; starting from zeros would wrongly stretch
                // the box to the matrix's origin.
                if (!any) {
                    left = cell->x;
                    top = cell->y;
                    right = cell->x + cell->width;
                    bottom = cell->y + cell->height;
                    any = true;
                }
                left = std::min(left, cell->x);
                top = std::min(top, cell->y);
                right = std::max(right, cell->x + cell->width);
                bottom = std::max(bottom, cell->y + cell->height);
            }
        int mx = 0, my = 0;
        AbsoluteOf(matrix, &mx, &my);
        rect[0] = mx + left;
        rect[1] = my + top;
        rect[2] = any ? right - left + 1 : 0;
        rect[3] = any ? bottom - top + 1 : 0;
    }

    void Draw(Cbitmap *bitmap, int ox, int oy) const override
    {
        int r[4], rx = 0, ry = 0;
        GetRect(r);
        RootOffset(matrix, &rx, &ry);
        bitmap->InvertRect(r[0] + rx + ox, r[1] + ry + oy, r[2], r[3]);
    }

    // Empties the cells but leaves the matrix's rows and columns as they are: each covered cell
    // has its children replaced by one new text.
    void Delete(TEqwEditContext &c) override
    {
        if (IsEmpty())
            return;
        // As in a line, the hold keeps this object from being deleted by a rebuild before the loop
        // is done.
        record->Hold();
        c.Begin();
        for (int r = firstRow; r < firstRow + rowCount; ++r)
            for (int col = firstColumn; col < firstColumn + columnCount; ++col) {
                CEqw5Node *cell = Cell(r, col);
                // The new text is made before anything is removed, so a cell whose text cannot be
                // allocated keeps its content.
                CEqw5NodeText *fresh = cell ? NewEqwText() : nullptr;
                if (!fresh)
                    continue;
                TEqwPosition target;
                target.node = fresh;
                // An end inside this cell moves to the new text, as the node it points to is about
                // to be deleted. Each end stays in its own cell.
                for (TEqwPosition *end : {&record->anchor, &record->end})
                    if (end->node && ChildOnPath(cell, end->node)) {
                        end->node = fresh;
                        end->offset = 0;
                    }
                c.NodeRemoved(cell, target);
                while (cell->firstChild)
                    delete cell->firstChild;
                cell->AppendChild(fresh);
            }
        c.End();
        record->Release();
    }

    // Copies the block into a smaller matrix of its own. If a cell is missing or cannot be cloned,
    // the partial copy is deleted and the result is null.
    CEqw5Node *Extract() const override
    {
        if (IsEmpty())
            return nullptr;
        auto *copy = new (std::nothrow) CEqw5NodeMatrix;
        if (!copy)
            return nullptr;
        // Only the covered cells are copied and no extra child per row, so the copy's stride must
        // be its plain column count.
        copy->controls = false;
        copy->columns = columnCount;
        // A row count of 0 in the source is kept, since the placing code treats such a matrix as
        // having row 0 only.
        copy->rows = matrix->rows == 0 ? 0 : rowCount;
        CEqw5Node *last = nullptr;
        for (int r = firstRow; r < firstRow + rowCount; ++r)
            for (int col = firstColumn; col < firstColumn + columnCount; ++col) {
                const CEqw5Node *cell = Cell(r, col);
                CEqw5Node *cellCopy = cell ? cell->CloneTree() : nullptr;
                if (!cellCopy) {
                    delete copy;
                    return nullptr;
                }
                copy->AppendAfter(cellCopy, last);
            }
        // The matrix gets a text on each side, the arrangement CreateInLine needs to place an end
        // next to a template.
        return EqwWithChildren(new (std::nothrow) CEqw5NodeLine, {NewEqwText(), copy, NewEqwText()});
    }

    CEqw5NodeMatrix *matrix;
    int firstColumn, columnCount, firstRow, rowCount;
};

// Makes a block only when the ends are in two different cells. For a single cell it returns null,
// so a rebuild that has climbed this far goes on to the line around the matrix.
CActualSelection *CreateInMatrix(CEqw5NodeMatrix *matrix, TEqwSelection *record)
{
    CEqw5Node *a = ChildOnPath(matrix, record->anchor.node);
    CEqw5Node *e = ChildOnPath(matrix, record->end.node);
    if (!a || !e || a == e || matrix->columns < 1)
        return nullptr;
    const int stride = matrix->controls ? matrix->columns + 1 : matrix->columns;
    // Turns a child index into row and column. The extra control child counts as the last real
    // column: with 3 columns and stride 4, index 7 gives row 1 and column 3, which is clamped to
    // 2.
    auto place = [&](const CEqw5Node *cell, int *row, int *column) {
        const int index = cell->SiblingIndex();
        *column = std::min(index % stride, matrix->columns - 1);
        *row = matrix->rows == 0 ? 0 : std::min(index / stride, matrix->rows - 1);
    };
    int ar = 0, ac = 0, er = 0, ec = 0;
    place(a, &ar, &ac);
    place(e, &er, &ec);
    // The ends may lie on opposite corners in either direction, so the smaller index starts the
    // block and the distance plus one is the count. Columns 3 and 1 give first column 1 and count
    // 3.
    return new (std::nothrow) CActualSelectionInMatrix(record, matrix, std::min(ac, ec), std::abs(ac - ec) + 1,
                                                       std::min(ar, er), std::abs(ar - er) + 1);
}

} // namespace

// Runs of a note in document order -------------------------------------------------

CEqw5NodeFormattedText *EqwAsRun(CEqw5Node *node)
{
    return node && node->GetKind() == EqwKindFormattedText ? static_cast<CEqw5NodeFormattedText *>(node) : nullptr;
}

// Only the direct neighbour is tried: if it is not a run the result is null, and it is not stepped
// over. At the start of a line the neighbour is the last child of the line before.
CEqw5NodeFormattedText *EqwRunBefore(CEqw5Node *run)
{
    if (run->prev)
        return EqwAsRun(run->prev);
    CEqw5Node *line = run->parent;
    return line && line->GetKind() == EqwKindParagraphLine && line->prev ? EqwAsRun(line->prev->LastChild())
                                                                          : nullptr;
}

CEqw5NodeFormattedText *EqwRunAfter(CEqw5Node *run)
{
    if (run->next)
        return EqwAsRun(run->next);
    CEqw5Node *line = run->parent;
    return line && line->GetKind() == EqwKindParagraphLine && line->next ? EqwAsRun(line->next->firstChild)
                                                                          : nullptr;
}

// At the end of a paragraph it moves on to later paragraphs, passing over those without lines. A
// null line gives null, so walking loops can feed the result back in.
CEqw5Node *EqwNextNoteLine(CEqw5Node *line)
{
    if (!line)
        return nullptr;
    if (line->next)
        return line->next;
    for (CEqw5Node *p = line->parent ? line->parent->next : nullptr; p; p = p->next)
        if (p->firstChild)
            return p->firstChild;
    return nullptr;
}

// Returns items of any kind, not just runs, and passes over lines that have no children.
CEqw5Node *EqwNextInNote(CEqw5Node *item)
{
    if (item->next)
        return item->next;
    for (CEqw5Node *line = EqwNextNoteLine(item->parent); line; line = EqwNextNoteLine(line))
        if (line->firstChild)
            return line->firstChild;
    return nullptr;
}

namespace {

// Document selections ---------------------------------------------------------------

CEqw5Node *LineOf(const CEqw5Node *run) { return run->parent; }

// Both bounds are runs, which CreateInDocument ensures and the casts in StartRun and EndRun depend
// on. The fixed nesting of run, line, paragraph and document is what the parent steps below rely
// on.
class CActualSelectionInDocument : public CActualSelection {
public:
    CActualSelectionInDocument(TEqwSelection *owner, const TEqwPosition &from, const TEqwPosition &to)
        : CActualSelection(owner)
    {
        start.node = from.node;
        start.offset = from.offset;
        end.node = to.node;
        end.offset = to.offset;
    }

    CEqw5NodeFormattedText *StartRun() const { return static_cast<CEqw5NodeFormattedText *>(start.node); }
    CEqw5NodeFormattedText *EndRun() const { return static_cast<CEqw5NodeFormattedText *>(end.node); }

    bool IsEmpty() const override { return start.node == end.node && start.offset == end.offset; }

    // Left, top, right and bottom of a paragraph line relative to the root.
    static void LineBox(const CEqw5Node *line, int box[4])
    {
        int x = 0, y = 0;
        AbsoluteOf(line, &x, &y);
        box[0] = x;
        box[1] = y;
        box[2] = x + line->width;
        box[3] = y + line->height;
    }
    int CaretOf(const TEqwPosition &p) const
    {
        int x = 0, y = 0;
        AbsoluteOf(p.node, &x, &y);
        return x + EqwCaretX(p.node, p.offset);
    }

    void GetRect(int rect[4]) const override
    {
        CEqw5Node *first = LineOf(start.node), *last = LineOf(end.node);
        int box[4];
        LineBox(first, box);
        // On one line the box goes from caret to caret, with 1 added for the end caret's column.
        const int sx = CaretOf(start), ex = CaretOf(end);
        if (first == last) {
            rect[0] = sx;
            rect[1] = box[1];
            rect[2] = ex + 1 - sx;
            rect[3] = box[3] - box[1];
            return;
        }
        // The first line reaches to its right edge and the last one only to the end caret, so the
        // last line's right edge is left out while its left edge counts. With the start caret at
        // 50, lines spanning 10 to 200 and the end caret at 80, the box runs from 10 to 200.
        int left = sx, right = std::max(ex, box[2]);
        const int top = box[1];
        for (CEqw5Node *line = EqwNextNoteLine(first); line; line = EqwNextNoteLine(line)) {
            LineBox(line, box);
            left = std::min(left, box[0]);
            if (line == last)
                break;
            right = std::max(right, box[2]);
        }
        rect[0] = left;
        rect[1] = top;
        rect[2] = right - left;
        // After the loop the box still holds the last line, whose bottom closes the rectangle.
        rect[3] = box[3] - top;
    }

    void Draw(Cbitmap *bitmap, int ox, int oy) const override
    {
        CEqw5Node *first = LineOf(start.node), *last = LineOf(end.node);
        int rx = 0, ry = 0;
        RootOffset(first, &rx, &ry);
        ox += rx;
        oy += ry;
        const int sx = CaretOf(start), ex = CaretOf(end);
        int box[4];
        // Each line is inverted once in its own strip: the first from the start caret, the last up
        // to the end caret, those between in full. Inverting the rectangle from GetRect instead
        // would also highlight uncovered text on the first and last lines.
        for (CEqw5Node *line = first; line; line = EqwNextNoteLine(line)) {
            LineBox(line, box);
            const int from = line == first ? sx : box[0];
            const int to = line == last ? ex + 1 : box[2];
            bitmap->InvertRect(from + ox, box[1] + oy, to - from, box[3] - box[1]);
            if (line == last)
                break;
        }
    }

    // Within one run this only cuts characters. Across runs it trims both end runs, removes what
    // lies between them and, if they are in two paragraphs, moves the rest of the second into the
    // first. Both end runs stay in the tree even if their text becomes empty.
    void Delete(TEqwEditContext &c) override
    {
        if (IsEmpty())
            return;
        CEqw5NodeFormattedText *from = StartRun(), *to = EndRun();
        const int s = start.offset, e = end.offset;
        TEqwPosition at, last;
        at.node = from;
        at.offset = s;
        last.node = to;
        last.offset = e;
        c.Begin();
        c.RangeReplaced(at, last, true, at);
        if (from == to) {
            c.TextChanged(from, static_cast<std::uint32_t>(e), false, s - e, nullptr);
            from->text.Remove(s, e - s);
            c.End();
            return;
        }
        from->text.Remove(s, from->text.length - s);
        from->spaceAfter = 0;
        // The head of the end run disappears, so what follows moves left by e; with e = 2 the
        // character at offset 2 moves to 0. The text stays in its own run, unlike in a line
        // selection.
        c.TextChanged(to, static_cast<std::uint32_t>(e), false, -e, nullptr);
        to->text.Remove(0, e);
        CEqw5Node *fromLine = from->parent, *toLine = to->parent;
        CEqw5Node *fromParagraph = fromLine->parent, *toParagraph = toLine->parent;
        // Everything strictly between the two runs goes.
        while (from->next && from->next != to)
            delete from->next;
        // The work goes outwards: first the items before the end run and the lines between, then
        // the same for paragraphs. The start and end lines themselves are kept as two lines.
        if (fromLine != toLine) {
            while (to->prev)
                delete to->prev;
            while (fromLine->next && fromLine->next != toLine)
                delete fromLine->next;
            if (fromParagraph != toParagraph) {
                while (toLine->prev)
                    delete toLine->prev;
                while (fromParagraph->next && fromParagraph->next != toParagraph)
                    delete fromParagraph->next;
                // The remaining lines are moved over before their paragraph is deleted, since it
                // would otherwise take them with it. The merged paragraph keeps the attributes of
                // the first one.
                while (toParagraph->firstChild)
                    fromParagraph->AppendChild(toParagraph->firstChild);
                delete toParagraph;
            }
        }
        from->UpdateAfterEdit(c);
        c.End();
    }

    CEqw5Node *Extract() const override
    {
        if (IsEmpty())
            return nullptr;
        CEqw5NodeFormattedText *from = StartRun(), *to = EndRun();
        CEqw5Node *fromLine = from->parent, *toLine = to->parent;
        CEqw5Node *fromParagraph = fromLine->parent, *toParagraph = toLine->parent;
        CEqw5Node *document = fromParagraph->parent;
        if (!document)
            return nullptr;
        // A copy of the document trimmed to the covered part: the same
        // places are found in the copy by their indices.
        CEqw5Node *copy = document->CloneTree();
        if (!copy)
            return nullptr;
        // All the places are looked up before the first deletion, because removing earlier
        // siblings would change the indices.
        CEqw5Node *p0 = copy->ChildAt(fromParagraph->SiblingIndex());
        CEqw5Node *p1 = copy->ChildAt(toParagraph->SiblingIndex());
        CEqw5Node *l0 = p0 ? p0->ChildAt(fromLine->SiblingIndex()) : nullptr;
        CEqw5Node *l1 = p1 ? p1->ChildAt(toLine->SiblingIndex()) : nullptr;
        CEqw5NodeFormattedText *r0 = l0 ? EqwAsRun(l0->ChildAt(from->SiblingIndex())) : nullptr;
        CEqw5NodeFormattedText *r1 = l1 ? EqwAsRun(l1->ChildAt(to->SiblingIndex())) : nullptr;
        if (!r0 || !r1) {
            delete copy;
            return nullptr;
        }
        // Trims from the outside in, paragraphs, then lines, then runs, and at each level cuts
        // after the end and before the start. This also works when both ends share a paragraph,
        // line or run.
        while (p1->next)
            delete p1->next;
        while (p0->prev)
            delete p0->prev;
        while (l1->next)
            delete l1->next;
        while (l0->prev)
            delete l0->prev;
        while (r1->next)
            delete r1->next;
        while (r0->prev)
            delete r0->prev;
        // The end is cut before the start because r0 and r1 may be the same run, and removing its
        // head first would shift end.offset.
        r1->text.Remove(end.offset, r1->text.length - end.offset);
        r1->spaceAfter = 0;
        r0->text.Remove(0, start.offset);
        return copy;
    }

    TEqwEditState DescribeStyle() const override;
    void SetParagraphAttributes(int listLevel, int alignment, std::uint32_t mask) override;
    void ApplyStyle(const TEqwFormat &format, std::uint32_t mask, TEqwEditContext &context) override;

    TEqwPosition start;
    TEqwPosition end;
};

// The end of the nearest run before item in its paragraph line, or the
// start of the nearest one after it.
bool RunBeside(CEqw5Node *item, bool before, TEqwPosition &out)
{
    // Items that are not runs are stepped over, but the search stays within the one paragraph
    // line.
    for (CEqw5Node *n = before ? item->prev : item->next; n; n = before ? n->prev : n->next)
        if (CEqw5NodeFormattedText *run = EqwAsRun(n)) {
            out.node = run;
            out.offset = before ? run->text.length : 0;
            return true;
        }
    return false;
}

// An end that is not in a run, such as one inside an equation set in the note, moves to a run
// beside the item that holds it: the first end backwards, the second forwards, so the item is
// covered whole.
CActualSelection *CreateInDocument(TEqwSelection *record)
{
    TEqwPosition from, to;
    auto place = [](const TEqwPosition &p, bool before, TEqwPosition &out) {
        if (EqwAsRun(p.node)) {
            out.node = p.node;
            out.offset = p.offset;
            return true;
        }
        CEqw5Node *item = p.node;
        // Climbs to the item standing directly in a paragraph line. Without such a line above it
        // the climb stops at the root, and the place counts as not found.
        while (item && item->parent && item->parent->GetKind() != EqwKindParagraphLine)
            item = item->parent;
        return item && item->parent && RunBeside(item, before, out);
    };
    const bool haveFrom = place(record->anchor, true, from);
    const bool haveTo = place(record->end, false, to);
    if (!haveFrom && !haveTo)
        return nullptr;
    // If only one side has a run, both bounds take that position and the selection is empty,
    // though the object still exists.
    if (!haveFrom)
        from = to.Shifted(0);
    if (!haveTo)
        to = from.Shifted(0);
    if (!from.node || !to.node)
        return nullptr;
    return new (std::nothrow) CActualSelectionInDocument(record, from, to);
}

} // namespace

// Style of a document selection ---------------------------------------------------

TEqwEditState CActualSelectionInDocument::DescribeStyle() const
{
    return EqwDescribeRunStyle(StartRun(), EndRun());
}

void CActualSelectionInDocument::SetParagraphAttributes(int listLevel, int alignment, std::uint32_t mask)
{
    // From a run, two parents up is its paragraph. The first and last paragraphs are changed as a
    // whole even when only part of them is covered, and only the fields named in the mask are
    // written.
    CEqw5Node *last = end.node->parent->parent;
    for (CEqw5Node *p = start.node->parent->parent; p; p = p->next) {
        auto *paragraph = static_cast<CEqw5NodeParagraph *>(p);
        if (mask & EqwStateListLevel)
            paragraph->listLevel = listLevel;
        if (mask & EqwStateParagraphAlignment)
            paragraph->alignment = alignment;
        if (p == last)
            break;
    }
}

void CActualSelectionInDocument::ApplyStyle(const TEqwFormat &format, std::uint32_t mask, TEqwEditContext &context)
{
    EqwApplyStyleToRuns(start, end, format, mask, context);
}

// The base and the record ------------------------------------------------------------

const TEqwEditState &EqwDefaultEditState()
{
    // Built on the first call and then shared, so the returned reference stays valid between
    // calls. The mask of 0 marks none of the fields as set.
    static const TEqwEditState state = [] {
        TEqwEditState s;
        s.settings = TEqwTreeSettings{};
        s.listLevel = 0;
        s.paragraphAlignment = 0;
        s.format = EqwDefaultNoteFormat();
        s.mask = 0;
        return s;
    }();
    return state;
}

// Line and matrix selections use these base versions: they report the default state and ignore
// style changes.
TEqwEditState CActualSelection::DescribeStyle() const { return EqwDefaultEditState(); }
void CActualSelection::SetParagraphAttributes(int, int, std::uint32_t) {}
void CActualSelection::ApplyStyle(const TEqwFormat &, std::uint32_t, TEqwEditContext &) {}

CActualSelection *CreateSelection(CEqw5Node *node, TEqwSelection *record)
{
    switch (node->GetKind()) {
    case EqwKindLine: return CreateInLine(node, record);
    case EqwKindMatrix: return CreateInMatrix(static_cast<CEqw5NodeMatrix *>(node), record);
    case EqwKindDocument: return CreateInDocument(record);
    default: return nullptr;
    }
}

// The rebuild may swap the two ends, so afterwards the given position can be found in end instead
// of anchor.
void TEqwSelection::SetAnchor(const TEqwPosition &p)
{
    anchor.node = p.node;
    anchor.offset = p.offset;
    anchor.Normalize();
    Rebuild();
}

void TEqwSelection::SetEnd(const TEqwPosition &p)
{
    end.node = p.node;
    end.offset = p.offset;
    end.Normalize();
    Rebuild();
}

// Both ends are set before the single rebuild. Setting them one by one could swap them in between:
// with a selection from 2 to 5, SetAnchor(8) leaves 5 to 8, and SetEnd(9) would then give 5 to 9
// instead of 8 to 9.
void TEqwSelection::SetBoth(const TEqwPosition &a, const TEqwPosition &b)
{
    anchor.node = a.node;
    anchor.offset = a.offset;
    anchor.Normalize();
    end.node = b.node;
    end.offset = b.offset;
    end.Normalize();
    Rebuild();
}

void TEqwSelection::Release()
{
    if (hold > 0)
        --hold;
    if (hold == 0)
        Rebuild();
}

void TEqwSelection::Rebuild()
{
    if (hold > 0)
        return;
    // The old object goes first, so each early return below leaves the record with no actual
    // selection. Pointers to it taken earlier are invalid from here on.
    delete actual;
    actual = nullptr;
    if (!anchor.node || !end.node || anchor.SameAs(end))
        return;
    const int order = TEqwPosition::Compare(anchor, end);
    // This test has to come before the next one, since 2 is also greater than 0 and would cause a
    // swap.
    if (order == 2)
        return;
    if (order > 0) {
        std::swap(anchor.node, end.node);
        std::swap(anchor.offset, end.offset);
    }
    CEqw5Node *a = anchor.node, *b = end.node;
    int da = DepthOf(a), db = DepthOf(b);
    // The deeper end climbs to the level of the other, then both climb in step until they share a
    // parent. If they meet in the same node, such as one text, the search starts from that node
    // itself.
    for (; da > db; --da)
        a = a->parent;
    for (; db > da; --db)
        b = b->parent;
    CEqw5Node *asked = nullptr;
    if (a == b) {
        asked = a;
    } else {
        while (a->parent != b->parent) {
            a = a->parent;
            b = b->parent;
        }
        asked = a->parent;
    }
    // Kinds that make no selection pass the question to their parent. With the ends in the two
    // parts of a fraction, the fraction makes none, and the line around it then covers the whole
    // fraction. Runs in a note get up to the document in the same way.
    for (; asked && !actual; asked = asked->parent)
        actual = CreateSelection(asked, this);
}
