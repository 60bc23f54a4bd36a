// The field tables of the graphing apps' state blocks and the codec over
// them: every table stays inside its saved part with no field over another
// and keeps its count word; a default block is a block of its table; and
// the codec refuses what a field's kind or test refuses, and keeps the
// fields alone.
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/graphing/graphing_state_fields.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/apps/parametric/parametric_state.h"
#include "Tamsk/apps/polar/polar_state.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/apps/solve/solve_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace graphing_state_fields_test {

namespace {

using namespace graphing;

// Checks the tables as data and the codec through its behaviour. The layout cases pair each app's
// table with a maker of its default block, and the first two tests walk them: one marks the bytes
// each field covers, the other passes the defaults through AcceptableBlock and CopyFields. The
// codec tests then use a 48-byte table of their own, where SmallBlock gives a valid block and each
// case spoils one byte of it. The last test calls the apps' chunk hooks directly, with no state to
// work on.
struct TLayoutCase {
    const char *name;
    TStateLayout layout;
    const std::uint8_t *(*defaults)();
};

// The two curve apps keep a wider layout, so Block() takes the state table out of it and a
// captureless lambda, which converts to the plain function pointer, binds that layout to
// DefaultCurveBlock.
const TLayoutCase kLayouts[] = {
    {"Function", functionapp::Layout, functionapp::DefaultState},
    {"Sequence", sequenceapp::Layout, sequenceapp::DefaultState},
    {"Implicit", implicitapp::Layout, implicitapp::DefaultState},
    {"Solve", solveapp::Layout, solveapp::DefaultState},
    {"Parametric", parametricapp::Layout.Block(), [] { return DefaultCurveBlock(parametricapp::Layout); }},
    {"Polar", polarapp::Layout.Block(), [] { return DefaultCurveBlock(polarapp::Layout); }},
};

// A field's count is in its own units: 16 bytes a real, 4 a word, 2 a text unit. Four text units
// at offset 24 thus cover bytes 24 to 31.
std::uint32_t BytesOf(const TStateField &f)
{
    switch (f.kind) {
    case FieldReals:
        return 16u * f.count;
    case FieldWords:
        return 4u * f.count;
    case FieldText:
        return 2u * f.count;
    case FieldBytes:
        break;
    }
    return f.count;
}

TEST(GraphingStateFields, TablesStayInsideTheSavedPartAndKeepTheirCount)
{
    for (const TLayoutCase &c : kLayouts) {
        const TStateLayout &l = c.layout;
        // Strictly less: a table that uses its last slot fails here too.
        ASSERT_LT(l.fieldCount, MaxStateFields) << c.name;
        EXPECT_LE(l.savedBytes, l.stateBytes) << c.name;
        std::vector<bool> taken(l.savedBytes, false);
        bool countSaved = false;
        for (int i = 0; i < l.fieldCount; ++i) {
            const TStateField &f = l.fields[i];
            // Must stop the test, not just record a failure, because the loop below indexes taken
            // by these offsets and would run past its end.
            ASSERT_LE(f.offset + BytesOf(f), l.savedBytes) << c.name << " field " << i;
            for (std::uint32_t at = f.offset; at < f.offset + BytesOf(f); ++at) {
                EXPECT_FALSE(taken[at]) << c.name << " byte " << at;
                taken[at] = true;
            }
            // The count word has to lie whole within one field that is not text; a word split over
            // two neighbouring fields does not pass. In kSmall the word at 20 fits exactly, ending
            // at 24 with its field.
            countSaved = countSaved || (f.kind != FieldText && l.countOffset >= f.offset &&
                                        l.countOffset + 4 <= f.offset + BytesOf(f));
        }
        EXPECT_TRUE(countSaved) << c.name;
        // The head is every table's.
        for (std::uint32_t at = 0; at < OffsetDefinitions; ++at)
            EXPECT_TRUE(taken[at]) << c.name << " head byte " << at;
    }
}

TEST(GraphingStateFields, DefaultBlocksAreBlocksOfTheirTables)
{
    for (const TLayoutCase &c : kLayouts) {
        const std::uint8_t *defaults = c.defaults();
        EXPECT_TRUE(AcceptableBlock(c.layout, defaults, c.layout.savedBytes)) << c.name;
        // One byte short is refused, so a truncated block cannot pass as a whole one.
        EXPECT_FALSE(AcceptableBlock(c.layout, defaults, c.layout.savedBytes - 1)) << c.name;
        // The 0xEE filling shows up any byte CopyFields leaves unwritten. As bytes outside the
        // fields come out zero, the comparison also requires the defaults to hold zero there.
        std::vector<std::uint8_t> copy(c.layout.savedBytes, 0xEE);
        CopyFields(c.layout, defaults, copy.data());
        EXPECT_TRUE(std::equal(copy.begin(), copy.end(), defaults)) << c.name;
    }
}

// A small table: a real, the flags, a table type, a text of four units and
// four bytes, in 48 bytes.
constexpr TStateLayout kSmall = TStateLayout{48, 48, 20}
                                    .Add(0, FieldReals, 1)
                                    .Add(16, FieldWords, 1, TestPlotFlags)
                                    .Add(20, FieldWords, 1, TestAtMostOne)
                                    .Add(24, FieldText, 4)
                                    .Add(36, FieldBytes, 4);

// A block kSmall accepts, yet with nonzero bytes wherever the codec should clear them: after the
// text's NUL, and in the gaps 32 to 35 and 40 to 47.
std::vector<std::uint8_t> SmallBlock()
{
    std::vector<std::uint8_t> b(48, 0);
    SetStateReal(b.data(), 0, DecimalReal(2.5));
    SetStateWord(b.data(), 16, 0x10D);
    SetStateWord(b.data(), 20, 1);
    const char16_t text[4] = {u'A', u'B', 0, u'Z'};   // a unit after the NUL
    // Only the low byte of each unit is written; the high ones stay zero from the vector's
    // filling, which is enough for these letters.
    for (std::uint32_t i = 0; i < 4; ++i)
        b[24 + 2 * i] = static_cast<std::uint8_t>(text[i]);
    // Runs from 0xC0 at 32 to 0xCF at 47, through the byte field at 36 to 39 as well, whose values
    // must survive a copy.
    for (std::uint32_t at = 32; at < 48; ++at)
        b[at] = static_cast<std::uint8_t>(0xA0 + at);
    return b;
}

TEST(GraphingStateFields, TheCodecRefusesWhatAFieldRefuses)
{
    struct TCase {
        const char *name;
        std::uint32_t at;
        std::uint8_t byte;
        bool accepted;
    };
    // The flag cases replace the low byte of 0x10D. Bits 4 and 5 hold the cursor style and bits 6
    // and 7 the method: 0x3D gives style 3, 0xCD method 3, and 0xAD sets both to 2, the highest
    // accepted. Writing C at 28 replaces the text's only NUL, leaving four units without an end.
    const TCase cases[] = {
        {"as made", 0, 0, true},
        {"a real of no kind", 3, 9, false},
        {"cursor style 3", 16, 0x3D, false},
        {"method 3", 16, 0xCD, false},
        {"cursor style and method 2", 16, 0xAD, true},
        {"table type 2", 20, 2, false},
        {"a text without its NUL", 28, u'C', false},
        {"a byte outside the fields", 32, 0xFF, true},
    };
    for (const TCase &c : cases) {
        std::vector<std::uint8_t> b = SmallBlock();
        // Offset 0 with byte 0 stands for the untouched block, so no case can ask for a zero at
        // offset 0.
        if (c.at || c.byte)
            b[c.at] = c.byte;
        EXPECT_EQ(AcceptableBlock(kSmall, b.data(), b.size()), c.accepted) << c.name;
    }
    // A cursor style of 3 is all a cursor-style test refuses.
    constexpr TStateLayout cursor = TStateLayout{4, 4, 0}.Add(0, FieldWords, 1, TestCursorStyle);
    const std::uint8_t method3[4] = {0xCD, 1, 0, 0};
    const std::uint8_t style3[4] = {0x3D, 1, 0, 0};
    EXPECT_TRUE(AcceptableBlock(cursor, method3, 4));
    EXPECT_FALSE(AcceptableBlock(cursor, style3, 4));
}

TEST(GraphingStateFields, TheCodecKeepsTheFieldsAloneEvenInPlace)
{
    std::vector<std::uint8_t> expected = SmallBlock();
    expected[30] = 0;   // the unit after the NUL
    std::fill(expected.begin() + 32, expected.begin() + 36, 0);
    std::fill(expected.begin() + 40, expected.end(), 0);

    // Filled with 0x55 so that zeros outside the fields prove they were written, not merely left
    // alone.
    std::vector<std::uint8_t> out(48, 0x55);
    CopyFields(kSmall, SmallBlock().data(), out.data());
    EXPECT_EQ(out, expected);
    std::vector<std::uint8_t> inPlace = SmallBlock();
    // Source and target are the same block, so a copy that cleared the target before reading the
    // fields would lose them.
    CopyFields(kSmall, inPlace.data(), inPlace.data());
    EXPECT_EQ(inPlace, expected);
}

// A chunk hook handed no descriptor, or one without its state block, reads
// nothing and writes nothing (it used to follow the null pointer).
TEST(GraphingStateFields, TheChunkHooksRefuseAMissingStateBlock)
{
    struct THooks {
        const char *app;
        bool (*read)(int, const void *, std::uint32_t, TAppDescriptor *);
        int (*write)(std::uint32_t *, void **, int, TAppDescriptor *);
    };
    const THooks hooks[] = {
        {"Function", functionapp::ReadStateChunk, functionapp::WriteStateChunk},
        {"Sequence", sequenceapp::ReadStateChunk, sequenceapp::WriteStateChunk},
        {"relation", implicitapp::ReadStateChunk, implicitapp::WriteStateChunk},
        {"Solve", solveapp::ReadStateChunk, solveapp::WriteStateChunk},
    };
    const std::uint8_t bytes[16] = {};
    // Value-initialised, so its pointers are null: a descriptor that exists but has no state
    // block.
    TAppDescriptor noState{};
    for (const THooks &h : hooks) {
        // The cast gives both list elements one type, without which the braced list would not
        // compile.
        for (TAppDescriptor *descriptor : {static_cast<TAppDescriptor *>(nullptr), &noState}) {
            for (int index : {0, 1}) {
                EXPECT_FALSE(h.read(index, bytes, sizeof bytes, descriptor)) << h.app << " chunk " << index;
                std::uint32_t length = 7;
                void *data = nullptr;
                EXPECT_EQ(h.write(&length, &data, index, descriptor), 0) << h.app << " chunk " << index;
                EXPECT_EQ(data, nullptr) << h.app;
            }
        }
    }
}

} // namespace

} // namespace graphing_state_fields_test
