// Names of records inside cell evaluations, which search a list of the
// named records made once per evaluation: a name given, moved or taken
// away between two reads is seen by the next read, a name given by a store
// in the middle of an evaluation is seen by the rest of it.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "Tamsk/apps/spreadsheet/sheet_references.h"

#include <string>

namespace {

TEST_F(SheetTest, NamesChangedBetweenReadsAreSeen)
{
    ASSERT_TRUE(Enter(u"5", 1, 1));
    ASSERT_TRUE(Enter(u"7", 2, 1));
    // A formula names only what the parser knows when it is entered.
    ASSERT_EQ(Eval(u"Cell(1,1,2):=\"price\""), u"\"price\"");
    ASSERT_TRUE(Enter(u"=price*2", 1, 2));
    EXPECT_EQ(Value(1, 2), u"10");
    // The name moves to A2.
    ASSERT_EQ(Eval(u"Cell(1,1,2):=-1"), u"-1");
    ASSERT_EQ(Eval(u"Cell(2,1,2):=\"price\""), u"\"price\"");
    EXPECT_EQ(Value(1, 2), u"14");
    // A record named in place, with no record made or removed.
    ASSERT_EQ(Eval(u"Cell(2,1,2):=-1"), u"-1");
    const std::u16string name = u"price";
    name.copy(sheet->GetRecord(1, 1, false)->name, name.size());
    sheet->ClearValueCache();
    EXPECT_EQ(Value(1, 2), u"10");
    EXPECT_EQ(sheet->evaluationDepth, 0);
}

TEST_F(SheetTest, ANameStoredDuringAnEvaluationIsSeenByItsRest)
{
    ASSERT_TRUE(Enter(u"5", 1, 1));
    ASSERT_TRUE(Enter(u"4", 3, 1));
    ASSERT_EQ(Eval(u"Cell(3,1,2):=\"qty\""), u"\"qty\"");
    // A1 is read first (the list of names is made then, without qty), then
    // A3 is named qty, then qty is read.
    ASSERT_TRUE(Enter(u"=A1+SIZE(Cell(3,1,2):=\"qty\")*0+qty", 1, 3));
    ASSERT_EQ(Eval(u"Cell(3,1,2):=-1"), u"-1");
    EXPECT_EQ(Value(1, 3), u"9");
}

} // namespace
