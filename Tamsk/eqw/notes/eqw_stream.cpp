/*
 * Turns a node tree into a flat run of UTF-16 units and back, and escapes such units as printable
 * text. A node is its kind, its own fields and, for kinds that take children, the children
 * followed by a 0 unit. Both directions walk the tree with a stack of open child lists instead of
 * recursion, and limit its depth. The reader checks each child list against its parent's kind when
 * the list closes, and destroys everything built so far on the first error. WriteFields and
 * ReadFields must stay mirror images, field by field.
 */
#include "Tamsk/eqw/notes/eqw_stream.h"

#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/nodes/eqw_string.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <new>
#include <vector>

namespace {

// The position of a character is the control value it stands for, 0 to 31. Backslash must stay out
// of it, as it escapes itself.
constexpr char16_t kEscapeAlphabet[] = u"0123456789abcdefghijklmnopqrstuv";

// Used by writer and reader to decide whether a closing 0 follows. Changing a kind here changes
// the stored format.
bool HasChildList(TEqwKind kind)
{
    switch (kind) {
    case EqwKindText:
    case EqwKindBracket:
    case EqwKindBitmap:
    case EqwKindFormattedText:
    case EqwKindPowerText: return false;
    default: return true;
    }
}

// ---- writing ----

struct TWriter {
    TEqwString &out;
    bool Unit(std::uint32_t u) { return out.AppendChar(static_cast<char16_t>(u)); }
    // Low half first, and negative values pass through unsigned: 70000 (0x11170) becomes 0x1170,
    // 0x0001 and -1 becomes 0xFFFF twice.
    bool Word(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        return Unit(u & 0xFFFF) && Unit(u >> 16);
    }
    // The length goes first, so the text needs no terminator and may itself contain 0 units.
    bool Chars(const TEqwString &text) { return Word(text.length) && out.Append(text.chars, text.length); }
};

bool WriteFields(const CEqw5Node *node, TWriter &w)
{
    const TEqwKind kind = node->GetKind();
    if (!w.Unit(static_cast<std::uint32_t>(kind)))
        return false;
    switch (kind) {
    case EqwKindText: return w.Chars(static_cast<const CEqw5NodeText *>(node)->text);
    case EqwKindPowerText: return w.Chars(static_cast<const CEqw5NodePowerText *>(node)->text);
    case EqwKindBracket: {
        // Indexed by bracket type, in the order ReadFields maps back to 0 to 3; the mask keeps the
        // index inside the table.
        static const char16_t marks[] = {u'(', u')', u'{', u'}'};
        const int type = static_cast<const CEqw5NodeBracket *>(node)->type;
        return w.Unit(marks[type & 3]);
    }
    case EqwKindMatrix: {
        const auto *m = static_cast<const CEqw5NodeMatrix *>(node);
        return w.Unit(m->controls ? u'E' : u'R') && w.Word(m->columns) && w.Word(m->rows);
    }
    case EqwKindMatrixEditing: {
        const auto type = static_cast<const CEqw5NodeMatrixEditing *>(node)->controlType;
        return w.Unit(type == EqwRowControl ? u'R' : type == EqwColumnControl ? u'C' : u'/');
    }
    case EqwKindBitmap: {
        const auto *b = static_cast<const CEqw5NodeBitmap *>(node);
        // A node without an image is written as a picture of 0 by 0.
        const int width = b->image ? b->image->width : 0, height = b->image ? b->image->height : 0;
        if (!w.Word(width) || !w.Word(height) || !w.Unit(10))
            return false;
        // Only ink or no ink is kept per pixel, judged against the theme's background at the time
        // of writing. The colours themselves are not stored.
        const std::uint16_t background = ThemeColour(kThemeBackground);
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const bool ink = b->image->pixels && b->image->Row(row)[col] != background;
                if (!w.Unit(ink ? u'@' : u'.'))
                    return false;
            }
            if (!w.Unit(10))
                return false;
        }
        return w.Chars(b->name);
    }
    case EqwKindDocument: return w.Word(static_cast<const CEqw5NodeDocument *>(node)->wrapWidth);
    case EqwKindParagraph: {
        const auto *p = static_cast<const CEqw5NodeParagraph *>(node);
        return w.Word(p->listLevel) && w.Word(p->alignment);
    }
    case EqwKindFormattedText: {
        const auto *r = static_cast<const CEqw5NodeFormattedText *>(node);
        const TEqwFormat &f = r->format;
        // Four one-byte fields packed into one word, lowest byte first; ReadFields takes them
        // apart with the same shifts.
        const std::uint32_t bytes = static_cast<std::uint32_t>(f.useSystemSize) |
                                    static_cast<std::uint32_t>(f.useSystemTextColour) << 8 |
                                    static_cast<std::uint32_t>(f.useSystemBackground) << 16 |
                                    static_cast<std::uint32_t>(f.spare) << 24;
        // Only whether there is space after the run is stored, not how much; it reads back as 1 or
        // 0.
        return w.Word(static_cast<std::int32_t>(f.style)) && w.Word(static_cast<std::int32_t>(f.colours)) &&
               w.Word(static_cast<std::int32_t>(bytes)) && w.Word(f.script) &&
               w.Unit(r->spaceAfter > 0 ? u' ' : u'x') && w.Chars(r->text);
    }
    case EqwKindContainer: {
        const auto *c = static_cast<const CEqw5NodeContainer *>(node);
        return w.Unit(c->opening) && w.Unit(c->closing);
    }
    // The remaining kinds have no fields of their own: the kind unit says it all.
    default: return true;
    }
}

// ---- reading ----

struct TReader {
    // The caller's own position, so units count as consumed even when reading fails later.
    TEqwReadPosition &p;
    // Once false it stays false, so several reads can be made in a row and tested once.
    bool ok = true;

    // Compares with the units remaining instead of adding n to the offset, so a huge n from
    // damaged input cannot overflow.
    bool Has(std::int64_t n) const { return p.offset >= 0 && p.offset <= p.length && n <= p.length - p.offset; }
    char16_t Unit()
    {
        // Past the end this yields 0 without moving. Since 0 can also be real data, callers have
        // to look at ok.
        if (!Has(1)) {
            ok = false;
            return 0;
        }
        return p.units[p.offset++];
    }
    std::int32_t Word()
    {
        // Two separate statements, because the low half must be read before the high one.
        const std::uint32_t low = Unit();
        const std::uint32_t high = Unit();
        return static_cast<std::int32_t>(low | high << 16);
    }
    bool Chars(TEqwString &text)
    {
        const std::int32_t n = Word();
        // A negative length or one beyond the input is refused before anything is appended.
        if (!ok || n < 0 || !Has(n))
            return ok = false;
        if (!text.Append(p.units + p.offset, n))
            return ok = false;
        p.offset += n;
        return true;
    }
};

CEqw5Node *ReadPicture(TReader &r)
{
    const std::int32_t width = r.Word(), height = r.Word();
    if (!r.ok || width < 0 || height < 0 || r.Unit() != 10 || !r.ok)
        return nullptr;
    // Every row is width units and a line end: refuse before allocating.
    if (!r.Has(static_cast<std::int64_t>(height) * (static_cast<std::int64_t>(width) + 1)))
        return nullptr;
    auto *image = new (std::nothrow) Cbitmap(width, height);
    if (!image)
        return nullptr;
    // A picture with an area but no pixel memory cannot be filled, so it is treated as a failure.
    if ((width > 0 && height > 0) && !image->pixels) {
        delete image;
        return nullptr;
    }
    // Ink takes the current theme's text colour, so a picture follows the theme in use when it is
    // read.
    const std::uint16_t background = ThemeColour(kThemeBackground), ink = ThemeColour(kThemeText);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col)
            image->Row(row)[col] = r.Unit() == u'@' ? ink : background;
        // A missing line end means the rows are out of step with the stated width.
        if (r.Unit() != 10) {
            delete image;
            return nullptr;
        }
    }
    TEqwString name;
    if (!r.Chars(name)) {
        delete image;
        return nullptr;
    }
    return NewEqwBitmapNode(image, name.Text());
}

// The node of kind with its own fields read, no children; null when the
// fields are damaged.
CEqw5Node *ReadFields(TEqwKind kind, TReader &r)
{
    switch (kind) {
    case EqwKindText: {
        auto *t = NewEqwText();
        // A failed allocation skips the read and returns null like damaged fields do, and
        // EqwReadNode gives up in both cases.
        if (t && !r.Chars(t->text)) {
            delete t;
            return nullptr;
        }
        return t;
    }
    case EqwKindPowerText: {
        auto *t = NewEqwPowerText(u"");
        if (t && !r.Chars(t->text)) {
            delete t;
            return nullptr;
        }
        return t;
    }
    case EqwKindBracket: {
        const char16_t c = r.Unit();
        // An unknown mark gives -1 and the node is refused.
        const int type = c == u'(' ? 0 : c == u')' ? 1 : c == u'{' ? 2 : c == u'}' ? 3 : -1;
        return r.ok && type >= 0 ? NewEqwBracket(static_cast<TEqwBracket>(type)) : nullptr;
    }
    case EqwKindMatrix: {
        const bool controls = r.Unit() == u'E';
        // The sizes are taken as they come; ValidMatrix checks them once the children are known.
        const std::int32_t columns = r.Word(), rows = r.Word();
        if (!r.ok)
            return nullptr;
        auto *m = new (std::nothrow) CEqw5NodeMatrix;
        if (m) {
            m->controls = controls;
            m->columns = columns;
            m->rows = rows;
        }
        return m;
    }
    case EqwKindMatrixEditing: {
        const char16_t c = r.Unit();
        auto *m = r.ok ? new (std::nothrow) CEqw5NodeMatrixEditing : nullptr;
        // Any mark other than R or C is read as the corner control.
        if (m)
            m->controlType = c == u'R' ? EqwRowControl : c == u'C' ? EqwColumnControl : EqwCornerControl;
        return m;
    }
    case EqwKindBitmap: return ReadPicture(r);
    case EqwKindDocument: {
        const std::int32_t wrap = r.Word();
        auto *d = r.ok ? new (std::nothrow) CEqw5NodeDocument : nullptr;
        if (d)
            d->wrapWidth = wrap;
        return d;
    }
    case EqwKindParagraph: {
        const std::int32_t level = r.Word(), alignment = r.Word();
        auto *p = r.ok ? new (std::nothrow) CEqw5NodeParagraph : nullptr;
        if (p) {
            p->listLevel = level;
            p->alignment = alignment;
        }
        return p;
    }
    case EqwKindFormattedText: {
        TEqwFormat f;
        f.style = static_cast<std::uint32_t>(r.Word());
        f.colours = static_cast<std::uint32_t>(r.Word());
        const auto bytes = static_cast<std::uint32_t>(r.Word());
        f.useSystemSize = static_cast<std::uint8_t>(bytes);
        f.useSystemTextColour = static_cast<std::uint8_t>(bytes >> 8);
        f.useSystemBackground = static_cast<std::uint8_t>(bytes >> 16);
        f.spare = static_cast<std::uint8_t>(bytes >> 24);
        f.script = r.Word();
        const bool space = r.Unit() == u' ';
        TEqwString text;
        if (!r.ok || !r.Chars(text))
            return nullptr;
        return NewEqwFormattedText(f, space ? 1 : 0, text.Text(), text.length);
    }
    case EqwKindContainer: {
        const char16_t opening = r.Unit(), closing = r.Unit();
        return r.ok ? NewEqwContainer(opening, closing) : nullptr;
    }
    case EqwKindLine: return new (std::nothrow) CEqw5NodeLine;
    case EqwKindParagraphLine: return new (std::nothrow) CEqw5NodeParagraphLine;
    default: return NewEqwStructure(kind, 0);
    }
}

bool AllLines(const CEqw5Node *node)
{
    // True for an empty list too, so callers test the count as well.
    for (const CEqw5Node *c = node->firstChild; c; c = c->next)
        if (c->GetKind() != EqwKindLine)
            return false;
    return true;
}

bool AllOf(const CEqw5Node *node, TEqwKind kind)
{
    for (const CEqw5Node *c = node->firstChild; c; c = c->next)
        if (c->GetKind() != kind)
            return false;
    return true;
}

bool ValidMatrix(const CEqw5NodeMatrix *m)
{
    // A stored row count of 0 is treated as one row.
    const int rows = m->rows > 0 ? m->rows : 1;
    // Dividing the limit avoids the overflow that columns * rows could cause, and the test for
    // columns below 1 comes first so that the division is never by zero.
    if (m->columns < 1 || m->rows < 0 || m->columns > kEqwMaxMatrixCells || rows > kEqwMaxMatrixCells / m->columns)
        return false;
    const CEqw5Node *c = m->firstChild;
    // Steps over the next child if it is the expected control. Otherwise the cursor becomes null
    // and the check fails.
    auto control = [&](TEqwMatrixControl type) {
        const bool fits = c && c->GetKind() == EqwKindMatrixEditing &&
                          static_cast<const CEqw5NodeMatrixEditing *>(c)->controlType == type;
        c = fits ? c->next : nullptr;
        return fits;
    };
    // Expected order: each row's cells, then its row control; after all rows the column controls
    // and the corner. With controls, 2 columns and 1 row make 2 + 1 + 2 + 1 = 6 children.
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < m->columns; ++k, c = c->next)
            if (!c || c->GetKind() != EqwKindLine)
                return false;
        if (m->controls && !control(EqwRowControl))
            return false;
    }
    if (m->controls) {
        for (int k = 0; k < m->columns; ++k)
            if (!control(EqwColumnControl))
                return false;
        if (!control(EqwCornerControl))
            return false;
    }
    // Children left over make the matrix invalid.
    return c == nullptr;
}

// Kinds that may stand inside a line. Those refused have a fixed place elsewhere, such as cells,
// controls and the levels of a document.
bool InLine(TEqwKind kind)
{
    return kind != EqwKindLine && kind != EqwKindMatrixEditing && kind != EqwKindDocument &&
           kind != EqwKindParagraph && kind != EqwKindParagraphLine && kind != EqwKindFormattedText &&
           kind != EqwKindParser;
}

// Whether node's finished child list fits its kind.
bool ValidChildren(const CEqw5Node *node)
{
    const int n = node->ChildCount();
    switch (node->GetKind()) {
    case EqwKindLine:
        for (const CEqw5Node *c = node->firstChild; c; c = c->next)
            if (!InLine(c->GetKind()))
                return false;
        return true;
    case EqwKindString:
    case EqwKindQuote:
    case EqwKindBackQuote:
    case EqwKindPower:
    case EqwKindWhere:
    case EqwKindAbs:
    case EqwKindContainer:
    case EqwKindUnit: return n == 1 && AllLines(node);
    case EqwKindFraction:
    case EqwKindLogb: return n == 2 && AllLines(node);
    case EqwKindRoot:
    // The second line is optional for these two.
    case EqwKindDerivative: return (n == 1 || n == 2) && AllLines(node);
    case EqwKindIntegral:
    case EqwKindSigma:
    case EqwKindLimit: return n == 4 && AllLines(node);
    // Lines come in pairs, at least one pair: 2, 4, 6 and so on.
    case EqwKindPiecewise: return n >= 2 && n % 2 == 0 && AllLines(node);
    case EqwKindMatrix: return ValidMatrix(static_cast<const CEqw5NodeMatrix *>(node));
    // A control does have a child list in the stream, but it has to be empty.
    case EqwKindMatrixEditing: return n == 0;
    case EqwKindDocument: return n >= 1 && AllOf(node, EqwKindParagraph);
    case EqwKindParagraph: return n >= 1 && AllOf(node, EqwKindParagraphLine);
    case EqwKindParagraphLine:
        for (const CEqw5Node *c = node->firstChild; c; c = c->next) {
            const TEqwKind kind = c->GetKind();
            if (kind != EqwKindFormattedText && !InLine(kind))
                return false;
        }
        return true;
    // A kind not listed above is refused, even with no children.
    default: return false;
    }
}

// A limit stored with three children gets its empty direction slot.
bool Complete(CEqw5Node *node)
{
    // Has to happen before the check, which insists on four children.
    if (node->GetKind() == EqwKindLimit && node->ChildCount() == 3) {
        CEqw5Node *direction = NewEqwLine();
        if (!direction)
            return false;
        node->AppendChild(direction);
    }
    return ValidChildren(node);
}

} // namespace

// A null node writes nothing and succeeds. A line holding the text "a" gives the line kind, the
// text kind, 1, 0, 'a' and the closing 0; the text has no child list and so no 0 of its own. On
// failure out may already hold part of the structure.
bool WriteStructure(const CEqw5Node *node, TEqwString &out)
{
    if (!node)
        return true;
    TWriter w{out};
    // Each entry is a node whose child list is open; next is the child to write.
    struct TOpen {
        const CEqw5Node *next;
    };
    std::vector<TOpen> open;
    if (!WriteFields(node, w))
        return false;
    if (!HasChildList(node->GetKind()))
        return !out.failed;
    open.push_back({node->firstChild});
    while (!open.empty()) {
        const CEqw5Node *child = open.back().next;
        if (!child) {
            open.pop_back();
            if (!w.Unit(0))
                return false;
            continue;
        }
        // Advanced before the child is pushed, because open.back() then means the child's entry.
        open.back().next = child->next;
        if (!WriteFields(child, w))
            return false;
        if (HasChildList(child->GetKind())) {
            // At most kEqwMaxDepth - 1 lists are open at once. A childless node in the innermost
            // one is then at depth kEqwMaxDepth, which the reader still accepts.
            if (static_cast<int>(open.size()) + 1 >= kEqwMaxDepth)
                return false;
            open.push_back({child->firstChild});
        }
    }
    return !out.failed;
}

// Reads one node with everything below it and leaves the position just behind it, so that siblings
// can be read by calling again. At the end of the input or at a 0 unit it returns null without
// moving.
CEqw5Node *EqwReadNode(TEqwReadPosition *position)
{
    if (!position || !position->units || position->offset < 0 || position->offset >= position->length ||
        position->units[position->offset] == 0)
        return nullptr;
    TReader r{*position};
    CEqw5Node *top = nullptr;
    // Nodes whose child lists are being read, with their last child so far
    // (appending behind it keeps long lists linear).
    struct TOpen {
        CEqw5Node *node;
        CEqw5Node *last;
    };
    std::vector<TOpen> open;
    do {
        // A 0 where a kind is expected closes the innermost list. Only now are the number and
        // kinds of its children final, so the check is made here.
        if (!open.empty() && r.Has(1) && position->units[position->offset] == 0) {
            ++position->offset;
            CEqw5Node *done = open.back().node;
            open.pop_back();
            if (!Complete(done)) {
                // The finished node already hangs in the tree, so destroying top frees it as well.
                EqwDestroy(top);
                return nullptr;
            }
            // In a do loop this goes to the condition, so closing the top node's list ends the
            // reading.
            continue;
        }
        const char16_t kindUnit = r.Unit();
        CEqw5Node *node = nullptr;
        // Input that ends while lists are open fails here too, since Unit() then clears ok.
        if (r.ok && kindUnit >= EqwKindLine && kindUnit <= EqwKindUnit)
            node = ReadFields(static_cast<TEqwKind>(kindUnit), r);
        if (!node || static_cast<int>(open.size()) + 1 > kEqwMaxDepth) {
            // The new node is not linked into the tree yet and has to be destroyed separately.
            EqwDestroy(node);
            EqwDestroy(top);
            return nullptr;
        }
        if (open.empty())
            top = node;
        else if (open.back().last)
            node->InsertAfter(open.back().last);
        else
            open.back().node->AppendChild(node);
        // Must come before the push below, while back() is still the parent's entry.
        if (!open.empty())
            open.back().last = node;
        if (HasChildList(node->GetKind()))
            open.push_back({node, nullptr});
    } while (!open.empty());
    return top;
}

// The result has no unit below 32, so it can be kept as terminated text: 10 becomes \a, 31 becomes
// \v and a backslash is doubled. If appending fails, out keeps what was written so far.
bool EqwEscapeText(const char16_t *units, int count, TEqwString &out)
{
    for (int i = 0; i < count; ++i) {
        const char16_t u = units[i];
        bool ok;
        if (u < 32) {
            const char16_t pair[2] = {u'\\', kEscapeAlphabet[u]};
            ok = out.Append(pair, 2);
        } else if (u == u'\\') {
            ok = out.Append(u"\\\\", 2);
        } else {
            ok = out.AppendChar(u);
        }
        if (!ok)
            return false;
    }
    return true;
}

// Reverses EqwEscapeText. An escape it does not know and a lone backslash at the end both become a
// question mark, so damaged text loses single characters and does not fail. Only a failed append
// returns false.
bool EqwUnescapeText(const char16_t *text, int count, TEqwString &out)
{
    for (int i = 0; i < count; ++i) {
        char16_t u = text[i];
        if (u == u'\\' && i + 1 < count) {
            // Consumes the escaped character as well, so the second of two backslashes does not
            // start a new escape.
            const char16_t e = text[++i];
            u = u'?';
            if (e == u'\\')
                u = u'\\';
            for (int k = 0; k < 32; ++k)
                if (kEscapeAlphabet[k] == e)
                    u = static_cast<char16_t>(k);
        } else if (u == u'\\') {
            u = u'?';
        }
        if (!out.AppendChar(u))
            return false;
    }
    return true;
}
