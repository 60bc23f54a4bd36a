/*
 * Packs what the user had open in the focused view into one malloc'ed block and later replays it
 * on a view. Both captures begin with the same step, which looks behind popups and the entry line
 * for the view, copies the edited text in after the fixed part and notes the cursor; the view's
 * class then decides which fields are filled. Applying checks the block before touching anything,
 * puts the cell or field back, and sets the entry cursor last, after any text was sent.
 */
#include "Tamsk/ui/windows/view_input_state.h"

#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/char_chooser.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <typeinfo>

namespace {

constexpr int kNextPageKey = 114;   // alpha Down

// A block with room for the entry text; the text is copied in.
TViewInputState *NewBlock(const char16_t *text, std::uint32_t &length)
{
    std::uint32_t units = 0;
    if (text)
        while (text[units] && units < 0x7FFFFF)
            ++units;
    // The terminator is counted: "abc" gives 3 units, 4 stored and 8 bytes after the fixed part.
    // An empty text still stores 1, which keeps it apart from null with 0.
    const std::uint32_t stored = text ? units + 1 : 0;
    length = std::uint32_t(sizeof(TViewInputState)) + 2 * stored;
    void *memory = std::malloc(length);
    if (!memory)
        return nullptr;
    auto *block = new (memory) TViewInputState();
    block->size = length;
    block->entryLength = std::int32_t(stored);
    if (stored) {
        // Copied without its terminator, because a text cut at the limit has none at this point;
        // the zero is written separately.
        std::memcpy(block->Text(), text, 2 * std::size_t(units));
        block->Text()[units] = 0;
    }
    return block;
}

// The entry line's text while it was lent to the view (null otherwise).
char16_t *EditedText(bool editing)
{
    CCommandLine *line = SystemCommandLine();
    return editing && line ? line->GetText(false) : nullptr;
}

void SendText(Cwindow *window, const TViewInputState *block)
{
    // The text is replayed as a text event, so the view handles it like typed input. An
    // entryLength of 1, the empty text, is sent too.
    if (!block->editing || block->entryLength <= 0)
        return;
    TEvent event;
    event.type = kEventText;
    event.text = block->Text();
    window->OnText(&event);
}

void RestoreCursor(const TViewInputState *block)
{
    if (CCommandLine *line = SystemCommandLine())
        line->SetCursor(block->entryCursor);
}

void CaptureForm(Cdialog *form, TViewInputState &block)
{
    block.kind = kViewInputForm;
    block.isForm = 1;
    block.pagesBefore = form->PageIndex();
    block.formIndex = std::int32_t(form->state->currentIndex);
    block.formKind = std::int32_t(form->state->currentKind);
}

// The page, the field and the edit of a form block, on the focused form.
void ApplyForm(Cdialog *form, const TViewInputState *block)
{
    // PageCount() must be at least 1, as std::clamp needs ordered bounds. With pagesBefore 3 and a
    // form of 2 pages, one key is sent.
    const int pages = std::clamp(block->pagesBefore, 0, form->PageCount() - 1);
    // The keys count from the page shown now, so the captured page is reached only when the form
    // stands on its first page.
    for (int i = 0; i < pages; ++i) {
        TEvent key;
        key.type = kEventKey;
        key.key = kNextPageKey;
        form->OnKey(&key);
    }
    // As unsigned values negative numbers become huge, so one comparison each rejects them along
    // with those too large for this page.
    const std::uint32_t kind = std::uint32_t(block->formKind), index = std::uint32_t(block->formIndex);
    if (kind <= kDialogEdit && index < form->page->CountOf(kind))
        form->SetCurrentField(kind, index);
    SendText(form, block);
}

} // namespace

const std::uint32_t kNumViewStateFlags[] = {num_view_flag::kLargeFont, num_view_flag::kMediumFont,
                                            num_view_flag::kDefinitions, 0};

bool IsViewInputBlock(const TViewInputState *block, std::uint32_t length)
{
    // The length is compared before any field is read, since a shorter buffer would not even hold
    // the tag.
    if (!block || length < sizeof(TViewInputState) || block->tag != TViewInputState::kTag || block->size != length)
        return false;
    // Computed in 64 bits: an entryLength near the 32-bit limit, doubled, would otherwise wrap and
    // could match a small length.
    if (block->entryLength < 0 || length != sizeof(TViewInputState) + 2 * std::uint64_t(block->entryLength))
        return false;
    // SendText hands the text out as a zero-terminated string, so the terminator has to lie inside
    // the block.
    if (block->entryLength > 0 && block->Text()[block->entryLength - 1] != 0)
        return false;
    return block->kind <= kViewInputNumView;
}

Cwindow *InputStateView(bool &editing)
{
    editing = false;
    Cwindow *view = g_desktop ? g_desktop->Focus() : nullptr;
    // Steps over one popup of the three types, then over a run of choose boxes below it. A null
    // view passes through the casts as null.
    if (dynamic_cast<CChoose2 *>(view) || dynamic_cast<CCharChooser *>(view) || dynamic_cast<CMessageBox *>(view))
        view = view->previousFocus;
    // A cascade of choose boxes: the window under the first.
    while (dynamic_cast<CChoose2 *>(view))
        view = view->previousFocus;
    // The state belongs to the window that had the focus before the line. A hidden line still
    // leads there, but no text is taken from it.
    if (auto *line = dynamic_cast<CCommandLine *>(view)) {
        editing = !line->IsHidden();
        view = line->previousFocus;
    }
    return view;
}

namespace {

// A new block with what both captures share: the edited text, the view words,
// whether the entry line was open and its cursor. Null (length 0) when no
// block could be made; view is the window the state is taken from.
TViewInputState *NewCapturedBlock(const std::int32_t *viewWords, std::uint32_t &length, Cwindow *&view)
{
    bool editing = false;
    view = InputStateView(editing);
    char16_t *text = EditedText(editing);
    TViewInputState *block = NewBlock(text, length);
    // The block has its own copy by now; the text is freed here also when NewBlock failed.
    std::free(text);
    if (!block) {
        length = 0;
        return nullptr;
    }
    if (viewWords) {
        block->view[0] = viewWords[0];
        block->view[1] = viewWords[1];
    }
    block->editing = editing ? 1 : 0;
    if (CCommandLine *line = SystemCommandLine())
        block->entryCursor = line->GetCursor();
    return block;
}

} // namespace

// With no view, or one of another class, the result is still true: the block keeps kind
// kViewInputNone and carries only the shared part.
bool CaptureEditorState(const std::int32_t *viewWords, std::uint32_t &length, TViewInputState *&block)
{
    Cwindow *view = nullptr;
    block = NewCapturedBlock(viewWords, length, view);
    if (!block)
        return false;
    if (auto *editor = dynamic_cast<CStatEditor *>(view)) {
        block->kind = kViewInputStatEditor;
        block->rowHeight = editor->rowHeight;
        block->rowNumberWidth = editor->rowNumberWidth;
        block->columnWidth = editor->columnWidth;
        block->dataRows = editor->dataRows;
        block->currentColumn = editor->record ? editor->record->currentColumn : 0;
        block->currentRow = editor->record ? editor->record->currentRow : 0;
        block->editorFlags = editor->flags & (kStatLargeFont | kStatMediumFont);
    } else if (auto *form = dynamic_cast<Cdialog *>(view)) {
        CaptureForm(form, *block);
        // Any form of an editor other than the sort form is recorded as the make form. Without an
        // owning editor reopener stays kReopenNone, and ApplyEditorState turns the block down.
        if (CStatEditor *owner = StatEditorOfForm(form))
            block->reopener = owner->openForm == kReopenSort ? kReopenSort : kReopenMake;
    } else if (auto *numeric = dynamic_cast<ABCNumView *>(view)) {
        block->kind = kViewInputNumView;
        block->isNumView = 1;
        // A hash_code is only sure to stay the same within one run, which is as long as a block
        // lives.
        block->numViewClass = typeid(*numeric).hash_code();
        numeric->CaptureState(*block, kNumViewStateFlags);
    }
    return true;
}

void ApplyEditorState(Cwindow *view, const TViewInputState *block, std::uint32_t length, TNumViewRebuilder rebuilder)
{
    if (!IsViewInputBlock(block, length))
        return;
    switch (block->kind) {
    case kViewInputNumView: {
        // Must come before the focus is looked up, so that the state lands in the new view.
        if (rebuilder)
            rebuilder();
        bool editing = false;
        auto *numeric = dynamic_cast<ABCNumView *>(InputStateView(editing));
        if (!numeric || typeid(*numeric).hash_code() != block->numViewClass)
            return;
        numeric->ApplyState(*block, kNumViewStateFlags);
        break;
    }
    case kViewInputForm: {
        auto *editor = dynamic_cast<CStatEditor *>(view);
        if (!editor || (block->reopener != kReopenSort && block->reopener != kReopenMake))
            return;
        Cdialog *form = block->reopener == kReopenSort ? editor->OpenSortForm() : editor->OpenMakeForm();
        if (!form)
            return;
        ApplyForm(form, block);
        break;
    }
    case kViewInputStatEditor: {
        auto *editor = dynamic_cast<CStatEditor *>(view);
        // Checked before the first write, so a refused block leaves the editor as it was. The
        // value -1 is valid for both column and row.
        if (!editor || !editor->record || block->currentColumn < -1 || block->currentColumn >= editor->columnCount ||
            block->currentRow < -1 || block->currentRow > CStatEditor::kMaxRow)
            return;
        editor->record->currentColumn = block->currentColumn;
        editor->record->currentRow = block->currentRow;
        editor->flags = (editor->flags & ~(kStatLargeFont | kStatMediumFont)) |
                        (block->editorFlags & (kStatLargeFont | kStatMediumFont));
        editor->CountRows();
        editor->ScrollToCurrent();
        SendText(editor, block);
        break;
    }
    default:
        break;
    }
    RestoreCursor(block);
}

bool CaptureFormInputState(const std::int32_t *viewWords, std::uint32_t &length, TViewInputState *&block)
{
    Cwindow *view = nullptr;
    block = NewCapturedBlock(viewWords, length, view);
    if (!block)
        return false;
    // Leaves reopener at kReopenNone: the matching apply works on the form that already has the
    // focus and opens none.
    if (auto *form = dynamic_cast<Cdialog *>(view)) {
        CaptureForm(form, *block);
        if (form->DropDownOpen())
            block->dropDownSelection = form->dropDown->Selection();
    }
    return true;
}

void ApplyFormInputState(const TViewInputState *block, std::uint32_t length)
{
    if (!IsViewInputBlock(block, length))
        return;
    if (block->kind == kViewInputForm) {
        bool editing = false;
        auto *form = dynamic_cast<Cdialog *>(InputStateView(editing));
        if (!form)
            return;
        ApplyForm(form, block);
    } else if (block->kind != kViewInputNone) {
        return;
    }
    RestoreCursor(block);
}
