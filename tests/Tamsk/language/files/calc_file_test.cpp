/*
 * Checks the chunked file format by writing files, comparing their raw bytes and reading them
 * back. A file is an optional fixed block followed by chunks, each a 4-byte little-endian length
 * and its bytes. Producers hand chunks to the writer one number at a time, and consumers receive
 * them in the same order and may end the reading early. The fixture points the host file functions
 * at a folder of the running test, so its helpers and the code under test meet on the same files.
 */
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_files.h"

#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/support/host_root.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class CalcFile : public ObjectLeakGuard {
protected:
    void SetUp() override
    {
        ObjectLeakGuard::SetUp();
        // The test's name is part of the path, so tests don't see each other's files; clearing the
        // folder first drops what an earlier run left.
        m_root = TestHostRoot() + "/calc_file/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        SetHostFileRoot(m_root);
    }
    void TearDown() override
    {
        // The root is a global setting, so the shared one has to be back before another test runs.
        SetHostFileRoot(TestHostRoot());
        ObjectLeakGuard::TearDown();
    }
    // A file that can't be opened gives an empty vector, the same as an empty file.
    Bytes FileBytes(int kind, const char16_t *name)
    {
        std::ifstream in(HostFilePath(kind, name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Writes raw bytes past the chunk writer, so that a test can give length fields that don't
    // match the data.
    void WriteBytes(int kind, const char16_t *name, const Bytes &bytes)
    {
        // An output stream creates the file but not its folder.
        std::filesystem::create_directories(std::filesystem::path(HostFilePath(kind, name)).parent_path());
        std::ofstream out(HostFilePath(kind, name), std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string m_root;
};

// Producer of n chunks "c0", "c11", "c222" ... in fresh blocks.
int Chunks(std::uint32_t *length, void **block, int chunk, void *user)
{
    // The count comes through the user pointer, which must not be null; with a count of 0 the
    // producer ends at once.
    if (chunk < 0 || chunk >= *static_cast<int *>(user))
        return ChunkEnd;
    // Chunk n has n + 1 bytes: chunk 2 starts as "222" and becomes "c22" once its first byte is
    // replaced.
    std::string text(static_cast<std::size_t>(chunk) + 1, static_cast<char>('0' + chunk));
    text[0] = 'c';
    *length = static_cast<std::uint32_t>(text.size());
    *block = std::malloc(text.size());
    std::copy(text.begin(), text.end(), static_cast<char *>(*block));
    // Hands the block over to the writer to free, which is why it comes from malloc and is fresh
    // on each call.
    return ChunkWriteAndFree;
}

struct Collected {
    std::vector<std::string> chunks;
    // Above the chunk count of these files, so reading runs to the end unless a test lowers it.
    int stopAfter = 1000;
};
// The consumer owns the block and frees it. Its result is nonzero to go on and 0 to stop: with
// stopAfter 1, the first chunk gives 1 < 1, so reading ends there.
int Collect(std::uint32_t length, void *block, int chunk, void *user)
{
    auto *c = static_cast<Collected *>(user);
    EXPECT_EQ(chunk, static_cast<int>(c->chunks.size()));
    c->chunks.emplace_back(static_cast<char *>(block), length);
    std::free(block);
    return static_cast<int>(c->chunks.size()) < c->stopAfter;
}

} // namespace

TEST_F(CalcFile, ChunkedFilesRoundTrip)
{
    const char fixed[] = "HEAD";
    int count = 3;
    ASSERT_EQ(WriteCalcFile(6, u"prog", fixed, 4, &count, Chunks), 0);
    EXPECT_EQ(FileBytes(6, u"prog"), (Bytes{'H', 'E', 'A', 'D', 1, 0, 0, 0, 'c', 2, 0, 0, 0, 'c', '1',
                                            3, 0, 0, 0, 'c', '2', '2'}));
    const Bytes bytes = FileBytes(6, u"prog");
    EXPECT_EQ(bytes.size(), 4u + (4 + 1) + (4 + 2) + (4 + 3));
    EXPECT_EQ(CalcFileSize(6, u"prog"), bytes.size());

    char head[4] = {};
    void *slot = head;
    Collected got;
    // The result counts the fixed bytes only, 4 here, not the 18 bytes of chunks after them.
    EXPECT_EQ(ReadCalcFileChunks(6, u"prog", &slot, 4, &got, Collect), 4);
    EXPECT_EQ(std::string(head, 4), "HEAD");
    EXPECT_EQ(got.chunks, (std::vector<std::string>{"c", "c1", "c22"}));

    // The consumer stops the reading.
    Collected first;
    first.stopAfter = 1;
    ReadCalcFileChunks(6, u"prog", &slot, 4, &first, Collect);
    EXPECT_EQ(first.chunks.size(), 1u);

    // A null buffer in the slot receives the whole file.
    void *whole = nullptr;
    EXPECT_EQ(ReadCalcFileChunks(6, u"prog", &whole, 0, nullptr, nullptr), static_cast<int>(bytes.size()));
    EXPECT_EQ(Bytes(static_cast<std::uint8_t *>(whole), static_cast<std::uint8_t *>(whole) + bytes.size()), bytes);
    std::free(whole);

    // No slot and no fixed block: the chunks start at byte 0.
    Collected all;
    WriteCalcFile(6, u"bare", nullptr, 0, &count, Chunks);
    EXPECT_EQ(ReadCalcFileChunks(6, u"bare", nullptr, 0, &all, Collect), 0);
    EXPECT_EQ(all.chunks.size(), 3u);
}

TEST_F(CalcFile, EdgeCases)
{
    // A producer answering 0 at chunk 0 leaves only the fixed block.
    int none = 0;
    ASSERT_EQ(WriteCalcFile(6, u"fixed", "AB", 2, &none, Chunks), 0);
    EXPECT_EQ(FileBytes(6, u"fixed"), (Bytes{'A', 'B'}));

    // Size -1 deletes, with or without a producer.
    ASSERT_EQ(WriteCalcFile(6, u"fixed", nullptr, -1, nullptr, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(HostFilePath(6, u"fixed")));
    EXPECT_EQ(CalcFileSize(6, u"fixed"), 0u);
    // A missing file has size 0 but reads as -1, so the read result is what tells it apart.
    EXPECT_EQ(ReadCalcFile(6, u"fixed", nullptr, 0, nullptr, nullptr), -1);

    // A last length field claiming more than remains: earlier chunks arrive.
    WriteBytes(6, u"cut", Bytes{2, 0, 0, 0, 'a', 'b', 1, 0, 0, 0, 'c', 9, 0, 0, 0, 'x', 'y'});
    Collected got;
    ReadCalcFileChunks(6, u"cut", nullptr, 0, &got, Collect);
    // The third chunk claims 9 bytes with 2 left, so it is dropped whole; "xy" doesn't arrive as a
    // shorter chunk.
    EXPECT_EQ(got.chunks, (std::vector<std::string>{"ab", "c"}));
    // A huge claimed length allocates nothing.
    WriteBytes(6, u"huge", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 'a'});
    Collected huge;
    ReadCalcFileChunks(6, u"huge", nullptr, 0, &huge, Collect);
    EXPECT_TRUE(huge.chunks.empty());
    // Zero-length chunks come as null blocks.
    WriteBytes(6, u"zero", Bytes{0, 0, 0, 0, 1, 0, 0, 0, 'z'});
    Collected zero;
    ReadCalcFileChunks(6, u"zero", nullptr, 0, &zero, Collect);
    // A zero length doesn't end the file: the chunk after it is still delivered.
    EXPECT_EQ(zero.chunks, (std::vector<std::string>{"", "z"}));

    // A short file answers the count it gave.
    WriteBytes(6, u"short", Bytes{1, 2, 3});
    std::uint8_t buffer[8];
    EXPECT_EQ(ReadCalcFile(6, u"short", buffer, 8, nullptr, nullptr), 3);
}

TEST_F(CalcFile, StreamReaderAndTextChunks)
{
    ASSERT_EQ(WriteCalcFile(6, u"text", "XY", 2, const_cast<char16_t *>(u"héllo"), TextChunk), 0);
    // The length covers the terminator: 5 letters and the ending zero are 6 UTF-16 units, 12
    // bytes.
    EXPECT_EQ(FileBytes(6, u"text"),
              (Bytes{'X', 'Y', 12, 0, 0, 0, 'h', 0, 0xE9, 0, 'l', 0, 'l', 0, 'o', 0, 0, 0}));
    struct Seen {
        Bytes rest;
    } seen;
    char fixed[2];
    const auto reader = [](TStreamRead read, TCalcFile *file, void *user) {
        auto *s = static_cast<Seen *>(user);
        std::uint8_t b[64];
        const std::size_t n = read(b, 1, sizeof b, file);
        s->rest.assign(b, b + n);
    };
    // With a stream reader the result is 0 on success, not the number of fixed bytes.
    EXPECT_EQ(ReadCalcFile(6, u"text", fixed, 2, reader, &seen), 0);
    // The stream starts right after the fixed block and isn't split into chunks: 4 length bytes
    // and 12 of text.
    EXPECT_EQ(seen.rest.size(), 16u);

    // A null text is an empty chunk.
    ASSERT_EQ(WriteCalcFile(6, u"empty", nullptr, 0, nullptr, TextChunk), 0);
    // An empty chunk still writes its length field, unlike a producer that ends at chunk 0.
    EXPECT_EQ(FileBytes(6, u"empty"), (Bytes{0, 0, 0, 0}));
}

TEST_F(CalcFile, FlatObjectsAsChunks)
{
    TVexaObj *list = NewList2(StaticReal(3), NewStringFromText(u"abc", -1, false));
    ASSERT_EQ(WriteCalcFile(6, u"objects", nullptr, 0, list, FlatObjectChunk), 0);
    struct Back {
        TVexaObj *obj = nullptr;
    } back;
    const auto consumer = [](std::uint32_t length, void *block, int, void *user) {
        std::int32_t remaining = static_cast<std::int32_t>(length);
        const auto *cursor = static_cast<const std::uint8_t *>(block);
        // Unflattening takes the addresses of the cursor and the remaining count, so both are
        // local copies and the block's own pointer stays good for the free. The object is used
        // after that free, so it must not point into the block.
        static_cast<Back *>(user)->obj = UnflattenObject(&remaining, &cursor);
        std::free(block);
        return 1;
    };
    ReadCalcFileChunks(6, u"objects", nullptr, 0, &back, consumer);
    ASSERT_EQ(ObjectType(back.obj), ObjList);
    EXPECT_EQ(ListCount(back.obj), 2);
    ReleaseObject(back.obj);
    ReleaseObject(list);

    // A value whose stream would pass the largest object (it holds itself
    // 2^30 times) is not written, and the write says so.
    TVexaObj *doubled = NewStringFromText(u"ab", -1, false);
    // Each pass doubles the strings a flat stream would hold, 2, 4, 8 and so on, while only 30
    // lists are made.
    for (int i = 0; i < 30; ++i)
        doubled = NewList2(doubled, doubled);
    EXPECT_EQ(WriteCalcFile(6, u"doubled", nullptr, 0, doubled, FlatObjectChunk), -1);
    ReleaseObject(doubled);
}

TEST_F(CalcFile, NamesStayInTheContentFolder)
{
    struct Case {
        const char16_t *name;
        bool allowed;
    } const cases[] = {
        {u"settings", true}, {u"My Prog", true}, {u"..", false}, {u".", false},
        {u"../escape", false}, {u"a/b", false}, {u"a\\b", false}, {u"", false}, {u"\xD800x", false},
    };
    for (const Case &c : cases) {
        // A refused name gives an empty path, and writing under it must fail too. The last name
        // holds an unpaired surrogate, which has no valid UTF-8 form.
        EXPECT_EQ(!HostFilePath(6, c.name).empty(), c.allowed);
        EXPECT_EQ(WriteCalcFile(6, c.name, "x", 1, nullptr, nullptr) == 0, c.allowed);
    }
    EXPECT_FALSE(std::filesystem::exists(m_root + "/escape.vexaprgm"));
    // The kind chooses the extension: kind 0 adds none, kind 6 adds one.
    EXPECT_EQ(HostFilePath(0, u"settings"), m_root + "/settings");
    EXPECT_EQ(HostFilePath(6, u"P"), m_root + "/P.vexaprgm");
}
