// The label tool renames a measure shown in the Plot view.
#include "tests/Tamsk/apps/geometry/geo_tool_support.h"

#include "Tamsk/ui/lists/choose_box.h"

namespace geo_label_tool_test {

using namespace geometry;

// Starts the text tool on the name of a measure and checks the ways it can end: Enter stores the
// text, Esc drops it, and the Dock and Delete keys act on the measure. SetUp leaves the tool
// running on measure 0, named dAB, with the name in the shared command line. Enter, Esc, Dock and
// Delete all leave view->tool null, so a test that goes on must start the tool again.
class GeoLabelTest : public GeoToolFixture {
protected:
    void SetUp() override
    {
        GeoToolFixture::SetUp();
        AddFigure();
        TCasRef d(CasHandleFromText("distance(GA,GB)", false));
        data->AddMeasure(d.Get(), GeoAppend);
        // Four units: the three letters and the terminating zero.
        std::copy_n(u"dAB", 4, data->measures[0]->name);
        StartTextTool(view, GeoTextToolMeasureName, 0);
    }
};

TEST_F(GeoLabelTest, EnterStoresAtMost31Characters)
{
    ASSERT_NE(Tool(), nullptr);
    EXPECT_EQ(view->tool->GetEditedIndex(), 0);
    EXPECT_EQ(Prompt(), "Enter label");
    CCommandLine *line = SystemCommandLine();
    EXPECT_EQ(std::u16string(line->Text()), u"dAB");
    const struct {
        const char16_t *typed;
        const char16_t *stored;
    } cases[] = {
        {u"0123456789012345678901234567890123456789", u"0123456789012345678901234567890"},
        {u"side", u"side"},
    };
    // The first text has 40 characters and is stored as its first 31; the second fits and is
    // stored whole.
    for (const auto &c : cases) {
        // The first round uses the tool from SetUp. Enter ends it, so the next round needs a new
        // one.
        if (!view->tool)
            StartTextTool(view, GeoTextToolMeasureName, 0);
        line->Clear();
        line->InsertText(false, c.typed, 0);
        // Set by hand, so that the 0 found after Enter proves the rename discarded the cached
        // text.
        data->measures[0]->textCached = 1;
        Key(kKeyEnter);
        EXPECT_EQ(view->tool, nullptr);
        EXPECT_EQ(std::u16string(data->measures[0]->name), c.stored);
        EXPECT_EQ(data->measures[0]->textCached, 0);
    }
}

TEST_F(GeoLabelTest, EscEndsWithoutRenaming)
{
    SystemCommandLine()->InsertText(false, u"zz", 0);
    Key(kKeyEsc);
    EXPECT_EQ(view->tool, nullptr);
    EXPECT_EQ(std::u16string(data->measures[0]->name), u"dAB");
    EXPECT_NE(g_desktop->Focus(), SystemCommandLine());
}

TEST_F(GeoLabelTest, DockAndDeleteKeysEndTheTool)
{
    // Started on a label the user placed: the first key docks it.
    view->SetTool(nullptr);
    // Bit 0x02 marks a label placed by the user. The tool offers Dock only while it is set, so the
    // second start shows an empty first key.
    data->measures[0]->measureFlags |= 0x02;
    StartTextTool(view, GeoTextToolMeasureName, 0);
    EXPECT_EQ(SoftLabel(0), u"Dock");
    EXPECT_EQ(SoftLabel(1), u"Delete");
    EXPECT_EQ(SoftLabel(5), u"OK");
    SoftKey(0);
    EXPECT_EQ(view->tool, nullptr);
    EXPECT_EQ(data->measures[0]->measureFlags & 0x02, 0);
    StartTextTool(view, GeoTextToolMeasureName, 0);
    EXPECT_EQ(SoftLabel(0), u"");
    // Color offers the palette; the choice colours the measure and the tool
    // goes on.
    EXPECT_EQ(SoftLabel(2), u"Color");
    SoftKey(2);
    auto *grid = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Count(), GeoPaletteSize);
    SaveToolPng("label_colours.png");
    grid->SendEvent(kChooseEventChoose, 3);
    EXPECT_EQ(data->measures[0]->colour, kGeoPalette[3]);
    ASSERT_NE(view->tool, nullptr);
    SaveToolPng("label_tool.png");
    // The tool survived the colour choice, so Delete acts on the same measure without a new start.
    SoftKey(1);
    EXPECT_EQ(view->tool, nullptr);
    EXPECT_EQ(data->MeasureCount(), 0);
    EXPECT_NE(g_desktop->Focus(), SystemCommandLine());
}

} // namespace geo_label_tool_test
