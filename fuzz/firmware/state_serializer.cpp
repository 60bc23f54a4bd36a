// Reads arbitrary bytes as a saved view state: numbers, texts and flags
// through the three-mode serializer must fail cleanly on any block, and
// whatever was taken in must write a block that reads back to the same
// state and writes the same block again.
#include "Tamsk/ui/windows/state_serializer.h"
#include "fuzz/fuzz_checks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TState {
    std::uint32_t a = 0;
    std::int16_t b = 0;
    char16_t *texts[3] = {};
    std::uint8_t flags = 0;
};

void Transfer(TStateSerializer &s, void *data)
{
    auto &state = *static_cast<TState *>(data);
    s.TransferU32(state.a);
    for (char16_t *&text : state.texts) {
        s.TransferText(text);
        s.TransferI16(state.b);
    }
    s.TransferFlag(state.flags, 0x11);
}

using fuzz::Check;

std::u16string TextOf(const char16_t *text) { return text ? text : u""; }

// Flag bits other than the mask's are not saved.
bool SameState(const TState &p, const TState &q)
{
    for (int i = 0; i < 3; ++i)
        if (TextOf(p.texts[i]) != TextOf(q.texts[i]))
            return false;
    return p.a == q.a && p.b == q.b && (p.flags & 0x11) == (q.flags & 0x11);
}

void FreeTexts(TState &state)
{
    for (char16_t *text : state.texts)
        std::free(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TState state;
    DeserializeFrom({0, 0, &state, Transfer}, std::uint32_t(size), data);
    std::uint32_t written = 0;
    std::uint8_t *block = nullptr;
    Check(SerializeToNew({0, 0, &state, Transfer}, written, block));

    TState again;
    DeserializeFrom({0, 0, &again, Transfer}, written, block);
    Check(SameState(state, again));
    std::uint32_t rewritten = 0;
    std::uint8_t *second = nullptr;
    Check(SerializeToNew({0, 0, &again, Transfer}, rewritten, second));
    Check(rewritten == written && (written == 0 || std::memcmp(block, second, written) == 0));

    std::free(second);
    std::free(block);
    FreeTexts(again);
    FreeTexts(state);
    return 0;
}
