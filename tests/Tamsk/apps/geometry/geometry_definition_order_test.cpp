// Definitions typed in the Geometry app's Symbolic view, on a calculator
// started as the desktop starts one and driven by keys: an object names
// only objects made before it. A definition naming the object itself, a
// later object or an object of the app's naming that does not exist is
// refused with a message, and the construction stays as it was, also where
// renaming made a definition name its own object.
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_list_view.h"
#include "Tamsk/apps/geometry/geo_symbolic_view.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/apps/geometry/geometry_symbolic_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace geometry_definition_order_test {

using namespace geometry;

namespace {

constexpr int kShift = 51;
constexpr int kNewRow = -1;

struct TOrderCase {
    const char *name;
    int row;                 // the row typed over, kNewRow for the empty row
    const char16_t *typed;
    const char *message;     // empty when the view accepts it
    std::vector<std::string> definitions; // the construction afterwards
};

void PrintTo(const TOrderCase &c, std::ostream *out) { *out << c.name; }

// Before each case: GA := point(1,2), GB := point(3,4).
const TOrderCase kOrderCases[] = {
    {"ItselfOnItsRow", 0, u"segment(GA,GB)", "Error: Circular reference", {"point(1,2)", "point(3,4)"}},
    {"ItselfAmongOthers", 1, u"midpoint(GA,GB)", "Error: Circular reference", {"point(1,2)", "point(3,4)"}},
    {"ALaterObject", 0, u"segment(GB,point(0,0))", "Error: Invalid object", {"point(1,2)", "point(3,4)"}},
    {"ItsOwnNewName", kNewRow, u"segment(GA,GC)", "Error: Circular reference", {"point(1,2)", "point(3,4)"}},
    {"NoSuchObject", kNewRow, u"segment(GA,GD)", "Error: Invalid object", {"point(1,2)", "point(3,4)"}},
    {"EarlierObjects", kNewRow, u"segment(GA,GB)", "", {"point(1,2)", "point(3,4)", "segment(GA,GB)"}},
    {"AnEarlierObjectOnItsRow", 1, u"midpoint(GA,point(5,6))", "", {"point(1,2)", "midpoint(GA,point(5,6))"}},
    // Names reached only through text made into names when evaluated.
    {"ALaterObjectThroughExpr", 0, u"point(expr(\"GB\"))", "Error: Invalid object", {"point(1,2)", "point(3,4)"}},
    {"ItselfThroughExpr", 0, u"point(expr(\"GA\"))", "Error: Circular reference", {"point(1,2)", "point(3,4)"}},
    {"NoSuchObjectThroughEXPR", kNewRow, u"point(EXPR(\"GD\"))", "Error: Invalid object", {"point(1,2)", "point(3,4)"}},
    {"ItsOwnNewNameFromBuiltText", kNewRow, u"point(expr(\"G\"+\"C\"))", "Error: Circular reference",
     {"point(1,2)", "point(3,4)"}},
    {"ItselfThroughEXPROnItsRow", 1, u"circle(GA,EXPR(\"GB\"))", "Error: Circular reference", {"point(1,2)", "point(3,4)"}},
    {"AnEarlierObjectThroughExpr", kNewRow, u"midpoint(expr(\"GA\"),GB)", "",
     {"point(1,2)", "point(3,4)", "midpoint(expr(\"GA\"),GB)"}},
};

std::string OrderCaseName(const testing::TestParamInfo<TOrderCase> &info) { return info.param.name; }

class GeometryDefinitionOrder : public GeometrySymbolicCalculator {
protected:
    // Enter, then what came up: the message ("" for none), closed, and the
    // edit left.
    std::string Commit()
    {
        Press(kKeyEnter);
        auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus());
        const std::string message = box ? Narrow(box->Text()) : "";
        if (box)
            Save(m_shot + ".png");
        CloseMessages();
        if (CGeoView *view = CurrentListView(); view && view->Editing())
            Press(KeyEsc);
        return message;
    }
    // Typed on the empty row after the last, or over a row's definition
    // (the text typed replaces it); part 2 is the name column.
    std::string Define(const std::u16string &text) { return TypeOnRow(kNewRow, 3, text); }
    std::string TypeOnRow(int row, int part, const std::u16string &text)
    {
        CGeoView *view = CurrentListView();
        if (!view)
            return "no view";
        if (row == kNewRow) {
            Press(KeyDown + kShift);
            Press(kKeyEnter);
        } else {
            Press(KeyUp + kShift);
            for (int i = 0; i < row; ++i)
                Press(KeyDown);
            while (view->FocusPart() > part)
                Press(KeyLeft);
            while (view->FocusPart() < part)
                Press(KeyRight);
        }
        Type(text.c_str());
        return Commit();
    }
    std::vector<std::string> Definitions()
    {
        std::vector<std::string> out;
        for (int i = 0; i < Data().ObjectCount(); ++i)
            out.push_back(Narrow(GeoPrintedValue(Data().Object(i)->definition.Get()).c_str()));
        return out;
    }
    void Save(const std::string &name) { SaveScreenPng("geometry_definition_order", name); }

    std::string m_shot = "message";
};

class GeometryDefinitionOrderCases : public GeometryDefinitionOrder, public testing::WithParamInterface<TOrderCase> {};

TEST_P(GeometryDefinitionOrderCases, AnObjectNamesOnlyObjectsMadeBeforeIt)
{
    const TOrderCase &c = GetParam();
    m_shot = c.name;
    ASSERT_NO_FATAL_FAILURE(OpenNewConstruction());
    ASSERT_EQ(Define(u"point(1,2)"), "");
    ASSERT_EQ(Define(u"point(3,4)"), "");
    ASSERT_EQ(Definitions(), (std::vector<std::string>{"point(1,2)", "point(3,4)"}));
    EXPECT_EQ(TypeOnRow(c.row, 3, c.typed), c.message);
    EXPECT_EQ(Definitions(), c.definitions);
}

INSTANTIATE_TEST_SUITE_P(Geometry, GeometryDefinitionOrderCases, testing::ValuesIn(kOrderCases), OrderCaseName);

// GA renamed P and GB (defined from GA) renamed GA: the old GB now names
// itself. Its evaluation ends, and typing its definition again is refused.
TEST_F(GeometryDefinitionOrder, ADefinitionRenamedIntoItsOwnObjectIsRefusedWhenTyped)
{
    ASSERT_NO_FATAL_FAILURE(OpenNewConstruction());
    ASSERT_EQ(Define(u"point(1,2)"), "");
    ASSERT_EQ(Define(u"circle(GA,3)"), "");
    ASSERT_EQ(TypeOnRow(0, 2, u"P"), "");
    ASSERT_EQ(TypeOnRow(1, 2, u"GA"), "");
    ASSERT_EQ(Data().Object(1)->NameUtf8(), "GA");
    Data().Recompute(0, false);
    EXPECT_EQ(TypeOnRow(1, 3, u"circle(GA,4)"), "Error: Circular reference");
    EXPECT_EQ(TypeOnRow(1, 3, u"circle(P,4)"), "");
    EXPECT_EQ(Definitions(), (std::vector<std::string>{"point(1,2)", "circle(P,4)"}));
}

// GB reads Q through text; renamed Q, it reads itself. Its value is an
// error at once (no cycle through the name lookup), and nothing is drawn
// from it.
TEST_F(GeometryDefinitionOrder, ANameReachedThroughTextThatBecameItsOwnIsAnErrorValue)
{
    ASSERT_NO_FATAL_FAILURE(OpenNewConstruction());
    ASSERT_EQ(Define(u"point(1,2)"), "");
    ASSERT_EQ(Define(u"point(expr(\"Q\"),3)"), "");
    ASSERT_EQ(TypeOnRow(1, 2, u"Q"), "");
    Data().Recompute(0, false);
    const std::string value = Narrow(GeoPrintedValue(Data().Object(1)->value.Get()).c_str());
    EXPECT_NE(value.find("Error"), std::string::npos) << value;
    EXPECT_EQ(TypeOnRow(1, 3, u"point(expr(\"Q\"),4)"), "Error: Circular reference");
    EXPECT_EQ(TypeOnRow(1, 3, u"point(expr(\"GA\"),4)"), "");
}

// Under a decimal comma the definitions are typed with ";" between
// arguments, and the text of an expr is read as the CAS reads it, in its
// own conventions with a decimal point: names reached that way are
// checked as they are everywhere.
TEST_F(GeometryDefinitionOrder, TextReadAsCodeIsCheckedAsTheCasReadsItUnderADecimalComma)
{
    Entered(u"4\u25B6HSeparator");
    ASSERT_EQ(System().settings.separator, 4u);
    ASSERT_NO_FATAL_FAILURE(OpenNewConstruction());
    ASSERT_EQ(Define(u"point(1;2)"), "");
    ASSERT_EQ(Define(u"point(3;4)"), "");
    const std::vector<std::string> before = Definitions();
    const struct {
        int row;
        const char16_t *typed;
        const char *message;
    } cases[] = {
        {0, u"point(expr(\"0.0+GA\"))", "Error: Circular reference"},
        {0, u"point(expr(\"GB+0.0\"))", "Error: Invalid object"},
        {kNewRow, u"point(expr(\"GD*1.0\"))", "Error: Invalid object"},
        {kNewRow, u"point(expr(\"1.0*GC\"))", "Error: Circular reference"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        m_shot = "Comma";
        EXPECT_EQ(TypeOnRow(c.row, 3, c.typed), c.message);
        EXPECT_EQ(Definitions(), before);
    }
    // An earlier object read so is let through.
    EXPECT_EQ(Define(u"point(expr(\"GA+0.5\"))"), "");
    EXPECT_EQ(Data().ObjectCount(), 3);
}

// A definition that names more objects than are checked is refused whole:
// the names past the checked ones (a later object's, or one that does not
// exist, held where evaluation never reads it) are never let through.
TEST_F(GeometryDefinitionOrder, ADefinitionNamingMoreThanIsCheckedIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(OpenNewConstruction());
    ASSERT_EQ(Define(u"point(1,2)"), "");
    ASSERT_EQ(Define(u"point(3,4)"), "");
    std::u16string names;
    for (int i = 0; i < 4100; ++i)
        names += u"x,";
    m_shot = "ManyNames";
    EXPECT_EQ(TypeOnRow(kNewRow, 3, u"point(1,size(quote([" + names + u"GD])))"), "Error: Invalid object");
    EXPECT_EQ(TypeOnRow(0, 3, u"point(1,size(quote([" + names + u"GB])))"), "Error: Invalid object");
    EXPECT_EQ(Data().ObjectCount(), 2);
    EXPECT_EQ(Definitions()[0], "point(1,2)");
    // Fewer names are checked one by one, as before.
    EXPECT_EQ(Define(u"point(1,size(quote([x,x,GA])))"), "");
}

} // namespace

} // namespace geometry_definition_order_test
