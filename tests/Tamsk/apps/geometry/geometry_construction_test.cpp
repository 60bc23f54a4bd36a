// The construction: naming, recomputing (sliders, exact and numeric
// evaluation, the locus history), dependency walks and measures.
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "tests/Tamsk/apps/geometry/geometry_test_support.h"

#include <utility>

namespace geometry_construction_test {

using namespace geometry;

// Builds small constructions with the fixture's Add and checks what the data object makes of them:
// names, values, dependency walks, the locus history and measures. Add stores a definition, and
// tests that need values call Recompute afterwards, because definitions refer to earlier objects
// by name. Indexes follow the order of adding, so the first object is index 0 and is named GA.
// Values are mostly checked by searching their printed CAS tree for marks such as "pnt".
TEST_F(GeometryTest, NamesSkipGFReuseFreedNamesAndGrowAfterGZ)
{
    for (int i = 0; i < 6; ++i)
        Add("point(1)");
    EXPECT_EQ(Name(4), "GE");
    EXPECT_EQ(Name(5), "GG");
    // Index 1 is GB. The next object takes this freed name instead of the one after GG.
    data->DeleteObject(1, false);
    EXPECT_EQ(Name(Add("point(2)")), "GB");
    // GA .. GZ without GF are 25 names.
    while (data->ObjectCount() < 25)
        Add("point(3)");
    EXPECT_EQ(Name(24), "GZ");
    EXPECT_EQ(Name(Add("point(4)")), "GAA");
    // Only the one-letter F is skipped.
    while (data->ObjectCount() < 31)
        Add("point(5)");
    // GAA stands at index 25, so index 30 is five names further on: GAF.
    EXPECT_EQ(Name(30), "GAF");
}

TEST(GeometryNames, TheNameOrderCountsInBase26AndSkipsGFOnly)
{
    // The letters after G count like digits: a final Z turns to A and carries to its left, so GAZ
    // gives GBA. When every letter is Z the name grows by one, so GZZ gives GAAA.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"GA", u"GB"},     {u"GE", u"GG"},       {u"GZ", u"GAA"},     {u"GAE", u"GAF"},
        {u"GAZ", u"GBA"},   {u"GEZ", u"GFA"},     {u"GZZ", u"GAAA"},   {u"GZZZ", u"GAAAA"},
    };
    for (const auto &[before, after] : cases)
        EXPECT_EQ(app_test::Narrow(GeoNameAfter(before)), app_test::Narrow(after)) << app_test::Narrow(before);
}

TEST_F(GeometryTest, AnObjectNotRecomputedAnswersItsDefinition)
{
    const int i = Add("point(1+2*i)");
    EXPECT_TRUE(geocas::IsUndefined(data->Object(i)->value.Get()));
    // Compared by pointer: while the value is undefined the lookup falls back to the definition
    // itself. After Recompute the same call answers the value.
    EXPECT_EQ(data->GetObjectValue(u"GA"), data->Object(i)->definition.Get());
    EXPECT_EQ(data->GetObjectValue(u"GB"), nullptr);
    data->Recompute(0, false);
    EXPECT_EQ(data->GetObjectValue(u"GA"), data->Object(i)->value.Get());
    EXPECT_NE(Value(i).find("pnt"), std::string::npos) << Value(i);
    // A name longer than 31 units matches nothing.
    EXPECT_EQ(data->FindObject(u"GAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), -1);
    EXPECT_EQ(data->FindObjectUtf8("GA"), 0);
}

TEST_F(GeometryTest, RecomputeTakesSlidersAsTheyStandAndPointsOnObjectsNumerically)
{
    Add("point(0)");
    Add("point(1)");
    Add("segment(GA,GB)");
    // With two bounds and a position, element is a slider; with an object as its first argument,
    // as in the next line, it is a point on that object.
    const int slider = Add("element(0,1,1/2)");
    const int point = Add("element(GC,1/2)");
    data->Recompute(0, false);
    // The slider's value is its third argument, not evaluated.
    EXPECT_EQ(Value(slider), "/(vect1[1,2])");
    // The point is evaluated numerically: its coordinates are doubles.
    EXPECT_NE(Value(point).find("pnt"), std::string::npos) << Value(point);
    // Halfway between 0 and 1 is 0.5, and the "d" in the printed tree marks a double. An exact
    // result would have kept a fraction.
    EXPECT_NE(Value(point).find("0.5d"), std::string::npos) << Value(point);
    EXPECT_EQ(Value(point).find("frac"), std::string::npos) << Value(point);
}

TEST_F(GeometryTest, PolygonsAreEvaluatedExactly)
{
    Add("polygon(0,1,i)");
    data->Recompute(0, false);
    EXPECT_NE(Value(0).find("pnt"), std::string::npos) << Value(0);
    // A vertex turned into a double would print as "1d"; exact integers carry no such mark.
    EXPECT_EQ(Value(0).find("1d"), std::string::npos) << Value(0);
}

TEST_F(GeometryTest, TheFirstLocusOfARecomputeReplacesTheInputHistoryOnce)
{
    Add("point(0)");
    Add("circle(GA,1)");
    Add("element(GB,1/4)");
    Add("locus(GC,GC)");
    Add("locus(GC,GC)");
    data->Recompute(0, false);
    // Two loci were evaluated but the history was built once, so the second one used what the
    // first had set up.
    EXPECT_EQ(data->locusHistoryBuilds, 1);
    EXPECT_EQ(geocas::InputHistoryCount(), 5u);
    const std::string history = CasValueTree(data->locusHistory.Get());
    // Both searches find the same place, so the first sto in the history is one that starts with a
    // vect.
    EXPECT_EQ(history.find("sto("), history.find("sto(vect"));
    EXPECT_LT(history.find("GA"), history.find("GE")) << history;
    // Starts at the second locus. The count rises to 2 because the history is built once per
    // Recompute, not once for the construction.
    data->Recompute(4, false);
    EXPECT_EQ(data->locusHistoryBuilds, 2);
    data->Clear();
    EXPECT_EQ(geocas::InputHistoryCount(), 0u);
}

TEST_F(GeometryTest, DependencyWalksCountEachObjectOnce)
{
    Add("point(0)");
    Add("point(1)");
    Add("segment(GA,GB)");
    Add("point(3)");
    data->ClearVisited();
    // The start object counts too: GA and the segment GC. Visited marks outlast a walk, so without
    // ClearVisited before the next one, objects already marked would be missing from its count.
    EXPECT_EQ(data->VisitDependents(0, GeoMarkVisited, nullptr), 2);
    data->ClearVisited();
    EXPECT_EQ(data->VisitPrecedents(2, GeoMarkVisited, nullptr), 3);
    data->ClearVisited();
    geometry::TCasRef both(CasHandleFromText("distance(GA,GC)", false));
    // GA and GC are named and GB is reached through GC, which makes 3. GA is met a second time
    // through GC but is not counted again.
    EXPECT_EQ(data->VisitNamedObjects(both.Get(), GeoMarkVisited, nullptr), 3);
    // An index outside the construction visits nothing and answers 0.
    EXPECT_EQ(data->VisitDependents(7, GeoMarkVisited, nullptr), 0);
    EXPECT_EQ(data->VisitPrecedents(-1, GeoMarkVisited, nullptr), 0);
}

TEST_F(GeometryTest, ACycleReadFromAFileEndsTheWalk)
{
    Add("segment(GB,GA)");
    Add("segment(GA,GA)");
    data->ClearVisited();
    // GB leads to GA, whose definition leads back to GB. GB is already marked by then, so the walk
    // stops at 2 instead of going round.
    EXPECT_EQ(data->VisitPrecedents(1, GeoMarkVisited, nullptr), 2);
}

TEST_F(GeometryTest, DeletingAnObjectLeavesTheDefinitionsThatNameIt)
{
    Add("point(0)");
    Add("point(1)");
    Add("segment(GA,GB)");
    data->DeleteObject(0, true);
    ASSERT_EQ(data->ObjectCount(), 2);
    // The segment has moved from index 2 to 1 and still names the deleted GA.
    EXPECT_NE(Definition(1).find("GA"), std::string::npos);
    data->DeleteObject(5, true);
    EXPECT_EQ(data->ObjectCount(), 2);
}

TEST_F(GeometryTest, AMeasureShowsItsExpressionAndValueUntilEvaluatedAgain)
{
    Add("point(0)");
    Add("point(3)");
    data->Recompute(0, false);
    geometry::TCasRef expression(CasHandleFromText("distance(GA,GB)", false));
    TGeoMeasure *m = data->AddMeasure(expression.Get(), GeoAppend);
    char16_t buffer[80];
    const std::string text = app_test::Narrow(m->GetDisplayText(buffer, 80));
    EXPECT_EQ(text, "distance(GA,GB): 3");
    // Copies two units: the letter and its terminating zero.
    std::copy_n(u"D", 2, m->name);
    // The display text is kept once built, so the new name does not show until Evaluate discards
    // it.
    EXPECT_EQ(app_test::Narrow(m->GetDisplayText(buffer, 80)), "distance(GA,GB): 3");
    m->Evaluate();
    EXPECT_EQ(app_test::Narrow(m->GetDisplayText(buffer, 80)), "D: 3");
    // The kept text is answered whole although the buffer size given is 4.
    EXPECT_EQ(app_test::Narrow(m->GetDisplayText(buffer, 4)), "D: 3");
    m->Evaluate();
    // Now the text is rebuilt through a buffer of 4 units, which holds three characters and the
    // terminator, so the value is cut off.
    EXPECT_EQ(app_test::Narrow(m->GetDisplayText(buffer, 4)), "D: ");
    // No measure has index 3, so this call changes nothing. The next one removes the measure, and
    // m must not be used after it.
    data->DeleteMeasure(3);
    data->DeleteMeasure(0);
    EXPECT_EQ(data->MeasureCount(), 0);
}

TEST_F(GeometryTest, ASymbolicDefinitionIsBuiltFromACommandAndItsArgument)
{
    geometry::TCasRef argument(CasHandleFromText("[0.0,1.0,0.5]", false));
    const int slider = data->AddSymbolic("element", argument.Get(), true);
    ASSERT_EQ(slider, 0);
    EXPECT_EQ(Definition(slider), "element(vect0[0.0d,1.0d,0.5d])");
    // The value is there without a call to Recompute: the middle step, the third argument, is the
    // slider's position, and the second, 1.0, is its upper end.
    EXPECT_EQ(Value(slider), "0.5d");
    EXPECT_EQ(data->Object(slider)->paramMax, 1);
    // An unknown command answers -1 and adds no object, as the unchanged count shows.
    EXPECT_EQ(data->AddSymbolic("no_such_command", argument.Get(), true), -1);
    EXPECT_EQ(data->ObjectCount(), 1);
}

} // namespace geometry_construction_test
