// The chunks a graphing app's state exports, in order, each copied out (and
// freed when the writer asks), and a block of its own with an app's
// defaults: the work behind the apps' ExportChunks and scratch states,
// shared by their state tests and import fuzzers.
#pragma once

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/system/apps/app_table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace graphing_test {

using TChunks = std::vector<std::vector<std::uint8_t>>;

// Asks write(&length, &data, index) for chunks 0, 1, ... until it answers
// ChunkEnd; `bound` only bounds the loop.
template <typename Write>
TChunks CollectChunks(int bound, Write write)
{
    TChunks chunks;
    for (int index = 0; index < bound; ++index) {
        std::uint32_t length = 0;
        void *data = nullptr;
        const int got = write(&length, &data, index);
        if (got == ChunkEnd)
            break;
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        chunks.emplace_back(bytes, bytes + length);
        if (got == ChunkWriteAndFree)
            std::free(data);
    }
    return chunks;
}

// A block of its own (std::malloc) holding a copy of `defaults`, set in a
// copy of `entry`; its heap (freeHeap) and the block go with it.
struct TScratchBlock {
    TScratchBlock(std::uint32_t bytes, const std::uint8_t *defaults, void (*freeHeap)(const void *),
                  const TAppDescriptor &entry = {})
        : descriptor(entry), size(bytes), release(freeHeap)
    {
        descriptor.state = std::malloc(size);
        std::memcpy(descriptor.state, defaults, size);
    }
    ~TScratchBlock()
    {
        release(descriptor.state);
        std::free(descriptor.state);
    }
    TScratchBlock(const TScratchBlock &) = delete;
    TScratchBlock &operator=(const TScratchBlock &) = delete;

    std::uint8_t *Data() const { return static_cast<std::uint8_t *>(descriptor.state); }
    std::vector<std::uint8_t> Bytes() const { return {Data(), Data() + size}; }

    TAppDescriptor descriptor;
    std::uint32_t size;
    void (*release)(const void *);
};

} // namespace graphing_test
