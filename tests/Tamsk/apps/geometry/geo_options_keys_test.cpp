// The Plot view's "Options" menu reached through keys: the second soft key's
// code opens it over the selected objects, with its own help topic, arrows and
// Enter apply an item, and with no target it stays shut.
#include "tests/Tamsk/apps/geometry/geometry_plot_support.h"

#include "Tamsk/apps/geometry/geo_pick.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/ui/lists/choose_box.h"

namespace geo_options_keys_test {

using namespace geometry;

namespace {

constexpr int kKeySoftKey1 = 210, kKeySoftKey2 = 211;   // the soft keys, pressed by their key codes

class GeoOptionsKeysTest : public GeometryPlotTest {
protected:
    // Keys go through the system's key filter, as the keypad's do.
    void SetUp() override
    {
        GeometryPlotTest::SetUp();
        InstallSystemKeyFilter();
    }
    CChoose2 *OpenBox() { return dynamic_cast<CChoose2 *>(g_desktop->Focus()); }
    // A key through the system's dispatcher too, which sends Esc to the focused window.
    void Press(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        for (int round = 0; round < 16 && queue.Count() > 0; ++round)
            queue.DispatchPending(SystemKeyDispatcher);
    }
};

TEST_F(GeoOptionsKeysTest, TheSecondSoftKeyOpensTheOptionsOfTheSelection)
{
    // Without a target the key does nothing.
    Key(kKeySoftKey2);
    EXPECT_EQ(OpenBox(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), view);

    const int p = AddShown("point(1,1)");
    data->Object(p)->stateFlags |= GeoStateSelected;
    Key(kKeySoftKey2);
    CChoose2 *box = OpenBox();
    ASSERT_NE(box, nullptr);
    SavePlotPng("geometry_options_menu.png");
    EXPECT_EQ(box->GetHelpTopic(), 102);
    const struct {
        int row;
        const char *text;
    } rows[] = {{0, "Choose Color"}, {1, "Trace"}, {2, "Point Style"}, {3, "Hide"}, {4, "Hide Label"}};
    ASSERT_EQ(box->Count(), 5);
    for (const auto &r : rows)
        EXPECT_EQ(app_test::Narrow(box->GetEntryText(r.row)), r.text);
    Press(kKeyEsc);
    EXPECT_EQ(g_desktop->Focus(), view);
    EXPECT_TRUE(data->Object(p)->displayFlags & 0x01);

    // Down to "Hide" and Enter hides the point and gives the view the keys back.
    Key(kKeySoftKey2);
    ASSERT_NE(OpenBox(), nullptr);
    for (int i = 0; i < 3; ++i)
        Key(kKeyDown);
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(OpenBox()->Selection(), 3);
    Key(kKeyEnter);
    EXPECT_FALSE(data->Object(p)->displayFlags & 0x01);
    EXPECT_EQ(g_desktop->Focus(), view);

    // The first soft key's code opens the commands.
    Key(kKeySoftKey1);
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(app_test::Narrow(OpenBox()->GetEntryText(0)), "Zoom");
    Press(kKeyEsc);
    EXPECT_EQ(g_desktop->Focus(), view);
}

} // namespace

} // namespace geo_options_keys_test
