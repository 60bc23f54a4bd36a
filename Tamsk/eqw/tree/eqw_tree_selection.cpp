// The tree's selection: beginning it at the cursor, moving its ends,
// selecting everything, deleting what it covers and copying it to the
// calculator's clipboard (a note fragment as a record of text and
// structure, anything else as text).
#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/notes/eqw_stream.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/system/core/system_object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Extract hands out a separate subtree; this destroys it on every way out of the function.
struct TOwnedNode {
    CEqw5Node *node;
    ~TOwnedNode() { EqwDestroy(node); }
};

// A kind-3 clipboard record of the two texts (each with its terminator),
// std::malloc'd as the system's clipboard keeps it; null without memory.
TClipboardRecord *NewStructuredRecord(const TEqwString &text, const TEqwString &stream)
{
    // Counted in 16-bit units: a text of 3 characters and a stream of 5 give 3 + 1 + 5 + 1 = 10
    // units, or 20 bytes.
    const std::size_t units = static_cast<std::size_t>(text.length) + 1 + static_cast<std::size_t>(stream.length) + 1;
    auto *record = static_cast<TClipboardRecord *>(std::malloc(sizeof(TClipboardRecord)));
    auto *data = static_cast<std::uint8_t *>(std::malloc(units * 2));
    // Either allocation may have failed alone; freeing the null one does nothing.
    if (!record || !data) {
        std::free(record);
        std::free(data);
        return nullptr;
    }
    std::size_t at = 0;
    auto put = [&](const TEqwString &s) {
        // The loop runs one step past the last character to write the zero terminator. Units go
        // low byte first, so U+2211 is stored as 11 22.
        for (int i = 0; i <= s.length; ++i) {
            const char16_t u = i < s.length ? s.chars[i] : 0;
            data[at++] = static_cast<std::uint8_t>(u & 0xFF);
            data[at++] = static_cast<std::uint8_t>(u >> 8);
        }
    };
    put(text);
    put(stream);
    *record = TClipboardRecord{ClipboardWriterSelection, 0, static_cast<std::uint32_t>(units * 2), data};
    return record;
}

} // namespace

// An existing selection is left as it is. Without memory the selection stays null, which is why
// callers test it again after this call.
void CEqw5Tree::BeginSelection()
{
    if (selection)
        return;
    EnsureCursor();
    selection = new (std::nothrow) TEqwSelection;
    if (selection)
        selection->SetBoth(cursor, cursor);
}

// Unlike BeginSelection, this also collapses a selection that already exists onto the cursor.
void CEqw5Tree::ResetSelection()
{
    if (!selection) {
        BeginSelection();
        return;
    }
    selection->SetBoth(cursor, cursor);
}

// Only the anchor moves and the other end stays. On a selection just begun both ends are at the
// cursor already.
void CEqw5Tree::SetSelectionAnchor()
{
    BeginSelection();
    if (selection)
        selection->SetAnchor(cursor);
}

void CEqw5Tree::ExtendSelection()
{
    BeginSelection();
    if (selection)
        selection->SetEnd(cursor);
}

// An empty tree ends up with no selection object at all, not with an empty one.
void CEqw5Tree::SelectAll()
{
    if (IsEmpty()) {
        ClearSelection();
        return;
    }
    BeginSelection();
    if (!selection)
        return;
    TEqwPosition first, last;
    first.Set(FirstTextNode(root), 0);
    last.Set(LastTextNode(root), -1);
    selection->SetBoth(first, last);
}

// The pointer is nulled because the other methods take a non-null selection as a live one.
void CEqw5Tree::ClearSelection()
{
    delete selection;
    selection = nullptr;
}

void CEqw5Tree::DropEmptySelection()
{
    if (selection && selection->IsEmpty())
        ClearSelection();
}

bool CEqw5Tree::IsSelectionEmpty() const { return !selection || selection->IsEmpty(); }

// Deletes what record covers, or the tree's own selection when record is null. The answer is false
// only when there is no selection or it has no actual range; an empty range answers true with
// nothing deleted.
bool CEqw5Tree::DeleteSelection(TEqwSelection *record)
{
    TEqwSelection *r = record ? record : selection;
    if (!r || !r->actual)
        return false;
    if (r->actual->IsEmpty())
        return true;
    TEqwEditContext context;
    context.Init(&cursor, selection);
    r->Hold();
    r->actual->Delete(context);
    r->Release();
    // ClearSelection frees the object r points to, so r must not be used after this. When a
    // separate record was deleted, the tree's own selection goes only if it is now empty.
    if (r == selection)
        ClearSelection();
    else
        DropEmptySelection();
    return true;
}

// Null means nothing is selected or the text could not be made. A selection that extracts to no
// node gives a copy of the empty string instead.
char16_t *CEqw5Tree::GetSelectionText() const
{
    if (IsSelectionEmpty())
        return nullptr;
    const TOwnedNode copy{selection->actual->Extract()};
    TEqwString text;
    if (copy.node && !EqwLinearText(copy.node, text))
        return nullptr;
    return text.NewCopy();
}

void CEqw5Tree::CopySelection()
{
    if (IsSelectionEmpty())
        return;
    const TOwnedNode copy{selection->actual->Extract()};
    if (!copy.node)
        return;
    TEqwString text;
    if (!EqwLinearText(copy.node, text) || !g_system)
        return;
    // Both conditions are needed for the structured record: a document fragment, in a tree of mode
    // 2. Everything else falls through to plain text.
    if (copy.node->GetKind() == EqwKindDocument && settings.mode == 2) {
        TEqwString stream;
        if (!WriteStructure(copy.node, stream))
            return;
        // Without room for the record the clipboard stays as it was.
        if (TClipboardRecord *record = NewStructuredRecord(text, stream))
            g_system->SetClipboardObject(record, true, false);
        return;
    }
    // The system copies the text into its own record.
    g_system->SetClipboardText(text.chars ? text.chars : const_cast<char16_t *>(u""), false, false);
}

// Copying comes first because the deletion destroys the nodes that the copy is extracted from.
void CEqw5Tree::CutSelection()
{
    CopySelection();
    DeleteSelection(nullptr);
}

// The rectangle is zeroed first, so an empty selection gives four zeros. Only the first two
// entries are shifted by the root's position.
void CEqw5Tree::GetSelectionRect(int rect[4]) const
{
    for (int i = 0; i < 4; ++i)
        rect[i] = 0;
    if (IsSelectionEmpty())
        return;
    selection->actual->GetRect(rect);
    rect[0] += GetRootX();
    rect[1] += GetRootY();
}
