// The app file of the Finance app: the 1,024-byte block and the entry list
// come back byte for byte; damaged blocks and lists are refused.
#include "Tamsk/apps/finance/finance_app.h"
#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/Tamsk/system/apps/app_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace finance_state_test {

using namespace financeapp;

namespace {

// Stores the lowest byte first, as the app file does: 0xDEADBEEF becomes EF BE AD DE. The caller
// must leave room for four bytes from the given offset.
void PutU32(Bytes &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A block of the defaults with every other worksheet's byte filled and the
// TVM values changed, as another calculator would store it.
Bytes SampleBlock()
{
    // Starting from the defaults keeps the fields not changed below valid; the reader refuses the
    // whole block for one bad field.
    Bytes b(DefaultState(), DefaultState() + StateBytes);
    // The pattern differs from byte to byte, so a shifted or swapped range would show: byte 340
    // gets 2383 cut to 79. The two loops leave out the entry count and the list pointer, which
    // saving sets by itself.
    for (std::size_t i = 340; i < OffsetEntryCount; ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    for (std::size_t i = OffsetEntryList + 4; i < StateBytes; ++i)
        b[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    for (std::size_t i = 176; i < 192; ++i)
        b[i] = static_cast<std::uint8_t>(i);
    // A negative PV lets the round trip test check the sign of the loaded value too.
    SetStateReal(b.data(), OffsetPV, realv::Int(-250000));
    SetStateReal(b.data(), OffsetN, realv::Int(360));
    PutU32(b, OffsetCalcType, 3);
    return b;
}

Bytes Entries(int count)
{
    // A count of 0 gives an empty list. The bytes count up from 0xC0 and wrap to 0 after 64 of
    // them.
    Bytes e(static_cast<std::size_t>(count) * EntryBytes);
    for (std::size_t i = 0; i < e.size(); ++i)
        e[i] = static_cast<std::uint8_t>(0xC0 + i);
    return e;
}

// The input and the expected files are built with the same header, so comparing whole files covers
// the header as well.
const std::vector<std::int32_t> kHeader = {AppFinance, 13, 0, 2, 2, 0};

} // namespace

// Built on HomeTest, not FinanceTest, because the app under test is loaded from a file the test
// writes, not taken from the system's own list.
class FinanceStateTest : public HomeTest {
protected:
    void SetUp() override
    {
        InstallFinanceApp();
        HomeTest::SetUp();
    }
    // Writes the file, loads and re-saves it; answers the file after.
    Bytes LoadAndSave(const Bytes &file)
    {
        WriteFile("Loan.vexaapp", file);
        CApp *app = CApp::Load(u"Loan");
        EXPECT_NE(app, nullptr);
        // Cleared before the null check, so a failed load cannot leave the block of an earlier
        // case to be compared.
        state.clear();
        if (!app)
            return {};
        // Copied now, because the app is deleted below and its data must not be read after that.
        // This is the block as loaded, before Save.
        state.assign(static_cast<const std::uint8_t *>(app->GetData()),
                     static_cast<const std::uint8_t *>(app->GetData()) + StateBytes);
        // Nothing was edited, so the app is marked as changed for Save to write it out. If the
        // write were skipped, the input file would be read back and the comparison would prove
        // nothing.
        app->flags |= AppFlagStateChanged;
        app->Save();
        delete app;
        return FileBytes("Loan.vexaapp");
    }
    Bytes state;
};

TEST_F(FinanceStateTest, BlockAndEntryListRoundTripByteForByte)
{
    // No entry, one and several; the count in the block matches the list, so the saved file must
    // equal the input exactly.
    for (int count : {0, 1, 3}) {
        const Bytes file = AppFileBytes(kHeader, {[&] {
                                                      Bytes b = SampleBlock();
                                                      PutU32(b, OffsetEntryCount, count);
                                                      return b;
                                                  }(),
                                                  Entries(count)});
        EXPECT_EQ(LoadAndSave(file), file) << count;
        EXPECT_EQ(StateReal(state.data(), OffsetPV).kind, KindNegative);
    }
}

TEST_F(FinanceStateTest, TheListPointerIsWrittenAsZeroAndTheCountComesFromTheList)
{
    Bytes block = SampleBlock();
    // The block claims 9 entries and carries a pointer, but the list that follows has 2. The
    // expected file has count 2 and the pointer 0 of the default block.
    PutU32(block, OffsetEntryCount, 9);
    PutU32(block, OffsetEntryList, 0xDEADBEEF);
    Bytes expected = SampleBlock();
    PutU32(expected, OffsetEntryCount, 2);
    EXPECT_EQ(LoadAndSave(AppFileBytes(kHeader, {block, Entries(2)})), AppFileBytes(kHeader, {expected, Entries(2)}));
}

TEST_F(FinanceStateTest, DamagedBlocksAndListsAreRefused)
{
    // Each case damages one field of a good block, so a refusal can be put down to that field.
    struct Case {
        const char *what;
        std::function<void(Bytes &)> damage;
    } cases[] = {
        {"a digit above 9 in PV", [](Bytes &b) { b[OffsetPV + 8] = 0x0A; }},
        {"an unknown kind in the group size", [](Bytes &b) { b[OffsetGroupSize + 3] = 7; }},
        {"a carry digit in P/YR", [](Bytes &b) { b[OffsetPPYR + 15] = 0x10; }},
        {"a table mode of 2", [](Bytes &b) { PutU32(b, OffsetRange + 80, 2); }},
        {"a table list without values", [](Bytes &b) { PutU32(b, OffsetRange + 92, 5); }},
        {"a negative first column", [](Bytes &b) { PutU32(b, OffsetRange + 84, 0xFFFFFFFF); }},
        {"a damaged table start", [](Bytes &b) { b[OffsetRange + 3] = 9; }},
    };
    for (const Case &c : cases) {
        Bytes block = SampleBlock();
        c.damage(block);
        // The saved file is of no interest here. What counts is the block in state: a refused
        // block still loads as an app, but with the defaults.
        LoadAndSave(AppFileBytes(kHeader, {block, Entries(1)}));
        EXPECT_EQ(state, Bytes(DefaultState(), DefaultState() + StateBytes)) << c.what;
        // The same block goes straight to the reader, which must answer false itself.
        TFinanceAppData d;
        EXPECT_FALSE(ReadFinanceData(block.data(), block.size(), &d)) << c.what;
    }
    // A list that is no whole number of entries is dropped, the block kept.
    const Bytes saved = LoadAndSave(AppFileBytes(kHeader, {SampleBlock(), Bytes(17, 1)}));
    EXPECT_EQ(saved, AppFileBytes(kHeader, {SampleBlock(), Bytes()}));
    TFinanceAppData d;
    // One byte short is refused as well. The temporary block lives until the end of the whole
    // expression, so its pointer is good for the call.
    EXPECT_FALSE(ReadFinanceData(SampleBlock().data(), StateBytes - 1, &d));
}

TEST_F(FinanceStateTest, DefaultsReadBackAsTheFormsResetValues)
{
    TFinanceAppData d;
    ASSERT_TRUE(ReadFinanceData(DefaultState(), StateBytes, &d));
    for (const TBcdReal &v : d.tvm)
        EXPECT_TRUE(realv::IsZero(v));
    for (const TBcdReal *twelve : {&d.ppyr, &d.cpyr, &d.reset12, &d.groupSize})
        EXPECT_TRUE(realv::Equal(*twelve, realv::Int(12)));
    EXPECT_TRUE(realv::Equal(d.beg, RealOne));
    EXPECT_TRUE(realv::Equal(d.range.start, RealOne));
    EXPECT_EQ(d.calcType, 0u);
    EXPECT_EQ(d.entryCount, 0u);
    // The buffer starts as zeros, so each nonzero byte of the default block must come from the
    // data that was read.
    Bytes written(StateBytes);
    WriteFinanceData(d, written.data());
    EXPECT_EQ(written, Bytes(DefaultState(), DefaultState() + StateBytes));

    Bytes changed = SampleBlock();
    // The reset clears the five TVM values but leaves the other worksheets, whose bytes start at
    // 340.
    ResetTvmValues(changed.data());
    EXPECT_TRUE(realv::IsZero(StateReal(changed.data(), OffsetPV)));
    EXPECT_EQ(changed[340], SampleBlock()[340]);
}

} // namespace finance_state_test
