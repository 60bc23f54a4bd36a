// The Solve app's state chunks: a byte-exact round trip of the 408-byte
// block, the definitions, the count and the selection array; the imports
// refused; a count that arrives without its array.
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "tests/Tamsk/apps/solve/solve_chunks.h"
#include "tests/Tamsk/apps/solve/solve_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace solve_state_test {

using namespace solveapp;

namespace {

// A state block of its own, freed with its heap.
struct TBlock {
    // Starts as a byte copy of the default state; definitions and a selection are added later by
    // the helpers or by reading chunks.
    TBlock()
    {
        state = static_cast<std::uint8_t *>(std::malloc(StateBytes));
        std::memcpy(state, DefaultState(), StateBytes);
        descriptor.state = state;
    }
    ~TBlock()
    {
        // The heap is reached through the block, so it has to be released before the block itself.
        FreeHeap(state);
        std::free(state);
    }
    // Returns whether the chunk was accepted. Chunk 0 is the block, 1 to 10 are the definitions,
    // 11 is the count and 12 the selection array.
    bool Read(int index, const std::vector<std::uint8_t> &bytes)
    {
        return ReadStateChunk(index, bytes.data(), std::uint32_t(bytes.size()), &descriptor);
    }
    // Decodes the count from the raw bytes as little-endian, so the tests see what the block
    // really holds.
    std::uint32_t Count() const
    {
        tamsk::TByteReader in(state + OffsetCount, 4);
        return in.U32LE();
    }
    std::uint8_t *state;
    TAppDescriptor descriptor;
};

// The hold keeps the parsed object alive while the row takes it, and is dropped afterwards so that
// this helper keeps no reference.
void DefineIn(std::uint8_t *state, int row, const char16_t *text)
{
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(text, &errorAt);
    HoldObject(parsed);
    ASSERT_TRUE(functionapp::HeapOf(state).definitions[row].TrySetObject(parsed));
    DropObjectRef(parsed);
}

// Builds the bytes of chunk 0 directly from the fields, which lets a test alter single bytes or
// give values that an export would not write.
std::vector<std::uint8_t> Block(const TSolveData &d)
{
    std::vector<std::uint8_t> bytes(SavedBytes);
    WriteSolveData(d, bytes.data());
    return bytes;
}

} // namespace

class SolveStateTest : public SolveTest {};

TEST_F(SolveStateTest, ChunksRoundTripByteForByte)
{
    TBlock a;
    TSolveData d = DefaultData();
    // Bits 0 and 9 are set, matching the first and last rows, which are defined below.
    d.checked = 0x201;
    d.colours[3] = 0x123456;
    const std::u16string variable = u"Speed";
    std::memset(d.variable, 0, sizeof d.variable);
    std::copy(variable.begin(), variable.end(), d.variable);
    d.field = 5;
    d.page = 1;
    d.spare = 0xA5A5A5A5;
    // This writes the whole block, its count included, so the definitions and the selection must
    // be added after it.
    WriteSolveData(d, a.state);
    DefineIn(a.state, 0, u"X^2=4");
    DefineIn(a.state, 9, u"X+Y=3");
    SetSelection(a.state, {1, 0, 1});

    const auto chunks = ExportChunks(a.descriptor);
    ASSERT_EQ(chunks.size(), 13u);
    EXPECT_EQ(chunks[0].size(), SavedBytes);
    EXPECT_EQ(chunks[11], (std::vector<std::uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(chunks[12], (std::vector<std::uint8_t>{1, 0, 1}));
    // Row r travels in chunk r + 1: row 0 fills chunk 1, while the undefined row 1 leaves chunk 2
    // empty.
    EXPECT_FALSE(chunks[1].empty());
    EXPECT_TRUE(chunks[2].empty());
    // The heap's slots in the block are written as zero.
    for (std::uint32_t at = OffsetDefinitions; at < OffsetVariable; ++at)
        EXPECT_EQ(chunks[0][at], 0) << at;
    for (std::uint32_t at = OffsetArray; at < OffsetArray + 4; ++at)
        EXPECT_EQ(chunks[0][at], 0) << at;

    // The block, count and array come back as they were; a definition comes
    // back as the flattener rebuilds it, and from then on unchanged.
    TBlock b;
    // Index order matters: reading the block clears the heap, so it must come before the
    // definitions, and the count must come before its array.
    for (std::size_t i = 0; i < chunks.size(); ++i)
        EXPECT_TRUE(b.Read(int(i), chunks[i])) << i;
    const auto second = ExportChunks(b.descriptor);
    ASSERT_EQ(second.size(), chunks.size());
    EXPECT_EQ(second[0], chunks[0]);
    EXPECT_EQ(second[11], chunks[11]);
    EXPECT_EQ(second[12], chunks[12]);
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_EQ(second[i].size(), chunks[i].size()) << i;
    EXPECT_EQ(StateVariable(b.state), variable);
    EXPECT_EQ(b.Count(), 3u);
    TBlock c;
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_TRUE(c.Read(int(i), second[i])) << i;
    EXPECT_EQ(ExportChunks(c.descriptor), second);
}

TEST_F(SolveStateTest, RefusedImportsChangeNothing)
{
    const std::vector<std::uint8_t> good = Block(DefaultData());
    struct TCase {
        const char *what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<TCase> cases;
    // The length must match exactly, so one byte too few and one too many are both tried.
    cases.push_back({"407 bytes", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
    auto longer = good;
    longer.push_back(0);
    cases.push_back({"409 bytes", longer});
    auto noNul = good;
    // Steps by two to set the low byte of each UTF-16 unit, so no unit in the field can be zero.
    for (std::uint32_t at = OffsetVariable; at < OffsetField; at += 2)
        noNul[at] = 'A';
    cases.push_back({"variable without NUL", noNul});
    auto cursor = good;
    // 0x30 sets bits 4 and 5, giving the two-bit style the value 3; 0xC0 below does the same for
    // the method in bits 6 and 7.
    cursor[OffsetFlags] = 0x30;
    cases.push_back({"cursor style 3", cursor});
    auto method = good;
    method[OffsetFlags] = 0xC0;
    cases.push_back({"method 3", method});
    auto real = good;
    real[16 + 8] = 0xFF;   // a digit of Xmax that is no BCD digit
    cases.push_back({"bad real", real});

    for (const TCase &c : cases) {
        TBlock block;
        // An accepted block read clears the heap, so each case begins with a definition and a
        // selection; a refused read that cleared them too early would change the export.
        DefineIn(block.state, 2, u"A=B");
        SetSelection(block.state, {1, 1});
        const auto before = ExportChunks(block.descriptor);
        EXPECT_FALSE(block.Read(0, c.bytes)) << c.what;
        EXPECT_EQ(ExportChunks(block.descriptor), before) << c.what;
    }
    // The 65 units and a NUL in the last place read.
    auto lastNul = noNul;
    lastNul[OffsetField - 2] = 0;
    TBlock block;
    EXPECT_TRUE(block.Read(0, lastNul));
    EXPECT_EQ(StateVariable(block.state).size(), std::size_t(VariableUnits - 1));
}

// A count read alone is accepted but not yet visible in the block. It takes effect only when an
// array of exactly that many bytes follows.
TEST_F(SolveStateTest, CountAndArrayComeTogetherOrNotAtAll)
{
    const std::vector<std::uint8_t> count3 = {3, 0, 0, 0};
    struct TCase {
        const char *what;
        std::vector<std::pair<int, std::vector<std::uint8_t>>> items;
        // Only the result of the last chunk is compared; the earlier ones merely set the scene.
        bool lastAccepted;
        std::uint32_t count;
    };
    // With a count of 3, the array 1, 0, 1 gives a count of 3, while two or four bytes are refused
    // and leave 0. In the last case the bad count also discards the pair accepted before it.
    const TCase cases[] = {
        {"count and array", {{11, count3}, {12, {1, 0, 1}}}, true, 3},
        {"count without array", {{11, count3}}, true, 0},
        {"array shorter than the count", {{11, count3}, {12, {1, 0}}}, false, 0},
        {"array longer than the count", {{11, count3}, {12, {1, 0, 1, 1}}}, false, 0},
        {"array without count", {{12, {1}}}, false, 0},
        {"count of 3 bytes", {{11, {3, 0, 0}}}, false, 0},
        {"chunk 13", {{13, {0}}}, false, 0},
        {"a good pair, then a bad count", {{11, count3}, {12, {1, 1, 1}}, {11, {1}}}, false, 0},
    };
    for (const TCase &c : cases) {
        TBlock block;
        ASSERT_TRUE(block.Read(0, Block(DefaultData())));
        bool accepted = false;
        for (const auto &[index, bytes] : c.items)
            accepted = block.Read(index, bytes);
        EXPECT_EQ(accepted, c.lastAccepted) << c.what;
        EXPECT_EQ(block.Count(), c.count) << c.what;
        const auto chunks = ExportChunks(block.descriptor);
        ASSERT_EQ(chunks.size(), 13u) << c.what;
        // The array chunk is exported even when empty, and its length agrees with the count in
        // each case, so an export never promises bytes it doesn't deliver.
        EXPECT_EQ(chunks[12].size(), c.count) << c.what;
    }
}

TEST_F(SolveStateTest, BlockReadClearsTheHeap)
{
    TBlock block;
    DefineIn(block.state, 0, u"X=1");
    SetSelection(block.state, {1});
    TSolveData d = DefaultData();
    // The block claims ten own formats, one bit per row, and seven selection bytes, but brings no
    // heap data. The read must succeed and reset both claims to zero, or they would describe
    // objects that don't exist.
    d.ownFormat = 0x3FF;
    d.count = 7;
    ASSERT_TRUE(block.Read(0, Block(d)));
    EXPECT_EQ(block.Count(), 0u);
    EXPECT_EQ(functionapp::HeapOf(block.state).definitions[0].Object(), nullptr);
    const auto chunks = ExportChunks(block.descriptor);
    tamsk::TByteReader in(chunks[0].data() + OffsetOwnFormat, 4);
    EXPECT_EQ(in.U32LE(), 0u);
    EXPECT_TRUE(chunks[12].empty());
}

} // namespace solve_state_test
