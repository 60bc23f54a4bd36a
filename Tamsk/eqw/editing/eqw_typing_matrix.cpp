// Typing inside matrices: rows and columns inserted from the edit controls,
// the separator that ends a cell, and a pasted matrix merged cell by cell
// into the matrix the cursor stands in.
#include "Tamsk/eqw/editing/eqw_typing.h"

#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/editing/eqw_delete.h"
#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/text/eqw_text_tokens.h"
#include "Tamsk/eqw/tree/eqw_tree.h"

#include <vector>

namespace {

// Both texts have to end together, so a longer text that begins with "+" or "-" is not taken for
// the command.
bool MatrixSame(const char16_t *a, const char16_t *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// A snapshot in child order. Indexes into it stay valid while nodes are being inserted or moved.
std::vector<CEqw5Node *> ChildrenOf(const CEqw5Node *node)
{
    std::vector<CEqw5Node *> out;
    for (CEqw5Node *c = node->firstChild; c; c = c->next)
        out.push_back(c);
    return out;
}

// Gives null when memory runs out; callers check this before they link anything.
CEqw5Node *NewControl(TEqwMatrixControl type)
{
    auto *control = new (std::nothrow) CEqw5NodeMatrixEditing;
    if (control)
        control->controlType = type;
    return control;
}

void CursorToCell(CEqw5Tree &tree, CEqw5Node *cell)
{
    // A cell without a text node leaves the cursor where it was.
    if (CEqw5NodeText *t = FirstTextNode(cell))
        tree.cursor.Set(t, 0);
}

// Moves the children of from behind the last child of to.
void MoveChildren(CEqw5Node *from, CEqw5Node *to)
{
    // AppendChild unlinks the node from its old parent, so the first child changes each time until
    // from is empty.
    while (CEqw5Node *c = from->firstChild)
        to->AppendChild(c);
}

// Joins neighbouring plain runs of line (after children were moved in).
void JoinRuns(CEqw5Node *line)
{
    // After a join c stays in place, so three plain runs in a row end up as one. The absorbed run
    // is deleted, hence no cursor may still point to it.
    for (CEqw5Node *c = line->firstChild; c && c->next;) {
        CEqw5Node *n = c->next;
        if (c->GetKind() == EqwKindText && n->GetKind() == EqwKindText) {
            auto *a = static_cast<CEqw5NodeText *>(c);
            a->text.Append(static_cast<CEqw5NodeText *>(n)->text);
            delete n;
            continue;
        }
        c = n;
    }
}

} // namespace

// rows is 0 for a vector, which still has one row of cells; loops and divisions use this value,
// not rows.
int EqwMatrixBodyRows(const CEqw5NodeMatrix *matrix) { return matrix->rows > 0 ? matrix->rows : 1; }
// With controls, each row of cells ends in its row control, and a last row of columns + 1 controls
// follows. A 2 by 3 matrix then has a stride of 4 and 12 children, with cell (1, 2) at index 6.
int EqwMatrixStride(const CEqw5NodeMatrix *matrix) { return matrix->columns + (matrix->controls ? 1 : 0); }

CEqw5Node *EqwMatrixCell(const CEqw5NodeMatrix *matrix, int row, int column)
{
    if (row < 0 || column < 0 || row >= EqwMatrixBodyRows(matrix) || column >= matrix->columns)
        return nullptr;
    return matrix->ChildAt(row * EqwMatrixStride(matrix) + column);
}

// The inverse of EqwMatrixCell: with stride 4 and 3 columns, index 6 is row 1, column 2, while
// index 3 is a control and gives null. row and column are written only on success.
CEqw5NodeMatrix *EqwCellOf(const CEqw5Node *line, int *row, int *column)
{
    if (!line || line->GetKind() != EqwKindLine || !line->parent || line->parent->GetKind() != EqwKindMatrix)
        return nullptr;
    auto *matrix = static_cast<CEqw5NodeMatrix *>(line->parent);
    const int stride = EqwMatrixStride(matrix), index = line->SiblingIndex();
    if (stride <= 0 || index / stride >= EqwMatrixBodyRows(matrix) || index % stride >= matrix->columns)
        return nullptr;
    *row = index / stride;
    *column = index % stride;
    return matrix;
}

CEqw5NodeMatrix *EqwEnclosingMatrix(const CEqw5Node *node)
{
    // Begins with the parent, so a matrix does not enclose itself, while an edit control finds the
    // matrix it belongs to.
    for (const CEqw5Node *n = node ? node->parent : nullptr; n; n = n->parent)
        if (n->GetKind() == EqwKindMatrix)
            return const_cast<CEqw5NodeMatrix *>(static_cast<const CEqw5NodeMatrix *>(n));
    return nullptr;
}

bool EqwInsertMatrixColumn(CEqw5NodeMatrix *matrix, int at)
{
    const int rows = EqwMatrixBodyRows(matrix), stride = EqwMatrixStride(matrix);
    // Dividing the limit instead of multiplying the sizes keeps the test free of overflow.
    if (at < 0 || at > matrix->columns || (matrix->columns + 1) > kEqwMaxMatrixCells / rows)
        return false;
    const std::vector<CEqw5Node *> kids = ChildrenOf(matrix);
    if (static_cast<int>(kids.size()) < rows * stride + (matrix->controls ? matrix->columns + 1 : 0))
        return false;
    // Everything is made before anything is linked.
    std::vector<CEqw5Node *> made;
    for (int r = 0; r < rows + (matrix->controls ? 1 : 0); ++r) {
        CEqw5Node *n = r < rows ? static_cast<CEqw5Node *>(NewEqwLine()) : NewControl(EqwColumnControl);
        if (!n) {
            for (CEqw5Node *m : made)
                delete m;
            return false;
        }
        made.push_back(n);
    }
    // The indexes refer to the old children in kids, so earlier insertions do not shift them. In a
    // 2 by 2 matrix with controls and at = 1, the new nodes go before the old children 1, 4 and 7.
    // Without controls, the last row of an appended column has index kids.size() and goes to the
    // end.
    for (int r = 0; r < static_cast<int>(made.size()); ++r) {
        const std::size_t index = static_cast<std::size_t>(r * stride + at);
        if (index < kids.size())
            made[r]->InsertBefore(kids[index]);
        else
            matrix->AppendChild(made[r]);
    }
    ++matrix->columns;
    return true;
}

bool EqwInsertMatrixRow(CEqw5NodeMatrix *matrix, int at)
{
    const int rows = EqwMatrixBodyRows(matrix), stride = EqwMatrixStride(matrix);
    if (at < 0 || at > rows || matrix->columns > kEqwMaxMatrixCells / (rows + 1))
        return false;
    std::vector<CEqw5Node *> made;
    for (int c = 0; c < stride; ++c) {
        CEqw5Node *n = c < matrix->columns ? static_cast<CEqw5Node *>(NewEqwLine()) : NewControl(EqwRowControl);
        if (!n) {
            for (CEqw5Node *m : made)
                delete m;
            return false;
        }
        made.push_back(n);
    }
    // For at = rows this is the first column control, so the new row lands above the control row;
    // without controls there is no such child and the row is appended. Inserting before the same
    // node each time keeps the new nodes in order.
    CEqw5Node *before = matrix->ChildAt(at * stride);
    if (at * stride >= matrix->ChildCount())
        before = nullptr;
    for (CEqw5Node *n : made) {
        if (before)
            n->InsertBefore(before);
        else
            matrix->AppendChild(n);
    }
    // A vector counted as one row, so it becomes a matrix of two rows here.
    matrix->rows = rows + 1;
    return true;
}

// "+" inserts a row or column behind the control's own, "*" before it and "-" deletes it. Other
// text makes a new cell at the end of that row or column and answers 2, so that TextEvent types it
// there.
int EqwControlTakesText(CEqw5Tree &tree, CEqw5NodeMatrixEditing *control, const char16_t *text)
{
    auto *matrix = control->parent && control->parent->GetKind() == EqwKindMatrix
                       ? static_cast<CEqw5NodeMatrix *>(control->parent)
                       : nullptr;
    if (!matrix || control->controlType == EqwCornerControl)
        return 1;
    const char16_t separator[2] = {CurrentEqwMarks().separator, 0};
    if (MatrixSame(text, u"-")) {
        TEqwEditContext context;
        context.Init(&tree.cursor, tree.selection);
        return DeleteForward(control, nullptr, context) ? 0 : 1;
    }
    if (MatrixSame(text, separator))
        return 1;
    const int stride = EqwMatrixStride(matrix), rows = EqwMatrixBodyRows(matrix);
    const int index = control->SiblingIndex();
    tree.ClearSelection();
    if (control->controlType == EqwRowControl) {
        if (MatrixSame(text, u"[]"))
            return 1;
        const int row = index / stride;
        if (MatrixSame(text, u"+") || MatrixSame(text, u"*")) {
            const int at = MatrixSame(text, u"+") ? row + 1 : row;
            if (!EqwInsertMatrixRow(matrix, at))
                return 1;
            CursorToCell(tree, EqwMatrixCell(matrix, at, 0));
            return 0;
        }
        // Read before the insertion raises columns: it is the index the new column will have. On
        // the control of row 1 in a 2 by 3 matrix, "5" adds column 3 and goes to cell (1, 3).
        const int column = matrix->columns;
        if (!EqwInsertMatrixColumn(matrix, column))
            return 1;
        CursorToCell(tree, EqwMatrixCell(matrix, row, column));
        return 2;
    }
    // Column controls follow the rows of cells: in a 2 by 2 matrix the stride is 3, so index 7
    // belongs to column 1.
    const int column = index - rows * stride;
    if (MatrixSame(text, u"+") || MatrixSame(text, u"*")) {
        const int at = MatrixSame(text, u"+") ? column + 1 : column;
        if (!EqwInsertMatrixColumn(matrix, at))
            return 1;
        CursorToCell(tree, EqwMatrixCell(matrix, 0, at));
        return 0;
    }
    if (!EqwInsertMatrixRow(matrix, rows))
        return 1;
    CursorToCell(tree, EqwMatrixCell(matrix, rows, column));
    return 2;
}

bool EqwSeparatorInCell(CEqw5Tree &tree, const char16_t *separator)
{
    CEqw5NodeText *at = tree.cursor.node;
    CEqw5Node *cell = at ? at->parent : nullptr;
    int row = 0, column = 0;
    CEqw5NodeMatrix *matrix = EqwCellOf(cell, &row, &column);
    if (!matrix)
        return false;
    // An argument list or a list left open in the cell takes the separator.
    int parens = 0, braces = 0;
    // Only brackets before the cursor's run count. In "f(a" one is still open and the separator is
    // typed as text; in "f(a)" the count is back to 0 and it ends the cell.
    for (CEqw5Node *n = cell->firstChild; n && n != at; n = n->next) {
        if (n->GetKind() != EqwKindBracket)
            continue;
        switch (static_cast<CEqw5NodeBracket *>(n)->type) {
        case EqwOpenParen: ++parens; break;
        case EqwCloseParen: --parens; break;
        case EqwOpenBrace: ++braces; break;
        case EqwCloseBrace: --braces; break;
        }
    }
    if (parens > 0 || braces > 0)
        return false;
    (void)separator;
    const bool atEnd = at->next == nullptr && tree.cursor.offset == at->text.length;
    // At the end of a cell that is not in the last column, the cursor just moves to the right.
    // Otherwise a column is inserted behind this one in all rows, and "12" and "34" on either side
    // of the cursor become two cells.
    if (atEnd && column < matrix->columns - 1) {
        CursorToCell(tree, EqwMatrixCell(matrix, row, column + 1));
        return true;
    }
    tree.ClearSelection();
    if (!EqwInsertMatrixColumn(matrix, column + 1))
        return true;  // no room: the separator does nothing
    CEqw5Node *fresh = EqwMatrixCell(matrix, row, column + 1);
    if (!atEnd && fresh) {
        // What stood behind the cursor moves into the new cell.
        CEqw5NodeText *first = FirstTextNode(fresh);
        TEqwString tail;
        if (first && at->text.CutOut(tree.cursor.offset, at->text.length - tree.cursor.offset, tail)) {
            first->text.TakeOver(tail);
            while (at->next)
                fresh->AppendChild(at->next);
            JoinRuns(fresh);
        }
    }
    CursorToCell(tree, fresh);
    return true;
}

bool EqwMergePastedMatrix(CEqw5Tree &tree, CEqw5NodeMatrix *pasted)
{
    CEqw5Node *cell = pasted->parent;
    int row = 0, column = 0;
    CEqw5NodeMatrix *matrix = EqwCellOf(cell, &row, &column);
    if (!matrix || matrix == pasted)
        return false;
    const int pastedRows = EqwMatrixBodyRows(pasted), pastedColumns = pasted->columns;
    // The matrix grows just enough to hold the pasted one from this cell on: 2 by 2 pasted at (1,
    // 1) of a 2 by 2 matrix needs 3 by 3. The limit is tested before any change, so a refusal
    // leaves the tree as it was.
    const int needRows = row + pastedRows > EqwMatrixBodyRows(matrix) ? row + pastedRows : EqwMatrixBodyRows(matrix);
    const int needColumns = column + pastedColumns > matrix->columns ? column + pastedColumns : matrix->columns;
    if (needColumns > kEqwMaxMatrixCells / needRows)
        return false;
    tree.ClearSelection();
    // The cursor lets go of its run first, since joining the runs and emptying the cells below
    // delete nodes it may stand in.
    tree.cursor.Set(nullptr, 0);
    // The pasted matrix leaves its cell; the runs around it join.
    pasted->Unlink();
    JoinRuns(cell);
    while (matrix->columns < needColumns)
        if (!EqwInsertMatrixColumn(matrix, matrix->columns))
            break;
    while (EqwMatrixBodyRows(matrix) < needRows)
        if (!EqwInsertMatrixRow(matrix, EqwMatrixBodyRows(matrix)))
            break;
    // The pasted matrix may have controls of its own; using its stride skips them.
    const int pastedStride = EqwMatrixStride(pasted);
    const std::vector<CEqw5Node *> pastedKids = ChildrenOf(pasted);
    CEqw5Node *last = nullptr;
    for (int r = 0; r < pastedRows; ++r)
        for (int c = 0; c < pastedColumns; ++c) {
            const std::size_t from = static_cast<std::size_t>(r * pastedStride + c);
            CEqw5Node *target = EqwMatrixCell(matrix, row + r, column + c);
            if (from >= pastedKids.size() || !target)
                continue;
            // The old content of a covered cell is dropped, including what stood in the starting
            // cell beside the pasted matrix.
            while (target->firstChild)
                delete target->firstChild;
            MoveChildren(pastedKids[from], target);
            // A cell needs a text run, or CursorToCell would find no place in it.
            if (!target->firstChild)
                target->AppendChild(NewEqwText());
            last = target;
        }
    delete pasted;
    // The cursor goes behind the last cell that was filled; the starting cell and then the whole
    // tree serve as fallback, so that it does not stay null.
    CEqw5NodeText *end = last ? LastTextNode(last) : LastTextNode(cell);
    if (!end)
        end = LastTextNode(tree.root);
    tree.cursor.Set(end, -1);
    return true;
}
