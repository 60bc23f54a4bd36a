// PollAnswers: the block a calculator sends back for a poll and keeps in its
// saved state: [u32 first word][u32 n][n x u32][u32 m][m UTF-16LE texts, each
// with its NUL], little-endian, no padding. The first word is the form id
// with bit 0 set when sent (the page index while being built).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TPollAnswers {
    std::uint32_t firstWord = 0;
    std::vector<std::uint32_t> numbers;
    std::vector<std::u16string> texts;  // a text never entered is empty
};

// The block's bytes; a text is written up to its first NUL unit.
std::vector<std::uint8_t> WritePollAnswers(const TPollAnswers &answers);

// Reads a whole block: its n numbers and its m NUL-terminated texts must lie
// inside the bytes (bytes after the last text are ignored). None otherwise.
std::optional<TPollAnswers> ReadPollAnswers(std::span<const std::uint8_t> block);
