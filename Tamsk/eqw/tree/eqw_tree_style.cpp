// Styling a note from the tree: the selection's runs, or without a
// selection the word the cursor stands in (its runs joined without spaces).
#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/notes/eqw_style.h"
#include "Tamsk/eqw/tree/eqw_tree.h"

void CEqw5Tree::ApplyStyle(const TEqwFormat &format, std::uint32_t mask)
{
    TEqwEditContext context;
    context.Init(&cursor, selection);
    // A selection without an actual range styles nothing; it does not fall back to the word.
    if (selection) {
        if (selection->actual)
            selection->actual->ApplyStyle(format, mask, context);
        return;
    }
    CEqw5NodeFormattedText *run = EqwAsRun(cursor.node);
    if (!run)
        return;
    CEqw5NodeFormattedText *first = run, *last = run;
    // Going back, the gap is the neighbour's spaceAfter; going forward, it is that of the last run
    // itself. With runs ab (0), cd (1) and ef, a cursor in cd gives the word abcd.
    for (CEqw5NodeFormattedText *b = EqwRunBefore(first); b && b->spaceAfter <= 0; b = EqwRunBefore(first))
        first = b;
    for (CEqw5NodeFormattedText *a = EqwRunAfter(last); a && last->spaceAfter <= 0; a = EqwRunAfter(last))
        last = a;
    TEqwSelection word;
    TEqwPosition from, to;
    from.node = first;
    to.node = last;
    to.offset = last->text.length;
    word.anchor.node = from.node;
    word.end.node = to.node;
    word.end.offset = to.offset;
    // The ends were set directly, so Rebuild must run before actual is used.
    word.Rebuild();
    // An empty run has no range to style, so the format goes on the run itself.
    if (word.IsEmpty()) {
        EqwApplyRunStyle(run, format, mask);
        run->UpdateAfterEdit(context);
        return;
    }
    word.actual->ApplyStyle(format, mask, context);
}
