// The two low-level insertions at the cursor: characters into the cursor's
// run (moving the positions that point behind them), or, in a note, into the
// formatted run, which splits at spaces and paragraph breaks.
#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/tree/eqw_tree.h"

namespace {

bool InNoteRun(const CEqw5NodeText *node)
{
    const CEqw5Node *line = node->parent;
    const CEqw5Node *paragraph = line ? line->parent : nullptr;
    return node->GetKind() == EqwKindFormattedText && paragraph && paragraph->GetKind() == EqwKindParagraph;
}

} // namespace

void CEqw5Tree::InsertText(const char16_t *text, int maxLength, int cursorShift)
{
    if (!text || !text[0] || maxLength == 0 || !cursor.node)
        return;
    DropEmptySelection();
    int count = 0;
    while (text[count] && (maxLength < 0 || count < maxLength))
        ++count;
    CEqw5NodeText *at = cursor.node;
    // Edit controls of a matrix hold no characters.
    if (at->GetKind() == EqwKindMatrixEditing)
        return;
    if (InNoteRun(at)) {
        const int first = cursorShift < 0 ? (count + cursorShift > 0 ? count + cursorShift : 0) : count;
        InsertPlainTextAtCursor(text, first);
        const TEqwPosition between = cursor;
        if (first < count) {
            InsertPlainTextAtCursor(text + first, count - first);
            cursor.Set(between.node, between.offset);
        }
        RevalidateSelection();
        return;
    }
    const int offset = cursor.offset;
    if (!at->text.Insert(offset, text, count))
        return;
    TEqwEditContext context;
    context.Init(&cursor, selection);
    context.Begin();
    context.TextChanged(at, static_cast<std::uint32_t>(offset), false, count, nullptr);
    context.End();
    if (cursorShift != 0)
        cursor.SetOffset(cursor.offset + cursorShift < 0 ? 0 : cursor.offset + cursorShift);
}

void CEqw5Tree::InsertChar(char16_t character)
{
    if (character == 0)
        return;
    const char16_t text[2] = {character, 0};
    InsertText(text, 1, 0);
}
