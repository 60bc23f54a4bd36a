// Construction tools driven as the user drives them: picks on empty space
// and on objects, stage counts that follow the first picks, the polygon's
// repeated pick, Esc with and without the tool's own entry line, the
// letter jumps and the preview of a tool in progress.
#include "tests/Tamsk/apps/geometry/geo_tool_support.h"

#include "Tamsk/ui/popups/message_box.h"

#include <filesystem>
#include <sstream>
#include <vector>

namespace geo_tool_test {

using namespace geometry;

class GeoToolTest : public GeoToolFixture {
protected:
    bool LineFocused() { return g_desktop->Focus() == SystemCommandLine(); }
};

TEST_F(GeoToolTest, SegmentFromTwoEmptyPicksCreatesThePointsFirst)
{
    // An object before the tool's: a recompute from the first new point
    // leaves its (tampered) value alone.
    const int earlier = AddShown("point(-5,-5)");
    data->Object(earlier)->value.Reset(CasHandleFromText("7", false));
    ASSERT_TRUE(view->StartToolByName(u"segment"));
    EXPECT_EQ(Prompt(), "Select a point");
    EXPECT_EQ(CasValueTree(view->tool->preview.Get()).rfind("segment(point(", 0), 0u);
    CursorAt(60, 60);
    Key(kKeyEnter);
    EXPECT_EQ(Prompt(), "Select another point");
    EXPECT_EQ(data->ObjectCount(), 1);   // the first point is pending
    CursorAt(160, 120);
    EXPECT_EQ(CasValueTree(view->tool->preview.Get()).rfind("segment(vect1[point(", 0), 0u);
    Key(kKeyEnter);
    ASSERT_EQ(data->ObjectCount(), 4);
    EXPECT_EQ(Name(1), "GB");
    EXPECT_EQ(Name(2), "GC");
    EXPECT_EQ(Definition(3), "segment(vect1[GB,GC])");
    EXPECT_EQ(Value(earlier), "7");
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(data->Object(i)->displayList.empty()) << i;
    EXPECT_EQ(data->Object(1)->displayList[0].x, 60);
    EXPECT_EQ(data->Object(2)->displayList[0].y, 120);
    // The tool waits for a new first pick.
    EXPECT_EQ(StageTool()->stage, 0);
    EXPECT_EQ(Prompt(), "Select a point");
}

TEST_F(GeoToolTest, StageCountsFollowTheFirstPicks)
{
    AddFigure();
    const struct {
        const char16_t *tool;
        const char *picks;
        int stageAfter;          // -1: the result was added
        const char *result;
        const char *prompt;      // of the stage reached
    } cases[] = {
        {u"midpoint", "GD", -1, "midpoint(GD)", "Select a segment or points"},
        {u"midpoint", "GA", 1, "", "Select another point"},
        {u"circle", "GD", -1, "circle(vect1[GA,GB])", "Select a segment or points"},
        {u"tangent", "GI", -1, "tangent(GI)", "Select a curve"},
        {u"tangent", "GG GI", -1, "tangent(GI)", "Select a curve"},
        {u"median_line", "GC GD", -1, "median_line(vect1[GC,GA,GB])", "Select a point"},
        {u"median_line", "GC GB", 2, "", "Select another point"},
        {u"incircle", "GH", -1, "incircle(GH)", "Select points or a triangle"},
        {u"translation", "GG GD", -1, "translation(vect1[GD,GG])", "Select an object"},
        {u"translation", "GG GA", 2, "", "Select a point"},
        {u"parallel", "GB", 1, "", "Select a line"},
        {u"parallel", "GE", 1, "", "Select a point"},
        {u"is_conjugate", "GE GA GB", 3, "", "Select a point or line"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(view->StartToolByName(c.tool));
        const int before = data->ObjectCount();
        std::istringstream picks(c.picks);
        for (std::string p; picks >> p;) {
            Prompt();   // asked at every stage, as each paint does
            PickName(p.c_str());
        }
        ASSERT_NE(StageTool(), nullptr);
        if (c.stageAfter < 0) {
            ASSERT_EQ(data->ObjectCount(), before + 1) << c.picks;
            EXPECT_EQ(Definition(before), c.result) << c.picks;
            EXPECT_EQ(StageTool()->stage, 0);
        } else {
            EXPECT_EQ(data->ObjectCount(), before) << c.picks;
            EXPECT_EQ(StageTool()->stage, c.stageAfter) << c.picks;
        }
        EXPECT_EQ(Prompt(), c.prompt) << c.picks;
        view->SetTool(nullptr);
        while (data->ObjectCount() > 8)
            data->DeleteObject(data->ObjectCount() - 1, false);
    }
}

TEST_F(GeoToolTest, ARepeatedPickFinishesThePolygon)
{
    ASSERT_TRUE(view->StartToolByName(u"polygon"));
    const int at[][2] = {{40, 40}, {140, 40}, {140, 140}};
    for (const auto &p : at) {
        CursorAt(p[0], p[1]);
        Key(kKeyEnter);
    }
    EXPECT_EQ(Prompt(), "Select another point or press Enter key");
    EXPECT_EQ(data->ObjectCount(), 0);
    Key(kKeyEnter);   // the same place again
    ASSERT_EQ(data->ObjectCount(), 4);
    EXPECT_EQ(Definition(3), "polygon(vect1[GA,GB,GC])");
    EXPECT_EQ(StageTool()->stage, 0);
    // Area on points ends the tool after adding its measure.
    ASSERT_TRUE(view->StartToolByName(u"area"));
    for (const auto &p : at) {
        CursorAt(p[0] + 150, p[1] + 30);
        Key(kKeyEnter);
    }
    Key(kKeyEnter);
    EXPECT_EQ(view->tool, nullptr);
    EXPECT_EQ(LastMeasure(), "area(polygon(vect1[GE,GG,GH]))");
    EXPECT_EQ(data->measures.back()->measureFlags & 1, 1);
}

TEST_F(GeoToolTest, EscGoesBackAPickAndEndsAtTheFirstStage)
{
    ASSERT_TRUE(view->StartToolByName(u"segment"));
    CursorAt(40, 50);
    Key(kKeyEnter);
    CursorAt(200, 100);
    const double x = view->PixelToWorldX(40), y = view->PixelToWorldY(50);
    Key(kKeyEsc);
    EXPECT_EQ(StageTool()->stage, 0);
    EXPECT_DOUBLE_EQ(data->cursorX, x);
    EXPECT_DOUBLE_EQ(data->cursorY, y);
    Key(kKeyEsc);
    EXPECT_EQ(view->tool, nullptr);
    EXPECT_EQ(data->ObjectCount(), 0);
}

TEST_F(GeoToolTest, TheToolsOwnEntryLineUndoesOnEsc)
{
    AddFigure();
    ASSERT_TRUE(view->StartToolByName(u"rotation"));
    PickName("GA");
    // A stage that takes only a value opens the entry line by itself.
    ASSERT_TRUE(Tool()->Editing());
    EXPECT_TRUE(Tool()->entryOpen);
    EXPECT_TRUE(LineFocused());
    EXPECT_EQ(Prompt(), "Enter the angle");
    EXPECT_GE(SystemCommandLine()->x, g_desktop->width / 2);
    SystemCommandLine()->InsertText(false, u"45", 0);
    Paint();
    std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
    ASSERT_TRUE(test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/rotation_entry.png", g_desktop->pixels, g_desktop->width,
                                             g_desktop->height, g_desktop->stride));
    SystemCommandLine()->Clear();
    // A text that does not parse keeps the line, with the cursor at the error.
    SystemCommandLine()->InsertText(false, u"1+*2", 0);
    Key(kKeyEnter);
    EXPECT_NE(dynamic_cast<CMessageBox *>(g_desktop->Focus()), nullptr);
    MessageBoxOk();
    ASSERT_NE(Tool(), nullptr);
    EXPECT_TRUE(Tool()->Editing());
    EXPECT_EQ(StageTool()->stage, 1);
    EXPECT_EQ(SystemCommandLine()->GetCursor(), 2);
    // Esc in the line closes it and undoes the centre.
    Key(kKeyEsc);
    ASSERT_NE(StageTool(), nullptr);
    EXPECT_FALSE(Tool()->Editing());
    EXPECT_EQ(StageTool()->stage, 0);
    EXPECT_FALSE(LineFocused());
    Key(kKeyEsc);
    EXPECT_EQ(view->tool, nullptr);
}

TEST_F(GeoToolTest, ALineOpenedByTypingOnlyClosesOnEsc)
{
    AddFigure();
    ASSERT_TRUE(view->StartToolByName(u"rectangle"));
    PickName("GA");
    PickName("GB");
    // Points or a value: the line waits for typing.
    EXPECT_FALSE(Tool()->Editing());
    EXPECT_TRUE(view->tool->AcceptsValue());
    queue.PostText(nullptr, u"2", 0, 0);
    Drain();
    ASSERT_TRUE(Tool()->Editing());
    EXPECT_FALSE(Tool()->entryOpen);
    EXPECT_EQ(std::u16string(SystemCommandLine()->Text()), u"2");
    Key(kKeyEsc);
    ASSERT_NE(StageTool(), nullptr);
    EXPECT_FALSE(Tool()->Editing());
    EXPECT_EQ(StageTool()->stage, 2);
    Type("0.5");
    EXPECT_EQ(Definition(data->ObjectCount() - 1), "rectangle(vect1[GA,GB,0.5d])");
}

TEST_F(GeoToolTest, LettersJumpToPointsAndAtRandom)
{
    AddFigure();
    ASSERT_TRUE(view->StartToolByName(u"segment"));
    const struct {
        const char16_t *text;
        int px, py;   // -1: unchanged
    } cases[] = {
        {u"b", view->MapX(5), view->MapY(1)},
        {u"C", view->MapX(1), view->MapY(4)},
        {u"d", -1, -1},   // a segment, not a point
        {u"z", -1, -1},
        {u"ab", -1, -1},
    };
    for (const auto &c : cases) {
        CursorAt(10, 10);
        queue.PostText(nullptr, c.text, 0, 0);
        Drain();
        EXPECT_EQ(data->cursorPx, c.px < 0 ? 10 : c.px);
        EXPECT_EQ(data->cursorPy, c.py < 0 ? 10 : c.py);
    }
    // "r" and the 8 key: y from the first step, x from the second.
    for (int way = 0; way < 2; ++way) {
        view->randomState = 12345;
        std::uint32_t s = 12345;
        const int y = static_cast<int>(GeoRandomStep(s) % static_cast<std::uint32_t>(view->height));
        const int x = static_cast<int>(GeoRandomStep(s) % static_cast<std::uint32_t>(view->width));
        if (way == 0) {
            queue.PostText(nullptr, u"r", 0, 0);
            Drain();
        } else {
            Key(33);
        }
        EXPECT_EQ(data->cursorPx, x);
        EXPECT_EQ(data->cursorPy, y);
    }
    EXPECT_EQ(StageTool()->stage, 0);
}

TEST_F(GeoToolTest, ATriangleInProgressShowsItsPreview)
{
    AddShown("point(-6,-4)");
    AddShown("point(4,-5)");
    ASSERT_TRUE(view->StartToolByName(u"triangle"));
    for (const char *name : {"GA", "GB"}) {
        Paint();
        PickName(name);
    }
    CursorAt(view->MapX(0), view->MapY(5));
    EXPECT_EQ(CasValueTree(view->tool->preview.Get()), "triangle(vect1[GA,GB,point(vect1[0.0d,5.0d])])");
    // The preview's edge from GB to the cursor crosses y = 2.5 at x = 1.
    const int row = view->MapY(2.5), x0 = view->MapX(0.5), x1 = view->MapX(1.5);
    const auto rowPixels = [&] {
        Paint();
        return std::vector<std::uint16_t>(g_desktop->Row(row) + x0, g_desktop->Row(row) + x1);
    };
    const std::vector<std::uint16_t> with = rowPixels();
    TCasRef kept(view->tool->preview.Copy());
    view->tool->preview.Reset();
    EXPECT_NE(rowPixels(), with);
    view->tool->preview.Reset(kept.Copy());
    Paint();
    std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
    ASSERT_TRUE(test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/triangle_tool.png", g_desktop->pixels, g_desktop->width,
                                             g_desktop->height, g_desktop->stride));
}

} // namespace geo_tool_test
