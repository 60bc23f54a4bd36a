/*
 * Gives the nodes of an equation tree their width, height and baseline, and their place inside
 * their parent. EqwMeasureTree lists the tree and calls MeasureNode from the leaves upwards, so a
 * routine can rely on the sizes of its children. Each routine sets its own node's box and the x
 * and y of its children, relative to the node's top left corner. Brackets, powers and where bars
 * depend on their siblings as well: they get a provisional box first, and MeasureLine finishes
 * them when it handles the line around them. The margins reserved here are filled by the marks
 * that EqwDrawTree draws.
 */
#include "Tamsk/eqw/layout/eqw_layout.h"

#include "Tamsk/eqw/layout/eqw_metrics.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/layout/eqw_note_layout.h"
#include "Tamsk/ui/drawing/bitmap.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The rows from the baseline down. Boxes on a common baseline need the largest baseline plus the
// largest depth, which can be more than the largest height.
int Depth(const CEqw5Node *n) { return n->height - n->baseline; }

// Rebuilds the array of character advances, which the node owns, and sums them into the width. The
// result is false when the array could not be allocated; the width is right even then, because the
// sum does not depend on the array. An empty text returns early and leaves the width alone.
bool SetAdvances(CEqw5NodeText *node, const TEqwMetrics &m)
{
    delete[] node->advances;
    node->advances = nullptr;
    if (node->text.length == 0)
        return true;
    node->advances = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(node->text.length)];
    int sum = 0;
    for (int i = 0; i < node->text.length; ++i) {
        const int a = m.Advance(node->text.chars[i]);
        // Stored in a byte and so capped at 255, while the sum takes the full advance: 300 is
        // stored as 255 but still widens the text by 300.
        if (node->advances)
            node->advances[i] = static_cast<std::uint8_t>(std::min(a, 255));
        sum += a;
    }
    node->width = sum;
    return node->advances != nullptr;
}

void MeasureText(CEqw5NodeText *node, const TEqwTreeSettings &settings, const TEqwMetrics &m)
{
    // Worked out anew on each measuring, since the mark depends on the edit view setting and on
    // the neighbours, both of which may have changed.
    node->mark = 0;
    const CEqw5Node *line = node->parent;
    if (!node->text.Empty()) {
        // Holds for a text that is alone in the last line of a limit, which is its direction.
        // Outside the edit view "1" becomes mark 5, "-1" with either minus sign mark 6, and "0"
        // mark 7, which is not drawn. In the edit view the typed text stays visible.
        if (!settings.editView && line && !node->prev && !node->next && line->parent &&
            line->parent->GetKind() == EqwKindLimit && !line->next) {
            const char16_t *t = node->text.Text();
            if (t[0] == u'1' && !t[1])
                node->mark = 5;
            else if (t[0] == u'0' && !t[1])
                node->mark = 7;
            else if ((t[0] == u'-' || t[0] == u'\u2212') && t[1] == u'1' && !t[2])
                node->mark = 6;
        }
        if (node->mark == 0)
            SetAdvances(node, m);
        else
            node->width = m.Width(EqwMarkText(node->mark));
    } else {
        delete[] node->advances;
        node->advances = nullptr;
        node->width = 0;
        // An empty text shows a placeholder only in the edit view, only as the first node of its
        // line, and not inside a string, where being empty is an ordinary value.
        if (settings.editView && line && !node->prev &&
            !(line->parent && line->parent->GetKind() == EqwKindString)) {
            const CEqw5Node *after = node->next;
            // A placeholder is due when the text is all there is in the line of some parent, or
            // when a power or where follows and would otherwise have no visible base. A lone empty
            // text in a root line gets none.
            const bool slot = (!after && line->parent) ||
                              (after && (after->GetKind() == EqwKindPower || after->GetKind() == EqwKindPowerText ||
                                         after->GetKind() == EqwKindWhere));
            if (slot) {
                // The parent chooses the mark for its own slots; a root line has no parent to ask
                // and uses mark 1.
                node->mark = line->parent ? line->parent->GetEmptySlotMark(line) : 1;
                node->width = m.Width(EqwMarkText(node->mark));
            }
        }
    }
    node->height = m.lineHeight;
    node->baseline = m.textBaseline;
}

void MeasureControl(CEqw5NodeMatrixEditing *node, const TEqwMetrics &m)
{
    node->mark = node->controlType == EqwRowControl ? 3 : node->controlType == EqwColumnControl ? 4 : 0;
    node->width = m.Width(EqwMarkText(node->mark));
    node->height = m.lineHeight;
    node->baseline = m.textBaseline;
}

// The base of a power, power text or where: the previous sibling, or the one
// before it when the previous is an empty text.
const CEqw5Node *BaseOf(const CEqw5Node *node)
{
    const CEqw5Node *base = node->prev;
    // An empty text with nothing before it stays the base itself, so the power is then set against
    // an ordinary line of text.
    if (base && base->GetKind() == EqwKindText && base->IsEmptyText() && base->prev)
        base = base->prev;
    return base;
}

// Sizes a bracket to cover the siblings from from up to but not including to, with one more row
// above and below. A null to means up to the end of the line. Baselines of 10 and 14 with depths
// of 4 and 6 give a baseline of 15 and a height of 22.
void SpanBracket(CEqw5Node *bracket, const CEqw5Node *from, const CEqw5Node *to, bool forward)
{
    int top = 0, depth = 0;
    for (const CEqw5Node *n = from; n && n != to; n = forward ? n->next : n->prev) {
        top = std::max(top, n->baseline);
        depth = std::max(depth, Depth(n));
    }
    bracket->baseline = top + 1;
    bracket->height = bracket->baseline + depth + 1;
}

bool LayoutIsBracket(const CEqw5Node *n, TEqwBracket type)
{
    return n->GetKind() == EqwKindBracket && static_cast<const CEqw5NodeBracket *>(n)->type == type;
}

// Works in three passes. The first goes left to right and finishes closing brackets, powers and
// wheres, which need the final boxes of what stands before them. The second goes right to left for
// opening brackets without a partner and collects the extent of the line. The third places the
// children on the common baseline.
void MeasureLine(CEqw5Node *line, const TEqwMetrics &m)
{
    // The number of rows by which an exponent overlaps its base. With a line height of 15 it is 6,
    // so a base 15 high with baseline 10 and an exponent 15 high give a power of height 24 and
    // baseline 19.
    const int k = (2 * m.lineHeight) / 5;
    for (CEqw5Node *c = line->firstChild; c; c = c->next) {
        const TEqwKind kind = c->GetKind();
        if (kind == EqwKindBracket && !static_cast<CEqw5NodeBracket *>(c)->IsOpening()) {
            const TEqwBracket type = static_cast<CEqw5NodeBracket *>(c)->type;
            const TEqwBracket opening = type == EqwCloseParen ? EqwOpenParen : EqwOpenBrace;
            CEqw5Node *match = nullptr;
            // Starts at one for the closing bracket itself. In "(a(b))" the last bracket meets ")"
            // and counts 2, then "(" for 1 and "(" for 0, which is its partner. Brackets of the
            // other shape are not counted.
            int count = 1;
            for (CEqw5Node *p = c->prev; p; p = p->prev) {
                if (LayoutIsBracket(p, type))
                    ++count;
                else if (LayoutIsBracket(p, opening) && --count == 0) {
                    match = p;
                    break;
                }
            }
            // Inner pairs lie further left and are already finished, so an outer pair comes out
            // one row larger at top and bottom. Without a partner the bracket covers everything
            // back to the start of the line.
            SpanBracket(c, c->prev, match, false);
            if (match) {
                // The partner takes the same box. Its height is no longer 0, which keeps the
                // second pass from sizing it again.
                match->height = c->height;
                match->baseline = c->baseline;
            }
        } else if (kind == EqwKindPower || kind == EqwKindPowerText || kind == EqwKindWhere) {
            const CEqw5Node *base = BaseOf(c);
            const int bh = base ? base->height : m.lineHeight;
            const int bb = base ? base->baseline : m.textBaseline;
            if (kind == EqwKindPower) {
                // Until now the power has just the box of its exponent, so that height is read
                // before it is overwritten.
                const int eh = c->height;
                c->height = std::max(bh + eh - k, eh);
                c->baseline = bb + eh - k;
            } else if (kind == EqwKindPowerText) {
                // The short form is raised by half a line and not by its own height: 7 rows at a
                // line height of 15.
                c->height = bh + m.lineHeight / 2;
                c->baseline = bb + m.lineHeight / 2;
            } else if (CEqw5Node *cond = c->firstChild) {
                // The condition starts half a line above the bottom of the base, so it hangs at
                // the lower right. With a base and a line height of 15 its y is 8.
                cond->y = bh - m.lineHeight / 2;
                c->height = std::max((base ? base->y : 0) + bh, cond->y + cond->height);
                c->baseline = bb;
            }
        }
    }
    int top = 0, depth = 0;
    for (CEqw5Node *c = line->LastChild(); c; c = c->prev) {
        // Height 0 is what MeasureNode gave the bracket, so no closing bracket has claimed it.
        // Going from right to left means that a further unmatched bracket inside its span is
        // already sized.
        if (c->GetKind() == EqwKindBracket && static_cast<CEqw5NodeBracket *>(c)->IsOpening() && c->height == 0)
            SpanBracket(c, c->next, nullptr, true);
        top = std::max(top, c->baseline);
        depth = std::max(depth, Depth(c));
    }
    line->baseline = top;
    line->height = top + depth;
    int x = 0;
    for (CEqw5Node *c = line->firstChild; c; c = c->next) {
        c->x = x;
        // Puts the baseline of the child on that of the line, whatever the heights are.
        c->y = top - c->baseline;
        x += c->width;
    }
    line->width = x;
}

// A node with one child line placed at (cx, cy) and widened by extra.
void Delimit(CEqw5Node *node, int cx, int cy, int extraWidth, int extraHeight, int extraBaseline)
{
    CEqw5Node *c = node->firstChild;
    // A missing child counts as an empty box, so the node still gets room for its delimiters.
    const int w = c ? c->width : 0, h = c ? c->height : 0, b = c ? c->baseline : 0;
    if (c) {
        c->x = cx;
        c->y = cy;
    }
    node->width = w + extraWidth;
    node->height = h + extraHeight;
    node->baseline = b + extraBaseline;
}

// The width a fraction counts for one of its lines.
int CountedWidth(const CEqw5Node *line, const TEqwMetrics &m)
{
    const CEqw5Node *a = line->firstChild;
    const CEqw5Node *f = a ? a->next : nullptr;
    const CEqw5Node *b = f ? f->next : nullptr;
    // A line that holds nothing but a fraction, with the empty texts around it, counts one digit
    // wider. The outer bar thus becomes longer than the inner one and the two can be told apart.
    if (a && f && b && a->GetKind() == EqwKindText && a->IsEmptyText() && f->GetKind() == EqwKindFraction &&
        b->GetKind() == EqwKindText && b->IsEmptyText())
        return line->width + m.Advance(u'0');
    return line->width;
}

void MeasureFraction(CEqw5Node *node, const TEqwMetrics &m)
{
    CEqw5Node *n = node->firstChild;
    CEqw5Node *d = n ? n->next : nullptr;
    if (!d)
        return;
    // For a numerator 20 wide and 10 high under a counted width of 30, with a denominator 12 high,
    // the box is 33 by 25. The baseline, where the bar goes, is 12, the numerator starts at column
    // 6 and the denominator in row 13.
    const int e = std::max(CountedWidth(n, m), CountedWidth(d, m));
    node->width = e + 3;
    node->height = n->height + d->height + 3;
    node->baseline = n->height + 2;
    n->x = (e - n->width + 3) / 2;
    n->y = 0;
    d->x = (node->width - d->width) / 2;
    d->y = n->height + 3;
}

void MeasureRoot(CEqw5Node *node)
{
    CEqw5Node *first = node->firstChild;
    if (!first)
        return;
    CEqw5Node *index = first->next ? first : nullptr;
    CEqw5Node *r = index ? first->next : first;
    if (!index) {
        // Six columns on the left hold the tick and stem, two on the right the end of the bar; the
        // two rows on top hold the bar.
        node->width = r->width + 8;
        node->height = r->height + 2;
        node->baseline = r->baseline + 2;
        r->x = 6;
        r->y = 2;
        return;
    }
    node->width = index->width + r->width + 8;
    // The radicand sits on the bottom edge and the index ends two rows above it. With a radicand
    // 15 high, an index 11 high gives height 17 and rows 2 and 4 for the two, while an index 20
    // high gives height 22 and rows 7 and 0.
    node->height = std::max(r->height, index->height) + 2;
    index->x = 0;
    index->y = node->height - index->height - 2;
    r->x = index->width + 6;
    r->y = node->height - r->height;
    node->baseline = r->y + r->baseline;
}

void MeasureIntegral(CEqw5Node *node, const TEqwTreeSettings &settings, const TEqwMetrics &m)
{
    CEqw5Node *f = node->ChildAt(0), *v = node->ChildAt(1), *lo = node->ChildAt(2), *up = node->ChildAt(3);
    if (!f || !v || !lo || !up)
        return;
    const int sp = m.Advance(u' ');
    // The "d" takes no room when DrawOwn will not draw it, that is for an empty variable outside
    // the edit view.
    const int dv = !settings.editView && v->IsEmptyText() ? 0 : m.Advance(u'd');
    node->baseline = std::max(up->height + 2, f->baseline + 2);
    // The body decides the lower part only if it reaches more than two rows deeper than the lower
    // limit is high. With a limit 10 high, a depth of 12 still gives 12 rows below the baseline, a
    // depth of 13 gives 15.
    node->height = node->baseline + (lo->height + 2 >= Depth(f) ? lo->height : Depth(f)) + 2;
    lo->x = 8;
    lo->y = node->height - lo->height;
    up->x = 10;
    up->y = 0;
    // The limits start at columns 8 and 10, so this is the column where the one reaching further
    // right ends.
    f->x = std::max(lo->width - 2, up->width) + 10;
    f->y = node->baseline - f->baseline;
    // A body that reaches past the middle of either limit would stand right against it, so it is
    // moved on by one space.
    if (f->y < up->height / 2 || f->y + f->height > lo->height / 2 + lo->y)
        f->x += sp;
    v->x = f->x + f->width + dv;
    v->y = node->baseline - v->baseline;
    node->width = v->x + v->width + (settings.editView ? sp : 0);
}

void MeasureSigma(CEqw5Node *node, const TEqwMetrics &m)
{
    CEqw5Node *f = node->ChildAt(0), *v = node->ChildAt(1), *lo = node->ChildAt(2), *up = node->ChildAt(3);
    if (!f || !v || !lo || !up)
        return;
    const int eq = m.Advance(u'=');
    // The row under the sign reads variable, "=", lower limit. The column c is as wide as that row
    // or the upper limit, whichever is wider, and the narrower one is centred in it.
    const int t = v->width + lo->width + eq;
    const int c = std::max(up->width, t);
    const int mb = std::max(lo->baseline, v->baseline);
    const int r = std::max(Depth(lo), Depth(v)) + mb;
    node->width = f->width + c + 10;
    const int a = f->baseline + 1;
    // Fifteen rows above the baseline belong to the sign and carry the upper limit on top; a
    // taller body with its parenthesis takes over. The height is chosen likewise for the part
    // below.
    node->baseline = std::max(up->height + 15, a);
    node->height = node->baseline + (r + 15 < f->height + 2 - a ? f->height + 2 - a : r + 15);
    // The sign needs 20 columns even over narrow limits, and five more hold the left parenthesis:
    // c = 12 puts the body at 25, c = 30 at 35.
    f->x = c <= 20 ? 25 : c + 5;
    f->y = node->baseline - a;
    // The baseline shared by the variable, the "=" and the lower limit.
    const int u = node->baseline + mb + 15;
    v->x = (c - t) / 2;
    v->y = u - v->baseline;
    lo->x = v->x + v->width + eq;
    lo->y = u - lo->baseline;
    up->x = (c - up->width) / 2;
    up->y = node->baseline - up->height - 15;
}

void MeasureDerivative(CEqw5Node *node, const TEqwMetrics &m)
{
    CEqw5Node *f = node->firstChild;
    if (!f)
        return;
    CEqw5Node *v = f->next;
    const int dv = m.Advance(u'\u2202');
    // Without a variable the sign simply precedes the function. Otherwise this is laid out like a
    // fraction, with the width of the sign kept free to the left of both lines.
    if (!v) {
        node->width = f->width + dv;
        node->height = f->height;
        node->baseline = f->baseline;
        f->x = dv;
        f->y = 0;
        return;
    }
    const int mw = std::max(v->width, f->width);
    node->width = mw + dv + 3;
    node->height = v->height + f->height + 3;
    node->baseline = f->height + 2;
    f->x = dv + (mw - f->width + 3) / 2;
    f->y = 0;
    v->x = dv + (node->width - v->width - dv) / 2;
    v->y = f->height + 3;
}

void MeasureLogb(CEqw5Node *node, const TEqwMetrics &m)
{
    CEqw5Node *a = node->firstChild;
    CEqw5Node *b = a ? a->next : nullptr;
    if (!b)
        return;
    const int wl = m.Width(u"logb");
    // At least the baseline of plain text, so that the word "logb" fits above it even beside a
    // lower argument.
    node->baseline = std::max(a->baseline + 1, m.textBaseline);
    b->x = wl;
    // The second child is set as a subscript, its top on the baseline. The first child follows it,
    // with five columns on each side for the parentheses: a word 24 wide and a subscript 6 wide
    // put it at column 35.
    b->y = node->baseline;
    a->x = wl + b->width + 5;
    a->y = 1;
    node->width = a->x + a->width + 5;
    node->height = std::max(b->height + node->baseline, std::max(a->height + 2, m.lineHeight));
}

bool LimitShowsDirection(const CEqw5Node *dir, const TEqwTreeSettings &settings)
{
    return settings.editView || !dir->IsEmptyText();
}

void MeasureLimit(CEqw5Node *node, const TEqwTreeSettings &settings, const TEqwMetrics &m)
{
    CEqw5Node *f = node->ChildAt(0), *v = node->ChildAt(1), *p = node->ChildAt(2), *dir = node->ChildAt(3);
    // The direction, the fourth child, may be missing; the other three may not.
    if (!f || !v || !p)
        return;
    const bool shown = dir && LimitShowsDirection(dir, settings);
    const int wl = m.Width(u"lim"), wa = m.Width(u"\u2192");
    // The lower row is variable, arrow, point and, if shown, the direction. It is centred when
    // "lim" is wider, and the function starts five columns after the wider of the two.
    const int g = v->width + wa + p->width + (shown ? dir->width : 0);
    const int col = std::max(g, wl);
    v->x = (col - g) / 2;
    p->x = v->x + v->width + wa;
    if (dir)
        dir->x = p->x + p->width;
    f->x = col + 5;
    f->y = 1;
    node->width = f->x + f->width + 5;
    node->baseline = std::max(f->baseline + 1, m.textBaseline);
    // The first row below the word "lim". The direction starts here, and if shown it pushes the
    // baseline of variable and point down by half its height, which makes it look like a
    // superscript.
    int b = m.lineHeight + node->baseline - m.textBaseline;
    if (dir)
        dir->y = b;
    if (shown)
        b += dir->height / 2;
    b += std::max(p->baseline, v->baseline);
    v->y = b - v->baseline;
    p->y = b - p->baseline;
    node->height = std::max({p->y + p->height, v->y + v->height, std::max(f->height + 2, m.lineHeight)});
}

void MeasurePiecewise(CEqw5Node *node, const TEqwMetrics &m)
{
    const int wif = m.Width(u" if "), wsp = m.Width(u" ");
    int cmax = 0, vmax = 0;
    // Children come as value and condition in turn, and a last value may lack its condition. The
    // column widths are needed first, because the conditions are all placed behind the widest
    // value.
    for (CEqw5Node *v = node->firstChild; v; v = v->next ? v->next->next : nullptr) {
        vmax = std::max(vmax, v->width);
        if (v->next)
            cmax = std::max(cmax, v->next->width);
    }
    node->width = wif + wsp + cmax + vmax + 4;
    int h = 1;
    for (CEqw5Node *v = node->firstChild; v; v = v->next ? v->next->next : nullptr) {
        CEqw5Node *c = v->next;
        // Value and condition of one case share a baseline, so the case is as high as the larger
        // baseline plus the larger depth. One blank row separates the cases.
        const int top = std::max(v->baseline, c ? c->baseline : 0);
        const int depth = std::max(Depth(v), c ? Depth(c) : 0);
        v->x = 4;
        v->y = h + top - v->baseline;
        if (c) {
            c->x = wif + vmax + 4;
            c->y = h + top - c->baseline;
        }
        h += top + depth + 1;
    }
    node->height = h;
    node->baseline = h / 2;
}

void MeasureMatrix(CEqw5NodeMatrix *node)
{
    // Children are stored row by row, k to a row, with one more column when the editing controls
    // are present. The lower bound of 1 prevents a division by zero for a matrix without columns.
    const int k = std::max(1, node->columns + (node->controls ? 1 : 0));
    const int count = node->ChildCount();
    // Rounded up, so a last row that is not full still gets its place: 7 children in 3 columns
    // make 3 rows.
    const int rowCount = (count + k - 1) / k;
    // Room for the brackets on either side, wider for the doubled ones; the choice must match the
    // one in DrawOwn.
    const int a = node->rows ? 6 : 4;
    std::vector<int> colWidth(static_cast<std::size_t>(k), 0), rowTop(static_cast<std::size_t>(rowCount), 0),
        rowDepth(static_cast<std::size_t>(rowCount), 0);
    int i = 0;
    for (CEqw5Node *c = node->firstChild; c; c = c->next, ++i) {
        const auto col = static_cast<std::size_t>(i % k), row = static_cast<std::size_t>(i / k);
        colWidth[col] = std::max(colWidth[col], c->width);
        rowTop[row] = std::max(rowTop[row], c->baseline);
        rowDepth[row] = std::max(rowDepth[row], Depth(c));
    }
    std::vector<int> colX(static_cast<std::size_t>(k), 0), rowY(static_cast<std::size_t>(rowCount), 0);
    int x = a;
    for (int c = 0; c < k; ++c) {
        colX[static_cast<std::size_t>(c)] = x;
        x += colWidth[static_cast<std::size_t>(c)] + (c + 1 < k ? 8 : 0);
    }
    node->width = x + a;
    int y = 0;
    for (int r = 0; r < rowCount; ++r) {
        rowY[static_cast<std::size_t>(r)] = y;
        y += rowTop[static_cast<std::size_t>(r)] + rowDepth[static_cast<std::size_t>(r)] + (r + 1 < rowCount ? 4 : 0);
    }
    node->height = y;
    // A single row keeps its own baseline and so lines up with text beside it; a taller matrix is
    // centred. With no children rowTop is empty, and the test for exactly one row avoids reading
    // it.
    node->baseline = rowCount == 1 ? rowTop[0] : y / 2;
    i = 0;
    for (CEqw5Node *c = node->firstChild; c; c = c->next, ++i) {
        const auto col = static_cast<std::size_t>(i % k), row = static_cast<std::size_t>(i / k);
        c->x = colX[col] + (colWidth[col] - c->width) / 2;
        c->y = rowY[row] + rowTop[row] - c->baseline;
    }
}

// Sets *t only for a stretched bracket and never clears it. MeasureNode zeroes it and passes it
// for both sides, so one stretched side is enough to add the extra row above and below.
int BracketWidth(char16_t ch, int *t, const TEqwMetrics &m)
{
    if (ch == 0)
        return 0;
    if (ch == u'(' || ch == u'{' || ch == u')' || ch == u'}') {
        *t = 1;
        return 5;
    }
    return m.Advance(ch);
}

void MeasureNode(CEqw5Node *node, const TEqwTreeSettings &settings, const TEqwMetrics &m, Cbitmap *bitmap)
{
    switch (node->GetKind()) {
    case EqwKindLine: MeasureLine(node, m); break;
    case EqwKindText: MeasureText(static_cast<CEqw5NodeText *>(node), settings, m); break;
    case EqwKindMatrixEditing: MeasureControl(static_cast<CEqw5NodeMatrixEditing *>(node), m); break;
    case EqwKindPowerText: {
        auto *p = static_cast<CEqw5NodePowerText *>(node);
        p->width = m.Width(p->text.Text(), p->text.length);
        p->height = m.lineHeight;
        p->baseline = m.textBaseline;
        break;
    }
    case EqwKindString: { const int a = m.Advance(u'"'); Delimit(node, a, 0, 2 * a, 0, 0); break; }
    case EqwKindQuote: { const int a = m.Advance(u'\''); Delimit(node, a, 0, 2 * a, 0, 0); break; }
    case EqwKindBackQuote: { const int a = m.Advance(u'`'); Delimit(node, a, 0, 2 * a, 0, 0); break; }
    case EqwKindAbs: Delimit(node, 3, 1, 6, 2, 1); break;
    // Just the exponent's box for now; MeasureLine takes its height from here and adds the base.
    case EqwKindPower: Delimit(node, 0, 0, 0, 0, 0); break;
    case EqwKindWhere: Delimit(node, 3, 0, 3, 0, 0); break;
    case EqwKindUnit: {
        const int u = m.Advance(u'_');
        if (settings.editView)
            Delimit(node, u + 5, 1, u + 10, 2, 1);
        else
            Delimit(node, u, 0, u, 0, 0);
        break;
    }
    case EqwKindContainer: {
        auto *c = static_cast<CEqw5NodeContainer *>(node);
        int t = 0;
        const int wo = BracketWidth(c->opening, &t, m);
        const int wc = BracketWidth(c->closing, &t, m);
        Delimit(node, wo, t, wo + wc, 2 * t, t);
        break;
    }
    // The height of 0 tells MeasureLine that the bracket has not been sized yet.
    case EqwKindBracket: node->width = 5; node->height = 0; node->baseline = 0; break;
    case EqwKindFraction: MeasureFraction(node, m); break;
    case EqwKindRoot: MeasureRoot(node); break;
    case EqwKindIntegral: MeasureIntegral(node, settings, m); break;
    case EqwKindSigma: MeasureSigma(node, m); break;
    case EqwKindDerivative: MeasureDerivative(node, m); break;
    case EqwKindLogb: MeasureLogb(node, m); break;
    case EqwKindLimit: MeasureLimit(node, settings, m); break;
    case EqwKindPiecewise: MeasurePiecewise(node, m); break;
    case EqwKindMatrix: MeasureMatrix(static_cast<CEqw5NodeMatrix *>(node)); break;
    case EqwKindBitmap: {
        auto *b = static_cast<CEqw5NodeBitmap *>(node);
        node->width = b->image ? b->image->width : 0;
        node->height = b->image ? b->image->height : 0;
        node->baseline = node->height / 2;
        break;
    }
    case EqwKindDocument: EqwMeasureDocument(static_cast<CEqw5NodeDocument *>(node)); break;
    case EqwKindParagraph: EqwMeasureParagraph(static_cast<CEqw5NodeParagraph *>(node), settings); break;
    case EqwKindParagraphLine: break;  // placed by its paragraph
    case EqwKindFormattedText: EqwMeasureRun(static_cast<CEqw5NodeFormattedText *>(node)); break;
    default: break;
    }
    (void)bitmap;
}

} // namespace

void EqwMeasureTree(CEqw5Node *root, Cbitmap *bitmap, const TEqwTreeSettings &settings)
{
    if (!root)
        return;
    const TEqwMetrics m(settings);
    // Pre-order, then backwards: every node comes after its subtree.
    std::vector<CEqw5Node *> order;
    // An explicit stack is used instead of recursion, so deep trees do not use up the call stack.
    // The depth travels with each node, the root counting as 1.
    std::vector<std::pair<CEqw5Node *, int>> stack;
    stack.push_back({root, 1});
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        order.push_back(node);
        // The node itself is still measured, but nothing below it is listed.
        if (depth >= kEqwMaxDepth)
            continue;
        for (CEqw5Node *c = node->LastChild(); c; c = c->prev)
            stack.push_back({c, depth + 1});
    }
    // Going backwards also measures later siblings before earlier ones, so sizes that depend on a
    // sibling cannot be settled here and are left to MeasureLine.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        MeasureNode(*it, settings, m, bitmap);
}
