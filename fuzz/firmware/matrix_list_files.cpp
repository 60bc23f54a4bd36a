// Feeds the readers of the M0-M9 and L0-L9 files with arbitrary bytes. A
// matrix is taken only when the bytes are exactly one record of its shape;
// what is taken writes back to the same bytes (but for the count, the flag bits and the extra byte) and reads
// again. A list file gives a list or nothing. Whatever is taken is printed,
// flattened and read back, and evaluated as the desktop evaluates; nothing
// may leak.
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/content/matrix_list_files.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/object_consumers.h"

#include <cstdlib>
#include <vector>

namespace {

using fuzz::Check;

void Dispose(TVexaObj *obj)
{
    HoldObject(obj);
    DropObjectRef(obj);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const int live = ObjRegistryLiveCount();
    if (TVexaObj *matrix = MatrixFromFileBytes(data, size)) {
        Check(IsObjectOfType(matrix, ObjMatrix));
        std::vector<std::uint8_t> bytes;
        Check(MatrixToFileBytes(matrix, bytes));
        Check(bytes.size() == size);
        Check((bytes[2] & 0x8F) == (data[2] & 0x8F));
        for (std::size_t i = 4; i < size; ++i)
            Check(bytes[i] == data[i]);
        TVexaObj *again = MatrixFromFileBytes(bytes.data(), bytes.size());
        Check(again != nullptr);
        Dispose(again);
        // What a variable read from its file meets next: it is printed,
        // flattened and evaluated, and then let go.
        fuzz::ConsumeObject(matrix, true);
    }
    if (TVexaObj *list = ListFromFileBytes(data, size)) {
        Check(IsObjectOfType(list, ObjList));
        fuzz::ConsumeObject(list, true);
    }
    Check(ObjRegistryLiveCount() == live);
    return 0;
}
