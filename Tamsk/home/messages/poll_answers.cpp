/*
 * Converts poll answers between a struct and the flat byte block. Writer and reader go through the
 * same fields in the same order, so a change to one needs the matching change in the other. The
 * reader tests each count against the bytes left before it reserves room, and gives no partial
 * result.
 */
#include "Tamsk/home/messages/poll_answers.h"

#include "Tamsk/toolboxes/byte_io.h"

using tamsk::TByteReader;
using tamsk::TByteWriter;

std::vector<std::uint8_t> WritePollAnswers(const TPollAnswers &answers)
{
    std::vector<std::uint8_t> out;
    TByteWriter w(out);
    w.U32LE(answers.firstWord);
    w.U32LE(static_cast<std::uint32_t>(answers.numbers.size()));
    for (std::uint32_t value : answers.numbers)
        w.U32LE(value);
    w.U32LE(static_cast<std::uint32_t>(answers.texts.size()));
    for (const std::u16string &text : answers.texts) {
        for (char16_t unit : text) {
            // An empty text still writes its NUL, 2 bytes, so the text count and positions
            // survive.
            if (unit == 0)
                break;
            w.U16LE(unit);
        }
        w.U16LE(0);
    }
    return out;
}

std::optional<TPollAnswers> ReadPollAnswers(std::span<const std::uint8_t> block)
{
    TByteReader r(block);
    TPollAnswers answers;
    answers.firstWord = r.U32LE();
    std::uint32_t n = r.U32LE();
    // Each number takes 4 bytes: a count beyond the bytes fails before any
    // room is made for it.
    if (!r.Ok() || n > r.Remaining() / 4)
        return std::nullopt;
    answers.numbers.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        answers.numbers.push_back(r.U32LE());
    std::uint32_t m = r.U32LE();
    // Even an empty text takes 2 bytes, so 10 bytes left allow at most 5 texts.
    if (!r.Ok() || m > r.Remaining() / 2)
        return std::nullopt;
    answers.texts.reserve(m);
    for (std::uint32_t i = 0; i < m; ++i) {
        std::u16string text;
        for (;;) {
            std::uint16_t unit = r.U16LE();
            // Tested before the unit, so a block that ends inside a text is refused.
            if (!r.Ok())
                return std::nullopt;
            if (unit == 0)
                break;
            text.push_back(static_cast<char16_t>(unit));
        }
        answers.texts.push_back(std::move(text));
    }
    return answers;
}
