// A typed Geometry definition that does not read as CAS syntax: nothing is
// made and the error is placed on the bad token, an unclosed bracket
// included.
#include "tests/Tamsk/apps/geometry/geometry_test_support.h"

#include "Tamsk/apps/geometry/geo_symbolic_view.h"

#include <gtest/gtest.h>

namespace geo_definition_syntax_test {

using namespace geometry;

namespace {

using GeoDefinitionSyntax = GeometryTest;

TEST_F(GeoDefinitionSyntax, ADefinitionThatDoesNotReadIsPlacedAtItsError)
{
    const struct {
        const char16_t *text;
        int errorAt;   // -1: reads
    } cases[] = {
        {u"circle(point(0,0),3+*2", 20},
        {u"circle(point(0,0),3", 19},
        {u"segment(point(1,2),point(3,4)", 29},
        {u"circle(point(0,0),3)", -1},
    };
    for (const auto &c : cases) {
        int errorAt = -1;
        const TCasRef parsed = GeoParseDefinition(c.text, &errorAt);
        EXPECT_EQ(parsed.Get() != nullptr, c.errorAt < 0) << app_test::Narrow(c.text);
        if (c.errorAt >= 0) {
            EXPECT_EQ(errorAt, c.errorAt) << app_test::Narrow(c.text);
        }
    }
}

} // namespace

} // namespace geo_definition_syntax_test
