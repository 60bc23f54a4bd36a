// Feeds the Home view's saved state with arbitrary records. Whatever the
// record holds, the text read back never reaches past it and holds no NUL;
// a text read back is written and read again unchanged.
#include "Tamsk/home/history/home_view_state.h"
#include "fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <span>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const THomeViewState state = ReadHomeViewState(std::span<const std::uint8_t>(data, size));
    if (!state.hasText) {
        Check(state.text.empty(), "no text without a valid length");
        return 0;
    }
    Check(size >= HomeViewStateHeaderBytes + 2 * (state.text.size() + 1), "the text lies inside the record");
    for (char16_t c : state.text)
        Check(c != 0, "the text holds no NUL");
    if (state.text.empty())
        return 0;
    const auto again = WriteHomeViewState(state.text.c_str(), state.cursor, 0);
    const THomeViewState back = ReadHomeViewState(again);
    Check(back.hasText && back.text == state.text && back.cursor == state.cursor, "a text round-trips");
    return 0;
}
