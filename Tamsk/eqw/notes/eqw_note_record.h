// What the note editor keeps and hands out: the note data (the linear text
// and the structured text of the tree, each with its terminator, one after
// the other) and the note record given to the notes catalog (16 bytes of
// header, then the text in UTF-16 with its terminator).
#pragma once

#include <cstddef>
#include <cstdint>

class CEqw5Tree;
struct TEqwEditState;

struct TNoteData {
    std::uint32_t size = 0;         // bytes of the stored text pair
    char16_t *texts = nullptr;      // the pair (malloc), owned by the note's holder
    std::uint8_t changed = 0;
};

// Bytes of a record of n characters, terminator excluded.
inline constexpr std::size_t EqwNoteRecordSize(std::size_t n) { return 16 + 2 * n; }

// A new record (malloc, owned by the caller) of text with the two view
// values; the first 8 bytes are zero for the receiver. Null without memory.
std::uint8_t *EqwMakeNoteRecord(const char16_t *text, std::uint16_t view1, std::uint16_t view2,
                                std::size_t *outSize);
// The two view values of a record; false when it is too short.
bool EqwReadNoteView(const std::uint8_t *record, std::size_t size, std::uint16_t *view1, std::uint16_t *view2);

// The stored pair's linear text and its structured text (null when the pair
// holds only one text); false when the stored data is damaged. Both point
// into data.
bool EqwSplitNoteData(const TNoteData &data, const char16_t **linear, int *linearLength,
                      const char16_t **structured, int *structuredLength);
// Replaces the pair by the tree's texts when they differ, setting changed;
// false when memory runs out (the old pair is kept).
bool EqwUpdateNoteData(TNoteData &data, const CEqw5Tree &tree);
// The tree of a note: from the structured text when the pair has one and it
// is valid (the state's settings and wrap width then applied to it), else a
// document of the state holding the linear text (empty without data).
CEqw5Tree *EqwTreeFromNoteData(const TNoteData *data, const TEqwEditState &state);
