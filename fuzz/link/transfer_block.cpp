// Feeds the length-prefixed transfer-block reader with arbitrary blocks, as
// text (two bytes a unit) and as a bit map. A block it accepts must hold
// the payload its length asks for; a block written for that length must
// read back the same.
#include "Tamsk/language/interpreter/builtin_support.h"
#include "fuzz/fuzz_checks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A copy of exactly size bytes, so that any read past it is caught.
    std::vector<std::uint8_t> block(data, data + size);
    for (int bytesPerUnit : {2, 0}) {
        std::uint32_t length = 0;
        const std::uint8_t *payload = nullptr;
        if (!ReadTransferBlock(block.data(), block.size(), bytesPerUnit, &length, &payload))
            continue;
        const std::size_t payloadBytes = bytesPerUnit ? std::size_t{length} * 2 : (std::size_t{length} + 3) / 4;
        Check(payload == block.data() + 3, "the payload starts after the length");
        Check(payloadBytes <= block.size() - 3, "an accepted block holds its payload");
        if (length == 0)
            continue;
        TTransferBlock written = NewTransferBlock(length, payloadBytes);
        Check(written.bytes != nullptr && written.size == payloadBytes + 3, "a block for a read length");
        std::memcpy(written.bytes + 3, payload, payloadBytes);
        std::uint32_t again = 0;
        const std::uint8_t *second = nullptr;
        Check(ReadTransferBlock(written.bytes, written.size, bytesPerUnit, &again, &second) && again == length,
              "a written block reads back");
        Check(std::memcmp(second, payload, payloadBytes) == 0, "the payload survives");
        std::free(written.bytes);
    }
    return 0;
}
