// The Plot view's bar while a menu opened from it is up: the options menu
// leaves "Cmds", "Options" and the cursor's coordinates in front of the
// system's soft keys, so the bottom of the screen does not change under it.
#include "tests/Tamsk/apps/geometry/geometry_plot_support.h"

#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/ui/lists/choose_box.h"

#include <vector>

namespace geo_menu_bar_test {

using namespace geometry;

namespace {

constexpr int kKeyOptions = 211, kKeyCommands = 210;   // the bar's soft keys, by their key codes

class GeoMenuBarTest : public GeometryPlotTest {
protected:
    void SetUp() override
    {
        GeometryPlotTest::SetUp();
        InstallSystemKeyFilter();
    }
    CChoose2 *OpenBox() { return dynamic_cast<CChoose2 *>(g_desktop->Focus()); }
    // The screen's rows under the bar's top edge, as painted now.
    std::vector<std::uint16_t> BarPixels()
    {
        Paint();
        std::vector<std::uint16_t> out;
        for (int y = view->menuBar.y; y < g_desktop->height; ++y)
            out.insert(out.end(), g_desktop->Row(y), g_desktop->Row(y) + g_desktop->width);
        return out;
    }
};

TEST_F(GeoMenuBarTest, TheBarStaysInFrontOfAMenuOpenedFromIt)
{
    const int p = AddShown("point(1,1)");
    data->Object(p)->stateFlags |= GeoStateSelected;
    const std::vector<std::uint16_t> before = BarPixels();
    ASSERT_FALSE(before.empty());

    const struct {
        int key;
        bool menuSelection;   // a menu that drops from the bar's key
        const char *png;
    } cases[] = {
        {kKeyOptions, true, "geometry_options_over_bar.png"},
        {kKeyCommands, false, "geometry_commands_over_bar.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.png);
        Key(c.key);
        CChoose2 *box = OpenBox();
        ASSERT_NE(box, nullptr);
        SavePlotPng(c.png);
        EXPECT_EQ(dynamic_cast<CChoose2MenuSelection *>(box->GetRootChooser()) != nullptr, c.menuSelection);
        if (c.menuSelection) {
            EXPECT_EQ(BarPixels(), before);
        }
        queue.Post(nullptr, kEventKey, kKeyEsc);
        for (int round = 0; round < 16 && queue.Count() > 0; ++round)
            queue.DispatchPending(SystemKeyDispatcher);
        EXPECT_EQ(g_desktop->Focus(), view);
        EXPECT_EQ(BarPixels(), before);
    }
}

} // namespace

} // namespace geo_menu_bar_test
