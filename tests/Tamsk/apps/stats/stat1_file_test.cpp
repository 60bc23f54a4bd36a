// The app file of Statistics 1Var: 21 records that come back byte for
// byte, and damaged files refused without reading past their records.
#include "Tamsk/apps/stats/stat1_analysis.h"
#include "Tamsk/apps/stats/stat1_compute.h"
#include "tests/Tamsk/apps/stats/stat1_test_support.h"
#include "tests/Tamsk/system/app_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace stat1;

namespace {

// Saves a one-variable statistics app, cuts the file into length-prefixed records, and loads it
// back whole or with one part damaged. Records splits what follows the header and Join puts it
// together again, so a damaged case edits the vector and leaves the rest as saved. The tests index
// records by their fixed order: 0 for the settings, 1 to 10 for two slots of each analysis, 11 to
// 20 for the columns D1 to D9 and D0.
std::vector<Bytes> Records(const Bytes &file)
{
    std::vector<Bytes> out;
    std::size_t at = AppFileHeaderBytes;
    while (at + 4 <= file.size()) {
        // Little-endian: 28 02 00 00 (hex) gives 552. The top byte is widened first because
        // shifting it as a signed int could reach the sign bit.
        const std::uint32_t n = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | std::uint32_t(file[at + 3]) << 24;
        at += 4;
        if (at + n > file.size())
            break;
        out.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    return out;
}

Bytes Join(const Bytes &header, const std::vector<Bytes> &records)
{
    Bytes out = header;
    for (const Bytes &r : records)
        AppendChunk(out, r);
    return out;
}

// Overwrites four bytes in place, low byte first: 1000 becomes E8 03 00 00 (hex). The caller must
// leave room for them.
void PutU32(Bytes &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

class Stat1FileTest : public Stat1Test {
protected:
    // Looks for "1Var" in the name, so the Data.vexaapp written by the tests is not picked up;
    // without a match the result is empty.
    Bytes SavedFile()
    {
        app->flags |= AppFlagStateChanged;
        app->Save();
        for (const auto &entry : std::filesystem::directory_iterator(Folder()))
            if (entry.path().extension() == ".vexaapp" &&
                entry.path().filename().string().find("1Var") != std::string::npos)
                return FileBytes(entry.path().filename().string());
        return {};
    }
    // The copy is deleted before its file is read back, so check must not keep the pointer. ASSERT
    // macros cannot be used in a method that returns a value, hence the explicit empty return.
    Bytes LoadAndSave(const Bytes &file, void (*check)(CApp *) = nullptr)
    {
        WriteFile("Data.vexaapp", file);
        CApp *copy = CApp::Load(u"Data");
        EXPECT_NE(copy, nullptr);
        if (!copy)
            return {};
        EXPECT_NE(DataOf(copy), nullptr);
        if (check)
            check(copy);
        copy->flags |= AppFlagStateChanged;
        copy->Save();
        delete copy;
        return FileBytes("Data.vexaapp");
    }
};

TEST_F(Stat1FileTest, TheFileRoundTripsByteForByte)
{
    Run(u"D1:={1,2,3,4.5}");
    Run(u"D2:={2,1,1,3}");
    Run(u"D0:={-1,1E-20}");
    Run(u"H1:={\"D1\",\"D2\"}");
    Run(u"H4:={\"D0*2\",\"5\"}");
    Run(u"H4Type:=2");
    Run(u"H2Type:=6");
    Run(u"Hwidth:=0.25");
    Run(u"Hmax:=12.5");
    Run(u"Xmax:=40");
    EXPECT_EQ(Run(u"NbItem"), u"7");
    const Bytes file = SavedFile();
    const std::vector<Bytes> records = Records(file);
    ASSERT_EQ(records.size(), 21u);
    EXPECT_EQ(records[0].size(), 552u);
    EXPECT_FALSE(records[1].empty());
    EXPECT_TRUE(records[3].empty());   // H2's data
    EXPECT_EQ(records[11].size(), 4 * 8u);
    EXPECT_EQ(records[20].size(), 2 * 8u);
    EXPECT_TRUE(records[13].empty());
    const Bytes again = LoadAndSave(file, [](CApp *copy) {
        TStat1VarAppData &data = *DataOf(copy);
        EXPECT_EQ(data.columns[0].count, 4u);
        EXPECT_EQ(data.columns[9].count, 2u);
        EXPECT_EQ(data.analyses[3].plotType, PlotBoxWhisker);
        EXPECT_EQ(data.analyses[1].plotType, PlotPareto);
        // The data evaluated for NbItem before saving does not come back with the file.
        EXPECT_EQ(data.analyses[0].count, 0u);
        EXPECT_NE(data.Slot(3, 1).GetObject(), nullptr);
        const TBcdReal width = data.Real(WordHwidth), high = data.Real(WordHmax);
        EXPECT_EQ(RealToDouble(&width), 0.25);
        EXPECT_EQ(RealToDouble(&high), 12.5);
    });
    const std::vector<Bytes> back = Records(again);
    ASSERT_EQ(back.size(), records.size());
    EXPECT_EQ(back[0], records[0]);
    for (int r = 11; r < 21; ++r)
        EXPECT_EQ(back[r], records[r]) << r;
    // Slots are compared by size only, since a flat object carries its object's live header; the
    // second save below starts from restored objects and must match exactly.
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(back[r].size(), records[r].size()) << r;
    EXPECT_EQ(LoadAndSave(again), again);
}

TEST_F(Stat1FileTest, DamagedFilesAreRefused)
{
    Run(u"D1:={1,2,3}");
    Run(u"D2:={4,5,6}");
    Run(u"H2:={\"D1\",\"D2*3\"}");
    const Bytes file = SavedFile();
    const Bytes header(file.begin(), file.begin() + AppFileHeaderBytes);
    const std::vector<Bytes> good = Records(file);
    ASSERT_EQ(good.size(), 21u);
    struct Case {
        const char *what;
        std::vector<Bytes> records;
        std::uint32_t d1;   // D1's count after loading
        bool slotKept;      // H2's frequency still there
    };
    std::vector<Case> cases;
    {
        auto r = good;
        r[0].resize(551);
        cases.push_back({"record 0 short", r, 0, false});
        r = good;
        r[0].push_back(0);
        cases.push_back({"record 0 long", r, 0, false});
        r = good;
        r[0][OffsetAnalyses + 16 + 2] = 6;
        cases.push_back({"plot type 6", r, 0, false});
        r = good;
        // 8000 bytes do hold 1000 items of 8, so only the limit on the count can refuse this. H2's
        // frequency is lost too, unlike in the next case.
        PutU32(r[0], OffsetColumns, 1000);
        r[11] = Bytes(8000, 0x11);
        cases.push_back({"column of 1000 items", r, 0, false});
        r = good;
        // Two items where the count says three: the slots come earlier in the file, so H2's
        // frequency survives.
        r[11].resize(16);
        cases.push_back({"column shorter than its count", r, 0, true});
        r = good;
        // Record 4 is H2's frequency; losing it does not stop the columns after it from loading.
        r[4].resize(r[4].size() / 2);
        cases.push_back({"flat object cut in half", r, 3, false});
        r = good;
        r.resize(3);
        cases.push_back({"file ends after slot 2", r, 0, false});
    }
    for (const Case &c : cases) {
        WriteFile("Data.vexaapp", Join(header, c.records));
        CApp *copy = CApp::Load(u"Data");
        ASSERT_NE(copy, nullptr);
        TStat1VarAppData *data = DataOf(copy);
        ASSERT_NE(data, nullptr);
        const std::uint32_t d1 = data->columns[0].count;
        const bool kept = data->Slot(1, 1).GetObject() != nullptr;
        // Whatever was read, the analyses evaluate and compute without
        // reading out of any array (ASan).
        int failing = 0;
        // ErrInexact still counts as success, so anything up to it goes on to the computation.
        if (EvaluateAll(*data, &failing) <= ErrInexact)
            ComputeAll(*data, false, &failing);
        delete copy;
        EXPECT_EQ(d1, c.d1) << c.what;
        EXPECT_EQ(kept, c.slotKept) << c.what;
    }
}
