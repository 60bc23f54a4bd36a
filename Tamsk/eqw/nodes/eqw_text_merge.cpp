// Merging of neighbouring text runs after an edit, so that a line never holds
// two plain runs side by side and a note never splits a word between runs of
// one format; positions in an absorbed run move with its characters.
#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"

bool CEqw5NodeText::UpdateAfterEdit(TEqwEditContext &context)
{
    bool changed = false;
    context.Begin();
    while (prev && prev->GetKind() == EqwKindText) {
        auto *before = static_cast<CEqw5NodeText *>(prev);
        const int moved = before->text.length;
        if (!text.Insert(0, before->text.chars, moved))
            break;
        context.TextChanged(this, 0, false, moved, nullptr);
        context.TextChanged(before, 0, false, 0, this);
        delete before;
        changed = true;
    }
    while (next && next->GetKind() == EqwKindText) {
        auto *after = static_cast<CEqw5NodeText *>(next);
        const int oldLength = text.length;
        if (!text.Append(after->text))
            break;
        context.TextChanged(after, 0, false, oldLength, this);
        delete after;
        changed = true;
    }
    context.End();
    return changed;
}

namespace {

CEqw5NodeFormattedText *AsRun(CEqw5Node *node)
{
    return node && node->GetKind() == EqwKindFormattedText ? static_cast<CEqw5NodeFormattedText *>(node) : nullptr;
}

// The run before: the previous sibling, or the last run of the previous
// paragraph line.
CEqw5NodeFormattedText *RunBefore(CEqw5Node *run)
{
    if (run->prev)
        return AsRun(run->prev);
    CEqw5Node *line = run->parent;
    if (line && line->GetKind() == EqwKindParagraphLine && line->prev &&
        line->prev->GetKind() == EqwKindParagraphLine)
        return AsRun(line->prev->LastChild());
    return nullptr;
}

CEqw5NodeFormattedText *RunAfter(CEqw5Node *run)
{
    if (run->next)
        return AsRun(run->next);
    CEqw5Node *line = run->parent;
    if (line && line->GetKind() == EqwKindParagraphLine && line->next &&
        line->next->GetKind() == EqwKindParagraphLine)
        return AsRun(line->next->firstChild);
    return nullptr;
}

// Destroys run, and its paragraph line when that becomes empty.
void DestroyRun(CEqw5NodeFormattedText *run, const CEqw5Node *keptLine)
{
    CEqw5Node *line = run->parent;
    delete run;
    if (line && line != keptLine && line->GetKind() == EqwKindParagraphLine && !line->firstChild)
        delete line;
}

} // namespace

bool CEqw5NodeFormattedText::UpdateAfterEdit(TEqwEditContext &context)
{
    bool changed = false;
    context.Begin();
    for (CEqw5NodeFormattedText *before = RunBefore(this);
         before && before->spaceAfter <= 0 && EqwSameFormat(before->format, format); before = RunBefore(this)) {
        const int moved = before->text.length;
        if (!text.Insert(0, before->text.chars, moved))
            break;
        context.TextChanged(this, 0, false, moved, nullptr);
        context.TextChanged(before, 0, false, 0, this);
        DestroyRun(before, parent);
        changed = true;
    }
    for (CEqw5NodeFormattedText *after = RunAfter(this);
         spaceAfter <= 0 && after && EqwSameFormat(after->format, format); after = RunAfter(this)) {
        const int oldLength = text.length;
        if (!text.Append(after->text))
            break;
        if (after->spaceAfter > 0)
            spaceAfter = after->spaceAfter;
        context.TextChanged(after, 0, false, oldLength, this);
        DestroyRun(after, parent);
        changed = true;
    }
    context.End();
    return changed;
}
