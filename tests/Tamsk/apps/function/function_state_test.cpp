// The Function app's state chunks: the 448-byte block field by field, the
// flattened definitions and the numeric list; an export read back gives
// the same chunks, and a refused chunk changes nothing.
#include "tests/Tamsk/apps/function/function_chunks.h"
#include "tests/Tamsk/apps/function/function_test_support.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace function_state_test {

using namespace functionapp;

namespace {

using TChunks = std::vector<std::vector<std::uint8_t>>;

// A block of its own with the defaults, and its heap freed at the end.
struct TScratchState {
    TScratchState() : descriptor(*AppTableEntry(AppFunction))
    {
        descriptor.state = std::malloc(StateBytes);
        std::memcpy(descriptor.state, DefaultState(), StateBytes);
    }
    ~TScratchState()
    {
        FreeHeap(descriptor.state);
        std::free(descriptor.state);
    }
    std::vector<std::uint8_t> Bytes() const
    {
        const auto *b = static_cast<const std::uint8_t *>(descriptor.state);
        return {b, b + StateBytes};
    }
    TAppDescriptor descriptor;
};

} // namespace

class FunctionStateTest : public FunctionTest {
protected:
    // A state with definitions, a list and changed values.
    void Populate()
    {
        ASSERT_EQ(ErrorOf(u"F1:=\"SIN(X)\""), 0);
        ASSERT_EQ(ErrorOf(u"F3:=\"X^2-2*X\""), 0);
        ASSERT_EQ(ErrorOf(u"F0:=\"3.5\""), 0);
        ASSERT_EQ(ErrorOf(u"NumIndep:={1,2.5,-4}"), 0);
        ASSERT_EQ(ErrorOf(u"Xmin:=-3.25"), 0);
        ASSERT_EQ(ErrorOf(u"Method:=1"), 0);
        ASSERT_EQ(ErrorOf(u"Root:=1.41421356237"), 0);
    }
};

TEST_F(FunctionStateTest, DefaultBlockHoldsTheDocumentedValues)
{
    TScratchState s;
    const auto *b = static_cast<const std::uint8_t *>(s.descriptor.state);
    const double head[8] = {-15.9, 15.9, -10.9, 10.9, 2, 2, 1, 1};
    for (int i = 0; i < 8; ++i) {
        const TBcdReal r = StateReal(b, std::uint32_t(16 * i));
        EXPECT_DOUBLE_EQ(RealToDouble(&r), head[i]) << i;
    }
    EXPECT_EQ(StateWord(b, OffsetFlags), 0x10Du);
    EXPECT_EQ(StateWord(b, OffsetColours), 0xFF0000u);
    EXPECT_EQ(StateWord(b, OffsetColours + 36), 0x00D6FFu);
    const TBcdReal step = StateReal(b, OffsetNumStep), zoom = StateReal(b, OffsetNumZoom);
    EXPECT_DOUBLE_EQ(RealToDouble(&step), 0.1);
    EXPECT_DOUBLE_EQ(RealToDouble(&zoom), 4);
    for (std::uint32_t at = OffsetDefinitions; at < OffsetReserved; ++at)
        EXPECT_EQ(b[at], 0) << at;
}

TEST_F(FunctionStateTest, ExportThenImportIsByteExact)
{
    Populate();
    const TChunks first = ExportChunks(app->Descriptor());
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first[0].size(), SavedBytes);
    EXPECT_FALSE(first[1].empty());
    EXPECT_TRUE(first[2].empty());
    EXPECT_EQ(first[11].size(), 24u);
    // The definition slots and the list pointer are written as zero.
    for (std::uint32_t at = OffsetDefinitions; at < OffsetReserved; ++at)
        EXPECT_EQ(first[0][at], 0) << at;
    for (std::uint32_t at = OffsetNumListPointer; at < OffsetNumListPointer + 4; ++at)
        EXPECT_EQ(first[0][at], 0) << at;

    // The block and the list come back as they were; a definition comes
    // back as the flattener rebuilds it, and from then on unchanged.
    TScratchState copy;
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(ReadStateChunk(int(i), first[i].data(), std::uint32_t(first[i].size()), &copy.descriptor)) << i;
    const TChunks second = ExportChunks(copy.descriptor);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[11], first[11]);
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_EQ(second[i].size(), first[i].size()) << i;
    TScratchState again;
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_TRUE(ReadStateChunk(int(i), second[i].data(), std::uint32_t(second[i].size()), &again.descriptor)) << i;
    EXPECT_EQ(ExportChunks(again.descriptor), second);
    EXPECT_NE(HeapOf(copy.descriptor.state).definitions[2].Object(), nullptr);
}

TEST_F(FunctionStateTest, RefusedItemsChangeNothing)
{
    Populate();
    const TChunks good = ExportChunks(app->Descriptor());
    TScratchState target;
    for (std::size_t i = 0; i < good.size(); ++i)
        ASSERT_TRUE(ReadStateChunk(int(i), good[i].data(), std::uint32_t(good[i].size()), &target.descriptor));
    const std::vector<std::uint8_t> before = target.Bytes();
    const TChunks exported = ExportChunks(target.descriptor);

    auto damaged = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bad = good[0];
        bad[at] = value;
        return bad;
    };
    const std::vector<std::vector<std::uint8_t>> badBlocks = {
        std::vector<std::uint8_t>(good[0].begin(), good[0].end() - 1),   // 447 bytes
        [&] {
            auto longer = good[0];
            longer.push_back(0);
            return longer;
        }(),                                          // 449 bytes
        damaged(OffsetXmin + 15, 0xAA),               // a digit that is no decimal digit
        damaged(OffsetRoot + 3, 7),                   // an unknown kind
        damaged(OffsetFlags, 0x3D),                   // cursor style 3
        damaged(OffsetFlags, 0xCD),                   // method 3
        damaged(OffsetNumType, 2),                    // NumType 2
    };
    for (std::size_t k = 0; k < badBlocks.size(); ++k) {
        EXPECT_FALSE(ReadStateChunk(0, badBlocks[k].data(), std::uint32_t(badBlocks[k].size()), &target.descriptor))
            << k;
        EXPECT_EQ(target.Bytes(), before) << k;
    }
    // A list of 7 bytes, a packed value that is no real, a definition that is
    // no expression, and an item beyond 11.
    const std::uint8_t seven[7] = {};
    std::uint8_t notReal[8];
    tamsk::TByteWriter w(notReal, 8);
    w.U64LE(0xFAFAFAFAFAFAFAFAull);
    EXPECT_FALSE(ReadStateChunk(11, seven, 7, &target.descriptor));
    EXPECT_FALSE(ReadStateChunk(11, notReal, 8, &target.descriptor));
    EXPECT_FALSE(ReadStateChunk(12, seven, 7, &target.descriptor));
    const std::uint8_t garbage[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(ReadStateChunk(1, garbage, 6, &target.descriptor));
    EXPECT_EQ(target.Bytes(), before);
    EXPECT_EQ(ExportChunks(target.descriptor), exported);
}

TEST_F(FunctionStateTest, TheAppFileKeepsTheStateAcrossASaveAndAReload)
{
    Populate();
    const TChunks saved = ExportChunks(app->Descriptor());
    app->Save();
    CApp *reloaded = CApp::Load(app->Name());
    ASSERT_NE(reloaded, nullptr);
    reloaded->LoadData();
    const TChunks back = ExportChunks(reloaded->Descriptor());
    ASSERT_EQ(back.size(), saved.size());
    EXPECT_EQ(back[0], saved[0]);
    EXPECT_EQ(back[11], saved[11]);
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_EQ(back[i].size(), saved[i].size()) << i;
    delete reloaded;
}

} // namespace function_state_test
