// The app's state chunks: the 456-byte block field by field, the flattened
// relations and the BuildYourOwn pairs; an export read back gives the same
// chunks, and damaged chunks are refused.
#include "tests/Tamsk/apps/implicit/implicit_test_support.h"

#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <gtest/gtest.h>

namespace implicit_state_test {

using namespace implicitapp;
using implicit_test::ExportChunks;
using implicit_test::TChunks;
using implicit_test::TScratchState;

// Checks the app's saved state by passing chunks through a second state block and comparing bytes.
// Populate fills the running app through its own variables, Exported turns that into chunks, and
// ReadStateChunk loads them one at a time into a TScratchState, whose export is compared with the
// first. Populate has to run before Exported, and chunk 0 has to be read before the others, since
// it empties the heap they fill. The default values are checked on a block from the app table,
// without Populate.
class ImplicitStateTest : public ImplicitTest {
protected:
    // V2 stays undefined, so the export has an empty chunk 2 between the full chunks 1 and 3.
    void Populate()
    {
        ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2<4 AND Y>X\""), 0);
        ASSERT_EQ(ErrorOf(u"V3:=\"SIN(X)=COS(Y)\""), 0);
        // Four values at 8 bytes each make the 32 bytes of chunk 11.
        ASSERT_EQ(ErrorOf(u"NumIndep:={[1,2],[3.5,-4]}"), 0);
        ASSERT_EQ(ErrorOf(u"Xmin:=-3.25"), 0);
        ASSERT_EQ(ErrorOf(u"NumYStep:=0.5"), 0);
        // Differs from the default of 512, so an import that fell back to the default would fail
        // the byte comparison.
        SetStateWord(State(), OffsetAutoCode, 1024);
    }
    TChunks Exported() { return ExportChunks(app->Descriptor()); }
};

TEST_F(ImplicitStateTest, DefaultBlockHoldsTheDocumentedValues)
{
    TScratchState s(*AppTableEntry(AppVezuzuzaVaruzede));
    const auto *b = static_cast<const std::uint8_t *>(s.descriptor.state);
    struct TRealAt {
        std::uint32_t offset;
        double value;
    };
    for (const TRealAt &r : {TRealAt{OffsetXmin, -15.9}, {OffsetXmax, 15.9}, {OffsetYmin, -10.9}, {OffsetYmax, 10.9},
                             {OffsetXzoom, 2}, {OffsetYzoom, 2}, {OffsetXtick, 1}, {OffsetYtick, 1},
                             {OffsetNumXStart, 0}, {OffsetNumXStep, 0.1}, {OffsetNumXZoom, 4},
                             {OffsetNumYStart, 0}, {OffsetNumYStep, 0.1}, {OffsetNumYZoom, 4}}) {
        const TBcdReal v = StateReal(b, r.offset);
        EXPECT_DOUBLE_EQ(RealToDouble(&v), r.value) << r.offset;
    }
    EXPECT_EQ(StateWord(b, OffsetFlags), 0x10Du);
    EXPECT_EQ(StateWord(b, OffsetChecked), 0u);
    // V1 blue, V2 red, V0 gold: red in the low byte.
    EXPECT_EQ(StateWord(b, OffsetColours), 0xFF0000u);
    EXPECT_EQ(StateWord(b, OffsetColours + 4), 0x0000FFu);
    // Colours take 4 bytes each and V0 comes after V1 to V9, so it is entry 9, at byte 36.
    EXPECT_EQ(StateWord(b, OffsetColours + 36), 0x00D6FFu);
    EXPECT_EQ(StateWord(b, OffsetNumRows), 3u);
    EXPECT_EQ(StateWord(b, OffsetAutoCode), 512u);
}

TEST_F(ImplicitStateTest, ExportThenImportIsByteExact)
{
    Populate();
    const TChunks first = Exported();
    // One block, ten relation chunks and one chunk of pairs.
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first[0].size(), SavedBytes);
    EXPECT_FALSE(first[1].empty());
    EXPECT_TRUE(first[2].empty());
    EXPECT_FALSE(first[3].empty());
    EXPECT_EQ(first[11].size(), 32u);
    // The definition slots and the entry pointer are written as zero.
    for (std::uint32_t at = OffsetDefinitions; at < OffsetNumXStart; ++at)
        EXPECT_EQ(first[0][at], 0) << at;
    for (std::uint32_t at = OffsetEntryPointer; at < OffsetEntryPointer + 4; ++at)
        EXPECT_EQ(first[0][at], 0) << at;
    // The count is kept although the pointer is zeroed: two rows of two values give 4.
    tamsk::TByteReader count(first[0].data() + OffsetEntryCount, 4);
    EXPECT_EQ(count.U32LE(), 4u);

    TScratchState copy(app->Descriptor());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(ReadStateChunk(int(i), first[i].data(), std::uint32_t(first[i].size()), &copy.descriptor)) << i;
    // The block and the pairs come back byte for byte; a relation comes
    // back as the flattener rebuilds it, and from then on unchanged.
    const TChunks second = ExportChunks(copy.descriptor);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[11], first[11]);
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_EQ(second[i].size(), first[i].size()) << i;
    // The second export already has the flattener's own form, so one more round trip must
    // reproduce it in full, relations included.
    TScratchState again(app->Descriptor());
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_TRUE(ReadStateChunk(int(i), second[i].data(), std::uint32_t(second[i].size()), &again.descriptor));
    EXPECT_EQ(ExportChunks(again.descriptor), second);
    // Slots count from zero: index 2 is V3, index 1 the undefined V2.
    EXPECT_NE(HeapOf(copy.descriptor.state).definitions[2].Object(), nullptr);
    EXPECT_EQ(HeapOf(copy.descriptor.state).definitions[1].Object(), nullptr);
}

TEST_F(ImplicitStateTest, ReadingTheBlockClearsTheScratchWordAndTheHeap)
{
    Populate();
    TChunks chunks = Exported();
    tamsk::TByteWriter scratch(chunks[0].data() + OffsetScratch, 4);
    scratch.U32LE(0xDEADBEEF);
    TScratchState copy(app->Descriptor());
    // The block goes in last here, so that there are pairs and a relation on the heap for it to
    // clear.
    ASSERT_TRUE(ReadStateChunk(11, chunks[11].data(), std::uint32_t(chunks[11].size()), &copy.descriptor));
    ASSERT_TRUE(ReadStateChunk(1, chunks[1].data(), std::uint32_t(chunks[1].size()), &copy.descriptor));
    ASSERT_TRUE(ReadStateChunk(0, chunks[0].data(), std::uint32_t(chunks[0].size()), &copy.descriptor));
    const auto *b = static_cast<const std::uint8_t *>(copy.descriptor.state);
    EXPECT_EQ(StateWord(b, OffsetScratch), 0u);
    // The chunk's bytes carry a count of 4, yet it reads back as 0: the count returns only with
    // chunk 11.
    EXPECT_EQ(StateWord(b, OffsetEntryCount), 0u);
    EXPECT_EQ(HeapOf(b).entryCount, 0u);
    EXPECT_EQ(HeapOf(b).definitions[0].Object(), nullptr);
}

TEST_F(ImplicitStateTest, DamagedChunksAreRefusedAndChangeNothing)
{
    Populate();
    const TChunks good = Exported();
    TScratchState target(app->Descriptor());
    for (std::size_t i = 0; i < good.size(); ++i)
        ASSERT_TRUE(ReadStateChunk(int(i), good[i].data(), std::uint32_t(good[i].size()), &target.descriptor));
    // Taken from the target and not from the good chunks, because a relation rebuilt on import may
    // differ in its bytes from the one exported.
    const TChunks before = ExportChunks(target.descriptor);

    // Changes one byte of a copy and keeps the length right, so only the content can cause the
    // refusal. For the flags, the default low byte 0x0D becomes 0x3D, which adds bits 4 and 5 and
    // so gives style 3.
    auto damaged = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bad = good[0];
        bad[at] = value;
        return bad;
    };
    const std::vector<std::vector<std::uint8_t>> badBlocks = {
        std::vector<std::uint8_t>(good[0].begin(), good[0].end() - 1),
        [&] {
            auto longer = good[0];
            longer.push_back(0);
            return longer;
        }(),
        damaged(OffsetXmin + 15, 0xAA),       // a digit that is no decimal digit
        damaged(OffsetNumYZoom + 3, 7),       // an unknown kind
        damaged(OffsetFlags, 0x3D),           // cursor style 3
    };
    for (const auto &bad : badBlocks)
        EXPECT_FALSE(ReadStateChunk(0, bad.data(), std::uint32_t(bad.size()), &target.descriptor)) << bad.size();

    // Entries: an odd count of values, a broken packed real.
    std::vector<std::uint8_t> odd(good[11].begin(), good[11].end() - 8);
    std::vector<std::uint8_t> broken = good[11];
    // The length stays 32, so the count of values is even and only the first value is at fault.
    broken[7] = 0xFF;
    broken[0] = 0xFA;
    // 24 bytes hold three values and 8 bytes hold one; neither splits into pairs.
    for (const auto &bad : {odd, std::vector<std::uint8_t>(good[11].begin(), good[11].begin() + 8), broken})
        EXPECT_FALSE(ReadStateChunk(11, bad.data(), std::uint32_t(bad.size()), &target.descriptor)) << bad.size();
    // A flattened relation cut short.
    std::vector<std::uint8_t> cut(good[1].begin(), good[1].begin() + good[1].size() / 2);
    EXPECT_FALSE(ReadStateChunk(1, cut.data(), std::uint32_t(cut.size()), &target.descriptor));

    // No good chunk is read after the damaged ones, so whatever a refused read had left behind
    // would still show here.
    EXPECT_EQ(ExportChunks(target.descriptor), before);
}

} // namespace implicit_state_test
