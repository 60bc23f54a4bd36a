// The app file of Statistics 2Var: 26 records that come back byte for
// byte, and damaged files refused without reading past their records.
#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_texts.h"
#include "Tamsk/apps/stats/core/stat_record_codec.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"
#include "tests/Tamsk/apps/stats/core/stat_file_test_support.h"
#include "tests/Tamsk/system/apps/app_test_support.h"

#include <gtest/gtest.h>

namespace stat2_file_test {

using namespace stat2;
using namespace stat_file_test;

class Stat2FileTest : public StatFileTest<Stat2Test, TStat2VarAppData, DataOf> {
protected:
    Stat2FileTest() : StatFileTest("2Var") {}
};

TEST_F(Stat2FileTest, TheFileRoundTripsByteForByte)
{
    Run(u"C1:={1,2,3,4.5}");
    Run(u"C2:={2,4,6,8}");
    Run(u"C0:={-1,1E-20}");
    Run(u"S2:={\"C0\",\"C0\",\"X^2\"}");
    Run(u"S4:={\"C1*2\",\"5\"}");
    Run(u"Xmax:=12.5");
    EXPECT_EQ(Run(u"NbItem"), u"4");
    const Bytes file = SavedFile();
    const std::vector<Bytes> records = Records(file);
    ASSERT_EQ(records.size(), 26u);
    EXPECT_EQ(records[0].size(), 640u);
    // S3 is empty: its three slot records have no bytes.
    for (int r = 7; r <= 9; ++r)
        EXPECT_TRUE(records[r].empty()) << r;
    EXPECT_FALSE(records[1].empty());
    EXPECT_EQ(records[16].size(), 4 * 8u);
    EXPECT_EQ(records[25].size(), 2 * 8u);
    EXPECT_TRUE(records[17 + 1].empty());
    const Bytes again = LoadAndSave(file, [](CApp *copy) {
                  TStat2VarAppData &data = *DataOf(copy);
                  EXPECT_EQ(data.columns[0].count, 4u);
                  EXPECT_EQ(data.columns[9].count, 2u);
                  EXPECT_EQ(data.analyses[1].fitFlags & FitUser, FitUser);
                  EXPECT_EQ(data.analyses[0].count, 0u);
                  EXPECT_NE(data.Slot(3, 0).GetObject(), nullptr);
                  EXPECT_EQ(data.Slot(2, 0).GetObject(), nullptr);
              });
    // Record 0 and the columns come back as they were; a flat object
    // carries its object's live header, so the slots are compared from the
    // second save on, when every object is a restored one.
    const std::vector<Bytes> back = Records(again);
    ASSERT_EQ(back.size(), records.size());
    EXPECT_EQ(back[0], records[0]);
    for (int r = 16; r < 26; ++r)
        EXPECT_EQ(back[r], records[r]) << r;
    for (int r = 1; r <= 15; ++r)
        EXPECT_EQ(back[r].size(), records[r].size()) << r;
    EXPECT_EQ(LoadAndSave(again), again);
}

TEST_F(Stat2FileTest, DamagedFilesAreRefused)
{
    Run(u"C1:={1,2,3}");
    Run(u"C2:={4,5,6}");
    Run(u"S2:={\"C1\",\"C2*3\"}");
    const Bytes file = SavedFile();
    const Bytes header = Header(file);
    const std::vector<Bytes> good = Records(file);
    ASSERT_EQ(good.size(), 26u);
    struct Case {
        const char *what;
        std::vector<Bytes> records;
        std::uint32_t c1;   // C1's count after loading
        bool slotKept;      // S2's Y still there
    };
    std::vector<Case> cases;
    {
        auto r = good;
        r[0].resize(600);
        cases.push_back({"record 0 short", r, 0, false});
        r = good;
        r[0].push_back(0);
        cases.push_back({"record 0 long", r, 0, false});
        r = good;
        r[16].resize(16);
        cases.push_back({"column shorter than its count", r, 0, true});
        r = good;
        PutU32(r[0], OffsetColumns, 1000);
        r[16] = Bytes(8000, 0x11);
        cases.push_back({"column of 1000 items", r, 0, true});
        r = good;
        r[5].resize(r[5].size() / 2);
        cases.push_back({"flat object cut in half", r, 3, false});
        r = good;
        r.resize(3);
        cases.push_back({"file ends after slot 2", r, 0, false});
    }
    for (const Case &c : cases) {
        std::uint32_t c1 = 99;
        bool kept = false;
        WriteFile("Data.vexaapp", Join(header, c.records));
        CApp *copy = CApp::Load(u"Data");
        ASSERT_NE(copy, nullptr);
        TStat2VarAppData *data = DataOf(copy);
        ASSERT_NE(data, nullptr);
        c1 = data->columns[0].count;
        kept = data->Slot(1, 1).GetObject() != nullptr;
        // Whatever was read, the analyses evaluate without reading out of
        // any array (ASan).
        int failing = 0;
        EvaluateAll(*data, &failing);
        delete copy;
        EXPECT_EQ(c1, c.c1) << c.what;
        EXPECT_EQ(kept, c.slotKept) << c.what;
    }
}

TEST_F(Stat2FileTest, ColumnRecordsNeedTheirStoredLength)
{
    TStatColumn column;
    const Bytes three(24, 0x22);
    struct Case {
        std::uint32_t length;
        std::uint32_t count;
        bool ok;
    } cases[] = {{24, 3, true}, {16, 3, false}, {32, 3, false}, {0, 0, true}, {8000, 1000, false}};
    for (const Case &c : cases) {
        Bytes bytes(c.length, 0x22);
        EXPECT_EQ(ReadStatColumnRecord(bytes.data(), c.length, c.count, column), c.ok) << c.length;
        EXPECT_EQ(column.count, c.ok ? c.count : 0u);
    }
    FreeStatColumn(column);
}

} // namespace stat2_file_test
