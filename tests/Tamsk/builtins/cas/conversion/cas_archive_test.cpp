// CAS values inside calculator objects through the flat byte format: the
// binding's own archive reads back to an equal value, any other bytes are
// kept and written back unchanged, and using such a value is refused.
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using CasArchive = CasFixture;

std::vector<std::uint8_t> Flatten(const TVexaObj *obj)
{
    std::vector<std::uint8_t> bytes(ObjectFlatSize(obj));
    FlattenObject(obj, bytes.data());
    return bytes;
}

TVexaObj *Unflatten(const std::vector<std::uint8_t> &bytes)
{
    std::int32_t remaining = static_cast<std::int32_t>(bytes.size());
    const std::uint8_t *cursor = bytes.data();
    return UnflattenObject(&remaining, &cursor);
}

TEST_F(CasArchive, ValuesReadBackEqual)
{
    const char *texts[] = {
        "12", "-7", "2^100", "-(2^70)", "7/2", "0.1", "1/3.0", "-2.5e-300", "1e308*10", "1+2*i", "3.5-i",
        "x^(1/2)+sin(y)", "[[1,2],[3,4]]", "list[1,\"a\",[x]]", "seq[1,2]", "5_km", "\"quote\\\"d\"",
        "sin", "f(x):=x+1", "a<=b and c", "[]",
        // Functions named by signs, and names that differ only by case.
        "Σ(k,k,1,n)", "∫(x^2,x)", "sin@cos", "sin@@3", "x->x+1", "Si(x)", "Ci(x)", "a::b", "x^2|x=3",
    };
    for (const char *text : texts) {
        void *handle = CasHandleFromText(text, true);
        ASSERT_NE(handle, nullptr) << text;
        TVexaObj *obj = NewCasObject(handle);
        RetainObject(obj);
        const auto bytes = Flatten(obj);
        TVexaObj *back = Unflatten(bytes);
        ASSERT_TRUE(IsObjectOfType(back, ObjCas)) << text;
        RetainObject(back);
        EXPECT_TRUE(CasHandlesEqual(handle, *CasObjectValue(back)))
            << text << ": " << CasValueTree(handle) << " vs " << CasValueTree(*CasObjectValue(back));
        EXPECT_EQ(Flatten(back), bytes) << text;
        ReleaseObjectRef(back);
        ReleaseObjectRef(obj);
        CasHooks().release(handle);
    }
}

std::vector<std::uint8_t> ArchiveBytes(const std::string &text) { return {text.begin(), text.end()}; }

TEST_F(CasArchive, ForeignArchivesRoundTripByteForByte)
{
    const std::vector<std::vector<std::uint8_t>> archives = {
        {0x07, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x01},  // another library's record
        {'V', 'X', 'C', 'A', 'S', ' ', '1', '\n', 'i', '1'},     // ours, cut short
        {'V', 'X', 'C', 'A', 'S', ' ', '1', '\n', 'v', '0', ',', '9', '9', '9', '9', ';'},
        {'V', 'X', 'C', 'A', 'S', ' ', '9', '\n', 'i', '1', ';'},  // a later version
        {},
        // Ours, but naming commands the calculator never evaluates.
        ArchiveBytes("VXCAS 1\ny-1, 6:insmods9:/tmp/x.so"),
        ArchiveBytes("VXCAS 1\nu-1, 2:rm"),
        ArchiveBytes("VXCAS 1\nv1,2;i1;y-1, 9:xcas_modei1;"),
    };
    for (const auto &archive : archives) {
        void *handle = CasHooks().archiveRead(archive.data(), static_cast<std::uint32_t>(archive.size()));
        ASSERT_NE(handle, nullptr);
        EXPECT_TRUE(CasHandleIsForeign(handle));
        ASSERT_EQ(CasHooks().archiveSize(handle), archive.size());
        std::vector<std::uint8_t> written(archive.size());
        EXPECT_TRUE(CasHooks().archiveWrite(handle, written.data(), static_cast<std::uint32_t>(written.size())));
        EXPECT_EQ(written, archive);
        // Using it is "Invalid input"; it converts to nothing.
        TVexaObj *obj = CasServices().casToObject(handle);
        EXPECT_TRUE(IsErrorObject(obj) && ErrorObjectCode(obj) == ErrInvalidInput);
        TVexaObj *cas = NewCasObject(handle);
        RetainObject(cas);
        EXPECT_EQ(CasServices().objectToCas(cas), nullptr);
        EXPECT_EQ(CasServices().casValueToText(handle), nullptr);
        ReleaseObjectRef(cas);
        CasHooks().release(handle);
    }
}

// An integer whose digits alone pass the object size limit has no archive
// (its digits are not made first); one within the limit has.
TEST_F(CasArchive, IntegersPastTheSizeLimitAreRefused)
{
    void *huge = CasHandleFromText("2^(79*10^6)+1", true);
    EXPECT_EQ(CasHooks().archiveSize(huge), 0u);
    CasHooks().release(huge);
    void *large = CasHandleFromText("2^(10^6)+1", true);
    EXPECT_GT(CasHooks().archiveSize(large), 301000u);
    CasHooks().release(large);
}

TEST_F(CasArchive, WrittenSizeMustMatch)
{
    void *handle = CasHandleFromText("x+1", false);
    const std::uint32_t size = CasHooks().archiveSize(handle);
    std::vector<std::uint8_t> out(size + 1);
    EXPECT_FALSE(CasHooks().archiveWrite(handle, out.data(), size + 1));
    EXPECT_TRUE(CasHooks().archiveWrite(handle, out.data(), size));
    CasHooks().release(handle);
}

} // namespace
