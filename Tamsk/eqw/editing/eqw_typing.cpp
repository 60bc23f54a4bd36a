// Typed text at the cursor. Where the cursor stands decides first: plain
// characters in strings, flattened lines, one-line entry and notes (whose
// runs take them themselves), structured containers in one-line RPN entry;
// elsewhere the edit controls of a matrix take their text, the structure
// templates build their nodes, "/" takes the operand before the cursor as
// numerator, the separator moves between matrix cells and piecewise rows,
// and any other text is laid out by the parser, or read as an object.
#include "Tamsk/eqw/editing/eqw_typing.h"

#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "Tamsk/eqw/text/eqw_text_tokens.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/window.h"

namespace {

// An ASCII quote of either sort is also accepted doubled (see AloneOrDoubled). kExponentMark
// counts like "E" when OperandStartIn decides whether a sign belongs to a number.
constexpr char16_t kBackQuote = u'\u0060';
constexpr char16_t kQuoteMark = u'"';
constexpr char16_t kExponentMark = u'\u1D07';
// How often a control may send the same text round again.
constexpr int kMaxRetypes = 4;

// The final comparison demands that both texts end at the same place, so "(" does not match "()".
// Both pointers must be non-null.
bool Same(const char16_t *a, const char16_t *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Compares whole texts, so each spelling that may arrive, such as "[" and "[]", has to stand in
// the list itself.
bool OneOf(const char16_t *text, std::initializer_list<const char16_t *> texts)
{
    for (const char16_t *t : texts)
        if (Same(text, t))
            return true;
    return false;
}

// One character, alone or doubled.
bool AloneOrDoubled(const char16_t *text, char16_t c)
{
    // c must not be 0. Then an empty text fails at its first character and text[1] and text[2] are
    // read only when the character before them matched.
    return text[0] == c && (text[1] == 0 || (text[1] == c && text[2] == 0));
}

// Tests for EqwKindText exactly: formatted runs and matrix edit controls also convert to
// CEqw5NodeText, but give null here. A null node gives null too, so callers can pass prev or next
// unchecked.
CEqw5NodeText *TypingAsPlainText(CEqw5Node *node)
{
    return node && node->GetKind() == EqwKindText ? static_cast<CEqw5NodeText *>(node) : nullptr;
}

// Accepts null, which lets callers test a neighbour at either end of a line directly.
bool IsBracket(const CEqw5Node *node, TEqwBracket type)
{
    return node && node->GetKind() == EqwKindBracket && static_cast<const CEqw5NodeBracket *>(node)->type == type;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The empty text inside "(" ")" standing right before the cursor, if any.
CEqw5Node *EmptyPairBefore(const TEqwPosition &cursor)
{
    // Walks back from the start of the cursor's run over ")", an empty plain run and "(". After
    // "SIN()" has been laid out with the cursor behind it, this yields the run where the argument
    // goes. Braces do not count, nor does a pair with content.
    CEqw5NodeText *t = cursor.node;
    if (!t || cursor.offset != 0)
        return nullptr;
    CEqw5Node *close = t->prev;
    if (!IsBracket(close, EqwCloseParen))
        return nullptr;
    CEqw5NodeText *inside = TypingAsPlainText(close->prev);
    if (!inside || inside->text.length != 0 || !IsBracket(inside->prev, EqwOpenParen))
        return nullptr;
    return inside;
}

bool IsDelimiter(char16_t c, char16_t decimalMark)
{
    // The comma ends an operand only while "." is the decimal mark. Otherwise "1,5" may be one
    // number and has to stay whole.
    const char16_t *set = decimalMark == u'.' ? u" ,;=<>≤≠" : u" ;=<>≤≠";
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

// Scans text back from end: the index just past the first operand
// delimiter met, or -1 when there is none.
int OperandStartIn(const CEqw5NodeText *t, int end, char16_t decimalMark)
{
    // With "a+1E-5" and end 6, the "-" at 4 is passed over because "E" stands before it, and the
    // "+" at 1 ends the scan with 2, so the operand is "1E-5". A sign at index 0 has nothing
    // before it and always ends the scan.
    for (int i = end - 1; i >= 0; --i) {
        const char16_t c = t->text.chars[i];
        if (IsDelimiter(c, decimalMark))
            return i + 1;
        if ((c == u'+' || c == u'-') && !(i > 0 && (t->text.chars[i - 1] == u'E' || t->text.chars[i - 1] == kExponentMark)))
            return i + 1;
    }
    return -1;
}

// The run that starts line.
CEqw5NodeText *FirstRunOfLine(CEqw5Node *line) { return line ? TypingAsPlainText(line->firstChild) : nullptr; }

} // namespace

// The start of the operand that ends at the cursor, in the cursor's line.
TEqwPosition FindOperandLeftOfCursor(const TEqwPosition &cursor)
{
    TEqwPosition start;
    CEqw5NodeText *s = cursor.node;
    // Without a cursor node the position goes back as constructed; Fraction tests its node before
    // using it.
    if (!s)
        return start;
    const char16_t mark = CurrentEqwMarks().decimalMark;
    int end = cursor.offset;
    // Each pass scans one run backwards, then steps over what stands before it, a structure or a
    // whole bracketed group, to the next run. With "a+2*(b+1)" and the cursor at the end, the
    // group is skipped, the run "a+2*" is scanned from its end and offset 2 is found: the operand
    // is "2*(b+1)".
    for (;;) {
        const int found = OperandStartIn(s, end, mark);
        if (found >= 0) {
            start.Set(s, found);
            return start;
        }
        CEqw5Node *x = s->prev;
        if (!x || IsBracket(x, EqwOpenParen) || IsBracket(x, EqwOpenBrace)) {
            start.Set(s, 0);
            return start;
        }
        if (IsBracket(x, EqwCloseParen) || IsBracket(x, EqwCloseBrace)) {
            int depth = 0;
            CEqw5Node *open = nullptr;
            // The walk begins on the closing bracket itself, so depth starts at 1 and the bracket
            // that brings it back to 0 is the partner. Parentheses and braces share one count. In
            // "((a)" the inner "(" is found.
            for (CEqw5Node *n = x; n; n = n->prev) {
                if (n->GetKind() != EqwKindBracket)
                    continue;
                depth += static_cast<CEqw5NodeBracket *>(n)->IsOpening() ? -1 : 1;
                if (depth == 0) {
                    open = n;
                    break;
                }
            }
            // A closing bracket without a partner makes everything from the line's start part of
            // the operand.
            if (!open) {
                start.Set(FirstRunOfLine(s->parent), 0);
                return start;
            }
            x = open;
        }
        // A text node directly before the run is scanned as it is; a structure or an opening
        // bracket is stepped over to reach the plain run before it. If there is none, the operand
        // starts with the current run and the structure stays outside.
        CEqw5NodeText *before = x->GetKind() == EqwKindText ? static_cast<CEqw5NodeText *>(x) : TypingAsPlainText(x->prev);
        if (!before) {
            start.Set(s, 0);
            return start;
        }
        s = before;
        end = s->text.length;
    }
}

namespace {

// Typing on a tree: the rules that need the tree's cursor and nodes.
class TTypist {
public:
    explicit TTypist(CEqw5Tree &t) : tree(t) {}

    // A structure of kind with slots empty lines, the cursor into slot
    // (counted from 1); false when it could not be made.
    bool Structure(TEqwKind kind, int slots, int slot)
    {
        CEqw5Node *node = NewEqwStructure(kind, slots);
        return Place(node, slot);
    }

    // Takes over node in every case: it is linked into the tree, or deleted when there is no
    // cursor inside a line or the cursor stands on a matrix control. Callers can therefore pass
    // the result of a New function without checking it, and must not use the pointer after false.
    bool Place(CEqw5Node *node, int slot)
    {
        if (!node || !tree.cursor.node || !tree.cursor.node->parent ||
            tree.cursor.node->GetKind() == EqwKindMatrixEditing) {
            delete node;
            return false;
        }
        tree.ClearSelection();
        tree.InsertNode(node);
        // slot counts from 1 and ChildAt from 0. When the slot has no text node, the cursor stays
        // where InsertNode left it.
        if (CEqw5NodeText *t = FirstTextNode(node->ChildAt(slot - 1)))
            tree.cursor.Set(t, 0);
        return true;
    }

    // Puts in one bracket and does not ask for a partner, so a line may hold unbalanced brackets
    // while it is being typed; the scans over brackets have to cope with that.
    void Bracket(TEqwBracket type)
    {
        if (CEqw5NodeBracket *b = NewEqwBracket(type)) {
            tree.ClearSelection();
            tree.InsertNode(b);
        }
    }

    // The position is noted between the two insertions, because the second one can move the
    // cursor, and is restored so that typing goes on inside the pair.
    void BracketPair(TEqwBracket open, TEqwBracket close)
    {
        Bracket(open);
        const TEqwPosition between = tree.cursor;
        Bracket(close);
        if (between.node)
            tree.cursor.Set(between.node, between.offset);
    }

    // Looks only inside the cursor's own run: at its start the result is 0, even when a structure
    // or bracket stands before it.
    char16_t CharBeforeCursor() const
    {
        const TEqwPosition &c = tree.cursor;
        return c.node && c.offset > 0 ? c.node->text.chars[c.offset - 1] : 0;
    }

    void Fraction(bool empty);
    void DegreeMark();
    void Unit();
    bool RowForm();
    bool PiecewiseSeparator();
    void OtherText(const char16_t *text);
    bool TwoDimensional(const TEvent &event);
    bool Containers(const char16_t *text);
    void OpenFormulaInNote();

    // Borrowed, not owned. TextEvent makes a typist for one call, so the tree outlives it.
    CEqw5Tree &tree;
};

// Builds a fraction from the operand before the cursor and moves on to the denominator. With empty
// set, or no operand found, it makes an empty fraction with the cursor in the numerator.
void TTypist::Fraction(bool empty)
{
    const char16_t before = CharBeforeCursor();
    const TEqwPosition &c = tree.cursor;
    // A "." that does not follow a digit begins a dotted operator, so "/" is typed as a character
    // and "./" results. In "3." the point belongs to the number and a fraction is built.
    if (before == u'.' && (c.offset == 1 || !IsDigit(c.node->text.chars[c.offset - 2]))) {
        tree.InsertChar(u'/');
        return;
    }
    TEqwPosition start;
    if (!empty)
        start = FindOperandLeftOfCursor(c);
    // After "1+" the operand would start at the cursor itself, which means there is nothing to
    // move into the numerator.
    if (empty || !start.node || start.SameAs(c)) {
        Structure(EqwKindFraction, 2, 1);
        return;
    }
    CEqw5Node *fraction = NewEqwStructure(EqwKindFraction, 2);
    if (!fraction)
        return;
    tree.ClearSelection();
    CEqw5Node *numerator = fraction->firstChild;
    auto *first = static_cast<CEqw5NodeText *>(numerator->firstChild);
    CEqw5NodeText *s = start.node, *t = c.node;
    const int k = start.offset, offset = c.offset;
    // The operand lies in one run. For "1+23*4" with the cursor at 4 and k = 2, the tail "*4" is
    // cut first so that k and offset stay valid, then "23". The run keeps "1+", followed by the
    // fraction and a new run with "*4".
    if (s == t) {
        CEqw5NodeText *after = NewEqwText();
        TEqwString tail, operand;
        if (!after || !t->text.CutOut(offset, t->text.length - offset, tail) ||
            !t->text.CutOut(k, offset - k, operand)) {
            delete after;
            delete fraction;
            return;
        }
        first->text.TakeOver(operand);
        after->text.TakeOver(tail);
        fraction->InsertAfter(t);
        after->InsertAfter(fraction);
    } else {
        // The operand spans several nodes. For the runs "1+x", "(", "y", ")", "z*2" with the
        // cursor behind "z", "x" is cut from the first run, the nodes between move over and "z" is
        // copied to a new last run. What remains is "1+", the fraction and "*2".
        CEqw5NodeText *last = NewEqwText(t->text.Text(), offset);
        TEqwString head;
        if (!last || !s->text.CutOut(k, s->text.length - k, head)) {
            delete last;
            delete fraction;
            return;
        }
        first->text.TakeOver(head);
        // AppendChild takes the node out of its old line, so s->next is a new node each time and
        // the loop stops when t follows s directly.
        while (s->next && s->next != t)
            numerator->AppendChild(s->next);
        numerator->AppendChild(last);
        t->text.Remove(0, offset);
        fraction->InsertAfter(s);
    }
    if (CEqw5NodeText *denominator = FirstTextNode(fraction->LastChild()))
        tree.cursor.Set(denominator, 0);
}

// Skips the digits before the cursor and lets the mark in front of them choose the next one: "12"
// gets a degree sign, "12°30" a minute sign and "12°30′15" a second sign.
void TTypist::DegreeMark()
{
    const TEqwPosition &c = tree.cursor;
    int p = c.offset;
    while (p > 0 && IsDigit(c.node->text.chars[p - 1]))
        --p;
    const char16_t before = p > 0 ? c.node->text.chars[p - 1] : 0;
    tree.InsertChar(before == u'°' ? u'′' : before == u'′' ? u'″' : u'°');
}

// Opens a unit structure when a number ends exactly at the cursor, otherwise types "_". The run is
// read in tokens from its start, so a digit is judged by the token it belongs to. After "3 " the
// last number ends at 1 while the text ends at 2, so "_" is typed.
void TTypist::Unit()
{
    const TEqwPosition &c = tree.cursor;
    TEqwString head;
    head.Append(c.node->text.Text(), c.offset);
    const TEqwMarks marks = CurrentEqwMarks();
    TEqwTokenSpan last;
    for (int at = 0; head.chars && head.chars[at];) {
        const TEqwTokenSpan token = ReadEqwToken(head.chars, at, marks);
        // A token without length would leave at unchanged and the loop would not end.
        if (token.length <= 0)
            break;
        if (token.kind != EqwTokBlanks)
            last = token;
        at += token.length;
    }
    if (last.kind == EqwTokNumber && last.start + last.length == head.length)
        Structure(EqwKindUnit, 1, 1);
    else
        tree.InsertChar(u'_');
}

// Switches the enclosing matrix between a vector (rows 0) and a matrix of one row (rows 1). Both
// hold one row of cells, so no child has to move. With more rows it refuses.
bool TTypist::RowForm()
{
    CEqw5NodeMatrix *m = EqwEnclosingMatrix(tree.cursor.node);
    if (!m)
        return false;
    if (m->rows == 0)
        m->rows = 1;
    else if (m->rows == 1)
        m->rows = 0;
    else
        return false;
    return true;
}

// Lines of a piecewise alternate between value (even index) and condition (odd index). At the very
// end of a condition, a new pair is added right behind it with the cursor in the value; elsewhere
// the caller types the separator as text. The result is also true when the lines cannot be made,
// so the separator is then swallowed.
bool TTypist::PiecewiseSeparator()
{
    CEqw5NodeText *at = tree.cursor.node;
    CEqw5Node *line = at->parent;
    CEqw5Node *piecewise = line ? line->parent : nullptr;
    if (!piecewise || piecewise->GetKind() != EqwKindPiecewise || line->SiblingIndex() % 2 != 1 || at->next ||
        tree.cursor.offset != at->text.length)
        return false;
    CEqw5Node *value = NewEqwLine();
    CEqw5Node *condition = NewEqwLine();
    if (!value || !condition) {
        delete value;
        delete condition;
        return true;
    }
    tree.ClearSelection();
    value->InsertAfter(line);
    condition->InsertAfter(value);
    tree.cursor.Set(FirstTextNode(value), 0);
    return true;
}

void TTypist::OtherText(const char16_t *text)
{
    // This and pairBefore are taken before anything is inserted, since the insertion changes the
    // cursor they are judged by.
    const bool atCellEnd = [&] {
        int row = 0, column = 0;
        const CEqw5NodeText *at = tree.cursor.node;
        return EqwCellOf(at->parent, &row, &column) && !at->next && tree.cursor.offset == at->text.length;
    }();
    const CEqw5Node *pairBefore = EmptyPairBefore(tree.cursor);
    // Three attempts in order: nodes from the expression parser, then an object from ParseText,
    // then PasteExpressionText for text that gave no object or an error object.
    if (CEqw5NodeLine *nodes = ParseExpressionToNodes(text, tree.settings.editView)) {
        tree.ClearSelection();
        tree.InsertNode(nodes);
    } else {
        TVexaObj *object = ParseText(text, nullptr);
        if (object && !IsErrorObject(object)) {
            const CCalcPrintData print(false);
            tree.InsertObject(object, &print, false, false);
        } else {
            tree.PasteExpressionText(text);
        }
        ReleaseObject(object);
    }
    if (!tree.cursor.node)
        return;
    // Moves the cursor into an empty "()" that this text brought along. The comparison with
    // pairBefore keeps it from jumping into a pair that already stood there.
    if (CEqw5Node *pair = EmptyPairBefore(tree.cursor); pair && pair != pairBefore) {
        tree.cursor.Set(static_cast<CEqw5NodeText *>(pair), 0);
        return;
    }
    CEqw5Node *inserted = tree.cursor.node->prev;
    // The merge is run by this condition itself. When it succeeds, the condition is false and
    // nothing is left to do; the block is for a merge that was refused and so changed nothing.
    if (atCellEnd && tree.cursor.offset == 0 && inserted && inserted->GetKind() == EqwKindMatrix &&
        !EqwMergePastedMatrix(tree, static_cast<CEqw5NodeMatrix *>(inserted))) {
        // Too large to merge: the paste goes in as its text.
        CEqw5NodeText *before = TypingAsPlainText(inserted->prev);
        CEqw5NodeText *after = tree.cursor.node;
        if (!before)
            return;
        // Takes the inserted matrix out again and joins the runs on its two sides. The cursor
        // moves to the seam first, because it stands in after, which is deleted.
        tree.ClearSelection();
        const int join = before->text.length;
        before->text.Append(after->text);
        tree.cursor.Set(before, join);
        delete inserted;
        delete after;
        tree.InsertText(text, -1, 0);
    }
}

// A closing character alone makes the whole container as well, since a container holds both its
// brackets. False also comes back when the node could not be made, and the caller then types the
// text as characters.
bool TTypist::Containers(const char16_t *text)
{
    if (OneOf(text, {u"'", u"''"}))
        return Structure(EqwKindQuote, 1, 1);
    if (AloneOrDoubled(text, kBackQuote))
        return Structure(EqwKindBackQuote, 1, 1);
    if (AloneOrDoubled(text, kQuoteMark))
        return Structure(EqwKindString, 1, 1);
    if (OneOf(text, {u"(", u"()", u")"}))
        return Place(NewEqwContainer(u'(', u')'), 1);
    if (OneOf(text, {u"{", u"{}", u"}"}))
        return Place(NewEqwContainer(u'{', u'}'), 1);
    return false;
}

// Splits the formatted run at the cursor and puts a formula line between the halves: "abcd" with
// the cursor at 2 becomes "ab", formula, "cd". The tail run is made even when it is empty. In any
// other kind of node the two back quotes are typed as they are.
void TTypist::OpenFormulaInNote()
{
    CEqw5NodeText *at = tree.cursor.node;
    if (at->GetKind() != EqwKindFormattedText || !at->parent) {
        tree.InsertText(u"``", -1, 0);
        return;
    }
    auto *run = static_cast<CEqw5NodeFormattedText *>(at);
    CEqw5NodeFormattedText *tail = NewEqwFormattedText(run->format, 0, u"");
    CEqw5NodeLine *formula = NewEqwLine();
    TEqwString behind;
    if (!tail || !formula || !run->text.CutOut(tree.cursor.offset, run->text.length - tree.cursor.offset, behind)) {
        delete tail;
        delete formula;
        return;
    }
    tree.ClearSelection();
    tail->text.TakeOver(behind);
    // The space belongs behind the end of the original run, which is now the end of the tail.
    tail->spaceAfter = run->spaceAfter;
    run->spaceAfter = 0;
    formula->InsertAfter(run);
    tail->InsertAfter(formula);
    tree.cursor.Set(FirstTextNode(formula), 0);
}

// Chooses by the exact text, first match wins. False comes only from the bracket texts: "[" in a
// matrix of several rows, "]" with no plain run to step out to, and a matrix template inside a
// matrix. A structure that could not be made still counts as handled.
bool TTypist::TwoDimensional(const TEvent &event)
{
    const char16_t *text = event.text;
    const char16_t separator[2] = {CurrentEqwMarks().separator, 0};
    if (Same(text, u"(")) {
        Bracket(EqwOpenParen);
    } else if (Same(text, u")")) {
        Bracket(EqwCloseParen);
    } else if (Same(text, u"()")) {
        BracketPair(EqwOpenParen, EqwCloseParen);
    } else if (Same(text, u"{")) {
        Bracket(EqwOpenBrace);
    } else if (Same(text, u"}")) {
        Bracket(EqwCloseBrace);
    } else if (Same(text, u"{}")) {
        BracketPair(EqwOpenBrace, EqwCloseBrace);
    } else if (Same(text, u"''") && event.cursor == -1) {
        tree.InsertText(text, -1, -1);
    } else if (AloneOrDoubled(text, kQuoteMark)) {
        Structure(EqwKindString, 1, 1);
    } else if (Same(text, u"_")) {
        Unit();
    } else if (Same(text, u"/")) {
        Fraction((event.options & 4) != 0);
    } else if (Same(text, u"^")) {
        if (CharBeforeCursor() == u'.')
            tree.InsertChar(u'^');
        else
            Structure(EqwKindPower, 1, 1);
    } else if (OneOf(text, {u"e^()", u"₁₀^", u"1₁₀^"})) {
        // The length is that of the part before "^", 1 for "e^()", 2 for "₁₀^" and 3 for "1₁₀^";
        // the power structure stands for the rest.
        tree.InsertText(text, text[0] == u'e' ? 1 : text[0] == u'1' ? 3 : 2, 0);
        Structure(EqwKindPower, 1, 1);
    } else if (OneOf(text, {u"√", u"√ ", u" √ "})) {
        Structure(EqwKindRoot, 1, 1);
    } else if (Same(text, u" NTHROOT ")) {
        Structure(EqwKindRoot, 2, 1);
    } else if (OneOf(text, {u"∫(", u"∫()"})) {
        Structure(EqwKindIntegral, 4, 3);
    } else if (OneOf(text, {u"Σ(", u"Σ()"})) {
        Structure(EqwKindSigma, 4, 2);
    } else if (OneOf(text, {u"∂(", u"∂()"})) {
        Structure(EqwKindDerivative, 2, 1);
    } else if (OneOf(text, {u"ABS(", u"abs()", u"ABS()"})) {
        Structure(EqwKindAbs, 1, 1);
    } else if (OneOf(text, {u"PIECEWISE(", u"PIECEWISE()"})) {
        Structure(EqwKindPiecewise, 4, 1);
    } else if (OneOf(text, {u"limit(", u"limit()"})) {
        Structure(EqwKindLimit, 4, 2);
    } else if (Same(text, u"logb(,)")) {
        Structure(EqwKindLogb, 2, 2);
    } else if (Same(text, u"+/")) {
        tree.InsertChar(u'+');
        // Noted behind the plus sign, so the cursor returns to the place between it and the new
        // fraction.
        const TEqwPosition here = tree.cursor;
        if (Structure(EqwKindFraction, 2, 1))
            tree.cursor.Set(here.node, here.offset);
    } else if (Same(text, u"°′″")) {
        tree.InsertText(text, -1, -3);
    } else if (Same(text, u"°")) {
        DegreeMark();
    } else if (OneOf(text, {u"|", u" | "})) {
        Structure(EqwKindWhere, 1, 1);
    } else if (OneOf(text, {u"[", u"[]"})) {
        if (EqwEnclosingMatrix(tree.cursor.node))
            return RowForm();
        CEqw5NodeMatrix *vector = NewEqwMatrix(tree.settings.editView != 0, 1, 0);
        Place(vector, 1);
    } else if (Same(text, u"]")) {
        CEqw5NodeMatrix *m = EqwEnclosingMatrix(tree.cursor.node);
        CEqw5NodeText *behind = m ? TypingAsPlainText(m->next) : nullptr;
        if (!behind)
            return false;
        tree.cursor.Set(behind, 0);
    } else if (OneOf(text, {u"[[,],[,]]", u"[[,]]", u"[[],[]]"})) {
        if (EqwEnclosingMatrix(tree.cursor.node))
            return false;
        // The third character tells the columns: "[[,]]" gives one row of two, "[[],[]]" two rows
        // of one and "[[,],[,]]" two by two.
        const bool wide = text[2] == u',';
        const bool tall = Same(text, u"[[,],[,]]") || Same(text, u"[[],[]]");
        Place(NewEqwMatrix(tree.settings.editView != 0, wide ? 2 : 1, tall ? 2 : 1), 1);
    } else if (Same(text, separator)) {
        // The cell has the first say, then the piecewise; if neither uses the separator, it is
        // typed as text.
        if (!EqwSeparatorInCell(tree, separator) && !PiecewiseSeparator())
            tree.InsertText(text, -1, 0);
    } else {
        OtherText(text);
    }
    return true;
}

} // namespace

// False means the text was not used. The cursor's context picks the route, and TTypist does the
// work where structures are involved. Empty text counts as handled and changes nothing.
bool CEqw5Tree::TextEvent(const TEvent &event, Cwindow *window)
{
    if (!settings.editView)
        return false;
    if (!event.text || !event.text[0])
        return true;
    EnsureCursor();
    if (!cursor.node)
        return false;
    TTypist typist(*this);
    const char16_t *text = event.text;
    bool handled = true;
    // The context is asked anew in each round, because a control that answers 2 has moved the
    // cursor into a new cell where other rules apply.
    for (int round = 0; round < kMaxRetypes; ++round) {
        const unsigned context = GetCursorContext();
        if (context == 1 || context == 2) {
            InsertText(text, -1, event.cursor);
            break;
        }
        if (context == 5) {
            if (Same(text, u"``"))
                typist.OpenFormulaInNote();
            else
                InsertText(text, -1, event.cursor);
            // This branch does the same reset as the end of the method but returns without calling
            // Layout.
            motionKind = 0;
            if (pointerState == 5)
                pointerState = 0;
            return true;
        }
        if (context == 4 && GetEffectiveEntryMode() != 2) {
            InsertText(text, -1, event.cursor);
            break;
        }
        if (context == 4) {
            if (typist.Containers(text))
                break;
            if (Same(text, u"_")) {
                typist.Unit();
                break;
            }
            // The matrix texts alone go on to the matrix code below; any other text is typed as
            // characters here.
            if (!OneOf(text, {u"[", u"[]", u"]", u"[[,],[,]]", u"[[,]]", u"[[],[]]"})) {
                InsertText(text, -1, event.cursor);
                break;
            }
        }
        if (cursor.node->GetKind() == EqwKindMatrixEditing) {
            const int answer = EqwControlTakesText(*this, static_cast<CEqw5NodeMatrixEditing *>(cursor.node), text);
            if (answer == 1)
                return false;
            if (answer == 2)
                continue;
            break;
        }
        handled = typist.TwoDimensional(event);
        break;
    }
    if (!handled)
        return false;
    motionKind = 0;
    if (pointerState == 5)
        pointerState = 0;
    // Comes after the last change to the tree, so one layout covers all the nodes that were added.
    Layout(window);
    return true;
}
