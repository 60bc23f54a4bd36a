// The view-state blocks of the list and matrix editors, as kept in
// calc.settings: little-endian 32-bit words (-1, the view number, the
// editor's fields), then from a fixed offset the entry line's text as UTF-16
// with a NUL. A block read back is checked, never trusted: its indexes are
// clamped by the editor, and the text counts only when its NUL lies inside
// the block.
#pragma once

#include <cstdint>
#include <string>

namespace listview {

inline constexpr std::uint32_t ListStateTextOffset = 48;
inline constexpr std::uint32_t MatrixStateTextOffset = 56;
inline constexpr std::int32_t ListStateView = 8;
inline constexpr std::int32_t MatrixStateView = 6;
// Longest entry-line text a block gives back.
inline constexpr std::size_t StateTextLimit = 65535;

struct TEditorViewState {
    std::int32_t entry = 0;          // matrix editor only
    std::int32_t firstRow = 0;
    std::int32_t firstColumn = 0;
    std::int32_t cursorRow = 0;
    std::int32_t cursorColumn = 0;
    std::int32_t visibleRows = 0;
    std::int32_t columnCountIndex = 0;
    std::int32_t goMode = 0;         // matrix editor only
    std::int32_t fontSize = 0;
    std::int32_t editing = 0;
    std::int32_t entryCursor = 0;
    std::u16string text;
    // The text's NUL was found inside the block.
    bool textInBlock = false;
};

// A new block (std::malloc) and its size; null when memory runs out.
void *WriteListViewState(const TEditorViewState &state, std::uint32_t *length);
void *WriteMatrixViewState(const TEditorViewState &state, std::uint32_t *length);
// False when the block is too short or not of that editor.
bool ReadListViewState(const void *data, std::uint32_t length, TEditorViewState &out);
bool ReadMatrixViewState(const void *data, std::uint32_t length, TEditorViewState &out);

} // namespace listview
