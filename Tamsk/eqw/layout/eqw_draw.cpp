/*
 * Paints an already measured equation tree onto a bitmap. EqwDrawTree walks the nodes with its own
 * stack, adds each node's x and y to the absolute place of its parent, and calls DrawOwn, which
 * picks by kind the marks that belong to the node itself. The marks go through TPainter, which
 * carries the bitmap, colours, settings and font metrics. Nodes are only read here, so
 * EqwMeasureTree must have run first with the same settings. The pixel offsets below are the
 * counterparts of the margins reserved there, and the two have to change together.
 */
#include "Tamsk/eqw/layout/eqw_draw.h"

#include "Tamsk/eqw/layout/eqw_metrics.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/layout/eqw_note_layout.h"
#include "Tamsk/eqw/notes/eqw_style.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <vector>

namespace {

// Made once per EqwDrawTree call and passed down by const reference. It holds the settings by
// reference and the bitmap by pointer, so it must not outlive either.
struct TPainter {
    Cbitmap *bitmap;
    std::uint16_t colour;
    std::uint16_t background;
    const TEqwTreeSettings &settings;
    TEqwMetrics m;

    void Text(const char16_t *text, int x, int y) const
    {
        bitmap->DrawText(text, x, y, TextOptions(0x1FF, m.size, colour, ThemeColour(kThemeBackground)));
    }
    void Line(int x0, int y0, int x1, int y1) const { bitmap->DrawLine(x0, y0, x1, y1, colour); }
    void HLine(int x0, int x1, int row) const { bitmap->HLine(x0, x1, row, colour, 255); }
    // An upside-down range is skipped. Short shapes rely on this: a matrix bracket of height 2
    // asks for rows y + 1 to y, which is no stem at all.
    void VLine(int column, int y0, int y1) const
    {
        if (y1 >= y0)
            bitmap->VLine(column, y0, y1, colour, 255);
    }
    void Pixel(int px, int py) const { bitmap->SetPixel(px, py, colour); }
};

// The mark is tested before the text, because a limit direction typed as "1" keeps its text but is
// shown by the mark that MeasureText chose for it.
void DrawTextNode(const TPainter &p, const CEqw5NodeText *node, int x, int y)
{
    const int top = y + node->baseline - p.m.textBaseline;
    // MeasureText gives mark 7 to a limit direction of "0" outside the edit view. The text is not
    // empty then, so without this return it would be drawn.
    if (node->mark == 7)
        return;
    if (node->mark != 0) {
        if (const char16_t *t = EqwMarkText(node->mark); *t)
            p.Text(t, x, top);
        return;
    }
    if (!node->text.Empty())
        p.Text(node->text.Text(), x, top);
}

void Parens(const TPainter &p, int x, int y, int w, int h)
{
    EqwDrawLeftParen(p.bitmap, x, y, w, h, p.colour);
    EqwDrawRightParen(p.bitmap, x, y, w, h, p.colour);
}

// Runs carry their own font size and colours, so the painter's metrics do not apply; only its text
// colour is used, when the format asks for the system one.
void DrawRun(const TPainter &p, const CEqw5NodeFormattedText *run, int x, int y)
{
    if (run->text.Empty())
        return;
    const TEqwFormat &f = run->format;
    const int size = EqwRunFontSize(f);
    const int fb = EqwTextBaseline(size);
    const std::uint16_t text = f.useSystemTextColour ? p.colour : static_cast<std::uint16_t>(f.colours & 0xFFFF);
    const std::uint16_t back = EqwEffectiveBackColour(f);
    // The box is filled before the text is drawn, since filling it afterwards would cover the
    // glyphs.
    if (!f.useSystemBackground)
        p.bitmap->Rect(x, y, run->width, run->height, back, back);
    // Only these style bits are passed on to the text options; other bits in the format's style
    // are masked out.
    const std::uint64_t style = f.style & (text_option::kBold | text_option::kItalic | text_option::kUnderline |
                                           text_option::kStrikeThrough | text_option::kAlternate);
    const std::uint64_t options = TextOptions(0x1FF, size, text, back, style);
    // Normal text is set on the run's baseline. Script 1 starts at the top of the box, and script
    // 2 goes a third of the run's height below the normal place, so 6 pixels lower in a run 18
    // high.
    int top = y + run->baseline - fb;
    if (f.script == 1)
        top = y;
    else if (f.script == 2)
        top = y + run->height / 3 + run->baseline - fb;
    p.bitmap->DrawText(run->text.Text(), x, top, options);
}

// With x = 0 and w = 40 the stems stand in columns 0 and 38, and the doubled pair adds 2 and 36.
// The ticks reach two columns inwards, to column 2 or 4, which is why MeasureMatrix starts the
// cells at 4 for single and 6 for doubled brackets.
void DrawMatrixBrackets(const TPainter &p, int x, int y, int w, int h, bool doubled)
{
    for (int inset = 0; inset <= (doubled ? 2 : 0); inset += 2) {
        const int l = x + inset, r = x + w - 2 - inset;
        p.HLine(l, l + 2, y);
        p.HLine(l, l + 2, y + h - 1);
        p.VLine(l, y + 1, y + h - 2);
        p.HLine(r - 2, r, y);
        p.HLine(r - 2, r, y + h - 1);
        p.VLine(r, y + 1, y + h - 2);
    }
}

// Draws what the node adds around its children; the children themselves are drawn by EqwDrawTree.
// Kinds without marks of their own, such as lines, fall to the default. Cases that place marks by
// child positions first check that those children exist.
void DrawOwn(const TPainter &p, const CEqw5Node *node, int x, int y)
{
    const TEqwMetrics &m = p.m;
    const int fb = m.textBaseline;
    const CEqw5Node *c = node->firstChild;
    switch (node->GetKind()) {
    case EqwKindText:
    case EqwKindMatrixEditing: DrawTextNode(p, static_cast<const CEqw5NodeText *>(node), x, y); break;
    case EqwKindPowerText: {
        const auto *t = static_cast<const CEqw5NodePowerText *>(node);
        if (!t->text.Empty())
            p.Text(t->text.Text(), x, y);
        break;
    }
    case EqwKindBracket: {
        const auto type = static_cast<const CEqw5NodeBracket *>(node)->type;
        const int w = node->width, h = node->height;
        if (type == EqwOpenParen)
            EqwDrawLeftParen(p.bitmap, x, y, w, h, p.colour);
        else if (type == EqwCloseParen)
            EqwDrawRightParen(p.bitmap, x, y, w, h, p.colour);
        else if (type == EqwOpenBrace)
            EqwDrawLeftBrace(p.bitmap, x, y, w, h, p.colour);
        else
            EqwDrawRightBrace(p.bitmap, x, y, w, h, p.colour);
        break;
    }
    case EqwKindString:
    case EqwKindQuote:
    case EqwKindBackQuote: {
        const char16_t *mark = node->GetKind() == EqwKindString ? u"\"" : node->GetKind() == EqwKindQuote ? u"'" : u"`";
        p.Text(mark, x, y);
        // The closing mark follows the child directly, in the second of the two advances that
        // MeasureNode reserved around it.
        if (c)
            p.Text(mark, x + c->x + c->width, y);
        break;
    }
    case EqwKindAbs:
        // Three columns are reserved on either side of the child. For a child 10 wide the node is
        // 16 wide, the bars stand in columns 0 and 14, and the child fills 3 to 12.
        p.VLine(x, y, y + node->height - 1);
        p.VLine(x + node->width - 2, y, y + node->height - 1);
        break;
    case EqwKindWhere: p.VLine(x + 1, y, y + node->height - 1); break;
    case EqwKindUnit: {
        const int u = m.Advance(u'_');
        p.Text(u"_", x, y + node->baseline - fb);
        // The ten extra columns for these parentheses are reserved only in the edit view, so this
        // test must stay the same as the one in MeasureNode.
        if (p.settings.editView)
            Parens(p, x + u, y, node->width - u, node->height);
        break;
    }
    case EqwKindContainer: {
        const auto *k = static_cast<const CEqw5NodeContainer *>(node);
        const int w = node->width, h = node->height;
        // Parentheses and braces are stretched over the whole box, while other delimiters are
        // plain glyphs. The right-hand marks get the full width because they count their columns
        // back from the right edge.
        if (k->opening == u'(')
            EqwDrawLeftParen(p.bitmap, x, y, w, h, p.colour);
        else if (k->opening == u'{')
            EqwDrawLeftBrace(p.bitmap, x, y, w, h, p.colour);
        else if (k->opening) {
            const char16_t t[2] = {k->opening, 0};
            p.Text(t, x, y + node->baseline - fb);
        }
        if (k->closing == u')')
            EqwDrawRightParen(p.bitmap, x, y, w, h, p.colour);
        else if (k->closing == u'}')
            EqwDrawRightBrace(p.bitmap, x, y, w, h, p.colour);
        else if (k->closing && c) {
            const char16_t t[2] = {k->closing, 0};
            p.Text(t, x + c->x + c->width, y);
        }
        break;
    }
    // The bar lies in the row just above the denominator, with two blank rows between it and the
    // numerator.
    case EqwKindFraction: p.HLine(x, x + node->width - 2, y + node->baseline); break;
    case EqwKindRoot: {
        if (!c)
            break;
        const CEqw5Node *index = c->next ? c : nullptr;
        // With two children the first is the index and the radicand comes second. The radical is
        // then sized from the radicand alone, moved right by the index width and set at the bottom
        // of the node. A radicand 10 wide and 9 high without index gives D = 11 and E = 18: the
        // tick falls from row 6 to row 9, the stem covers rows 1 to 10 and the bar columns 5 to
        // 17.
        const CEqw5Node *r = index ? c->next : c;
        const int X = x + (index ? index->width : 0);
        const int D = index ? r->height + 2 : node->height;
        const int Y = y + (index ? node->height - D : 0);
        const int E = index ? r->width + 8 : node->width;
        for (int k = 0; k <= 3; ++k)
            p.Pixel(X + k, Y + D - 5 + k);
        p.VLine(X + 4, Y + 1, Y + D - 1);
        p.HLine(X + 5, X + E - 1, Y + 1);
        p.Pixel(X + E - 1, Y + 2);
        break;
    }
    case EqwKindIntegral: {
        const CEqw5Node *f = node->ChildAt(0), *v = node->ChildAt(1);
        if (!f || !v)
            break;
        const int H = node->height;
        // The hooks at both ends have a fixed size and only the stem in column 4 grows with the
        // height. The "d" has the same condition as the width MeasureIntegral keeps for it.
        p.HLine(x + 5, x + 6, y);
        p.Pixel(x + 7, y + 1);
        p.HLine(x + 7, x + 8, y + 2);
        p.HLine(x + 7, x + 8, y + 3);
        p.VLine(x + 4, y + 1, y + H - 2);
        p.HLine(x + 2, x + 3, y + H - 1);
        p.Pixel(x + 1, y + H - 2);
        p.HLine(x, x + 1, y + H - 3);
        p.HLine(x, x + 1, y + H - 4);
        if (p.settings.editView || !v->IsEmptyText())
            p.Text(u"d", x + f->x + f->width, y + node->baseline - fb);
        break;
    }
    case EqwKindSigma: {
        const CEqw5Node *f = node->ChildAt(0), *v = node->ChildAt(1);
        if (!f || !v)
            break;
        p.Text(u"=", x + v->x + v->width, y + v->y + v->baseline - fb);
        // MeasureSigma puts the body at column 25 or further right, and this centres the sign in
        // what lies before it. A body at 35 gives o = 5, so the sign takes columns 5 to 23. It
        // always reaches 15 rows above and below the baseline.
        const int o = x + (f->x - 25) / 2, B = y + node->baseline;
        p.HLine(o, o + 18, B - 15);
        p.VLine(o + 18, B - 14, B - 13);
        p.Line(o, B - 15, o + 15, B);
        p.Line(o + 15, B, o, B + 15);
        p.HLine(o, o + 18, B + 15);
        p.VLine(o + 18, B + 13, B + 14);
        Parens(p, x + f->x - 5, y + f->y - 1, f->width + 10, f->height + 2);
        break;
    }
    case EqwKindDerivative: {
        if (!c)
            break;
        const int dv = m.Advance(u'\u2202');
        p.Text(u"\u2202", x + c->x - dv, y + c->y + c->baseline - fb);
        // Without a second child there is just the sign before the function. With one, a bar is
        // drawn and a second sign goes into the gap left before the variable.
        if (const CEqw5Node *v = c->next) {
            p.HLine(x, x + node->width - 2, y + node->baseline);
            p.Text(u"\u2202", x + v->x - dv, y + v->y + v->baseline - fb);
        }
        break;
    }
    case EqwKindLogb:
        if (c) {
            p.Text(u"logb", x, y + c->y + c->baseline - fb);
            Parens(p, x + c->x - 5, y + c->y - 1, c->width + 10, c->height + 2);
        }
        break;
    case EqwKindLimit: {
        const CEqw5Node *f = node->ChildAt(0), *v = node->ChildAt(1), *pt = node->ChildAt(2);
        if (!f || !v || !pt)
            break;
        const int wl = m.Width(u"lim");
        // "lim" is centred over variable, arrow and point: with 40 columns for these and 18 for
        // "lim" it starts at column 11. If "lim" is the wider one it starts at the left edge, and
        // MeasureLimit has indented the row below instead.
        const int col = pt->x + pt->width - v->x;
        p.Text(u"lim", x + ((col > wl ? col : wl) - wl) / 2, y + f->y + f->baseline - fb);
        p.Text(u"\u2192", x + v->x + v->width, y + v->y + v->baseline - fb);
        Parens(p, x + f->x - 5, y + f->y - 1, f->width + 10, f->height + 2);
        break;
    }
    case EqwKindPiecewise: {
        EqwDrawLeftBrace(p.bitmap, x, y, 4, node->height, p.colour);
        const int wif = m.Width(u" if ");
        // Children alternate between value and condition, hence steps of two. Outside the edit
        // view an empty last condition gets no " if", so its value stands alone as the remaining
        // case.
        for (const CEqw5Node *v = c; v && v->next; v = v->next->next) {
            const CEqw5Node *cond = v->next;
            if (!p.settings.editView && !cond->next && cond->IsEmptyText())
                break;
            p.Text(u" if", x + cond->x - wif, y + cond->y + cond->baseline - fb);
        }
        break;
    }
    case EqwKindMatrix:
        DrawMatrixBrackets(p, x, y, node->width, node->height, static_cast<const CEqw5NodeMatrix *>(node)->rows != 0);
        break;
    case EqwKindBitmap: {
        const Cbitmap *image = static_cast<const CEqw5NodeBitmap *>(node)->image;
        if (image && image->pixels)
            for (int row = 0; row < image->height; ++row)
                for (int col = 0; col < image->width; ++col)
                    p.bitmap->SetPixel(x + col, y + row, image->Row(row)[col]);
        break;
    }
    case EqwKindParagraph: {
        const auto *para = static_cast<const CEqw5NodeParagraph *>(node);
        const char16_t *bullet = para->listLevel >= 1 ? EqwBulletGlyph(para->listLevel) : nullptr;
        // Level 1 has its bullet at the paragraph's left edge and each deeper level 16 pixels
        // further right, on the baseline of the paragraph's first child.
        if (bullet && c)
            p.Text(bullet, x + 16 * para->listLevel - 16, y + c->y + c->baseline - fb);
        break;
    }
    case EqwKindFormattedText: DrawRun(p, static_cast<const CEqw5NodeFormattedText *>(node), x, y); break;
    default: break;
    }
}

} // namespace

void EqwDrawLeftParen(Cbitmap *b, int x, int y, int, int h, std::uint16_t colour)
{
    // The curve bends at a ninth and a third of the height. For h = 18 it runs from column 3 in
    // row 0 over column 2 in row 2 to column 1 in row 6, goes straight down to row 12, and returns
    // to column 3 in row 17.
    const int g = h / 9, t = h / 3;
    b->DrawLine(x + 3, y, x + 2, y + g, colour);
    b->DrawLine(x + 2, y + g, x + 1, y + t, colour);
    if (2 * h / 3 >= t)
        b->VLine(x + 1, y + t, y + 2 * h / 3, colour, 255);
    b->DrawLine(x + 1, y + h - t, x + 2, y + h - g - 1, colour);
    b->DrawLine(x + 2, y + h - g - 1, x + 3, y + h - 1, colour);
}

void EqwDrawRightParen(Cbitmap *b, int x, int y, int w, int h, std::uint16_t colour)
{
    const int g = h / 9, t = h / 3;
    // Columns are counted from the right edge and the last one stays blank. In a box 5 wide the
    // curve uses columns 1 to 3, like the left one.
    b->DrawLine(x + w - 4, y, x + w - 3, y + g - 1, colour);
    b->DrawLine(x + w - 3, y + g, x + w - 2, y + t - 1, colour);
    if (2 * h / 3 + 1 >= t)
        b->VLine(x + w - 2, y + t, y + 2 * h / 3 + 1, colour, 255);
    b->DrawLine(x + w - 2, y + h + 1 - t, x + w - 3, y + h - g - 1, colour);
    b->DrawLine(x + w - 3, y + h - g, x + w - 4, y + h - 1, colour);
}

// Here a is the column of the point at half height, m that of the stem and e that of the two ends.
// The tests leave out stem parts with no rows: h = 3 gives three single pixels.
static void Brace(Cbitmap *b, int a, int m, int e, int y, int h, std::uint16_t colour)
{
    b->SetPixel(e, y, colour);
    if (h / 2 - 1 >= 1)
        b->VLine(m, y + 1, y + h / 2 - 1, colour, 255);
    b->SetPixel(a, y + h / 2, colour);
    if (h - 2 >= h / 2 + 1)
        b->VLine(m, y + h / 2 + 1, y + h - 2, colour, 255);
    b->SetPixel(e, y + h - 1, colour);
}

void EqwDrawLeftBrace(Cbitmap *b, int x, int y, int, int h, std::uint16_t colour)
{
    Brace(b, x, x + 1, x + 2, y, h, colour);
}

void EqwDrawRightBrace(Cbitmap *b, int x, int y, int w, int h, std::uint16_t colour)
{
    Brace(b, x + w - 2, x + w - 3, x + w - 4, y, h, colour);
}

void EqwDrawTree(const CEqw5Node *root, Cbitmap *bitmap, int x, int y, std::uint16_t colour,
                 std::uint16_t background, const TEqwTreeSettings &settings)
{
    if (!root || !bitmap)
        return;
    const TPainter painter{bitmap, colour, background, settings, TEqwMetrics(settings)};
    // Children before their parent, so that a parent's marks lie on top of
    // the text boxes of its children.
    struct TItem {
        const CEqw5Node *node;
        int x, y, depth;
        // False until the children have been pushed. When the item is on top again with this set,
        // its subtree is done and the node can be drawn.
        bool opened;
    };
    std::vector<TItem> stack;
    stack.push_back({root, x, y, 1, false});
    while (!stack.empty()) {
        TItem &item = stack.back();
        // At the depth limit a node is drawn without its children. EqwMeasureTree stops at the
        // same depth, also counting the root as 1, so nodes it did not reach are not drawn.
        if (item.opened || item.depth >= kEqwMaxDepth || !item.node->firstChild) {
            DrawOwn(painter, item.node, item.x, item.y);
            stack.pop_back();
            continue;
        }
        item.opened = true;
        // A copy is needed because push_back may move the vector's storage, after which item would
        // refer to freed memory.
        const TItem parent = item;
        // Pushed from last to first, so that the first child ends up on top and is drawn first.
        for (const CEqw5Node *c = parent.node->LastChild(); c; c = c->prev)
            stack.push_back({c, parent.x + c->x, parent.y + c->y, parent.depth + 1, false});
    }
}
