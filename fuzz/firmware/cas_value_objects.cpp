// Feeds the CAS binding's archive reader, through CAS-value objects in the
// flat object format, with arbitrary bytes. Whatever the bytes, the value
// must read (as a value or as a kept foreign archive), write back to the same
// record, and convert, print and convert back without crashing or leaking; a
// foreign archive must be written back byte for byte.
#include "fuzz/fuzz_checks.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

// Takes two passes: the size is measured first so that the buffer fits exactly, then the record is
// written into it. A size of 0 gives an empty vector, which the caller takes as no record to read
// back.
std::vector<std::uint8_t> Flatten(const TVexaObj *obj)
{
    std::vector<std::uint8_t> bytes(ObjectFlatSize(obj));
    if (!bytes.empty())
        FlattenObject(obj, bytes.data());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The fuzzer calls this function many times in one process, so the binding is installed once,
    // and before the counts below are taken.
    static const bool installed = [] {
        InstallCasBinding();
        return true;
    }();
    (void)installed;
    // The cap also means the casts of size to 32 bits lose nothing.
    if (size > 65536)
        return 0;
    // Baseline for the leak check at the end; nothing may be created before it is taken.
    const int poolFree = ObjectPoolFreeCount();
    const int live = ObjRegistryLiveCount();

    void *handle = CasHooks().archiveRead(data, static_cast<std::uint32_t>(size));
    Check(handle != nullptr, "an archive always reads, as a value or as kept bytes");
    const bool foreign = CasHandleIsForeign(handle);
    if (foreign) {
        Check(CasHooks().archiveSize(handle) == size, "a foreign archive keeps its size");
        std::vector<std::uint8_t> written(size);
        Check(CasHooks().archiveWrite(handle, written.data(), static_cast<std::uint32_t>(size)),
              "a foreign archive writes");
        // An empty archive skips memcmp, since the pointers of an empty buffer may be null.
        Check(size == 0 || std::memcmp(written.data(), data, size) == 0, "a foreign archive writes back unchanged");
    }

    // The handle is still used directly after this and gets its own release at the end, apart from
    // the object's.
    TVexaObj *cas = NewCasObject(handle);
    RetainObject(cas);
    const auto record = Flatten(cas);
    if (!record.empty()) {
        // The reader gets the addresses of these two, so they are locals and the record itself
        // stays whole for the comparison below.
        std::int32_t remaining = static_cast<std::int32_t>(record.size());
        const std::uint8_t *cursor = record.data();
        TVexaObj *back = UnflattenObject(&remaining, &cursor);
        Check(IsObjectOfType(back, ObjCas), "a CAS-value record reads back");
        RetainObject(back);
        Check(Flatten(back) == record, "a CAS-value record writes back the same");
        ReleaseObjectRef(back);
    }

    TVexaObj *obj = CasServices().casToObject(handle);
    Check(obj != nullptr, "a CAS value converts to an object or an error");
    RetainObject(obj);
    if (!IsErrorObject(obj)) {
        char16_t *text = ObjectToNewTextStd(obj);
        std::free(text);
        // Null is accepted here: a value that became an object need not convert back. A handle
        // that does come back must be released.
        void *again = CasServices().objectToCas(obj);
        if (again)
            CasHooks().release(again);
    } else {
        // A value that was understood may fail with any error; only a foreign archive is held to
        // one code.
        Check(!foreign || ErrorObjectCode(obj) == ErrInvalidInput, "a foreign archive is refused with 24");
    }
    ReleaseObjectRef(obj);
    std::free(CasServices().casValueToText(handle));
    void *fromObject = CasServices().objectToCas(cas);
    Check(!foreign || !fromObject, "a foreign archive gives no CAS value");
    if (fromObject)
        CasHooks().release(fromObject);
    ReleaseObjectRef(cas);
    CasHooks().release(handle);

    // Must follow the last release. Equality catches a block released once too often as well as
    // one left over.
    Check(ObjectPoolFreeCount() == poolFree && ObjRegistryLiveCount() == live, "no object left behind");
    return 0;
}
