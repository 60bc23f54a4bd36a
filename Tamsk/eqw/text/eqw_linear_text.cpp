/*
 * Writes a tree of equation nodes back as one line of calculator text. EqwLinearText starts the
 * walk; a node's WriteText appends its own marks and hands its children to WriteChild, which
 * counts the depth. Where brackets or separators depend on what a child contains, the child is
 * first written into a TSlotText, measured there by the parser, and then placed. Errors travel in
 * the failed flag of the output string, so writing simply goes on after one. An optional locator
 * is passed along the same path and turns a cursor in a node, and the starts of runs, into offsets
 * in the finished text.
 */
#include "Tamsk/eqw/text/eqw_linear_text.h"

#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "Tamsk/eqw/text/eqw_text_tokens.h"

#include <new>

namespace {

char16_t Separator() { return CurrentEqwMarks().separator; }

void Put(TEqwString &out, const char16_t *text) { out.AppendText(text); }

// A null child writes nothing, so callers may pass a slot that does not exist.
void WriteChild(const CEqw5Node *child, TEqwString &out, TEqwLocator *locator, int depth)
{
    if (!child)
        return;
    // EqwLinearText starts the root at depth 1, so a node at depth kEqwMaxDepth still writes its
    // own marks, while a child of it sets failed instead of recursing further.
    if (depth >= kEqwMaxDepth) {
        out.failed = true;
        return;
    }
    child->WriteText(out, locator, depth + 1);
}

// A child written into its own text, so that it can be measured before it
// is placed; Place appends it and carries a cursor found inside it.
struct TSlotText {
    TEqwString text;
    // Holds a result relative to the start of this slot's text, until Place turns it into a
    // position in the outer text.
    TEqwLocator locator;
    bool tracking = false;

    TEqwRunStarts starts;

    TSlotText(const CEqw5Node *child, TEqwString &out, const TEqwLocator *outer, int depth)
    {
        if (outer) {
            // The target is copied but not the outer result, so a result found here speaks of this
            // slot alone and not of a sibling written earlier.
            locator.node = outer->node;
            locator.offset = outer->offset;
            if (outer->starts)
                locator.starts = &starts;
            tracking = true;
        }
        WriteChild(child, text, tracking ? &locator : nullptr, depth);
        // Passed on at once, so that a slot which is measured but never placed still makes the
        // whole text count as failed.
        if (text.failed)
            out.failed = true;
    }
    bool Empty() const { return text.length == 0; }
    // Parses the whole slot text again at each call.
    TEqwTextFacts Facts() const { return MeasureEqwText(text.Text()); }
    void Place(TEqwString &out, TEqwLocator *outer) const
    {
        // Taken before the append, because offsets in the slot count from here: with 5 characters
        // already in out, a cursor at 2 in the slot ends up at 7.
        const int at = out.length;
        out.Append(text);
        if (outer && tracking && locator.result >= 0)
            outer->result = at + locator.result;
        if (outer && outer->starts) {
            for (const TEqwRunStart &run : starts.runs)
                outer->starts->Add(run.run, at + run.start);
            outer->starts->failed |= starts.failed;
        }
    }
};

void WriteTextRun(const CEqw5Node *node, const TEqwString &text, TEqwString &out, TEqwLocator *locator)
{
    // Must come before the append, while out.length is still the start of the run: after "12+", a
    // cursor at offset 1 of the run gets position 4.
    if (locator && locator->node == node)
        locator->result = out.length + locator->offset;
    if (locator && locator->starts)
        locator->starts->Add(node, out.length);
    out.Append(text);
}

// name "(" children with separators ")"
void WriteCall(const CEqw5Node *node, const char16_t *name, int count, TEqwString &out, TEqwLocator *locator,
               int depth)
{
    Put(out, name);
    out.AppendChar(u'(');
    const char16_t separator = Separator();
    int n = 0;
    // Children beyond count are left out, and missing ones leave no separator. A child that is
    // present but empty keeps its separator, so the later arguments stay in their places.
    for (const CEqw5Node *child = node->firstChild; child && n < count; child = child->next, ++n) {
        if (n > 0)
            out.AppendChar(separator);
        WriteChild(child, out, locator, depth);
    }
    out.AppendChar(u')');
}

void WriteWrapped(const CEqw5Node *node, const char16_t *open, const char16_t *close, TEqwString &out,
                  TEqwLocator *locator, int depth)
{
    Put(out, open);
    // Takes the first child alone. Without one, the two marks are still written side by side.
    WriteChild(node->firstChild, out, locator, depth);
    Put(out, close);
}

// Null gives null, so the result can be tested once, whether the sibling is absent or of another
// kind.
const CEqw5NodeText *PlainRun(const CEqw5Node *node)
{
    return node && node->GetKind() == EqwKindText ? static_cast<const CEqw5NodeText *>(node) : nullptr;
}

bool IsBracketOf(const CEqw5Node *node, bool opening)
{
    return node && node->GetKind() == EqwKindBracket &&
           static_cast<const CEqw5NodeBracket *>(node)->IsOpening() == opening;
}

// The neighbourhood of a structure in its line: the runs on both sides and
// the nodes beyond them.
struct TNeighbours {
    // The runs are declared before the two nodes because their initialisers read before and after,
    // and members are initialised in order of declaration.
    const CEqw5NodeText *before;
    const CEqw5NodeText *after;
    const CEqw5Node *nodeBefore;
    const CEqw5Node *nodeAfter;

    explicit TNeighbours(const CEqw5Node *node)
        : before(PlainRun(node->prev)), after(PlainRun(node->next)),
          nodeBefore(before ? before->prev : node->prev), nodeAfter(after ? after->next : node->next)
    {
    }
    bool BeforeEmpty() const { return !before || before->text.length == 0; }
    bool AfterEmpty() const { return !after || after->text.length == 0; }
    // Looks at the run next to the structure and no further: for "2+A" it gives EqwTokName, for an
    // empty or absent run EqwTokEnd.
    int LastTokenBefore() const { return BeforeEmpty() ? EqwTokEnd : GetParsedLastToken(before->text.Text()); }
    bool SomethingFollows() const { return !AfterEmpty() || nodeAfter; }
    // Alone between an opening and a closing bracket node.
    bool AlreadyBracketed() const
    {
        return BeforeEmpty() && AfterEmpty() && IsBracketOf(nodeBefore, true) && IsBracketOf(nodeAfter, false);
    }
};

bool IsIn(int value, std::initializer_list<int> set)
{
    for (int item : set) {
        if (item == value)
            return true;
    }
    return false;
}

char16_t BracketChar(TEqwBracket type)
{
    // The order has to match the values of TEqwBracket, which serve as the index; the mask keeps
    // that index within the four entries.
    static constexpr char16_t kChars[] = {u'(', u')', u'{', u'}'};
    return kChars[type & 3];
}

} // namespace

void TEqwRunStarts::Add(const CEqw5Node *run, int start)
{
    if (failed)
        return;
    // Running out of memory here spoils the list of starts but not the text, so the exception ends
    // here and the list is marked incomplete.
    try {
        runs.push_back({run, start});
    } catch (const std::bad_alloc &) {
        failed = true;
    }
}

void TEqwRunStarts::Shift(int position, int delta)
{
    for (TEqwRunStart &run : runs)
        if (run.start >= position)
            run.start += delta;
}

bool EqwLinearText(const CEqw5Node *node, TEqwString &out, TEqwLocator *locator)
{
    // A null node adds nothing and counts as success. The failed flag is not cleared first, so an
    // output that had already failed still gives false.
    if (node)
        node->WriteText(out, locator, 1);
    return !out.failed;
}

// Runs and leaves ---------------------------------------------------------------

void CEqw5NodeText::WriteText(TEqwString &out, TEqwLocator *locator, int) const
{
    WriteTextRun(this, text, out, locator);
}

void CEqw5NodeFormattedText::WriteText(TEqwString &out, TEqwLocator *locator, int) const
{
    WriteTextRun(this, text, out, locator);
    // The size of spaceAfter does not matter here: a positive value of whatever amount gives one
    // blank.
    if (spaceAfter > 0)
        out.AppendChar(u' ');
}

// Adds no characters, but still reports where it stands, so a cursor in it maps to the position
// between its neighbours. The cursor's offset is not used.
void CEqw5NodeMatrixEditing::WriteText(TEqwString &out, TEqwLocator *locator, int) const
{
    if (locator && locator->node == this)
        locator->result = out.length;
    if (locator && locator->starts)
        locator->starts->Add(this, out.length);
}

void CEqw5NodePowerText::WriteText(TEqwString &out, TEqwLocator *, int) const { out.Append(text); }

void CEqw5NodeBracket::WriteText(TEqwString &out, TEqwLocator *, int) const { out.AppendChar(BracketChar(type)); }

void CEqw5NodeBitmap::WriteText(TEqwString &out, TEqwLocator *, int) const { out.Append(name); }

// Slots between fixed marks ------------------------------------------------------

void CEqw5NodeString::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    WriteWrapped(this, u"\"", u"\"", out, locator, depth);
}

void CEqw5NodeQuote::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    WriteWrapped(this, u"'", u"'", out, locator, depth);
}

void CEqw5NodeBackQuote::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    WriteWrapped(this, u"`", u"`", out, locator, depth);
}

void CEqw5NodeUnit::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    WriteWrapped(this, u"_(", u")", out, locator, depth);
}

void CEqw5NodeWhere::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    WriteWrapped(this, u"|(", u")", out, locator, depth);
}

void CEqw5NodeAbs::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    WriteWrapped(this, u"ABS(", u")", out, locator, depth);
}

void CEqw5NodeContainer::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    // A zero character means that this side has no mark.
    if (opening)
        out.AppendChar(opening);
    WriteChild(firstChild, out, locator, depth);
    if (closing)
        out.AppendChar(closing);
}

// Function forms -----------------------------------------------------------------

void CEqw5NodeSigma::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    WriteCall(this, u"\u03A3", 4, out, locator, depth);
}

// A derivative of one child writes "∂(" c ")".
void CEqw5NodeDerivative::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    WriteCall(this, u"\u2202", 2, out, locator, depth);
}

void CEqw5NodeLogb::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    WriteCall(this, u"logb", 2, out, locator, depth);
}

void CEqw5NodeLimit::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    // With a comma as separator this gives limit(a,b,c), or limit(a,b,c,d) when the fourth child
    // has text.
    Put(out, u"limit(");
    const char16_t separator = Separator();
    const CEqw5Node *child = firstChild;
    for (int n = 0; n < 3 && child; ++n, child = child->next) {
        if (n > 0)
            out.AppendChar(separator);
        WriteChild(child, out, locator, depth);
    }
    // After the loop, child is the fourth slot, or null when there are fewer; null yields an empty
    // slot text and so no separator. Testing and placing the same text avoids writing the child
    // twice at each level of nesting.
    const TSlotText direction(child, out, locator, depth);  // written once: limits nest
    if (!direction.Empty()) {
        out.AppendChar(separator);
        direction.Place(out, locator);
    }
    out.AppendChar(u')');
}

void CEqw5NodeIntegral::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    Put(out, u"\u222B(");
    WriteChild(firstChild, out, locator, depth);
    const CEqw5Node *v = ChildAt(1);
    const TSlotText variable(v, out, locator, depth);
    const TSlotText lower(v ? v->next : nullptr, out, locator, depth);
    const TSlotText upper(v && v->next ? v->next->next : nullptr, out, locator, depth);
    // The bounds are written as a pair even if one is empty. Otherwise an upper bound alone would
    // move into the place of the lower: with only b given, the result is ∫(f,x,,b).
    const bool bounds = !lower.Empty() || !upper.Empty();
    const char16_t separator = Separator();
    // An empty variable still gets its separator when bounds follow, for the same reason:
    // ∫(f,,a,b).
    if (!variable.Empty() || bounds) {
        out.AppendChar(separator);
        variable.Place(out, locator);
    }
    if (bounds) {
        out.AppendChar(separator);
        lower.Place(out, locator);
        out.AppendChar(separator);
        upper.Place(out, locator);
    }
    out.AppendChar(u')');
}

// Arguments: condition, value, ..., the last condition only when not empty.
void CEqw5NodePiecewise::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    Put(out, u"PIECEWISE(");
    const char16_t separator = Separator();
    // Children are stored as value, condition, value, condition, but written with the condition
    // first. For v1, c1, v2 and an empty c2 the text is PIECEWISE(c1,v1,v2).
    for (const CEqw5Node *value = firstChild; value; value = value->next ? value->next->next : nullptr) {
        const CEqw5Node *condition = value->next;
        const bool last = !condition || !condition->next;
        const TSlotText conditionText(condition, out, locator, depth);
        // An empty condition that is not the last keeps its separator, since the pairs after it
        // would shift otherwise.
        if (!last || !conditionText.Empty()) {
            conditionText.Place(out, locator);
            out.AppendChar(separator);
        }
        WriteChild(value, out, locator, depth);
        if (!last)
            out.AppendChar(separator);
    }
    out.AppendChar(u')');
}

void CEqw5NodeMatrix::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    const char16_t separator = Separator();
    // A row count of zero marks a vector, which is written with single brackets and ends after one
    // row.
    const bool vector = rows == 0;
    Put(out, vector ? u"[" : u"[[");
    int column = 0;
    for (const CEqw5Node *cell = firstChild; cell; cell = cell->next) {
        // Skipped before column is touched, so an editing node takes no place in a row.
        if (cell->GetKind() == EqwKindMatrixEditing)
            continue;
        // The row is closed when the next cell turns up, not when the row is full, so the last row
        // is not followed by an empty one. With two columns, a b c d gives [[a,b],[c,d]].
        if (column == columns && columns > 0) {
            column = 0;
            if (vector)
                break;
            out.AppendChar(u']');
            out.AppendChar(separator);
            out.AppendChar(u'[');
        }
        if (column > 0)
            out.AppendChar(separator);
        WriteChild(cell, out, locator, depth);
        ++column;
    }
    Put(out, vector ? u"]" : u"]]");
}

// Notes --------------------------------------------------------------------------

void CEqw5NodeDocument::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    for (const CEqw5Node *paragraph = firstChild; paragraph; paragraph = paragraph->next) {
        // The line break stands between paragraphs, so the text does not end in one.
        if (paragraph != firstChild)
            out.AppendChar(u'\n');
        WriteChild(paragraph, out, locator, depth);
    }
}

void CEqw5NodeParagraph::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    for (const CEqw5Node *child = firstChild; child; child = child->next)
        WriteChild(child, out, locator, depth);
}

void CEqw5NodeParagraphLine::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    for (const CEqw5Node *child = firstChild; child; child = child->next)
        WriteChild(child, out, locator, depth);
}

// Powers, fractions and roots ----------------------------------------------------

void CEqw5NodePower::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    const TSlotText exponent(firstChild, out, locator, depth);
    // A power has level 13 and stays bare, because the parser reads a^b^c with b^c as the
    // exponent. A sum has level 9 and becomes ^(a+b). An empty exponent becomes ^(), so that the
    // slot remains visible in the text.
    if (!exponent.Empty() && exponent.Facts().bindingLevel > 12) {
        out.AppendChar(u'^');
        exponent.Place(out, locator);
    } else {
        Put(out, u"^(");
        exponent.Place(out, locator);
        out.AppendChar(u')');
    }
    // "*" where what follows would read as part of the exponent.
    const CEqw5NodeText *after = PlainRun(next);
    if (!after)
        return;
    // Without a "*", a 3 after x^2 would give x^23, and a "(" after an exponent A would turn it
    // into a call. The length tells below whether a blank token fills the whole run.
    int firstLength = 0;
    const int first = GetFirstToken(after->text.Text(), &firstLength);
    // "−" is left out: after an operand it subtracts.
    bool times = IsIn(first, {EqwTokSqrt, EqwTokOpenParen, EqwTokOpenBracket, EqwTokOpenBrace,
                              EqwTokNumber, EqwTokName, EqwTokString});
    // Only a run of nothing but blanks lets the node beyond it decide.
    const bool onlyBlanks = first == EqwTokEnd || (first == EqwTokBlanks && firstLength == after->text.length);
    if (!times && onlyBlanks && after->next) {
        const CEqw5Node *beyond = after->next;
        // The test below uses the order of the kind enumeration: a kind that lies between
        // EqwKindString and EqwKindUnit counts as the start of a factor unless it is excluded by
        // name.
        const int kind = beyond->GetKind();
        // A closing bracket is no start of a factor.
        times = IsBracketOf(beyond, true) ||
                (kind >= EqwKindString && kind <= EqwKindUnit && kind != EqwKindBracket && kind != EqwKindPower &&
                 kind != EqwKindWhere && kind != EqwKindMatrixEditing &&
                 !(kind >= EqwKindBitmap && kind <= EqwKindPowerText));
    }
    if (times)
        out.AppendChar(u'*');
}

// Two separate choices are made: the neighbours decide whether the fraction as a whole needs
// brackets, and the binding level of each slot decides whether that slot does.
void CEqw5NodeFraction::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    const TNeighbours around(this);
    const char16_t *open = u"(";
    bool brackets;
    if (around.AlreadyBracketed()) {
        brackets = false;
    } else if (!around.BeforeEmpty()) {
        const int last = around.LastTokenBefore();
        // A name directly before "(" reads as a function call, so the product is spelled out:
        // A*(1/2).
        if (last == EqwTokName) {
            open = u"*(";
            brackets = true;
        } else if (IsIn(last, {EqwTokEnd, EqwTokStore, EqwTokCompare, EqwTokOr, EqwTokAnd, EqwTokNot,
                               EqwTokPlusMinus, EqwTokSeparator, EqwTokOpenParen, EqwTokOpenBracket,
                               EqwTokOpenBrace, EqwTokKeyword})) {
            // After such a token the fraction starts an operand of its own, and only what follows
            // could tear it apart: 2+1/2 stays bare, but before a "!" it becomes 2+(1/2)!.
            brackets = around.SomethingFollows();
        } else {
            brackets = true;
        }
    } else if (around.nodeBefore) {
        // A structure stands directly before, with no operator in between, so the numerator alone
        // would join it.
        brackets = true;
    } else {
        brackets = around.SomethingFollows();
    }
    if (brackets)
        Put(out, open);
    const TSlotText numerator(firstChild, out, locator, depth);
    // Level 10, a product or quotient, may stay bare as numerator, because the parser takes
    // everything before "/" in a product: a*b/c has the numerator a*b.
    if (!numerator.Empty() && numerator.Facts().bindingLevel > 9) {
        numerator.Place(out, locator);
    } else {
        out.AppendChar(u'(');
        numerator.Place(out, locator);
        out.AppendChar(u')');
    }
    out.AppendChar(u'/');
    const TSlotText denominator(firstChild ? firstChild->next : nullptr, out, locator, depth);
    // The limit is one higher than for the numerator: a product needs brackets here, since a/b*c
    // reads as a/b times c.
    if (!denominator.Empty() && denominator.Facts().bindingLevel > 10) {
        denominator.Place(out, locator);
    } else {
        out.AppendChar(u'(');
        denominator.Place(out, locator);
        out.AppendChar(u')');
    }
    if (brackets)
        out.AppendChar(u')');
}

void CEqw5NodeRoot::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    // A single child is the radicand; the index exists only when there are two.
    const CEqw5Node *index = firstChild && firstChild->next ? firstChild : nullptr;
    const CEqw5Node *radicand = index ? index->next : firstChild;
    const TSlotText indexText(index, out, locator, depth);  // written once: indices nest
    if (indexText.Empty()) {
        Put(out, u"\u221A(");
        WriteChild(radicand, out, locator, depth);
        out.AppendChar(u')');
        return;
    }
    const TNeighbours around(this);
    // A root with an index is an infix form whose operands could be taken over by its neighbours,
    // so it is wrapped unless it stands alone in its line or in brackets. After a 2 it reads 2((3)
    // NTHROOT (x)).
    const bool wrapped = !around.AlreadyBracketed() &&
                         (!around.BeforeEmpty() || !around.AfterEmpty() || around.nodeBefore || around.nodeAfter);
    if (wrapped) {
        if (around.LastTokenBefore() == EqwTokName)
            out.AppendChar(u'*');
        out.AppendChar(u'(');
    }
    out.AppendChar(u'(');
    indexText.Place(out, locator);
    Put(out, u") NTHROOT (");
    WriteChild(radicand, out, locator, depth);
    out.AppendChar(u')');
    if (wrapped)
        out.AppendChar(u')');
}

// Lines --------------------------------------------------------------------------

// Brackets are balanced first: openers for unmatched closers go in front,
// closers for unclosed openers at the end (none when the brackets cross).
void CEqw5NodeLine::WriteText(TEqwString &out, TEqwLocator *locator, int depth) const
{
    TEqwString open;     // stack of unclosed opening brackets
    TEqwString prefix;   // openers written at the start
    bool crossed = false;
    for (const CEqw5Node *child = firstChild; child && !crossed; child = child->next) {
        if (child->GetKind() != EqwKindBracket)
            continue;
        const TEqwBracket type = static_cast<const CEqw5NodeBracket *>(child)->type;
        if (type == EqwOpenParen || type == EqwOpenBrace) {
            open.AppendChar(BracketChar(type));
        } else if (open.length == 0) {
            const char16_t partner = type == EqwCloseParen ? u'(' : u'{';
            // Each later unmatched closer encloses more of the line, so its opener goes further
            // out: "a)b}" becomes "{(a)b}".
            prefix.Insert(0, &partner, 1);
        } else if (open.chars[open.length - 1] == (type == EqwCloseParen ? u'(' : u'{')) {
            open.Remove(open.length - 1, 1);
        } else {
            // Crossing brackets cannot be completed by adding closers, so the stack is emptied and
            // the loop at the end writes none. Openers already collected in prefix are still
            // written.
            open.Clear();
            crossed = true;
        }
    }
    if (open.failed || prefix.failed)
        out.failed = true;
    out.Append(prefix);
    // Taken after the prefix, so that the text measured below starts with the line's own content.
    const int lineStart = out.length;
    for (const CEqw5Node *child = firstChild; child; child = child->next) {
        const CEqw5NodeText *after = PlainRun(child->next);
        if (child->GetKind() == EqwKindPower && after && after->text.length > 0 && after->text.chars[0] == u'!') {
            // the factorial applies to the whole power
            TEqwString soFar;
            // The base of the power is already in out, so its start has to be found by parsing the
            // line so far. For 2+x with exponent 3 and "!", the last operand starts at 2 and the
            // line becomes 2+(x^3)!.
            soFar.Append(out.chars ? out.chars + lineStart : nullptr, out.length - lineStart);
            const int at = lineStart + GetParsedLastOperandStart(soFar.Text());
            out.Insert(at, u"(", 1);
            // Positions noted before the insertion are moved along; a cursor in front of it stays.
            if (locator && locator->result >= at)
                ++locator->result;
            if (locator && locator->starts)
                locator->starts->Shift(at, 1);
            WriteChild(child, out, locator, depth);
            out.AppendChar(u')');
            continue;
        }
        WriteChild(child, out, locator, depth);
    }
    // From the top of the stack down, so the innermost bracket closes first: "({a" ends in "})".
    for (int i = open.length - 1; i >= 0; --i)
        out.AppendChar(open.chars[i] == u'(' ? u')' : u'}');
}
