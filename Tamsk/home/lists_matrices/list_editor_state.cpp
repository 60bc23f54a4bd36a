// Writing and reading the editors' view-state blocks.
#include "Tamsk/home/lists_matrices/list_editor_state.h"

#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <vector>

namespace listview {

namespace {

using tamsk::TByteReader;
using tamsk::TByteWriter;

// Turns an editor's view state into one flat block and back. The two writers list their words in a
// fixed order and pass them to Finish, which pads up to the text offset and adds the text with its
// NUL; the two readers check the head with Start, take the words in the same order and fetch the
// text with a second reader. Writer and reader of one editor must change together, because nothing
// in the block names its fields.
void *Finish(const std::vector<std::int32_t> &words, std::uint32_t textOffset, const std::u16string &text,
             std::uint32_t *length)
{
    *length = 0;
    const std::size_t units = std::min(text.size(), StateTextLimit);
    // The extra unit is the NUL, so a list state without text takes 48 + 2 = 50 bytes.
    const std::size_t size = textOffset + 2 * (units + 1);
    void *block = std::calloc(1, size);
    if (!block)
        return nullptr;
    TByteWriter out(block, size);
    for (std::int32_t word : words)
        out.U32LE(static_cast<std::uint32_t>(word));
    // Fills the gap between the last word and the text: 11 list words end at 44 and 13 matrix
    // words at 52, so both leave 4 bytes. The words must not run past the offset.
    out.Zeros(textOffset - out.Position());
    for (std::size_t i = 0; i < units; ++i)
        out.U16LE(text[i]);
    out.U16LE(0);
    if (!out.Ok()) {
        std::free(block);
        return nullptr;
    }
    *length = static_cast<std::uint32_t>(size);
    return block;
}

// The words after the head, and the text from its offset.
bool Start(TByteReader &in, std::uint32_t length, std::int32_t view, std::uint32_t textOffset)
{
    if (length < textOffset)
        return false;
    return in.I32LE() == -1 && in.I32LE() == view;
}

void ReadText(const void *data, std::uint32_t length, std::uint32_t textOffset, TEditorViewState &out)
{
    TByteReader in(data, length);
    in.Skip(textOffset);
    out.text.clear();
    out.textInBlock = false;
    // The comparison lets a text of exactly 65535 units through, since one more pass is needed to
    // meet its NUL.
    while (in.Has(2) && out.text.size() <= StateTextLimit) {
        const char16_t unit = in.U16LE();
        if (unit == 0) {
            out.textInBlock = true;
            return;
        }
        out.text += unit;
    }
    // Without a NUL the units gathered so far are dropped, and textInBlock stays false.
    out.text.clear();
}

} // namespace

void *WriteListViewState(const TEditorViewState &s, std::uint32_t *length)
{
    // The column comes before the row here, while the matrix block has them the other way round.
    const std::vector<std::int32_t> words = {-1,          ListStateView,      s.firstColumn, s.firstRow,
                                             s.cursorRow, s.cursorColumn,     s.visibleRows, s.columnCountIndex,
                                             s.fontSize,  s.editing,          s.entryCursor};
    return Finish(words, ListStateTextOffset, s.text, length);
}

void *WriteMatrixViewState(const TEditorViewState &s, std::uint32_t *length)
{
    const std::vector<std::int32_t> words = {-1,          MatrixStateView, s.entry,       s.firstRow,
                                             s.firstColumn, s.cursorRow,   s.cursorColumn, s.visibleRows,
                                             s.columnCountIndex, s.goMode, s.fontSize,    s.editing,
                                             s.entryCursor};
    return Finish(words, MatrixStateTextOffset, s.text, length);
}

bool ReadListViewState(const void *data, std::uint32_t length, TEditorViewState &out)
{
    TByteReader in(data, length);
    // Start also moves the reader past the two head words, so the fields below follow directly. On
    // failure out keeps its old contents.
    if (!data || !Start(in, length, ListStateView, ListStateTextOffset))
        return false;
    out = TEditorViewState{};
    out.firstColumn = in.I32LE();
    out.firstRow = in.I32LE();
    out.cursorRow = in.I32LE();
    out.cursorColumn = in.I32LE();
    out.visibleRows = in.I32LE();
    out.columnCountIndex = in.I32LE();
    out.fontSize = in.I32LE();
    out.editing = in.I32LE();
    out.entryCursor = in.I32LE();
    ReadText(data, length, ListStateTextOffset, out);
    // Tells about the fixed words alone; a text without its NUL does not fail the read but shows
    // in textInBlock.
    return in.Ok();
}

bool ReadMatrixViewState(const void *data, std::uint32_t length, TEditorViewState &out)
{
    TByteReader in(data, length);
    if (!data || !Start(in, length, MatrixStateView, MatrixStateTextOffset))
        return false;
    out = TEditorViewState{};
    out.entry = in.I32LE();
    out.firstRow = in.I32LE();
    out.firstColumn = in.I32LE();
    out.cursorRow = in.I32LE();
    out.cursorColumn = in.I32LE();
    out.visibleRows = in.I32LE();
    out.columnCountIndex = in.I32LE();
    out.goMode = in.I32LE();
    out.fontSize = in.I32LE();
    out.editing = in.I32LE();
    out.entryCursor = in.I32LE();
    ReadText(data, length, MatrixStateTextOffset, out);
    return in.Ok();
}

} // namespace listview
