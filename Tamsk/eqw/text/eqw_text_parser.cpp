/*
 * Reads calculator text by recursive descent, either building a tree of nodes or, with m_build
 * off, just measuring the text by the same grammar. Control passes from statements down through
 * looser and then tighter operators to single operands, with one token of lookahead in m_token.
 * Plain text is appended to the run at m_at, and AppendNode puts a structure behind that run and
 * moves m_at past it. Since "/" and NTHROOT show up after their left operand is built, a mark
 * taken earlier lets CutSince lift that operand out of the line. A failure turns the current token
 * into EqwTokEnd, which makes the loops run out.
 */
#include "Tamsk/eqw/text/eqw_text_parser_state.h"

namespace {

bool IsCloser(int kind)
{
    return kind == EqwTokCloseParen || kind == EqwTokCloseBracket || kind == EqwTokCloseBrace;
}

// Sequence asks this after an operand: a yes means that another operand stands next to it with no
// operator between them.
bool StartsOperand(int kind)
{
    switch (kind) {
    case EqwTokNot: case EqwTokPlusMinus: case EqwTokNegate: case EqwTokSqrt: case EqwTokOpenParen:
    case EqwTokOpenBracket: case EqwTokOpenBrace: case EqwTokNumber: case EqwTokName: case EqwTokString:
    case EqwTokOther: case EqwTokApostrophe:
        return true;
    default:
        return false;
    }
}

// The binding level of the operators that are copied as text.
int OperatorLevel(int kind)
{
    switch (kind) {
    case EqwTokStore: return 3;
    case EqwTokBar: return 4;
    case EqwTokOr: return 5;
    case EqwTokAnd: return 6;
    case EqwTokCompare: return 8;
    case EqwTokPlusMinus: return 9;
    case EqwTokNegate: return 9;  // "−" after an operand subtracts
    // Below every real level, which is how Operators sees that the token is not its own.
    default: return -1;
    }
}

bool IsBracket(const CEqw5Node *node, TEqwBracket type)
{
    return node && node->GetKind() == EqwKindBracket && static_cast<const CEqw5NodeBracket *>(node)->type == type;
}

bool IsEmptyRun(const CEqw5Node *node)
{
    return node && node->GetKind() == EqwKindText && static_cast<const CEqw5NodeText *>(node)->text.length == 0;
}

// Joins every pair of neighbouring plain runs in the subtree (no recursion).
void JoinRuns(CEqw5Node *top)
{
    CEqw5Node *node = top;
    while (node) {
        if (node->GetKind() == EqwKindText) {
            // The node stays current while its neighbours are merged into it, so three or more
            // runs in a row end up as one. If an append fails, the remaining runs stay separate
            // and no text is lost.
            while (node->next && node->next->GetKind() == EqwKindText) {
                auto *run = static_cast<CEqw5NodeText *>(node);
                auto *after = static_cast<CEqw5NodeText *>(node->next);
                if (!run->text.Append(after->text))
                    break;
                delete after;
            }
        }
        if (node->firstChild) {
            node = node->firstChild;
            continue;
        }
        // Climbs until an ancestor has a next sibling, but not past top, so what stands beside the
        // subtree is left alone.
        while (node != top && !node->next)
            node = node->parent;
        node = node == top ? nullptr : node->next;
    }
}

// Removes a bracket node and joins the runs around it.
void RemoveBracket(CEqw5Node *bracket)
{
    // Has to be read before the delete, since the bracket's links are gone afterwards.
    CEqw5Node *before = bracket->prev;
    delete bracket;
    if (before && before->GetKind() == EqwKindText) {
        while (before->next && before->next->GetKind() == EqwKindText) {
            auto *run = static_cast<CEqw5NodeText *>(before);
            auto *after = static_cast<CEqw5NodeText *>(before->next);
            if (!run->text.Append(after->text))
                break;
            delete after;
        }
    }
}

// Separators in a run outside string literals.
int CountSeparators(const TEqwString &text, char16_t separator)
{
    int count = 0;
    bool inString = false;
    for (int i = 0; i < text.length; ++i) {
        // A quote mark toggles the state, so the separator inside "a,b" is not counted. The state
        // starts afresh with each run.
        if (text.chars[i] == u'"')
            inString = !inString;
        else if (!inString && text.chars[i] == separator)
            ++count;
    }
    return count;
}

// A slot drops outer brackets that enclose all of it, unless they hold a
// pair such as (x,y); an unmatched "(" at its start or ")" at its end goes.
void StripOuterBrackets(CEqw5Node *line, char16_t separator)
{
    if (!line || !line->firstChild)
        return;
    // A line built by the parser alternates runs and nodes, beginning and ending with a run. A
    // bracket at the very start is therefore the second child, behind an empty run.
    CEqw5Node *first = line->firstChild->next;
    CEqw5Node *lastRun = line->LastChild();
    CEqw5Node *last = lastRun ? lastRun->prev : nullptr;
    const bool opensAtStart = IsEmptyRun(line->firstChild) && IsBracket(first, EqwOpenParen);
    const bool closesAtEnd = IsEmptyRun(lastRun) && IsBracket(last, EqwCloseParen) && last != first;
    if (!opensAtStart && !closesAtEnd)
        return;
    // Where does the opening bracket close, and does the last one close anything?
    int depth = 0;
    // The closer that first brings the depth back to zero. In "(a)+(b)" that is the one after a,
    // not the last, so both pairs stay.
    const CEqw5Node *partner = nullptr;
    bool lastUnmatched = false;
    int separators = 0;
    for (CEqw5Node *child = line->firstChild; child; child = child->next) {
        if (child->GetKind() == EqwKindBracket) {
            const bool opening = static_cast<CEqw5NodeBracket *>(child)->IsOpening();
            depth += opening ? 1 : -1;
            // A closer without an opener must not push the count below zero, or the pairs after it
            // would be judged at the wrong depth.
            if (depth < 0) {
                if (child == last)
                    lastUnmatched = true;
                depth = 0;
            }
            if (opensAtStart && !partner && depth == 0 && child != first && child->prev != nullptr &&
                !opening)
                partner = child;
        } else if (opensAtStart && !partner && depth == 1 && child->GetKind() == EqwKindText && child != line->firstChild) {
            separators += CountSeparators(static_cast<CEqw5NodeText *>(child)->text, separator);
        }
    }
    if (opensAtStart && partner == last && closesAtEnd) {
        // Exactly one separator directly inside the pair marks a form like (x,y), whose brackets
        // belong to the value. With none, as in (a), or with two, as in (1,2,3), they are dropped.
        if (separators != 1) {
            RemoveBracket(last);
            RemoveBracket(first);
        }
        return;
    }
    // The opener is never closed, so it encloses nothing: "(a" leaves a.
    if (opensAtStart && !partner)
        RemoveBracket(first);
    else if (closesAtEnd && lastUnmatched)
        RemoveBracket(last);
}

void TrimStart(CEqw5Node *line)
{
    // Reaches no further than the first run: blanks behind a first structure stay.
    if (line && line->firstChild && line->firstChild->GetKind() == EqwKindText) {
        TEqwString &text = static_cast<CEqw5NodeText *>(line->firstChild)->text;
        int n = 0;
        while (n < text.length && (text.chars[n] == u' ' || text.chars[n] == u'\t' || text.chars[n] == u'\n'))
            ++n;
        text.Remove(0, n);
    }
}

void TrimEnd(CEqw5Node *line)
{
    CEqw5Node *last = line ? line->LastChild() : nullptr;
    if (last && last->GetKind() == EqwKindText) {
        TEqwString &text = static_cast<CEqw5NodeText *>(last)->text;
        int n = text.length;
        while (n > 0 && (text.chars[n - 1] == u' ' || text.chars[n - 1] == u'\t' || text.chars[n - 1] == u'\n'))
            --n;
        text.Remove(n, text.length - n);
    }
}

} // namespace

// Tokens ---------------------------------------------------------------------

void CEqw5Parser::Fail()
{
    m_failed = true;
    // An empty end token stops the parsing loops without a separate check of m_failed in each of
    // them.
    m_token = {EqwTokEnd, m_position, 0};
}

// Reads the next token; blanks before it are copied to the build position.
void CEqw5Parser::Advance()
{
    if (m_failed)
        return;
    m_token = ReadEqwToken(m_text, m_position, m_marks);
    if (m_token.kind == EqwTokBlanks) {
        // The blanks go to wherever m_at points at this moment. A caller that opens a slot or
        // appends a node therefore has to do so before it calls Advance, or the blanks land in
        // front of the structure.
        AppendText(m_text + m_token.start, m_token.length);
        m_position = m_token.start + m_token.length;
        m_token = ReadEqwToken(m_text, m_position, m_marks);
    }
    m_position = m_token.start + m_token.length;
    // The end is not recorded, so after the run m_lastKind still names the last real token.
    if (m_token.kind != EqwTokEnd)
        m_lastKind = m_token.kind;
}

void CEqw5Parser::CopyToken()
{
    // The append comes first because Advance replaces m_token and may append the blanks that
    // follow it.
    AppendText(m_text + m_token.start, m_token.length);
    Advance();
}

bool CEqw5Parser::IsExpectedCloser(int kind) const
{
    // The whole stack is searched, not just its top, so that a closer of an outer group also ends
    // the inner ones: in "{(a}" the "}" ends the "(" group, which stays unclosed.
    for (int i = 0; i < m_closerCount; ++i) {
        if (m_closers[i] == kind)
            return true;
    }
    return false;
}

// Building -------------------------------------------------------------------

void CEqw5Parser::AppendText(const char16_t *text, int count)
{
    // Does nothing when measuring, so the grammar methods can call it in both modes.
    if (m_build && m_at && !m_failed && !m_at->text.Append(text, count))
        Fail();
}

// Links node after the build position, then a new run after it, which
// becomes the build position. Takes node; false (and the parse failed) when
// memory runs out.
bool CEqw5Parser::AppendNode(CEqw5Node *node)
{
    CEqw5NodeText *after = node ? NewEqwText() : nullptr;
    // Accepts null, so callers can pass a fresh allocation straight in without testing it.
    if (!node || !after || m_failed) {
        delete node;
        delete after;
        Fail();
        return false;
    }
    node->InsertAfter(m_at);
    // The new run keeps the line alternating between runs and nodes, and gives later text a place
    // behind the structure.
    after->InsertAfter(node);
    m_at = after;
    return true;
}

// Moves everything from mark to the end of its line into a new line.
CEqw5NodeLine *CEqw5Parser::CutSince(const TMark &mark)
{
    CEqw5NodeText *from = mark.node;
    // Both allocations are made before the line is touched, so a failure leaves the tree as it
    // was.
    auto *line = new (std::nothrow) CEqw5NodeLine;
    CEqw5NodeText *head = line ? NewEqwText(from->text.chars ? from->text.chars + mark.offset : u"",
                                            from->text.length - mark.offset)
                               : nullptr;
    if (!line || !head) {
        delete line;
        delete head;
        Fail();
        return nullptr;
    }
    // Splits the run at the mark: for "2+34" and offset 2, "2+" stays and "34" starts the new
    // line.
    from->text.Remove(mark.offset, from->text.length - mark.offset);
    line->AppendChild(head);
    CEqw5Node *tail = head;
    // Inserting a node behind tail takes it out of the old line, so from->next moves on by itself.
    while (from->next) {
        CEqw5Node *moved = from->next;
        moved->InsertAfter(tail);
        tail = moved;
    }
    // The old build position may lie in the part that was moved away. The run before the cut is
    // now the last of its line, where the new structure will be appended.
    m_at = from;
    return line;
}

// Puts an opening bracket at mark: the run there is split around it.
void CEqw5Parser::InsertOpenerAt(const TMark &mark, TEqwBracket type)
{
    CEqw5NodeText *run = mark.node;
    CEqw5NodeBracket *bracket = NewEqwBracket(type);
    CEqw5NodeText *rest = bracket ? NewEqwText(run->text.chars ? run->text.chars + mark.offset : u"",
                                               run->text.length - mark.offset)
                                  : nullptr;
    if (!bracket || !rest) {
        delete bracket;
        delete rest;
        Fail();
        return;
    }
    // The mark stays valid at the end of the shortened run, in front of the bracket. A second
    // unmatched closer thus gets its opener further out: "a)b)" becomes "((a)b)".
    run->text.Remove(mark.offset, run->text.length - mark.offset);
    bracket->InsertAfter(run);
    rest->InsertAfter(bracket);
    // If text was being added to the run that was split, it has to go on behind the bracket, in
    // rest.
    if (m_at == run)
        m_at = rest;
}

CEqw5NodeText *CEqw5Parser::LastText(CEqw5Node *line)
{
    CEqw5Node *last = line ? line->LastChild() : nullptr;
    return last && last->GetKind() == EqwKindText ? static_cast<CEqw5NodeText *>(last) : nullptr;
}

// Leaves a slot: blanks read after its content go behind the structure.
void CEqw5Parser::EndSlot(CEqw5Node *line, CEqw5NodeText *after)
{
    // Advance has already put the blanks after the last token into the slot, because it reads one
    // token ahead. In "x^2 +1" the blank sits behind the 2 and is moved here to the run after the
    // power.
    CEqw5NodeText *last = m_build ? LastText(line) : nullptr;
    if (last && after && !m_failed) {
        int n = last->text.length;
        while (n > 0 && (last->text.chars[n - 1] == u' ' || last->text.chars[n - 1] == u'\t' ||
                         last->text.chars[n - 1] == u'\n'))
            --n;
        if (n < last->text.length) {
            if (!after->text.Append(last->text.chars + n, last->text.length - n))
                Fail();
            last->text.Remove(n, last->text.length - n);
        }
    }
    m_at = after;
}

void CEqw5Parser::EnterSlot(CEqw5Node *line)
{
    if (m_build)
        m_at = LastText(line);
}

// Levels ---------------------------------------------------------------------

void CEqw5Parser::Run()
{
    if (m_build) {
        m_root = NewEqwLine();
        if (!m_root) {
            m_failed = true;
            return;
        }
        m_at = LastText(m_root);
    }
    Advance();
    // Text made up of nothing but blanks ends here too, and reports EqwTokEnd as its last token.
    if (m_token.kind == EqwTokEnd) {
        m_level = kEqwLevelEmpty;
        m_lastKind = EqwTokEnd;
        return;
    }
    m_level = kEqwLevelOperand;
    bool resumed = false;
    // Statements stops at a token that fits nowhere at the top. It is copied as text and parsing
    // resumes, so no input is dropped, but the level then tells that the text is not one
    // expression.
    for (;;) {
        Statements(false);
        if (m_token.kind == EqwTokEnd)
            break;
        resumed = true;
        CopyToken();
    }
    if (resumed)
        m_level = kEqwLevelDisjoint;
    if (m_build && !m_failed) {
        JoinRuns(m_root);
        // The same limit stops EqwLinearText, so a tree too deep to be written back is refused
        // here already.
        if (EqwTreeDepth(m_root, kEqwMaxDepth) > kEqwMaxDepth)
            m_failed = true;
    }
}

// Inside brackets and arguments: statements, with tokens that fit nowhere
// copied as text, up to a closer that an enclosing construct expects (or a
// separator between arguments).
bool CEqw5Parser::Body(bool arguments)
{
    bool progress = false;
    for (;;) {
        // The call stands on the left of "||" so that it still runs once progress is true.
        progress = Statements(arguments) || progress;
        const int kind = m_token.kind;
        if (kind == EqwTokEnd || IsExpectedCloser(kind) || (arguments && kind == EqwTokSeparator))
            return progress;
        // Consumes at least one token per round, which guarantees that the loop ends.
        CopyToken();
        progress = true;
    }
}

bool CEqw5Parser::Statements(bool arguments)
{
    bool progress = Keywords(arguments);
    while (m_token.kind == EqwTokStatementEnd) {
        Lower(0);
        CopyToken();
        progress = true;
        Keywords(arguments);
    }
    return progress;
}

bool CEqw5Parser::Keywords(bool arguments)
{
    bool progress = false;
    for (;;) {
        if (m_token.kind == EqwTokKeyword) {
            Lower(1);
            CopyToken();
            progress = true;
            continue;
        }
        if (!Sequence(arguments))
            break;
        progress = true;
        // Without a keyword the sequence has stopped at a token it cannot take, and entering it
        // again would not get any further.
        if (m_token.kind != EqwTokKeyword)
            break;
    }
    return progress;
}

bool CEqw5Parser::Sequence(bool arguments)
{
    // Marks where an opener goes, or a vector begins, if a closer turns up that nothing has
    // opened.
    const TMark start = Here();
    bool progress = false;
    int operands = 0;
    for (;;) {
        const bool operand = Operators();
        if (operand) {
            progress = true;
            // Two operands side by side, as in "2 3", lower the level to 2, even if each of them
            // binds tightly by itself.
            if (++operands > 1)
                Lower(2);
        }
        const int kind = m_token.kind;
        if (kind == EqwTokSeparator && !arguments) {
            Lower(2);
            CopyToken();
            progress = true;
            // Operands on the two sides of a separator are not neighbours, so the count starts
            // again.
            operands = 0;
            continue;
        }
        if (IsCloser(kind) && !IsExpectedCloser(kind)) {
            UnmatchedCloser(start);
            progress = true;
            continue;
        }
        // After an operand a quote mark closes the quote that is open.
        if (operand && StartsOperand(kind) && !m_failed &&
            !(kind == EqwTokApostrophe && IsExpectedCloser(EqwTokApostrophe)))
            continue;
        return progress;
    }
}

// The operators of levels 3 to 9, all copied as text. NOT, like the root
// sign, is a prefix of the operand that follows (see RootLevel).
bool CEqw5Parser::Operators()
{
    bool progress = false;
    for (;;) {
        progress = Product() || progress;
        const int level = OperatorLevel(m_token.kind);
        // An operator needs something on its left; without it, the token is left to the caller.
        // Nothing is required on the right, so "2+" is accepted as it stands.
        if (level < 0 || !progress)
            return progress;
        Lower(level);
        CopyToken();
    }
}

bool CEqw5Parser::Product()
{
    // Taken before the signs and kept through the loop, so "/" claims all of the product so far:
    // a*b/c has the numerator a*b, and a/b/c has the fraction a/b as its numerator.
    const TMark start = Here();
    bool progress = Signs();
    for (;;) {
        if (m_token.kind == EqwTokTimes && progress) {
            Lower(10);
            CopyToken();
            progress = true;
            Signs();
        } else if (m_token.kind == EqwTokDivide && progress) {
            Lower(10);
            Fraction(start);
        } else {
            return progress;
        }
    }
}

// Everything built since start becomes the numerator of a fraction whose
// denominator is the next operand with its signs.
void CEqw5Parser::Fraction(const TMark &start)
{
    CEqw5Node *fraction = nullptr;
    if (m_build) {
        CEqw5NodeLine *numerator = CutSince(start);
        fraction = EqwWithChildren(new (std::nothrow) CEqw5NodeFraction, {numerator, NewEqwLine()});
        if (!AppendNode(fraction))
            return;
    }
    // The run behind the fraction, where building continues after the denominator. It has to be
    // saved before EnterSlot moves m_at.
    CEqw5NodeText *after = m_at;
    EnterSlot(fraction ? fraction->LastChild() : nullptr);
    Advance();
    // Signs takes in powers but no "*": the denominator of 1/2^3 is 2^3, while in 1/2*3 it is 2.
    Nested([this] { Signs(); });
    EndSlot(fraction ? fraction->LastChild() : nullptr, after);
    if (fraction && !m_failed) {
        // Comes after EndSlot, which clears blanks from the end of the denominator. In 1/(a) +1
        // the run behind ")" has to be empty for the pair to be recognised.
        StripOuterBrackets(fraction->firstChild, m_marks.separator);
        StripOuterBrackets(fraction->LastChild(), m_marks.separator);
    }
}

bool CEqw5Parser::Signs()
{
    bool progress = false;
    while (m_token.kind == EqwTokPlusMinus || m_token.kind == EqwTokNegate) {
        Lower(m_token.kind == EqwTokNegate ? 14 : 11);
        CopyToken();
        progress = true;
    }
    // The call comes first so that the operand is read in any case; a sign without an operand also
    // counts as progress.
    return Apostrophe() || progress;
}

bool CEqw5Parser::Apostrophe()
{
    bool progress = Power();
    // Behind an operand the mark is copied as text, unless a quote is open, in which case it is
    // left for Quoted to close.
    while (progress && m_token.kind == EqwTokApostrophe && !IsExpectedCloser(EqwTokApostrophe)) {
        Lower(12);
        CopyToken();
    }
    return progress;
}

bool CEqw5Parser::Power()
{
    const TMark start = Here();
    // Kept as a position in the text, because the mark refers to nodes and means nothing when only
    // measuring.
    const int startPosition = m_token.start;
    bool progress = RootLevel();
    while (progress && !m_failed) {
        if (m_token.kind == EqwTokPower) {
            Lower(13);
            CEqw5Node *power = nullptr;
            if (m_build) {
                power = NewEqwStructure(EqwKindPower, 1);
                if (!AppendNode(power))
                    break;
            }
            CEqw5NodeText *after = m_at;
            EnterSlot(power ? power->firstChild : nullptr);
            Advance();
            Nested([this] {
                while (m_token.kind == EqwTokPlusMinus || m_token.kind == EqwTokNegate)
                    CopyToken();
                // The recursion makes powers group from the right: a^b^c has b^c as its exponent.
                Power();
            });
            EndSlot(power ? power->firstChild : nullptr, after);
            if (power && !m_failed)
                StripOuterBrackets(power->firstChild, m_marks.separator);
        } else if (m_token.kind == EqwTokNthRoot) {
            Lower(13);
            // The start mark still covers powers built in earlier rounds, so in "2^3 NTHROOT x"
            // the whole of 2^3 becomes the index.
            NthRoot(start);
        } else if (m_token.kind == EqwTokDotPower) {
            Lower(13);
            CopyToken();
            RootLevel();
        } else {
            break;
        }
    }
    // Inner calls return first, so the outermost operand that reaches the end of the text wins.
    // For "2^3" the exponent sets 2 and the whole power then sets 0; for "2+x" the result is 2.
    if (m_token.kind == EqwTokEnd && progress)
        m_lastOperandStart = startPosition;
    return progress;
}

// Everything built since start becomes the index, the operand after the
// keyword the radicand.
void CEqw5Parser::NthRoot(const TMark &start)
{
    CEqw5Node *root = nullptr;
    if (m_build) {
        CEqw5NodeLine *index = CutSince(start);
        // The blank before the keyword was read into the index, as in "3 NTHROOT x".
        TrimEnd(index);
        root = EqwWithChildren(new (std::nothrow) CEqw5NodeRoot, {index, NewEqwLine()});
        if (!AppendNode(root))
            return;
    }
    CEqw5NodeText *after = m_at;
    EnterSlot(root ? root->LastChild() : nullptr);
    Advance();
    Nested([this] {
        while (m_token.kind == EqwTokPlusMinus || m_token.kind == EqwTokNegate)
            CopyToken();
        // Reads no "^", so in "3 NTHROOT x^2" the power applies to the finished root.
        RootLevel();
    });
    EndSlot(root ? root->LastChild() : nullptr, after);
    if (root && !m_failed) {
        // The blank after the keyword has to go first, since the brackets are recognised only
        // behind an empty run.
        TrimStart(root->LastChild());
        StripOuterBrackets(root->firstChild, m_marks.separator);
        StripOuterBrackets(root->LastChild(), m_marks.separator);
    }
}

bool CEqw5Parser::RootLevel()
{
    if (m_token.kind == EqwTokSqrt) {
        Lower(14);
        CEqw5Node *root = nullptr;
        if (m_build) {
            root = NewEqwStructure(EqwKindRoot, 1);
            if (!AppendNode(root))
                return true;
        }
        CEqw5NodeText *after = m_at;
        EnterSlot(root ? root->firstChild : nullptr);
        Advance();
        // The root sign takes postfix marks into its radicand but not a power: √x! holds x!,
        // whereas √x^2 is the square of √x.
        Nested([this] { RootLevel(); });
        EndSlot(root ? root->firstChild : nullptr, after);
        if (root && !m_failed) {
            TrimStart(root->firstChild);
            TrimEnd(root->firstChild);
            StripOuterBrackets(root->firstChild, m_marks.separator);
        }
        return true;
    }
    // Signs has taken the leading minus signs already; one arrives here behind a prefix such as in
    // √−x. The call below lets prefixes follow one another.
    if (m_token.kind == EqwTokNegate || m_token.kind == EqwTokNot) {
        Lower(m_token.kind == EqwTokNot ? 7 : 14);
        CopyToken();
        RootLevel();
        return true;
    }
    return Postfix();
}

bool CEqw5Parser::Postfix()
{
    if (!Primary())
        return false;
    while (!m_failed) {
        if (m_token.kind == EqwTokPostfix) {
            Lower(15);
            CopyToken();
        } else if (m_token.kind == EqwTokSquare) {
            Lower(15);
            // The square mark becomes a node that carries its own characters, not an exponent slot
            // as "^" does.
            if (m_build && !AppendNode(NewEqwPowerText(m_text + m_token.start, m_token.length)))
                break;
            Advance();
        } else if (m_token.kind == EqwTokUnit) {
            Lower(15);
            CEqw5Node *unit = nullptr;
            if (m_build) {
                unit = NewEqwStructure(EqwKindUnit, 1);
                if (!AppendNode(unit))
                    break;
            }
            CEqw5NodeText *after = m_at;
            EnterSlot(unit ? unit->firstChild : nullptr);
            Advance();
            // A unit is a single primary, so in 5_m^2 the slot holds m and the power is applied
            // behind the unit.
            Nested([this] { Primary(); });
            EndSlot(unit ? unit->firstChild : nullptr, after);
            if (unit && !m_failed)
                StripOuterBrackets(unit->firstChild, m_marks.separator);
        } else {
            break;
        }
    }
    return true;
}

bool CEqw5Parser::Primary()
{
    switch (m_token.kind) {
    case EqwTokOpenParen:
    case EqwTokOpenBrace:
        Lower(kEqwLevelGroup);
        Group(m_token.kind);
        return true;
    case EqwTokOpenBracket:
        Lower(kEqwLevelGroup);
        Matrix();
        return true;
    case EqwTokName:
        // m_position already lies behind the name, so "(" has to follow it directly: "A(x)" is a
        // call, "A (x)" a name next to a group.
        if (m_text[m_position] == u'(') {
            Lower(kEqwLevelGroup);
            Call();
        } else {
            CopyToken();
        }
        return true;
    case EqwTokApostrophe:  // where an operand starts, a quote opens
        Lower(kEqwLevelGroup);
        Quoted();
        return true;
    case EqwTokNumber:
    case EqwTokString:
    case EqwTokOther:
        CopyToken();
        return true;
    default:
        return false;
    }
}

// A quoted expression: its marks stay text around the parsed content.
void CEqw5Parser::Quoted()
{
    CopyToken();
    if (m_closerCount >= kMaxClosers) {
        Fail();
        return;
    }
    // While this is on the stack, Apostrophe and Sequence leave the next quote mark alone, so that
    // it ends the content instead of being copied or opening another quote.
    m_closers[m_closerCount++] = EqwTokApostrophe;
    Nested([this] { Body(false); });
    --m_closerCount;
    // The closing mark may be missing, for instance at the end of the text; the content is kept
    // all the same.
    if (m_token.kind == EqwTokApostrophe)
        CopyToken();
}

// "(" or "{" with its content and its closer, as bracket nodes in the line.
void CEqw5Parser::Group(TEqwToken open)
{
    const bool paren = open == EqwTokOpenParen;
    const TEqwToken close = paren ? EqwTokCloseParen : EqwTokCloseBrace;
    // Appended before Advance, so that blanks after the bracket end up inside the group.
    if (m_build && !AppendNode(NewEqwBracket(paren ? EqwOpenParen : EqwOpenBrace)))
        return;
    Advance();
    // The stack has a fixed size, so brackets nested deeper than kMaxClosers fail the parse
    // instead of writing past its end.
    if (m_closerCount >= kMaxClosers) {
        Fail();
        return;
    }
    m_closers[m_closerCount++] = close;
    Nested([this] { Body(false); });
    --m_closerCount;
    // The group may also have ended at the end of the text or at a closer of an outer group. Then
    // no closer is built, and CEqw5NodeLine::WriteText adds it when the line is written.
    if (m_token.kind == close) {
        if (m_build && !AppendNode(NewEqwBracket(paren ? EqwCloseParen : EqwCloseBrace)))
            return;
        Advance();
    }
}

// A closer that nothing open expects: ")" and "}" get their opener at the
// start of the level; "]" wraps what the level built into a one-cell vector,
// or a one-cell matrix when a second "]" follows.
void CEqw5Parser::UnmatchedCloser(const TMark &start)
{
    Lower(kEqwLevelGroup);
    const int kind = m_token.kind;
    if (kind != EqwTokCloseBracket) {
        const bool paren = kind == EqwTokCloseParen;
        if (m_build) {
            InsertOpenerAt(start, paren ? EqwOpenParen : EqwOpenBrace);
            if (!AppendNode(NewEqwBracket(paren ? EqwCloseParen : EqwCloseBrace)))
                return;
        }
        Advance();
        return;
    }
    Advance();
    // A second "]" that an enclosing construct expects is left to it, and the result stays a
    // vector.
    const bool matrix = m_token.kind == EqwTokCloseBracket && !IsExpectedCloser(EqwTokCloseBracket);
    if (matrix)
        Advance();
    // Stands after the tokens are consumed, so that measuring and building read the text in step.
    if (!m_build || m_failed)
        return;
    CEqw5NodeLine *content = CutSince(start);
    // The last argument is the row count, where zero means a vector, as in
    // CEqw5NodeMatrix::WriteText.
    CEqw5NodeMatrix *cell = content ? NewEqwMatrix(m_structured != 0, 1, matrix ? 1 : 0) : nullptr;
    if (!cell) {
        delete content;
        Fail();
        return;
    }
    CEqw5Node *emptyCell = cell->firstChild;
    // The new matrix comes with an empty cell. The content goes in front of it and the empty one
    // is deleted, so there is one cell again.
    content->InsertBefore(emptyCell);
    delete emptyCell;
    AppendNode(cell);
}

// Entry points ----------------------------------------------------------------

CEqw5NodeLine *ParseExpressionToNodes(const char16_t *text, std::uint8_t structuredInput)
{
    CEqw5Parser parser(text, true, structuredInput);
    parser.Run();
    return parser.TakeRoot();
}

TEqwTextFacts MeasureEqwText(const char16_t *text)
{
    // Runs the same grammar without making nodes, so the levels by which the writer sets brackets
    // are the ones by which the text is read back.
    CEqw5Parser parser(text, false, 0);
    parser.Run();
    return parser.Facts();
}

// This and the two below each parse the whole text again; a caller that needs several facts should
// call MeasureEqwText once and keep the result.
int GetParsedBindingLevel(const char16_t *text) { return MeasureEqwText(text).bindingLevel; }
int GetParsedLastToken(const char16_t *text) { return MeasureEqwText(text).lastToken; }
int GetParsedLastOperandStart(const char16_t *text) { return MeasureEqwText(text).lastOperandStart; }
