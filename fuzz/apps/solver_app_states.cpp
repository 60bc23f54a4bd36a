// Feeds the state readers of the Linear Solver, the Triangle Solver and the
// parabola and sine explorers with arbitrary blocks. A block either is refused or
// reads into fields that write back to the same bytes (the matrix image's
// reference count as zero).
#include "Tamsk/apps/linsolve/linsolve_state.h"
#include "Tamsk/apps/quadex/quadex_state.h"
#include "Tamsk/apps/trigex/trigex_state.h"
#include "Tamsk/apps/trisolve/trisolve_state.h"
#include "fuzz/fuzz_checks.h"

#include <cstring>
#include <vector>

using fuzz::Check;

namespace {

void LinSolveBlock(const std::uint8_t *data, std::size_t size)
{
    linsolveapp::TLinSystem s;
    if (!linsolveapp::ReadLinSystem(data, size, &s))
        return;
    std::uint8_t out[linsolveapp::StateBytes];
    linsolveapp::WriteLinSystem(s, out);
    Check(std::memcmp(out + 2, data + 2, linsolveapp::StateBytes - 2) == 0 && out[0] == 0 && out[1] == 0,
          "a read matrix image writes back unchanged");
    // Reshaping keeps the image readable.
    linsolveapp::Reshape(s, s.size == 2 ? 3 : 2);
    linsolveapp::WriteLinSystem(s, out);
    Check(linsolveapp::ReadLinSystem(out, sizeof out, &s), "a reshaped image reads again");
}

void TriangleBlock(const std::uint8_t *data, std::size_t size)
{
    trisolveapp::TTriangleState s;
    if (!trisolveapp::ReadTriangleState(data, size, &s))
        return;
    std::uint8_t out[trisolveapp::StateBytes];
    trisolveapp::WriteTriangleState(s, out);
    Check(std::memcmp(out, data, trisolveapp::StateBytes) == 0, "a read triangle block writes back unchanged");
}

void QuadExpBlock(const std::uint8_t *data, std::size_t size)
{
    quadexapp::TQuadExpState s;
    if (!quadexapp::ReadQuadExpState(data, size, &s))
        return;
    std::uint8_t out[quadexapp::StateBytes];
    quadexapp::WriteQuadExpState(s, out);
    Check(std::memcmp(out, data, quadexapp::StateBytes) == 0, "a read explorer block writes back unchanged");
}

void TrigExpBlock(const std::uint8_t *data, std::size_t size)
{
    trigexapp::TTrigExpState s;
    if (!trigexapp::ReadTrigExpState(data, size, &s))
        return;
    std::uint8_t out[trigexapp::StateBytes];
    trigexapp::WriteTrigExpState(s, out);
    Check(std::memcmp(out, data, trigexapp::StateBytes) == 0, "a read sine explorer block writes back unchanged");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    LinSolveBlock(data, size);
    TriangleBlock(data, size);
    QuadExpBlock(data, size);
    TrigExpBlock(data, size);
    if (size > 1) {
        // The leading byte picks a block size so that short inputs reach every reader.
        static constexpr std::size_t kSizes[4] = {linsolveapp::StateBytes, trisolveapp::StateBytes,
                                                  quadexapp::StateBytes, trigexapp::StateBytes};
        std::vector<std::uint8_t> padded(data + 1, data + size);
        padded.resize(kSizes[data[0] % 4], 0);
        LinSolveBlock(padded.data(), padded.size());
        TriangleBlock(padded.data(), padded.size());
        QuadExpBlock(padded.data(), padded.size());
        TrigExpBlock(padded.data(), padded.size());
    }
    return 0;
}
