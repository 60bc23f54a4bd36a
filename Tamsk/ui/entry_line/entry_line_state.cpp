// The entry line's saved states, its context stack and its state stream.
#include "Tamsk/ui/entry_line/entry_line.h"

#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "Tamsk/ui/windows/state_serializer.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Returns -1 when the line has no parent window; MoveToStackingPosition ignores negative
// positions.
int StackingPosition(CCommandLine *line)
{
    Cwindow *up = line->parent ? line->parent->AsWindow() : nullptr;
    return up ? up->ChildIndex(line) : -1;
}

// Back to a position counted from the bottom of the parent's children.
void MoveToStackingPosition(CCommandLine *line, int position)
{
    Cwindow *up = line->parent ? line->parent->AsWindow() : nullptr;
    if (!up || position < 0 || up->ChildIndex(line) == position)
        return;
    // MoveChild counts from the other end than ChildIndex: among 5 children, position 1 is passed
    // as 3.
    up->MoveChild(line, up->childCount - 1 - position);
}

void InstallHelpTopic(Cwindow *window, int topic)
{
    if (topic == kHelpInherit)
        window->helpFn = nullptr;
    window->SetHelpTopic(topic);
}

} // namespace

// Frees the content only of a record in use, then resets it, so dropping it twice does no harm. A
// record whose content has moved to the line must be reset instead, or the line's text and tree
// would be freed.
void DropCommandLineState(TCommandLineState &record)
{
    if (record.used) {
        if (record.tree)
            EntryTreeHooks().destroy(record.tree);
        std::free(record.text);
    }
    record = TCommandLineState();
}

// ---- states ------------------------------------------------------------------------

namespace {

// Everything but the content.
void SaveFields(const CCommandLine &line, TCommandLineState &record)
{
    // Hooks and pointers are copied as they are; only the content needs separate ownership.
    // SaveState replaces the raw cursor and capacity afterwards, whereas PushState keeps them
    // because it moves the buffer itself.
    record.flags = line.flags;
    record.focusHook = line.focusHook;
    record.copyHook = line.copyHook;
    record.helpTopic = line.helpTopic;
    record.helpFn = line.helpFn;
    record.paintHook = line.paintHook;
    record.pointerHook = line.pointerHook;
    record.keyHook = line.keyHook;
    record.textHook = line.textHook;
    record.classWord = line.classWords[0];
    record.previousFocus = line.previousFocus;
    record.ownedBuffer = line.ownedBuffer;
    record.firstShown = line.firstShown;
    record.cursor = line.cursor;
    record.capacity = line.capacity;
    record.changeHook = line.changeHook;
    record.sizeCallback = line.sizeCallback;
    record.ownerMinimumHeight = line.ownerMinimumHeight;
    record.ownerHeight = line.ownerHeight;
}

} // namespace

// Leaves the line as it is and fills the record with a copy, after freeing what the record held
// before.
void CCommandLine::SaveState(TCommandLineState &record)
{
    DropCommandLineState(record);
    SaveFields(*this, record);
    // The record keeps a copy of the content of its own.
    record.text = SaveContentText();
    // Tells RestoreState that the text must be parsed back into a tree rather than adopted as the
    // line's buffer.
    record.savedTree = tree != nullptr;
    record.cursor = GetCursor();
    // The copy is only as large as its content: "abc" gives a capacity of 4, counting the
    // terminator. A tree has no plain buffer, so it gets 0.
    record.capacity = record.text && !tree ? Length() + 1 : 0;
    record.used = true;
}

// Uses the record up: on either path it ends empty, so a state can be restored once. Without
// withFlags the line keeps its current flags, apart from the repaint request.
void CCommandLine::RestoreState(TCommandLineState &record, bool withFlags)
{
    if (withFlags)
        flags = record.flags;
    focusHook = record.focusHook;
    copyHook = record.copyHook;
    helpTopic = record.helpTopic;
    helpFn = record.helpFn;
    paintHook = record.paintHook;
    pointerHook = record.pointerHook;
    keyHook = record.keyHook;
    textHook = record.textHook;
    classWords[0] = record.classWord;
    previousFocus = record.previousFocus;
    ownedBuffer = record.ownedBuffer;
    changeHook = record.changeHook;
    sizeCallback = record.sizeCallback;
    ownerMinimumHeight = record.ownerMinimumHeight;
    ownerHeight = record.ownerHeight;
    // Read early because the record is reset below, and applied last, after the content and cursor
    // are in place.
    const int shownFrom = record.firstShown;
    if (record.savedTree) {
        // A copy made by SaveState: the tree comes back from its saved text.
        SetTextParsed(record.text);
        SetCursor(record.cursor);
        // Frees the saved text, so it has to follow SetTextParsed, which reads it.
        DropCommandLineState(record);
    } else {
        // The content itself, moved by PushState; what the line held instead goes.
        FreeContent();
        text = record.text;
        tree = record.tree;
        capacity = record.text ? std::max(record.capacity, 1) : 0;
        cursor = record.cursor;
        // Reset without freeing, because the line now owns text and tree.
        record = TCommandLineState();
    }
    firstShown = shownFrom;
    flags |= kFlagNeedsRepaint;
}

// Moves the content out instead of copying it, leaving the line with no content and no hooks for a
// temporary use. There is one slot: a second push before PopState frees the first saved state.
// PushContext is the form that nests.
void CCommandLine::PushState()
{
    DropCommandLineState(stateSlot);
    SaveFields(*this, stateSlot);
    stateSlot.text = text;
    stateSlot.tree = tree;
    stateSlot.used = true;
    focusHook = nullptr;
    copyHook = nullptr;
    helpTopic = -1;
    helpFn = nullptr;
    paintHook = nullptr;
    pointerHook = keyHook = textHook = nullptr;
    classWords[0] = 0;
    previousFocus = nullptr;
    ownedBuffer = nullptr;
    // The slot owns both pointers now; clearing them here keeps the line from freeing or editing
    // the saved content.
    text = nullptr;
    tree = nullptr;
    firstShown = cursor = capacity = 0;
    changeHook = nullptr;
    sizeCallback = nullptr;
    ownerMinimumHeight = ownerHeight = 0;
    flags |= kFlagNeedsRepaint;
}

void CCommandLine::PopState()
{
    if (!stateSlot.used)
        return;
    RestoreState(stateSlot, true);
}

// ---- contexts ----------------------------------------------------------------------

bool CCommandLine::PushContext(Cwindow *owner, int topic, TEventHook key, TCopyHook copy, TEntrySizeCallback size)
{
    // On any of the failures down to the saved text the line itself is unchanged, and contextDepth
    // is not raised until the record is complete.
    if (contextDepth >= kMaxContexts)
        return false;
    // Growing by realloc moves the records as raw bytes, so TCommandLineContext must stay
    // trivially copyable. If it fails, the old array is still valid, which is why contexts is
    // assigned only after the test.
    void *grown = std::realloc(contexts, sizeof(TCommandLineContext) * std::size_t(contextDepth + 1));
    if (!grown)
        return false;
    contexts = static_cast<TCommandLineContext *>(grown);
    TCommandLineContext &record = contexts[contextDepth];
    record = TCommandLineContext();
    record.saved = SaveContentText();
    if (!record.saved)
        return false;
    // Visibility is kept apart from flags; PopContext rebuilds the hidden bit from it.
    record.shown = !IsHidden();
    record.keyHook = keyHook;
    record.copyHook = copyHook;
    record.sizeCallback = sizeCallback;
    record.helpTopic = helpTopic;
    record.helpFn = helpFn;
    record.escapeHook = escapeHook;
    record.cursor = GetCursor();
    record.firstShown = firstShown;
    record.previousFocus = previousFocus;
    record.stackingPosition = StackingPosition(this);
    record.ownerHeight = ownerHeight;
    record.ownerMinimumHeight = ownerMinimumHeight;
    record.flags = flags;
    ++contextDepth;

    keyHook = key;
    copyHook = copy;
    sizeCallback = size;
    InstallHelpTopic(this, topic);
    escapeHook = nullptr;
    // Runs after the old text and cursor were recorded, since it replaces both.
    SetTextPlainInput(u"");
    previousFocus = owner;
    return true;
}

// Undoes the latest PushContext, last in, first out. Returns false with nothing changed when no
// context is left.
bool CCommandLine::PopContext()
{
    if (contextDepth <= 0)
        return false;
    TCommandLineContext &record = contexts[contextDepth - 1];
    keyHook = record.keyHook;
    copyHook = record.copyHook;
    sizeCallback = record.sizeCallback;
    helpTopic = record.helpTopic;
    helpFn = record.helpFn;
    escapeHook = record.escapeHook;
    previousFocus = record.previousFocus;
    ownerHeight = record.ownerHeight;
    ownerMinimumHeight = record.ownerMinimumHeight;
    flags = (record.flags & ~kFlagHidden) | (record.shown ? 0 : kFlagHidden);
    // The text goes in first, then the cursor, then firstShown, since both offsets refer to the
    // restored text. The saved copy is freed once it has been parsed.
    SetTextParsed(record.saved);
    std::free(record.saved);
    SetCursor(record.cursor);
    firstShown = record.firstShown;
    MoveToStackingPosition(this, record.stackingPosition);
    // The cursor is switched on whatever the saved flags said.
    flags |= kEntryCursorShown | kFlagNeedsRepaint;
    --contextDepth;
    // The record refers into this array, so the array may go only after the record's last use.
    if (contextDepth == 0) {
        std::free(contexts);
        contexts = nullptr;
    }
    return true;
}

// ---- state stream ------------------------------------------------------------------

void CCommandLine::TransferState(TStateSerializer &serializer, Cwindow *owner)
{
    // One routine both writes and reads, so the order of the transfers is the stream's format:
    // shown byte, then text and cursor if shown, then the window reference. When reading, this
    // initial value is replaced by the stream's.
    std::uint8_t shown = IsHidden() ? 0 : 1;
    serializer.TransferU8(shown);
    if (shown) {
        char16_t *saved = serializer.IsReading() ? nullptr : GetText(false);
        std::int32_t at = GetCursor();
        serializer.TransferText(saved);
        serializer.TransferI32(at);
        // The text is applied only after a good read and if the owner agrees to start editing.
        // Otherwise it is just freed, and the window reference is still transferred, keeping the
        // stream in step.
        if (serializer.IsReading() && !serializer.Failed() && owner && owner->StartEditing(u"")) {
            InsertText(false, saved ? saved : u"", 0);
            SetCursor(at);
        }
        std::free(saved);
    }
    // The window the line is lent to, as a reference into the owner's table
    // (read back, not applied: the reader names the owner itself).
    Cwindow *const table[1] = {owner};
    Cwindow *lentTo = previousFocus;
    serializer.TransferWindowRef(lentTo, table, owner ? 1 : 0);
    UpdateHeight();
}
