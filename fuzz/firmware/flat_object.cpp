// Feeds the flat object reader with arbitrary bytes (the front door of link
// messages, content files and backups). A record must read as an object,
// null or error 55, never crash or leak; what reads must write back to a
// stream of exactly its measured size that reads again to the same stream,
// copy, print, and evaluate as the desktop evaluates what it receives.
// CAS archives are byte strings here: the hooks copy them.
#include "fuzz/object_consumers.h"

#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using fuzz::Check;

void *Make(const std::uint8_t *bytes, std::uint32_t n)
{
    auto *block = static_cast<std::uint8_t *>(std::malloc(4 + n));
    std::memcpy(block, &n, 4);
    if (n)
        std::memcpy(block + 4, bytes, n);
    return block;
}
std::uint32_t Length(const void *handle)
{
    std::uint32_t n;
    std::memcpy(&n, handle, 4);
    return n;
}
bool Write(const void *handle, std::uint8_t *out, std::uint32_t size)
{
    std::memcpy(out, static_cast<const std::uint8_t *>(handle) + 4, size);
    return true;
}
void Release(void *handle) { std::free(handle); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // CAS values as plain byte blocks, with no binding behind them: the
    // archive's bytes come back as read and a CAS value prints as nothing.
    static const bool hooked = [] {
        SetCasHooks({.acquire = nullptr, .release = Release, .archiveSize = Length, .archiveWrite = Write,
                     .archiveRead = Make});
        SetCasServices({});
        return true;
    }();
    (void)hooked;
    const int poolFree = ObjectPoolFreeCount();
    const int live = ObjRegistryLiveCount();

    std::int32_t remaining = static_cast<std::int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
    const std::uint8_t *cursor = data;
    TVexaObj *obj = UnflattenObject(&remaining, &cursor);
    if (obj && obj != ErrorObject(ErrInvalidObject)) {
        Check(obj->refCount == 0 && IsHeapObject(obj), "a new object is held or static");
        // Fresh from the reader, the tree writes the stream that reads to it.
        const std::vector<std::uint8_t> once = fuzz::FlattenCapped(obj);
        TVexaObj *again = fuzz::ReadWhole(once);
        Check(again && again != ErrorObject(ErrInvalidObject), "a written stream does not read back");
        Check(fuzz::FlattenCapped(again) == once, "a stream read back writes another stream");
        ReleaseObject(again);
        ReleaseObject(CopyObject(obj));
        fuzz::ConsumeObject(obj, true);
    } else {
        Check(remaining == static_cast<std::int32_t>(size) || obj == nullptr, "a refused record moved the cursor");
    }
    Check(ObjectPoolFreeCount() == poolFree, "pool blocks left behind");
    Check(ObjRegistryLiveCount() == live, "registered objects left behind");
    return 0;
}
