// The text of the system clipboard and the entries the clipboard popup
// lists: the clipboard's text when it has one, then the entry texts that
// are not empty, newest first.
#pragma once

#include <cstdint>

struct TClipboardRecord;

// Clipboard kinds.
inline constexpr std::uint32_t ClipboardText = 0;
inline constexpr std::uint32_t ClipboardWriterText = 1;
inline constexpr std::uint32_t ClipboardCells = 2;
inline constexpr std::uint32_t ClipboardWriterSelection = 3;
inline constexpr std::uint32_t ClipboardCellsList = 1;   // sub-kind of kind 2

// The text of a list of cells in braces (std::malloc), from the spreadsheet.
using TListBraceTextHook = char16_t *(*)(const TClipboardRecord *record);
void SetListBraceTextHook(TListBraceTextHook hook);

// The record's text; owned is set when the caller must free it. A text
// that does not end within the data is copied up to the data's end. Null
// for no record or when nothing can be made.
const char16_t *ClipboardRecordText(const TClipboardRecord *record, bool *owned);

// The popup's entries of the current system: their count, and a copy of
// entry i's text (std::malloc), null beyond them.
int ClipboardEntryCount();
char16_t *ClipboardEntryText(int i);
