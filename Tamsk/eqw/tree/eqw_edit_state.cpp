// Settings and formatting of a tree as the note editor reads and sets them.
#include "Tamsk/eqw/tree/eqw_tree.h"

#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/notes/eqw_style.h"

#include <new>

namespace {

// Climbs from the cursor's node through its parents to the nearest paragraph; null without a
// cursor node or outside a paragraph.
CEqw5NodeParagraph *CursorParagraph(const TEqwPosition &cursor)
{
    for (CEqw5Node *n = cursor.node; n; n = n->parent)
        if (n->GetKind() == EqwKindParagraph)
            return static_cast<CEqw5NodeParagraph *>(n);
    return nullptr;
}

CEqw5NodeFormattedText *CursorRun(const TEqwPosition &cursor)
{
    return cursor.node && cursor.node->GetKind() == EqwKindFormattedText
               ? static_cast<CEqw5NodeFormattedText *>(cursor.node)
               : nullptr;
}

} // namespace

// In mode 0 the text is parsed as an expression and the formatting in state is ignored. Otherwise
// a fresh document with a single empty run is built first, and the text then goes in at the
// cursor, so that the paragraphs and runs split off on the way inherit the format set here.
void CEqw5Tree::SetDocumentText(const TEqwEditState &state, const char16_t *text)
{
    if (settings.mode == 0) {
        Set(text);
        return;
    }
    auto *document = new (std::nothrow) CEqw5NodeDocument;
    auto *paragraph = new (std::nothrow) CEqw5NodeParagraph;
    CEqw5Node *line = new (std::nothrow) CEqw5NodeParagraphLine;
    const bool hasFormat = state.mask & 0x7fc00;
    CEqw5Node *run = NewEqwFormattedText(hasFormat ? state.format : EqwDefaultNoteFormat(), 0, u"");
    if (paragraph) {
        paragraph->listLevel = state.listLevel;
        paragraph->alignment = state.paragraphAlignment;
    }
    if (document)
        document->wrapWidth = state.wrapWidth;
    // Only the outermost result is tested, so a failure further in has to come through as null.
    // The old content is still in place at this point and stays.
    if (!EqwWithChildren(document, {EqwWithChildren(paragraph, {EqwWithChildren(line, {run})})}))
        return;
    // Puts the cursor into the empty run, which is where InsertPlainText starts.
    TakeRoot(document);
    int n = 0;
    while (text && text[n])
        ++n;
    InsertPlainText(text, n);
}

// Changes only what mask names. The order counts: the mode is settled before the entry mode,
// because SetEntryMode may feed the content through Set again, and Set branches on the mode.
void CEqw5Tree::ApplySettings(const TEqwTreeSettings &s, std::uint32_t mask)
{
    if (mask & EqwStateEditable)
        settings.editable = s.editable;
    if (mask & EqwStateSelection) {
        settings.selectionAllowed = s.selectionAllowed;
        if (!s.selectionAllowed)
            ClearSelection();
    }
    if (mask & EqwStateEditView)
        settings.editView = s.editView;
    if ((mask & EqwStateMode) && s.mode != settings.mode) {
        // Stored before Clear, which picks an empty line or an empty document by the new mode. A
        // changed mode drops the content; the same mode leaves it alone.
        settings.mode = s.mode;
        Clear();
    }
    if (mask & EqwStateEntryMode)
        SetEntryMode(s.entryMode);
    if (mask & EqwStateAlignment)
        SetAlignment(s.alignment);
    if (mask & EqwStateFontSize)
        settings.fontSize = s.fontSize;
}

TEqwEditState CEqw5Tree::GetEditState() const
{
    TEqwEditState state;
    state.settings = settings;
    // The mask tells the caller which fields hold real values. Bit 0x80 joins once the wrap width
    // was read from a document.
    state.mask = 0x7f;
    state.format = EqwDefaultNoteFormat();
    if (settings.mode != 0 && root && root->GetKind() == EqwKindDocument) {
        state.wrapWidth = static_cast<const CEqw5NodeDocument *>(root)->wrapWidth;
        state.mask = 0xff;
    }
    if (settings.editable) {
        if (const CEqw5NodeParagraph *paragraph = CursorParagraph(cursor)) {
            state.listLevel = paragraph->listLevel;
            state.paragraphAlignment = paragraph->alignment;
        }
        if (const CEqw5NodeFormattedText *run = CursorRun(cursor))
            state.format = run->format;
        state.mask |= 0x3ff | 0x7fc00;
    }
    // A selection overrides what was read at the cursor. The low eight mask bits are kept, and the
    // bits above them come from DescribeStyle alone, so an attribute it leaves out is not reported
    // even if the cursor's run has one.
    if (settings.selectionAllowed && !IsSelectionEmpty()) {
        const TEqwEditState described = selection->actual->DescribeStyle();
        state.listLevel = described.listLevel;
        state.paragraphAlignment = described.paragraphAlignment;
        state.format = described.format;
        state.mask = (state.mask & 0xff) | (described.mask & ~0xffu);
    }
    return state;
}

void CEqw5Tree::ApplyEditState(const TEqwEditState &state, std::uint32_t mask)
{
    // Runs first because a change of mode replaces the root and clears the selection; the tests
    // below must see the new tree.
    ApplySettings(state.settings, mask);
    if ((mask & EqwStateWrapWidth) && root && root->GetKind() == EqwKindDocument)
        static_cast<CEqw5NodeDocument *>(root)->wrapWidth = state.wrapWidth;
    if (!IsSelectionEmpty()) {
        // Every paragraph and run the selection covers.
        selection->actual->SetParagraphAttributes(state.listLevel, state.paragraphAlignment, mask);
        if (mask & EqwStateRunAttributes) {
            TEqwEditContext context;
            context.Init(&cursor, selection);
            selection->actual->ApplyStyle(state.format, mask, context);
        }
        return;
    }
    // Without a selection the attributes go to the paragraph and the run that hold the cursor.
    if (CEqw5NodeParagraph *paragraph = CursorParagraph(cursor)) {
        if (mask & EqwStateListLevel)
            paragraph->listLevel = state.listLevel;
        if (mask & EqwStateParagraphAlignment)
            paragraph->alignment = state.paragraphAlignment;
    }
    EqwApplyRunStyle(CursorRun(cursor), state.format, mask);
}
