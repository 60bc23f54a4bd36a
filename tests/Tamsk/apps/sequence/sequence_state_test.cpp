// The Sequence app's state file: the 632-byte block, the thirty definitions
// and the BuildYourOwn list round-trip byte for byte; damaged blocks and
// lists are refused; what the block says of its heap, its status bytes and
// its Symbolic position is not believed.
#include "tests/Tamsk/apps/sequence/sequence_chunks.h"
#include "tests/Tamsk/apps/sequence/sequence_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sequence_state_test {

using namespace sequenceapp;

class SequenceStateTest : public SequenceTest {
protected:
    TAppDescriptor &Descriptor() { return const_cast<TAppDescriptor &>(app->Descriptor()); }
    bool Import(int index, const std::vector<std::uint8_t> &bytes)
    {
        return ReadStateChunk(index, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &Descriptor());
    }
    void ImportAll(const std::vector<std::vector<std::uint8_t>> &chunks)
    {
        for (std::size_t i = 0; i < chunks.size(); ++i)
            EXPECT_TRUE(Import(static_cast<int>(i), chunks[i])) << i;
    }
};

TEST_F(SequenceStateTest, ExportImportExportIsByteExact)
{
    Define(u"U1:={\"U1(N-1)+U1(N-2)\",1,1}");
    Define(u"U2(N):=\"U2(N-1)/2\"");
    Define(u"U2(1):=8");
    Define(u"U0(N):=\"N^2-U1(N)\"");
    Define(u"Nmax:=40");
    Define(u"NumType:=1");
    Define(u"NumIndep:={1,2,5}");
    ASSERT_DOUBLE_EQ(Eval(u"U1(10)"), 55.0);   // a cache exists
    const auto first = ExportChunks(Descriptor());
    ASSERT_EQ(first.size(), 32u);
    ASSERT_EQ(first[0].size(), SavedBytes);
    // The heap's places in the block are written as zero.
    for (std::uint32_t at : {std::uint32_t(OffsetCachePointer), std::uint32_t(OffsetNumListPointer)})
        EXPECT_EQ(StateWord(first[0].data(), at), 0u) << at;
    for (std::uint32_t at = OffsetDefinitions; at < OffsetDefinitions + 240; ++at)
        ASSERT_EQ(first[0][at], 0) << at;
    EXPECT_EQ(first[31].size(), 24u);

    Define(u"U1:={\"\",\"\",\"\"}");
    Define(u"U0(N):=\"\"");
    ImportAll(first);
    // A file read back writes itself again byte for byte. (Constants that
    // the parser shared are flattened with other header bits than the ones
    // a file restores, so the file is the app's second writing.)
    const auto file = ExportChunks(Descriptor());
    EXPECT_EQ(file[0], first[0]);
    EXPECT_EQ(file[31], first[31]);
    Define(u"U2(N):=\"\"");
    ImportAll(file);
    EXPECT_EQ(ExportChunks(Descriptor()), file);
    EXPECT_EQ(Status(0), 0x0B);
    EXPECT_DOUBLE_EQ(Eval(u"U1(12)"), 144.0);
    EXPECT_DOUBLE_EQ(Eval(u"U2(4)"), 1.0);
}

TEST_F(SequenceStateTest, DamagedBlocksAndListsAreRefusedAndTheStateKept)
{
    Define(u"Nmax:=30");
    const auto good = ExportChunks(Descriptor());
    std::vector<std::uint8_t> damaged;
    struct Case {
        const char *what;
        std::uint32_t at;
        std::uint8_t value;
    } cases[] = {
        {"plot type 2", OffsetPlotType, 2},
        {"a real of kind 7", OffsetNmin + 3, 7},
        {"a digit above 9", OffsetXmin + 8, 0xAA},
        {"cursor style 3", OffsetFlags, 0x30},
        {"NumType 2", OffsetNumType, 2},
    };
    for (const Case &c : cases) {
        damaged = good[0];
        damaged[c.at] = c.value;
        EXPECT_FALSE(Import(0, damaged)) << c.what;
        EXPECT_DOUBLE_EQ(Eval(u"Nmax"), 30.0) << c.what;
    }
    damaged = good[0];
    damaged.pop_back();
    EXPECT_FALSE(Import(0, damaged));
    damaged.push_back(0);
    damaged.push_back(0);
    EXPECT_FALSE(Import(0, damaged));
    // The list: whole values only, each a valid packed real.
    EXPECT_FALSE(Import(31, std::vector<std::uint8_t>(12, 0)));
    std::vector<std::uint8_t> list(8, 0xFF);
    EXPECT_FALSE(Import(31, list));
    EXPECT_FALSE(Import(32, good[0]));
}

TEST_F(SequenceStateTest, ImportedHeapPlacesStatusBytesAndPositionAreNotBelieved)
{
    Define(u"U1(N):=\"N\"");
    auto chunks = ExportChunks(Descriptor());
    std::vector<std::uint8_t> &block = chunks[0];
    // A cache pointer, a list pointer, status bytes claiming U2-U9
    // computable, and a Symbolic position beyond the list.
    SetStateWord(block.data(), OffsetCachePointer, 0x12345678);
    SetStateWord(block.data(), OffsetNumListPointer, 0x9ABCDEF0);
    std::memset(block.data() + OffsetStatus + 1, 0x07, 9);
    block[OffsetSymbolicPage] = 200;
    block[OffsetSymbolicRow] = 55;
    block[OffsetSymbolicColumn] = 99;
    ImportAll(chunks);
    EXPECT_EQ(Word(OffsetCachePointer), 0u);
    EXPECT_EQ(Word(OffsetNumListPointer), 0u);
    EXPECT_EQ(Status(0), 0x03);
    for (int k = 1; k < 10; ++k)
        EXPECT_EQ(Status(k), 0x08) << k;
    EXPECT_EQ(State()[OffsetSymbolicPage], SymbolicPageLimit);
    EXPECT_EQ(State()[OffsetSymbolicRow], SymbolicRowLimit);
    EXPECT_EQ(State()[OffsetSymbolicColumn], SymbolicColumnLimit);
    EXPECT_DOUBLE_EQ(Eval(u"U1(9)"), 9.0);
    EXPECT_EQ(ErrorOf(u"U2(3)"), ErrNoDefinition);
}

} // namespace sequence_state_test
