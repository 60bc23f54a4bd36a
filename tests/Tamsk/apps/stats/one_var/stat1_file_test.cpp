// The app file of Statistics 1Var: 21 records that come back byte for
// byte, and damaged files refused without reading past their records.
#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "Tamsk/apps/stats/one_var/stat1_compute.h"
#include "tests/Tamsk/apps/stats/one_var/stat1_test_support.h"
#include "tests/Tamsk/apps/stats/core/stat_file_test_support.h"
#include "tests/Tamsk/system/apps/app_test_support.h"

#include <gtest/gtest.h>

namespace stat1_file_test {

using namespace stat1;
using namespace stat_file_test;

class Stat1FileTest : public StatFileTest<Stat1Test, TStat1VarAppData, DataOf> {
protected:
    Stat1FileTest() : StatFileTest("1Var") {}
};

// Record 0 is the fixed block, records 1 to 10 are the two slots of H1 to H5, and records 11 to 20
// are the columns D1 to D9 and then D0. Analysis a and slot s, both counted from 0, are thus in
// record 1 + 2*a + s.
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
    // Reading NbItem (2+1+1+3 = 7) makes H1's results be computed before the file is saved.
    EXPECT_EQ(Run(u"NbItem"), u"7");
    const Bytes file = SavedFile();
    const std::vector<Bytes> records = Records(file);
    ASSERT_EQ(records.size(), 21u);
    EXPECT_EQ(records[0].size(), 552u);
    EXPECT_FALSE(records[1].empty());
    EXPECT_TRUE(records[3].empty());   // H2's data
    // A column takes 8 bytes per item: four items for D1, and two for D0 in the last record.
    EXPECT_EQ(records[11].size(), 4 * 8u);
    EXPECT_EQ(records[20].size(), 2 * 8u);
    EXPECT_TRUE(records[13].empty());
    const Bytes again = LoadAndSave(file, [](CApp *copy) {
        TStat1VarAppData &data = *DataOf(copy);
        EXPECT_EQ(data.columns[0].count, 4u);
        EXPECT_EQ(data.columns[9].count, 2u);
        EXPECT_EQ(data.analyses[3].plotType, PlotBoxWhisker);
        EXPECT_EQ(data.analyses[1].plotType, PlotPareto);
        // The results computed before the save do not come back: the copy starts with a count of
        // 0.
        EXPECT_EQ(data.analyses[0].count, 0u);
        // Slot (3, 1) is H4's frequency, the "5" stored above.
        EXPECT_NE(data.Slot(3, 1).GetObject(), nullptr);
        const TBcdReal width = data.Real(WordHwidth), high = data.Real(WordHmax);
        EXPECT_EQ(RealToDouble(&width), 0.25);
        EXPECT_EQ(RealToDouble(&high), 12.5);
    });
    const std::vector<Bytes> back = Records(again);
    ASSERT_EQ(back.size(), records.size());
    EXPECT_EQ(back[0], records[0]);
    // Columns must match byte for byte after one load. The slot records are held only to their
    // sizes here, and the last check then asks that a second load and save repeat the whole file
    // exactly.
    for (int r = 11; r < 21; ++r)
        EXPECT_EQ(back[r], records[r]) << r;
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(back[r].size(), records[r].size()) << r;
    EXPECT_EQ(LoadAndSave(again), again);
}

// Each case starts again from the good records and damages one thing, so the outcome belongs to
// that damage alone. D1 is in record 11 and H2's frequency "D2*3" in record 4.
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
        // One byte short, and below one byte long: the length of record 0 must be exact, or
        // neither the column nor the slot is taken.
        r[0].resize(551);
        cases.push_back({"record 0 short", r, 0, false});
        r = good;
        r[0].push_back(0);
        cases.push_back({"record 0 long", r, 0, false});
        r = good;
        // Plot types count from 0 in the data, so the six types are 0 to 5 and 6 is the first
        // value out of range.
        r[0][OffsetAnalyses + 16 + 2] = 6;
        cases.push_back({"plot type 6", r, 0, false});
        r = good;
        PutU32(r[0], OffsetColumns, 1000);
        // 8000 bytes agree with 1000 items of 8 bytes, so only the count itself can be the reason
        // for refusing.
        r[11] = Bytes(8000, 0x11);
        cases.push_back({"column of 1000 items", r, 0, false});
        r = good;
        // The count still says three items, which need 24 bytes, so D1 stays empty while the slots
        // read before it are kept.
        r[11].resize(16);
        cases.push_back({"column shorter than its count", r, 0, true});
        r = good;
        // Only H2's frequency is lost; the records after it are still read, which is why D1 keeps
        // its three items.
        r[4].resize(r[4].size() / 2);
        cases.push_back({"flat object cut in half", r, 3, false});
        r = good;
        r.resize(3);
        cases.push_back({"file ends after slot 2", r, 0, false});
    }
    for (const Case &c : cases) {
        WriteFile("Data.vexaapp", Join(header, c.records));
        CApp *copy = CApp::Load(u"Data");
        // Damage in the records does not make the load fail: an app comes back with what could not
        // be taken left empty.
        ASSERT_NE(copy, nullptr);
        TStat1VarAppData *data = DataOf(copy);
        ASSERT_NE(data, nullptr);
        // Both values are taken before the analyses are evaluated and the copy is deleted, so that
        // they show what the load alone left.
        const std::uint32_t d1 = data->columns[0].count;
        const bool kept = data->Slot(1, 1).GetObject() != nullptr;
        // Whatever was read, the analyses evaluate and compute without
        // reading out of any array (ASan).
        int failing = 0;
        // An inexact result counts as success here, so the computing step runs for it too.
        if (EvaluateAll(*data, &failing) <= ErrInexact)
            ComputeAll(*data, false, &failing);
        delete copy;
        EXPECT_EQ(d1, c.d1) << c.what;
        EXPECT_EQ(kept, c.slotKept) << c.what;
    }
}

} // namespace stat1_file_test
