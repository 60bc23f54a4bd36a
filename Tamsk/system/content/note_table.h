// The note table of the system object: one record per note file (kind 5)
// of the content folder, its text read when first needed. The table grows
// 16 records at a time, a large one by half of itself; CSystem::AddNote is the one way to add a note, and
// takes only names that pass IsValidName.
#pragma once

#include <cstdint>

inline constexpr int NoteNameUnits = 32;   // 31 characters and a 0
inline constexpr int NoteTableGrowth = 16;

struct TNote {
    char16_t name[NoteNameUnits];
    std::uint32_t size;     // text bytes, as on disk
    char16_t *text;         // std::malloc, null until loaded
    std::uint8_t changed;   // 1: to be written
};

// Note indexes 0..n-1 sorted by name, ASCII letters compared without case
// (std::malloc, count in *count); null without notes or memory.
int *SortNotesByName(int *count);

// A name that apps, programs and notes may take: not a built-in, first a
// letter (U+0041-U+007A) or above U+007F, no control character or one of
// \ : / * ? < > |, not ending in a space or a double quote, 29 characters
// at most.
bool IsValidName(const char16_t *text);

class CSystem;
// The order text of the notes as listed (as NewProgramOrderText).
char16_t *NewNoteOrderText(const CSystem &system, std::uint32_t *bytes);
