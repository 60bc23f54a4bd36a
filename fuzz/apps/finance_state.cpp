// Feeds the state readers of the Finance app and the line explorer with
// arbitrary blocks. A block either is refused or reads into fields that
// write back to the same bytes (the Finance block's two pointer slots as
// zero); the Finance entry list comes back whole entries only.
#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/apps/linex/linex_state.h"
#include "Tamsk/system/apps/app_table.h"
#include "fuzz/fuzz_checks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using fuzz::Check;

namespace {

void FinanceBlock(const std::uint8_t *data, std::size_t size)
{
    financeapp::TFinanceAppData d;
    if (!financeapp::ReadFinanceData(data, size, &d))
        return;
    std::vector<std::uint8_t> out(financeapp::StateBytes);
    financeapp::WriteFinanceData(d, out.data());
    std::vector<std::uint8_t> expected(data, data + size);
    std::memset(expected.data() + financeapp::OffsetRange + 96, 0, 4);
    std::memset(expected.data() + financeapp::OffsetEntryList, 0, 4);
    Check(out == expected, "a read block writes back unchanged");
    financeapp::TFinanceAppData again;
    Check(financeapp::ReadFinanceData(out.data(), out.size(), &again), "a written block reads again");
}

void FinanceChunks(const std::uint8_t *data, std::size_t size)
{
    // The library hands the reader a block of the state's size, then the list.
    TAppDescriptor descriptor;
    auto *state = static_cast<std::uint8_t *>(std::malloc(financeapp::StateBytes));
    std::memcpy(state, financeapp::DefaultState(), financeapp::StateBytes);
    const std::size_t block = std::min<std::size_t>(size, financeapp::StateBytes);
    std::memcpy(state, data, block);
    descriptor.state = state;
    const bool kept = financeapp::ReadStateChunk(0, state, financeapp::StateBytes, &descriptor);
    if (kept)
        financeapp::ReadStateChunk(1, data + block, static_cast<std::uint32_t>(size - block), &descriptor);
    for (int index = 0; index < 3; ++index) {
        std::uint32_t length = 0;
        void *chunk = nullptr;
        const int result = financeapp::WriteStateChunk(&length, &chunk, index, &descriptor);
        if (index == 0)
            Check(result != 0 && length == financeapp::StateBytes, "chunk 0 is the whole block");
        if (index == 1)
            Check(result != 0 && length % financeapp::EntryBytes == 0, "chunk 1 holds whole entries");
        if (index == 2)
            Check(result == 0, "nothing follows the list");
        std::free(chunk);
    }
    financeapp::FreeEntryList(&descriptor);
    std::free(state);
}

void LinExpBlock(const std::uint8_t *data, std::size_t size)
{
    linexapp::TLinExpState s;
    if (!linexapp::ReadLinExpState(data, size, &s))
        return;
    std::uint8_t out[linexapp::StateBytes];
    linexapp::WriteLinExpState(s, out);
    Check(std::memcmp(out, data, linexapp::StateBytes) == 0, "a read block writes back unchanged");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FinanceBlock(data, size);
    FinanceChunks(data, size);
    LinExpBlock(data, size);
    if (size > 1) {
        // The leading byte picks a block size so that short inputs reach both readers.
        const std::size_t take = data[0] % 2 ? linexapp::StateBytes : financeapp::StateBytes;
        std::vector<std::uint8_t> padded(data + 1, data + size);
        padded.resize(take, 0);
        FinanceBlock(padded.data(), padded.size());
        LinExpBlock(padded.data(), padded.size());
    }
    return 0;
}
