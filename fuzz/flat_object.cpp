// Feeds the flat object reader with arbitrary bytes (the front door of link
// messages, content files and backups). A record must read as an object,
// null or error 55, never crash or leak; what reads must write back to a
// stream of exactly its measured size that reads again to the same stream.
// CAS archives are byte strings here: the hooks copy them.
#include "Tamsk/language/cas_handle.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/flat_object.h"
#include "Tamsk/language/object_memory.h"
#include "Tamsk/language/objects.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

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

std::vector<std::uint8_t> Flatten(const TVexaObj *obj)
{
    std::vector<std::uint8_t> out(ObjectFlatSize(obj));
    const std::uint8_t *end = FlattenObject(obj, out.data());
    Check(static_cast<std::size_t>(end - out.data()) == out.size());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool hooked = [] {
        SetCasHooks({.acquire = nullptr, .release = Release, .archiveSize = Length, .archiveWrite = Write,
                     .archiveRead = Make});
        return true;
    }();
    (void)hooked;
    const int poolFree = ObjectPoolFreeCount();
    const int live = ObjRegistryLiveCount();

    std::int32_t remaining = static_cast<std::int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
    const std::uint8_t *cursor = data;
    TVexaObj *obj = UnflattenObject(&remaining, &cursor);
    if (obj && obj != ErrorObject(ErrInvalidObject)) {
        Check(obj->refCount == 0 && IsHeapObject(obj));
        const std::vector<std::uint8_t> once = Flatten(obj);
        std::int32_t left = static_cast<std::int32_t>(once.size());
        const std::uint8_t *at = once.data();
        TVexaObj *again = UnflattenObject(&left, &at);
        Check(again && again != ErrorObject(ErrInvalidObject) && left == 0);
        Check(Flatten(again) == once);
        TVexaObj *copy = CopyObject(again);
        ReleaseObject(copy);
        ReleaseObject(again);
        ReleaseObject(obj);
    } else {
        Check(remaining == static_cast<std::int32_t>(size) || obj == nullptr);
    }
    Check(ObjectPoolFreeCount() == poolFree);
    Check(ObjRegistryLiveCount() == live);
    return 0;
}
