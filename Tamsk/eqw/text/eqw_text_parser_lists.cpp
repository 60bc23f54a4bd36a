/*
 * Turns bracketed lists and calls into nodes. Elements and arguments are first parsed into
 * separate lines under a temporary holder, because the size of a matrix and the choice of a
 * structure are known only once the whole list is read. Matrix then moves those lines into the
 * cells of a new matrix, while Call offers them to BuildCall and falls back to plain text with
 * brackets. While a list is read, its closer sits on m_closers and m_at points into the line being
 * filled, so both must be put back before the result goes to the outer line. When measuring, the
 * same token path runs with null holders and lines.
 */
#include "Tamsk/eqw/text/eqw_text_parser_state.h"

#include "Tamsk/toolboxes/wide_text.h"

// Moves the children of line (which starts and ends with runs) to the build
// position; line is destroyed.
void CEqw5Parser::MoveContentHere(CEqw5Node *line)
{
    if (!line)
        return;
    CEqw5Node *first = line->firstChild;
    // The leading run is merged into the current one instead of being linked as a second run
    // beside it.
    if (first && first->GetKind() == EqwKindText) {
        AppendText(static_cast<CEqw5NodeText *>(first)->text.chars, static_cast<CEqw5NodeText *>(first)->text.length);
        delete first;
    }
    while (line->firstChild && !m_failed) {
        if (!m_at) {
            Fail();
            break;
        }
        CEqw5Node *moved = line->firstChild;
        moved->InsertAfter(m_at);
        // next is read after the move, so it is the neighbour in the destination, not in the old
        // line. At the end of a line there is none, so a fresh run is added and the following
        // children land behind it.
        if (moved->GetKind() == EqwKindText)
            m_at = static_cast<CEqw5NodeText *>(moved);
        else if (!moved->next || moved->next->GetKind() != EqwKindText) {
            // keep the rule that a node is followed by a run
            CEqw5NodeText *run = NewEqwText();
            if (!run) {
                Fail();
                break;
            }
            run->InsertAfter(moved);
            m_at = run;
        }
    }
    delete line;
}

CEqw5Node *CEqw5Parser::NewLineAfter(CEqw5Node *holder, CEqw5Node *&last)
{
    // last is the caller's variable and must survive from one call to the next, starting as null
    // for an empty holder.
    CEqw5Node *line = NewEqwLine();
    if (!line) {
        Fail();
        return nullptr;
    }
    holder->AppendAfter(line, last);
    return line;
}

// Parses the elements of a bracketed list up to "]" into lines of holder;
// answers their count.
int CEqw5Parser::CollectElements(CEqw5Node *holder)
{
    int count = 0;
    CEqw5Node *last = nullptr;
    // Pushed without a bounds check: Matrix has made sure of a free slot before it calls. Every
    // way out of the loop is a break, so the pop below always runs.
    m_closers[m_closerCount++] = EqwTokCloseBracket;
    for (;;) {
        CEqw5Node *line = m_build ? NewLineAfter(holder, last) : nullptr;
        if (m_build && !line)
            break;
        // Counted before anything is read, so "[]" still gives one empty element and a matrix
        // never has zero columns unless the parse failed.
        ++count;
        CEqw5NodeText *after = m_at;
        EnterSlot(line);
        // The level that Nested returns is dropped: operators inside an element must not loosen
        // the binding level of the text around the matrix.
        Nested([this] { Body(true); });
        if (m_token.kind != EqwTokSeparator || m_failed) {
            m_at = after;
            break;
        }
        Advance();  // blanks after the separator stay with the element before
        m_at = after;
    }
    --m_closerCount;
    return count;
}

void CEqw5Parser::Matrix()
{
    // Leaves room for the closer that CollectElements pushes and for the extra depth level taken
    // by the row form below.
    if (m_closerCount + 1 >= kMaxClosers || m_depth >= kEqwMaxDepth) {
        Fail();
        return;
    }
    auto *holder = m_build ? new (std::nothrow) CEqw5NodeParser : nullptr;
    if (m_build && !holder) {
        Fail();
        return;
    }
    CEqw5NodeText *outside = m_at;
    m_at = nullptr;  // blanks inside the brackets are not kept
    Advance();
    int rows = 0, columns = 0;
    if (m_token.kind == EqwTokOpenBracket) {
        // Row by row: each row is a holder of its element lines.
        ++m_depth;
        CEqw5Node *lastRow = nullptr;
        for (;;) {
            CEqw5Node *row = nullptr;
            if (m_build) {
                row = new (std::nothrow) CEqw5NodeParser;
                if (!row) {
                    Fail();
                    break;
                }
                holder->AppendAfter(row, lastRow);
            }
            int count = 0;
            if (m_token.kind == EqwTokOpenBracket) {
                Advance();
                count = CollectElements(row);
                if (m_token.kind == EqwTokCloseBracket)
                    Advance();
            } else {
                // Reads on to the closing bracket, so the rest of the list becomes one row. With a
                // comma as separator, "[[1,2],3,4]" gives the rows 1,2 and 3,4: rows = 2, columns
                // = 2.
                count = CollectElements(row);  // a row without brackets: its element(s)
            }
            ++rows;
            if (count > columns)
                columns = count;
            // Checked after each row, so an oversized text stops early. The full rectangle counts:
            // rows of 2 and 3 elements make 2 * 3 = 6 cells. The product is taken as long long so
            // that it can't overflow an int.
            if (m_build && (rows > kEqwMaxMatrixCells || static_cast<long long>(rows) * columns > kEqwMaxMatrixCells)) {
                Fail();
                break;
            }
            m_at = nullptr;
            if (m_token.kind != EqwTokSeparator || m_failed)
                break;
            Advance();
        }
        --m_depth;
    } else {
        columns = CollectElements(holder);
        if (m_build && columns > kEqwMaxMatrixCells)
            Fail();
    }
    m_at = outside;
    // A missing "]" is tolerated; the matrix is built from what was read.
    if (m_token.kind == EqwTokCloseBracket)
        Advance();
    // Measuring ends here with a null holder; a failed build drops the collected lines.
    if (!m_build || m_failed) {
        delete holder;
        return;
    }
    CEqw5NodeMatrix *matrix = NewEqwMatrix(m_structured != 0, columns, rows);
    if (!matrix) {
        delete holder;
        Fail();
        return;
    }
    // Each element line takes the place of its empty cell, row by row.
    const int stride = columns + (m_structured ? 1 : 0);
    // In structured input a row has one child more than its columns. With 3 columns the stride is
    // 4: up to three cells are replaced and the fourth child stays. nextRow is found before any
    // cell is deleted, and a row with fewer elements keeps its remaining empty cells.
    CEqw5Node *rowStart = matrix->firstChild;
    auto place = [&](CEqw5Node *elements) {
        CEqw5Node *target = rowStart;
        CEqw5Node *nextRow = rowStart;
        for (int i = 0; i < stride && nextRow; ++i)
            nextRow = nextRow->next;
        while (elements->firstChild && target && target != nextRow) {
            CEqw5Node *element = elements->firstChild;
            CEqw5Node *following = target->next;
            element->InsertBefore(target);
            if (rowStart == target)
                rowStart = element;
            delete target;
            target = following;
        }
        rowStart = nextRow;
    };
    // No inner brackets were seen, so holder itself has the element lines of the single row.
    if (rows == 0) {
        place(holder);
    } else {
        for (CEqw5Node *row = holder->firstChild; row; row = row->next)
            place(row);
    }
    delete holder;
    AppendNode(matrix);
}

// A name and its arguments: a structure when the name and the count ask for
// one, else the name as text with bracket nodes around its arguments.
void CEqw5Parser::Call()
{
    // Taken before Advance, which replaces m_token; the name is needed again after the arguments
    // are read.
    const char16_t *name = m_text + m_token.start;
    const int nameLength = m_token.length;
    m_at && m_build ? void() : void();
    Advance();  // now at "("
    auto *holder = m_build ? new (std::nothrow) CEqw5NodeParser : nullptr;
    if ((m_build && !holder) || m_closerCount >= kMaxClosers) {
        delete holder;
        Fail();
        return;
    }
    CEqw5NodeText *outside = m_at;
    m_closers[m_closerCount++] = EqwTokCloseParen;
    int levels[4] = {kEqwLevelOperand, kEqwLevelOperand, kEqwLevelOperand, kEqwLevelOperand};
    int count = 0;
    bool empty = true;
    CEqw5Node *last = nullptr;
    for (;;) {
        CEqw5Node *line = m_build ? NewLineAfter(holder, last) : nullptr;
        if (m_build && !line)
            break;
        // The slot is entered before the step past "(" or the separator, the reverse of
        // CollectElements, so blanks there belong to the new argument.
        EnterSlot(line);
        bool progress = false;
        Advance();  // past "(" or the separator
        const int level = Nested([&] { progress = Body(true); });
        // A call may have more arguments than levels has places, as PIECEWISE can; those beyond
        // the fourth are counted without a level.
        if (count < 4)
            levels[count] = level;
        ++count;
        empty = empty && !progress;
        if (m_token.kind != EqwTokSeparator || m_failed)
            break;
    }
    --m_closerCount;
    m_at = outside;
    const bool closed = m_token.kind == EqwTokCloseParen;
    // "f()" reads one empty argument, which counts as none, so no structure is chosen for it.
    if (count == 1 && empty)
        count = 0;
    // True means handled, which includes a failed parse. False must leave holder untouched,
    // because the fallback still needs its lines: a new branch in BuildCall may not take a line
    // and then answer false.
    if (m_build && !m_failed && !BuildCall(name, nameLength, holder, levels, count)) {
        // The name stays text, its arguments between bracket nodes.
        AppendText(name, nameLength);
        if (AppendNode(NewEqwBracket(EqwOpenParen))) {
            bool first = true;
            while (holder->firstChild && !m_failed) {
                if (!first)
                    AppendText(&m_marks.separator, 1);
                first = false;
                MoveContentHere(holder->firstChild);
            }
            // Without a ")" in the text no closing bracket is shown, though a structure is built
            // either way.
            if (closed)
                AppendNode(NewEqwBracket(EqwCloseParen));
        }
    }
    delete holder;
    if (closed)
        Advance();
}

// The structures that calls become.
bool CEqw5Parser::BuildCall(const char16_t *name, int nameLength, CEqw5Node *holder, const int *levels, int count)
{
    auto is = [&](const char16_t *wanted) { return WStrEqualsN(name, nameLength, wanted); };
    // Unlinks the next argument, so the caller owns it, and supplies an empty line once they run
    // out. Calls must follow argument order, which is why several results are stored in variables
    // first.
    auto take = [&]() -> CEqw5Node * {
        CEqw5Node *line = holder->firstChild;
        if (line)
            line->Unlink();
        return line ? line : NewEqwLine();
    };
    const bool integral = is(u"\u222B") || is(u"integrate");
    CEqw5Node *node = nullptr;
    if (is(u"PIECEWISE") && count >= 1) {
        auto *piecewise = new (std::nothrow) CEqw5NodePiecewise;
        if (!piecewise) {
            Fail();
            return true;
        }
        // Arguments come as condition, value, ...; pairs are value, condition.
        CEqw5Node *lastPair = nullptr;
        for (int i = 0; i < count; i += 2) {
            // The condition is taken first because it comes first in the text. With an odd count
            // the last argument is a value alone: three arguments c1, v1, v2 give the pairs v1, c1
            // and v2 with an empty condition.
            CEqw5Node *condition = i + 1 < count ? take() : NewEqwLine();
            CEqw5Node *value = take();
            if (!value || !condition) {
                delete value;
                delete condition;
                delete piecewise;
                Fail();
                return true;
            }
            if (piecewise->firstChild) {
                value->InsertAfter(lastPair);
                condition->InsertAfter(value);
            } else {
                piecewise->AppendChild(value);
                piecewise->AppendChild(condition);
            }
            lastPair = condition;
        }
        node = piecewise;
    } else if ((is(u"ABS") || is(u"abs")) && count == 1) {
        node = EqwWithChildren(new (std::nothrow) CEqw5NodeAbs, {take()});
    } else if (is(u"sqrt") && count == 1) {
        node = EqwWithChildren(new (std::nothrow) CEqw5NodeRoot, {take()});
    } else if (is(u"factorial") && count == 1) {
        // Postfix "!" binds tightly, so a looser argument needs brackets. A single number has
        // level 99 and a bracketed group 16, so both go without; level 14 or below gets a pair.
        const bool bare = levels[0] > 14;
        if (!bare && !AppendNode(NewEqwBracket(EqwOpenParen)))
            return true;
        MoveContentHere(take());
        if (!bare && !AppendNode(NewEqwBracket(EqwCloseParen)))
            return true;
        AppendText(u"!", 1);
        return true;
    } else if (integral && count >= 1 && count <= 4) {
        CEqw5Node *f = take();
        // Arguments not given become empty lines, so the node gets its four children. Limits are
        // filled only when all four arguments are present.
        CEqw5Node *v = count >= 2 ? take() : NewEqwLine();
        CEqw5Node *lo = count == 4 ? take() : NewEqwLine();
        CEqw5Node *up = count == 4 ? take() : NewEqwLine();
        node = EqwWithChildren(new (std::nothrow) CEqw5NodeIntegral, {f, v, lo, up});
        // The third of three arguments is a constant to add, not a limit: integrate(x,x,7) becomes
        // an integral with empty limits followed by "+7".
        if (count == 3 && node) {
            if (!AppendNode(node))
                return true;
            AppendText(u"+", 1);
            MoveContentHere(take());
            return true;
        }
    } else if (is(u"logb") && count == 2) {
        CEqw5Node *a = take();
        node = EqwWithChildren(new (std::nothrow) CEqw5NodeLogb, {a, take()});
    } else if (is(u"\u2202") && count == 2) {
        CEqw5Node *a = take();
        node = EqwWithChildren(new (std::nothrow) CEqw5NodeDerivative, {a, take()});
    } else if (is(u"limit") && (count == 3 || count == 4)) {
        CEqw5Node *a = take();
        CEqw5Node *b = take();
        CEqw5Node *c = take();
        node = EqwWithChildren(new (std::nothrow) CEqw5NodeLimit, {a, b, c, count == 4 ? take() : NewEqwLine()});
    } else if (is(u"\u03A3") && count == 4) {
        CEqw5Node *a = take();
        CEqw5Node *b = take();
        CEqw5Node *c = take();
        node = EqwWithChildren(new (std::nothrow) CEqw5NodeSigma, {a, b, c, take()});
    } else {
        return false;
    }
    AppendNode(node);  // fails the parse when node is null
    return true;
}
