// Settings and formatting of a tree as the note editor reads and sets them.
#include "Tamsk/eqw/eqw_tree.h"

#include <new>

namespace {

// Climbs from the cursor's run to the nearest enclosing paragraph; null when the cursor has no
// node or no paragraph encloses it.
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

void SetStyleBit(TEqwFormat &format, int bit, bool on)
{
    if (on)
        format.style |= 1u << bit;
    else
        format.style &= ~(1u << bit);
}

} // namespace

// Outside mode 0 this builds the smallest note, a document holding one paragraph, one line and one
// empty run, and then inserts the text at the cursor, so line ends in it start new paragraphs.
void CEqw5Tree::SetDocumentText(const TEqwEditState &state, const char16_t *text)
{
    if (settings.mode == 0) {
        Set(text);
        return;
    }
    auto *document = new (std::nothrow) CEqw5NodeDocument;
    auto *paragraph = new (std::nothrow) CEqw5NodeParagraph;
    CEqw5Node *line = new (std::nothrow) CEqw5NodeParagraphLine;
    // 0x7fc00 covers bits 10 to 18, which include the mask bits from bold to script. With none of
    // them set, the run gets the default note format.
    const bool hasFormat = state.mask & 0x7fc00;
    CEqw5Node *run = NewEqwFormattedText(hasFormat ? state.format : EqwDefaultNoteFormat(), 0, u"");
    if (paragraph) {
        paragraph->listLevel = state.listLevel;
        paragraph->alignment = state.paragraphAlignment;
    }
    if (document)
        document->wrapWidth = state.wrapWidth;
    // If the chain cannot be built, the tree keeps its present content.
    if (!EqwWithChildren(document, {EqwWithChildren(paragraph, {EqwWithChildren(line, {run})})}))
        return;
    // Must come before the insertion, because it puts the cursor into the new empty run where the
    // text goes.
    TakeRoot(document);
    int n = 0;
    while (text && text[n])
        ++n;
    InsertPlainText(text, n);
}

void CEqw5Tree::ApplySettings(const TEqwTreeSettings &s, std::uint32_t mask)
{
    if (mask & EqwStateEditable)
        settings.editable = s.editable;
    if (mask & EqwStateSelection) {
        settings.selectionAllowed = s.selectionAllowed;
        if (!s.selectionAllowed)
            selection = nullptr;
    }
    if (mask & EqwStateEditView)
        settings.editView = s.editView;
    // Only a real change of mode clears the content; setting the same mode again keeps it.
    if ((mask & EqwStateMode) && s.mode != settings.mode) {
        settings.mode = s.mode;
        Clear();
    }
    if (mask & EqwStateEntryMode)
        SetEntryMode(s.entryMode);
    if (mask & EqwStateAlignment)
        settings.alignment = s.alignment;
    if (mask & EqwStateFontSize)
        settings.fontSize = s.fontSize;
}

TEqwEditState CEqw5Tree::GetEditState() const
{
    TEqwEditState state;
    state.settings = settings;
    // 0x7f is the seven settings bits, editable to font size; 0xff adds the wrap width, which only
    // a document has.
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
        // Adds bits 0 to 9, with list level and paragraph alignment, and the run format bits. The
        // values stay at their defaults when the cursor is in no paragraph or formatted run.
        state.mask |= 0x3ff | 0x7fc00;
    }
    return state;
}

void CEqw5Tree::ApplyEditState(const TEqwEditState &state, std::uint32_t mask)
{
    // Goes first because a mode change clears the tree; the root, paragraph and run are therefore
    // looked up only afterwards.
    ApplySettings(state.settings, mask);
    if ((mask & EqwStateWrapWidth) && root && root->GetKind() == EqwKindDocument)
        static_cast<CEqw5NodeDocument *>(root)->wrapWidth = state.wrapWidth;
    if (CEqw5NodeParagraph *paragraph = CursorParagraph(cursor)) {
        if (mask & EqwStateListLevel)
            paragraph->listLevel = state.listLevel;
        if (mask & EqwStateParagraphAlignment)
            paragraph->alignment = state.paragraphAlignment;
    }
    // Formatting applies to the cursor's whole run, not to a part of it.
    if (CEqw5NodeFormattedText *run = CursorRun(cursor)) {
        TEqwFormat &f = run->format;
        const std::uint32_t style = state.format.style;
        // The mask only selects what to change; the state's style says on or off. The bit numbers
        // differ: bold is mask bit 12 but style bit 10, strike is mask bit 15 but style bit 14.
        if (mask & EqwStateBold)
            SetStyleBit(f, 10, style & (1u << 10));
        if (mask & EqwStateItalic)
            SetStyleBit(f, 11, style & (1u << 11));
        if (mask & EqwStateUnderline)
            SetStyleBit(f, 12, style & (1u << 12));
        if (mask & EqwStateStrike)
            SetStyleBit(f, 14, style & (1u << 14));
        if (mask & EqwStateScript)
            f.script = state.format.script;
    }
}
