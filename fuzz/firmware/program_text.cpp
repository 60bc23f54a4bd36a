// Program text from outside (files, the link, the entry line) through the
// parser in every mode: bytes are taken as UTF-16LE units; the first byte
// picks the mode. What parses is printed, flattened and read back, and
// evaluated as the desktop evaluates; nothing may be left behind.
#include "fuzz/object_consumers.h"

#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
class CProgramStandIn {};
CProgramStandIn g_program;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int poolFree = ObjectPoolFreeCount();
    const int live = ObjRegistryLiveCount();
    const int mode = data[0] % 5;
    std::vector<char16_t> text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    text.push_back(0);
    const char16_t *position = nullptr;
    const char16_t **where = mode == 4 ? LenientParse : &position;
    CProgram *program = mode == 3 ? reinterpret_cast<CProgram *>(&g_program) : nullptr;
    TVexaObj *result = ParseText(text.data(), where, program, nullptr, nullptr, mode == 2, mode == 1);
    if (IsErrorObject(result))
        ReleaseObject(result);
    else
        fuzz::ConsumeObject(result, true);
    fuzz::Check(ObjectPoolFreeCount() == poolFree, "pool blocks left behind");
    fuzz::Check(ObjRegistryLiveCount() == live, "registered objects left behind");
    return 0;
}
