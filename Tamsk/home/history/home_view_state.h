// The saved state of the Home view: five little-endian 32-bit words (-1, 0,
// the entry line's cursor, a word the reader ignores, the byte length of the
// text with its NUL, 0 when there is none) followed by the UTF-16LE text and
// its NUL. The record comes back from calc.settings, which may have been
// received from elsewhere: a text is taken only when its length is even,
// lies inside the record and ends in a NUL there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TAppViewEntry;

inline constexpr std::uint32_t HomeViewStateHeaderBytes = 20;

struct THomeViewState {
    std::int32_t cursor = 0;
    bool hasText = false;      // false: the entry line is emptied
    std::u16string text;
};

std::vector<std::uint8_t> WriteHomeViewState(const char16_t *text, std::int32_t cursor, std::uint32_t word);
// Never fails: a record too short or with a bad text gives no text.
THomeViewState ReadHomeViewState(std::span<const std::uint8_t> record);

// The state hooks of the Home view entry. Saving closes the help viewer
// first; the block is std::malloc'd for the caller.
void SaveHomeViewState(const TAppViewEntry *entry, std::uint32_t *length, void **data);
void RestoreHomeViewState(const TAppViewEntry *entry, std::uint32_t length, const void *data);
