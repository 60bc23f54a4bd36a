// The Plot view's keys, its bar, the options it offers and tool hosting.
#include "tests/Tamsk/apps/geometry/geometry_plot_support.h"

#include "Tamsk/apps/geometry/geo_pick.h"
#include "Tamsk/apps/geometry/geo_tool_host.h"
#include "Tamsk/ui/lists/choose_box.h"

#include <cmath>

namespace geometry_plot_keys_test {

using namespace geometry;

namespace {

// Keys are sent to the Plot view, and the tests read the cursor, the window, the selection, the
// tool and the popups that result. A key acts according to the view's state: arrows move the
// cursor, or the selected point if there is one, and Esc works through the selection before the
// tool. Popups are driven through the focused choose box, by events that carry a row. The options
// and the delete list depend on what is selected, so the tests set the selection flags first.
constexpr int kShift = 51;
// A modifier is added to the plain key's code, and Alpha's 102 is twice the Shift offset.
constexpr int kAlpha = 102;

} // namespace

class GeometryKeysTest : public GeometryPlotTest {
protected:
    // This looks at whatever has the focus, so it has to be called while the popup is open; a test
    // checks the result for null before using it.
    TGeoChooseList *OpenList() { return GeoChooseListOf(dynamic_cast<CChoose2 *>(g_desktop->Focus())); }
    // Marks are kept by row, so the object's index is first turned into its row.
    bool Marked(TGeoChooseList &list, int object) { return list.marks.at(static_cast<std::size_t>(list.RowOf(object))); }
};

TEST_F(GeometryKeysTest, ArrowsStepTheCursor)
{
    const struct {
        int key, dx, dy;
    } cases[] = {
        {kKeyRight, 1, 0}, {kKeyLeft, -1, 0}, {kKeyUp, 0, -1}, {kKeyDown, 0, 1},
        {kKeyRight + kAlpha, 20, 0}, {kKeyDown + kAlpha, 0, 20},
    };
    for (const auto &c : cases) {
        // Each case starts again from (160,100), so the steps do not add up from one row to the
        // next.
        view->SetCursorPixel(160, 100);
        Key(c.key);
        EXPECT_EQ(data->cursorPx, 160 + c.dx) << c.key;
        EXPECT_EQ(data->cursorPy, 100 + c.dy) << c.key;
        EXPECT_NEAR(data->cursorX, data->xMin + data->cursorPx * data->unitsPerPixel, 1e-9);
    }
}

TEST_F(GeometryKeysTest, KeyRepeatSlowsDownAndMovesOnlyHeldKeys)
{
    view->SetCursorPixel(160, 100);
    const struct {
        // The result is the wait before the next repeat: 1 at first, then 20 through counter 13,
        // 10 through 23 and 5 from 24 on. The rows sit on both sides of each change.
        int counter, interval;
    } cases[] = {{0, 1}, {1, 20}, {13, 20}, {14, 10}, {23, 10}, {24, 5}, {100, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(view->MoveStep(c.counter, kKeyRight), c.interval) << c.counter;
    // Only the first call moved: no key is held on this host.
    EXPECT_EQ(data->cursorPx, 161);
    // With Right and Up both reported as held, one call moves on both axes, although only Right
    // was passed in.
    SetGeoKeyHeld([](int key) { return key == kKeyRight || key == kKeyUp; });
    view->MoveStep(5, kKeyRight);
    // The key test is a global hook, so it is put back before anything else can use it.
    SetGeoKeyHeld(nullptr);
    EXPECT_EQ(data->cursorPx, 162);
    EXPECT_EQ(data->cursorPy, 99);
}

TEST_F(GeometryKeysTest, ShiftArrowsGoToTheEdgeThenTurnAPage)
{
    view->SetCursorPixel(160, 100);
    const double x0 = data->xMin, u = data->unitsPerPixel;
    Key(kKeyRight + kShift);
    EXPECT_EQ(data->cursorPx, 319);
    EXPECT_DOUBLE_EQ(data->xMin, x0);
    Key(kKeyRight + kShift);
    EXPECT_EQ(data->cursorPx, 319);
    EXPECT_NEAR(data->xMin, x0 + 321 * u, 1e-9);   // W + 1, as the calculator does
    Key(kKeyLeft + kShift);
    EXPECT_EQ(data->cursorPx, 0);
    Key(kKeyLeft + kShift);
    EXPECT_EQ(data->cursorPx, 0);
    // Right turned the page by 321 pixels and Left turns it back by 319, which leaves the window 2
    // pixels off.
    EXPECT_NEAR(data->xMin, x0 + 2 * u, 1e-9);     // back by W - 1
    Key(kKeyDown + kShift);
    // Without a tool the view is 219 pixels high, so its last row is 218.
    EXPECT_EQ(data->cursorPy, 218);
}

TEST_F(GeometryKeysTest, ArrowsMoveASelectedPointByOnePixelSize)
{
    const int p = AddShown("point(1,1)");
    data->Object(p)->stateFlags |= GeoStateSelected;
    Key(kKeyRight);
    Key(kKeyUp);
    const TGeoPrimitive &q = Prim(p);
    // One pixel is 0.1 units here, so each arrow adds 0.1 to the point itself.
    EXPECT_NEAR(q.worldX, 1.1, 1e-9);
    EXPECT_NEAR(q.worldY, 1.1, 1e-9);
}

TEST_F(GeometryKeysTest, EscClearsTheSelectionBeforeTheTool)
{
    const int p = AddShown("point(1,1)");
    int deleted = 0;
    auto *tool = new TFakeTool(view);
    tool->deleted = &deleted;
    view->SetTool(tool);
    // With a tool set the bar is taller, and the view gives up that height.
    EXPECT_EQ(view->height, 240 - GeoBarHeight(true));
    data->Object(p)->stateFlags |= GeoStateSelected;
    Key(kKeyEsc);
    EXPECT_FALSE(view->AnySelected());
    EXPECT_EQ(view->tool, tool);
    // The tool answers one Esc by undoing a step of its own and stays; the Esc after that finds
    // nothing to undo and removes it.
    tool->undoAnswers = 1;
    Key(kKeyEsc);
    EXPECT_EQ(view->tool, tool);
    Key(kKeyEsc);
    EXPECT_EQ(view->tool, nullptr);
    // The view owns the tool it was given and deletes it, exactly once.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(view->height, 219);
}

TEST_F(GeometryKeysTest, ShortcutsRunTheViewCommands)
{
    Key(50);
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, 0.05);
    const std::uint32_t flags = data->plotFlags;
    // A letter arrives as text through the queue, so nothing happens until Drain delivers it.
    queue.PostText(nullptr, u"a", 0, 0);
    Drain();
    // Comparing all the flags shows that the axes bit alone has changed.
    EXPECT_EQ(data->plotFlags, flags ^ GeoFlagAxes);
    EXPECT_FALSE(view->StartToolByName(u"nothing"));
    EXPECT_TRUE(view->StartToolByName(u"zoomout"));
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, 0.1);
}

TEST_F(GeometryKeysTest, DeleteOffersTheDependentsMarked)
{
    const int a = AddShown("point(0,0)");
    AddShown("point(4,0)");
    AddShown("point(0,3)");
    const int s1 = AddShown("segment(GA,GB)");
    const int s2 = AddShown("segment(GA,GC)");
    const int t = AddShown("triangle(GA,GB,GC)");
    data->Object(a)->stateFlags |= GeoStateSelected;
    Key(kKeyBackspace);
    TGeoChooseList *list = OpenList();
    ASSERT_NE(list, nullptr);
    // The list holds the point and what is built on it, in index order. GB and GC are not offered
    // because they do not depend on GA.
    EXPECT_EQ(list->indices, (std::vector<int>{a, s1, s2, t}));
    for (int o : {a, s1, s2, t})
        EXPECT_TRUE(Marked(*list, o));
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    box->SendEvent(kChooseEventToggleCheck, list->RowOf(t));
    // Keeping the triangle means keeping GA, which it is made of, so both lose their marks. The
    // segments can go without harming it and stay marked.
    EXPECT_FALSE(Marked(*list, t));
    EXPECT_FALSE(Marked(*list, a));   // what the triangle is made of stays
    EXPECT_TRUE(Marked(*list, s1));
    EXPECT_TRUE(box->IsRowChecked(list->RowOf(s1)));
    EXPECT_FALSE(box->IsRowChecked(list->RowOf(a)));
    box->SendEvent(kChooseEventToggleCheck, list->RowOf(a));
    EXPECT_TRUE(Marked(*list, t));    // and what depends on the point goes with it
    // The triangle is unmarked once more, which spares GA again and leaves only the two segments
    // to delete: six objects become four.
    box->SendEvent(kChooseEventToggleCheck, list->RowOf(t));
    box->SendEvent(kChooseEventChoose, 0);
    ASSERT_EQ(data->ObjectCount(), 4);
    EXPECT_EQ(CasValueTree(data->Object(3)->definition.Get()).find("triangle"), 0u);
}

TEST_F(GeometryKeysTest, OptionsFollowTheTargets)
{
    const int c = AddShown("circle(point(0,0),2)");
    const int t = AddShown("triangle(point(5,0),point(8,0),point(5,3))");
    data->Object(c)->displayFlags |= 0x02;
    data->Object(c)->stateFlags |= GeoStateSelected;
    data->Object(t)->stateFlags |= GeoStateSelected;
    const std::uint32_t bits = view->OptionBits();
    // The circle is filled and the triangle is not; with such a mixed selection the ticked entry
    // is the one offered.
    EXPECT_TRUE(bits & (1u << 1));    // "Filled✓"
    EXPECT_FALSE(bits & (1u << 2));   // "Filled"
    EXPECT_FALSE(bits & (1u << 8));   // no point: no point style
    EXPECT_TRUE(bits & (1u << 11));   // "Hide Label"
    view->ClearSelection();
    const int p = AddShown("point(1,1)");
    data->Object(p)->stateFlags |= GeoStateSelected;
    // The exact mask is compared, so an option added for points has to be added here and to the
    // menu's count of five.
    EXPECT_EQ(view->OptionBits(), (1u << 0) | (1u << 4) | (1u << 8) | (1u << 9) | (1u << 11));
    view->ApplyOption(4);   // "Trace"
    EXPECT_TRUE(data->Object(p)->displayFlags & 0x20);
    view->ApplyOption(8, kGeoPointStyles[0] & 7u);
    // The point style is kept in three bits of the display flags, from bit 2 up.
    EXPECT_EQ((data->Object(p)->displayFlags >> 2) & 7, 1);
    view->ApplyOption(9);   // "Hide"
    EXPECT_FALSE(data->Object(p)->displayFlags & 0x01);
}

TEST_F(GeometryKeysTest, PaletteStartsOnTheNearestColour)
{
    const struct {
        std::uint16_t colour;
        // 0x7C01 is one step away from 0x7C00 and gets the same cell 6, so a colour need not be in
        // the palette to find its place.
        int cell;
    } cases[] = {{0x8000, 0}, {0xFFFF, 0}, {0x7C00, 6}, {0x7C01, 6}, {0x0000, 1}, {0x7FFF, 2}, {0x4011, 19}};
    for (const auto &c : cases)
        EXPECT_EQ(GeoNearestPaletteCell(c.colour), c.cell) << c.colour;
}

TEST_F(GeometryKeysTest, TheBarShowsCoordinatesNamesAndTheToolPrompt)
{
    AddShown("point(1,1)");
    AddShown("point(1.2,1)");
    // At 1.1 the cursor is one pixel from both points, so the bar names both, without the G that
    // starts their names.
    view->SetCursorPixel(view->MapX(1.1), view->MapY(1));
    EXPECT_EQ(view->menuBar.names, u"A, B");
    SavePlotPng("geometry_menu_bar.png");
    auto *tool = new TFakeTool(view);
    tool->prompt = u"Select the centre of the circle, then a point on it";
    view->SetTool(tool);
    SavePlotPng("geometry_menu_bar_tool.png");
    EXPECT_EQ(view->menuBar.promptText, tool->prompt);
}

TEST_F(GeometryKeysTest, TheOptionsMenuListsItsItemsInBitOrder)
{
    const int p = AddShown("point(1,1)");
    data->Object(p)->stateFlags |= GeoStateSelected;
    view->OpenOptionsMenu();
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Count(), 5);
    // Rows count only the options offered: bits 0, 4, 8, 9 and 11 fill five rows, so row 1 is bit
    // 4.
    EXPECT_EQ(app_test::Narrow(box->GetEntryText(1)), "Trace");
    box->SetSelection(1);
    box->SendEvent(kChooseEventChoose, 1);
    EXPECT_TRUE(data->Object(p)->displayFlags & 0x20);
    EXPECT_EQ(g_desktop->Focus(), view);
}

TEST_F(GeometryKeysTest, TheCatalogueStartsTheChosenCommand)
{
    view->OpenCommandCatalog();
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Count(), 10);   // the groups, Zoom first
    EXPECT_EQ(app_test::Narrow(box->GetEntryText(0)), "Zoom");
    box->SetSelection(0);
    box->SendEvent(kChooseEventChoose, 0);
    // Choosing a group opens a second box for its commands, so the focused box has to be fetched
    // again.
    box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(app_test::Narrow(box->GetEntryText(0)), "zoomin");
    box->SetSelection(0);
    box->SendEvent(kChooseEventChoose, 0);
    EXPECT_EQ(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, 0.05);
}

} // namespace geometry_plot_keys_test
