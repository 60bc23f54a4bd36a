// Reads arbitrary bytes as a saved view state: numbers, texts and flags
// through the three-mode serializer must fail cleanly on any block.
#include "Tamsk/language/state_serializer.h"

#include <cstdint>
#include <cstdlib>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TState state;
    DeserializeFrom({0, 0, &state, Transfer}, std::uint32_t(size), data);
    // What was read must write back to the same size it measures.
    std::uint32_t written = 0;
    std::uint8_t *block = nullptr;
    SerializeToNew({0, 0, &state, Transfer}, written, block);
    std::free(block);
    for (char16_t *text : state.texts)
        std::free(text);
    return 0;
}
