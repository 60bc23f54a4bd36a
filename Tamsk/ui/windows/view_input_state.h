// The input state of the view that has the focus (the column editor, a form
// it opened, or a numeric view; which cell or field is current, and what is
// typed in the entry line) captured into one heap block, and applied to a
// freshly opened view so that the user finds it as it was. A block lives
// only inside the running program (it names actions by kind, never by
// address) and is never written to files. Each block carries a tag, its kind
// and its size: applying checks them, a block of another kind changes
// nothing and a block of no kind restores only the entry cursor.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

class Cdialog;
class Cwindow;

enum TViewInputKind : std::uint32_t {
    kViewInputNone = 0,
    kViewInputStatEditor = 1,
    kViewInputForm = 2,
    kViewInputNumView = 3,
};

// The column editor's form that a form block opens again.
enum TFormReopener : std::int32_t { kReopenNone = 0, kReopenSort = 1, kReopenMake = 2 };

// Recreates the numeric view (the focused view afterwards).
using TNumViewRebuilder = void (*)();

struct TNumViewInputPart {
    std::int32_t selectedRow = 0, selectedColumn = 0, firstRow = 0;
    TBcdReal start{}, step{}, zoomFactor{}, previousStart{}, previousStep{};
    std::int32_t mode = 0;
    std::uint32_t flagBits = 0;   // the caller's flag list, as bits
    std::int32_t firstColumn = 0, columnCount = 0, listCount = 0;
    std::uint8_t editing = 0;
    std::int32_t cursor = 0;
    std::int32_t textUnits = 0;   // text length + 1
    TBcdReal topValue{};
};

struct TViewInputState {
    static constexpr std::uint32_t kTag = 0x56495331;   // the mark of a block made here

    std::uint32_t tag = kTag;
    std::uint32_t kind = kViewInputNone;
    std::uint32_t size = 0;            // bytes of the whole block, text included
    std::int32_t view[2] = {};         // the view entry's app number and view index
    std::int32_t rowHeight = 0, rowNumberWidth = 0, columnWidth = 0, dataRows = 0;
    std::int32_t currentColumn = 0, currentRow = 0;
    std::int32_t entryCursor = 0;
    std::int32_t entryLength = 0;      // UTF-16 units with the terminator; 0: the line was not open
    std::int32_t pagesBefore = 0;
    std::int32_t formIndex = 0, formKind = 0;
    std::int32_t dropDownSelection = -1;   // the form-only variant (not applied)
    std::uint8_t editing = 0, isForm = 0, isNumView = 0;
    // Set by the view-state getter that made the block: its setter rebuilds
    // the numeric view first, or runs its reopen action after a form's state.
    std::uint8_t rebuild = 0, reopen = 0;
    TNumViewInputPart num;
    // The class of the numeric view the block was taken of: a block applies
    // only to a view of that class (another table kind reads other fields).
    std::uint64_t numViewClass = 0;
    std::int32_t reopener = kReopenNone;
    std::uint32_t editorFlags = 0;

    // The entry text after the fixed part (entryLength units).
    char16_t *Text() { return reinterpret_cast<char16_t *>(this + 1); }
    const char16_t *Text() const { return reinterpret_cast<const char16_t *>(this + 1); }
};

// Whether a block of `length` bytes is one made by a capture: the tag, the
// size and the text length agree.
bool IsViewInputBlock(const TViewInputState *block, std::uint32_t length);

// Captures the focused view's state. `viewWords` are the view entry's two
// words (null: zeros). The block is std::malloc'ed, owned by the caller; false
// (block null) when memory runs out.
bool CaptureEditorState(const std::int32_t *viewWords, std::uint32_t &length, TViewInputState *&block);
// Applies a captured block: to `view` for a column-editor block, to the
// reopened form for a form block, to the view the rebuilder makes (or the
// focused one) for a numeric-view block. A block that does not check out,
// or whose kind does not match the view, changes nothing.
void ApplyEditorState(Cwindow *view, const TViewInputState *block, std::uint32_t length, TNumViewRebuilder rebuilder);

// The form-only variant for the system's own forms: the focused form's page,
// field and entry line (and the selection of its open drop-down).
bool CaptureFormInputState(const std::int32_t *viewWords, std::uint32_t &length, TViewInputState *&block);
void ApplyFormInputState(const TViewInputState *block, std::uint32_t length);

// The view whose state a capture takes: the focused window, the window
// under a choose box, character chooser or message box, or the owner of the
// entry line; editing is set when the entry line was focused.
Cwindow *InputStateView(bool &editing);

// The flags of a numeric view that its block keeps (0-terminated).
extern const std::uint32_t kNumViewStateFlags[];
