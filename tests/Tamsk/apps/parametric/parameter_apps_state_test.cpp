// The state chunks of the Parametric and Polar apps: the saved block field
// by field (496 and 416 bytes), the flattened definitions in slot order and
// the numeric list; an export read back gives the same chunks, and a refused
// chunk changes nothing.
#include "Tamsk/apps/parametric/parametric_app.h"
#include "Tamsk/apps/parametric/parametric_state.h"
#include "Tamsk/apps/polar/polar_app.h"
#include "Tamsk/apps/polar/polar_state.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "tests/Tamsk/apps/parametric/curve_app_chunks.h"
#include "tests/Tamsk/apps/parametric/curve_app_test_support.h"

#include <gtest/gtest.h>

namespace parameter_apps_state_test {

using namespace graphing;
using curve_app_test::TChunks;
using curve_app_test::TScratchState;

namespace {

// One run of the suite for each app. savedBytes is the size of chunk 0, and parameter holds the
// default start, end and step, which the block stores as three consecutive 16-byte reals from
// ParameterOffset().
struct TAppCase {
    const char *name;
    void (*install)();
    const TCurveAppLayout *layout;
    std::uint32_t savedBytes;
    double parameter[3];
};

// The Polar defaults run from 0 to 2π in steps of π/24, rounded to the digits written here. They
// are compared with EXPECT_DOUBLE_EQ, so a literal with more or fewer digits than the stored
// decimal real would fail.
const TAppCase kApps[] = {
    {"Parametric", InstallParametricApp, &parametricapp::Layout, 496, {0, 12, 0.05}},
    {"Polar", InstallPolarApp, &polarapp::Layout, 416, {0, 6.28318530718, 0.1308996939}},
};

std::u16string SlotNameText(const TCurveAppLayout &layout, int slot)
{
    // Room for a two-character name such as X1 or Y0 and its terminating zero; the return below
    // relies on that zero to find the end.
    char16_t name[3];
    SlotName(layout, slot, name);
    return name;
}

} // namespace

// CurveAppTest is already a fixture, so the parameter comes in through WithParamInterface rather
// than through TestWithParam, which would bring a second Test base.
class ParameterAppState : public CurveAppTest, public ::testing::WithParamInterface<TAppCase> {
protected:
    void SetUp() override { Start(GetParam().install, *GetParam().layout); }

    // Every slot defined (distinct texts in the app's variable), a list and
    // changed values.
    void Populate()
    {
        // In the Parametric app slot 0 gets X1:="1+T", while slot 9 starts the digits again and
        // gets "1+T/2". The cast matters: u'1' + s % 9 is an int and has to become a character
        // again before it is appended.
        for (int s = 0; s < AppLayout().Slots(); ++s) {
            const std::u16string line =
                SlotNameText(AppLayout(), s) + u":=\"" + char16_t(u'1' + s % 9) + u"+" + std::u16string(AppLayout().variable) +
                (s >= 9 ? u"/2\"" : u"\"");
            Define(line.c_str());
        }
        // Three values make the numeric list chunk 24 bytes long, 8 for each, which the export
        // test checks.
        Define(u"NumIndep:={1,2.5,-4}");
        Define(u"Xmin:=-3.25");
        Define(u"Method:=1");
    }
};

TEST_P(ParameterAppState, DefaultBlockHoldsTheDocumentedValues)
{
    const TAppCase &c = GetParam();
    TScratchState s(*c.layout);
    const auto *b = static_cast<const std::uint8_t *>(s.descriptor.state);
    EXPECT_EQ(c.layout->SavedBytes(), c.savedBytes);
    for (int i = 0; i < 3; ++i) {
        const TBcdReal r = BlockReal(b, c.layout->ParameterOffset() + 16 * std::uint32_t(i));
        EXPECT_DOUBLE_EQ(RealToDouble(&r), c.parameter[i]) << i;
    }
    const TBcdReal xmax = BlockReal(b, 16), step = BlockReal(b, c.layout->RangeOffset() + RangeStep),
                   zoom = BlockReal(b, c.layout->RangeOffset() + RangeZoom);
    EXPECT_DOUBLE_EQ(RealToDouble(&xmax), 15.9);
    EXPECT_DOUBLE_EQ(RealToDouble(&step), 0.1);
    EXPECT_DOUBLE_EQ(RealToDouble(&zoom), 4);
    EXPECT_EQ(BlockWord(b, OffsetFlags), 0x10Du);
    EXPECT_EQ(BlockWord(b, OffsetColours + 4), 0x0000FFu);
    // The app's own block is the same, but for the number format its shown
    // texts were printed in (the checked word's top byte).
    State();
    auto own = curve_app_test::ExportChunks(*c.layout, app->Descriptor())[0], fresh = s.Export()[0];
    ASSERT_EQ(own.size(), fresh.size());
    // The checked word is stored low byte first, so its top byte is at +3. Clearing it in both
    // copies leaves all the other bytes to be compared.
    own[OffsetChecked + 3] = fresh[OffsetChecked + 3] = 0;
    EXPECT_EQ(own, fresh);
}

TEST_P(ParameterAppState, ExportThenImportIsByteExactAndKeepsTheSlotOrder)
{
    const TCurveAppLayout &layout = AppLayout();
    Populate();
    const TChunks first = curve_app_test::ExportChunks(layout, app->Descriptor());
    // Chunk 0 is the block, chunks 1 to Slots() are the definitions and the last one is the
    // numeric list.
    ASSERT_EQ(first.size(), std::size_t(layout.Slots() + 2));
    EXPECT_EQ(first[0].size(), GetParam().savedBytes);
    EXPECT_EQ(first[std::size_t(layout.ListChunk())].size(), 24u);
    // The definition slots and the list pointer are written as zero.
    for (std::uint32_t at = OffsetSlots; at < layout.ReservedOffset(); ++at)
        ASSERT_EQ(first[0][at], 0) << at;
    for (std::uint32_t at = 0; at < 4; ++at)
        EXPECT_EQ(first[0][layout.RangeOffset() + RangeListPointer + at], 0) << at;

    TScratchState copy(layout);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(copy.Read(int(i), first[i])) << i;
    // The block and the list must match the app's own export at once. The definition chunks are
    // compared in full only between this export and the one made after a second import.
    const TChunks second = copy.Export();
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second.back(), first.back());
    TScratchState again(layout);
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_TRUE(again.Read(int(i), second[i])) << i;
    EXPECT_EQ(again.Export(), second);

    // Slot s comes back as slot s: X1, Y1, X2, Y2 .. in the Parametric app.
    TCurveHeap &heap = CurveHeapOf(layout, again.descriptor.state);
    // The texts come from the block that was imported twice and are compared with those of the
    // running app. RefreshText goes before Text(), and both sides are wrapped in strings so that
    // characters and not pointers are compared.
    for (int s = 0; s < layout.Slots(); ++s) {
        heap.definitions[s].RefreshText(false);
        ASSERT_NE(heap.definitions[s].Text(), nullptr) << s;
        EXPECT_EQ(std::u16string(heap.definitions[s].Text()), std::u16string(SlotText(layout, s)))
            << app_test::Narrow(SlotNameText(layout, s));
    }
}

TEST_P(ParameterAppState, RefusedItemsChangeNothing)
{
    const TCurveAppLayout &layout = AppLayout();
    Populate();
    const TChunks good = curve_app_test::ExportChunks(layout, app->Descriptor());
    TScratchState target(layout);
    for (std::size_t i = 0; i < good.size(); ++i)
        ASSERT_TRUE(target.Read(int(i), good[i]));
    // Two snapshots are kept because the block's bytes alone don't show the contents of the
    // definitions and the list, which the exported chunks carry.
    const std::vector<std::uint8_t> before = target.Bytes();
    const TChunks exported = target.Export();

    // Changes one byte and keeps the length, so a refusal must come from the value and not from
    // the size.
    auto damaged = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bad = good[0];
        bad[at] = value;
        return bad;
    };
    auto longer = good[0];
    longer.push_back(0);
    // In the low flags byte, bits 4 and 5 hold the cursor style and bits 6 and 7 the method: 0x3D
    // sets the first pair to 3, 0xCD the second. Offset +15 is the last byte of the parameter's
    // start, and +32 + 3 lies in its step, the third real.
    const std::vector<std::vector<std::uint8_t>> badBlocks = {
        std::vector<std::uint8_t>(good[0].begin(), good[0].end() - 1),   // one byte short
        longer,                                                          // one byte over
        damaged(layout.ParameterOffset() + 15, 0xAA),                    // a digit that is no decimal digit
        damaged(layout.ParameterOffset() + 32 + 3, 7),                   // a step of an unknown kind
        damaged(OffsetFlags, 0x3D),                                      // cursor style 3
        damaged(OffsetFlags, 0xCD),                                      // method 3
        damaged(layout.RangeOffset() + RangeType, 2),                    // NumType 2
    };
    // The same target takes every bad block and is compared with the one snapshot each time, so a
    // partial write by any of them would show.
    for (std::size_t k = 0; k < badBlocks.size(); ++k) {
        EXPECT_FALSE(target.Read(0, badBlocks[k])) << k;
        EXPECT_EQ(target.Bytes(), before) << k;
    }
    // Eight bytes are the right length for one list value, so only the contents can get this chunk
    // refused; the seven-byte one fails on length.
    std::vector<std::uint8_t> notReal(8);
    tamsk::TByteWriter w(notReal.data(), 8);
    w.U64LE(0xFAFAFAFAFAFAFAFAull);
    const std::vector<std::uint8_t> seven(7), garbage = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(target.Read(layout.ListChunk(), seven));
    EXPECT_FALSE(target.Read(layout.ListChunk(), notReal));
    // One index past the list and one before the block; the two garbage reads after them try the
    // first and the last definition slot.
    EXPECT_FALSE(target.Read(layout.ListChunk() + 1, seven));
    EXPECT_FALSE(target.Read(-1, seven));
    EXPECT_FALSE(target.Read(1, garbage));
    EXPECT_FALSE(target.Read(layout.Slots(), garbage));
    EXPECT_EQ(target.Bytes(), before);
    EXPECT_EQ(target.Export(), exported);
}

TEST_P(ParameterAppState, TheAppFileKeepsTheStateAcrossASaveAndAReload)
{
    Populate();
    const TChunks saved = curve_app_test::ExportChunks(AppLayout(), app->Descriptor());
    app->Save();
    // This is a second app object beside the fixture's own, and the test has to delete it.
    // LoadData comes before the export, which reads the state through the descriptor.
    CApp *reloaded = CApp::Load(app->Name());
    ASSERT_NE(reloaded, nullptr);
    reloaded->LoadData();
    const TChunks back = curve_app_test::ExportChunks(AppLayout(), reloaded->Descriptor());
    ASSERT_EQ(back.size(), saved.size());
    EXPECT_EQ(back[0], saved[0]);
    EXPECT_EQ(back.back(), saved.back());
    // The definition chunks, between the block and the list, are compared by size only.
    for (std::size_t i = 1; i + 1 < saved.size(); ++i)
        EXPECT_EQ(back[i].size(), saved[i].size()) << i;
    delete reloaded;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Apps, ParameterAppState, ::testing::ValuesIn(kApps),
                         [](const ::testing::TestParamInfo<TAppCase> &info) { return std::string(info.param.name); });

} // namespace parameter_apps_state_test
