// The plot view's saved state: every mode in every layout, with and without
// a chooser or form open, comes back to the same description and pixels;
// blocks that do not fit the view are refused and leave it as opened.
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/tools/plot_tools.h"
#include "Tamsk/plot/view/plot_view_state.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "tests/Tamsk/plot/view/plot_state_text.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One function does both passes: the first only measures, the second writes into a block of
// exactly that size. LoadViewState reads through the same function.
std::vector<std::uint8_t> SaveWholeState(Grapher &view)
{
    TStateSerializer measure = TStateSerializer::Measure();
    EXPECT_TRUE(view.SaveLoadViewState(measure));
    std::vector<std::uint8_t> block(measure.Size());
    TStateSerializer writer = TStateSerializer::Writer(block.data(), std::uint32_t(block.size()));
    EXPECT_TRUE(view.SaveLoadViewState(writer));
    // Zero after writing means that the block was filled exactly, so the measuring and writing
    // passes agree.
    EXPECT_EQ(writer.Size(), 0u);
    return block;
}

enum TOpen { OpenNothing, OpenChooser, OpenForm };

class PlotViewState : public PlotViewTest {
protected:
    // The saved view and the one it is restored into both start here, so any difference between
    // them comes from the state block.
    TestGrapher &Start(std::uint32_t layout)
    {
        SetCurves({u"X^2/4-3", u"SIN(X)*2"});
        TestGrapher &v = OpenView();
        v.StartPlot(layout);
        PaintScreen();
        return v;
    }
    void Trace(TestGrapher &v, double x)
    {
        // Tracing is switched on only when it is off. The signed area calls this again for its
        // second end, where only the jump is wanted.
        if (!v.Trace())
            v.SetTraceMode(true, false);
        v.Primary()->JumpToValue(Real(x), false);
    }
    // Puts the view into mode m the way the user gets there.
    void Enter(TestGrapher &v, int m)
    {
        switch (m) {
        case PlotModeFreeCursor:
            if (v.Trace())
                v.SetTraceMode(false, false);
            v.Primary()->ScrollToCursor({70, 50}, true);
            break;
        case PlotModeTrace:
        case PlotModeTraceTable:
            // Both trace modes are reached by the same steps; the layout decides which of the two
            // the view reports.
            Trace(v, 1.5);
            break;
        case PlotModeSlope:
            Trace(v, 1.5);
            v.EnterSlopeMode(v.CreateSlopeCaption());
            break;
        case PlotModeSignedArea:
            // Enter accepts -2 as the start and brings up a chooser, in which row 1 is taken. The
            // jump to 2 then moves the other end, and with no second Enter the mode stays active.
            Trace(v, -2);
            v.StartSignedArea();
            Key(v.Primary(), kKeyEnter);
            Choose(1);
            Trace(v, 2);
            break;
        case PlotModeZoomBox:
            v.StartBoxZoom();
            v.Primary()->ScrollToCursor({40, 30}, true);
            // Enter fixes the first corner at 40, 30. The second is only moved to 100, 90 and not
            // confirmed, so the saved state holds an unfinished box.
            Key(v.Primary(), kKeyEnter);
            v.Primary()->ScrollToCursor({100, 90}, true);
            break;
        case PlotModeResult:
            Trace(v, 1);
            v.FindRoot();
            break;
        default:
            break;
        }
    }
    void Choose(int row)
    {
        auto *box = dynamic_cast<CChoose2 *>(desktop->Focus());
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_NE(box, nullptr);
        box->SetSelection(row);
        box->SendEvent(kChooseEventChoose, 0);
    }
    std::vector<std::uint16_t> Screen()
    {
        PaintScreen();
        // The stride counts bytes and a pixel takes two, so a line is stride / 2 pixels.
        return std::vector<std::uint16_t>(desktop->pixels,
                                          desktop->pixels + std::size_t(desktop->stride / 2) * std::size_t(desktop->height));
    }
};

TEST_F(PlotViewState, EveryModeInEveryLayoutComesBack)
{
    const std::uint32_t layouts[] = {PlotLayoutFull, PlotLayoutPlotPlot, PlotLayoutPlotTable};
    const int modes[] = {PlotModeFreeCursor, PlotModeTrace,   PlotModeTraceTable, PlotModeSlope,
                         PlotModeSignedArea, PlotModeZoomBox, PlotModeResult};
    // After the skips below, the full and the split plot layouts have six modes each and the table
    // layout five. These 17 run plain and with a form, and the signed area adds a chooser in each
    // layout: 37 rounds.
    for (std::uint32_t layout : layouts)
        for (int m : modes)
            for (TOpen open : {OpenNothing, OpenForm, OpenChooser}) {
                const bool table = layout == PlotLayoutPlotTable;
                // Plain trace is skipped with a table and table trace without one; other modes
                // pass this test. For PlotModeTrace with a table, false != true holds and the mode
                // is one of the pair, so the round is skipped.
                if ((m == PlotModeTraceTable) != table && (m == PlotModeTrace || m == PlotModeTraceTable))
                    continue;
                if (table && m == PlotModeFreeCursor)
                    continue;   // a table traces
                if (open == OpenChooser && m != PlotModeSignedArea)
                    continue;   // the framework's own chooser belongs to the signed area
                SCOPED_TRACE(testing::Message() << "layout " << layout << " mode " << m << " open " << open);
                TestGrapher &v = Start(layout);
                Enter(v, m);
                // This guards the test itself: if Enter did not reach the mode, the round would
                // compare some other state.
                ASSERT_EQ(v.ModeIndex(), m);
                if (open == OpenForm) {
                    ASSERT_NE(v.OpenSetupForm(PlotPageGoTo), nullptr);
                }
                if (open == OpenChooser) {
                    // The second curve asked again.
                    ASSERT_TRUE(v.RunMenuCommand(PlotCommandSecondCurve, kCentredBoxMode));
                    auto *box = dynamic_cast<CChoose2 *>(desktop->Focus());
                    ASSERT_NE(box, nullptr);
                    box->SetSelection(1);
                }
                // Everything to compare is collected before CloseView, since the description, the
                // open command and the form page come from the view.
                const std::u16string text = Describe(v);
                const std::vector<std::uint8_t> block = SaveWholeState(v);
                const std::vector<std::uint16_t> pixels = Screen();
                const int command = v.OpenCommand(), page = v.OpenFormPage();
                CloseView();

                TestGrapher &again = Start(layout);
                ASSERT_TRUE(LoadViewState(again, block));
                EXPECT_EQ(again.ModeIndex(), m);
                EXPECT_EQ(again.OpenCommand(), command);
                EXPECT_EQ(again.OpenFormPage(), page);
                if (open == OpenChooser) {
                    auto *box = dynamic_cast<CChoose2 *>(desktop->Focus());
                    ASSERT_NE(box, nullptr);
                    EXPECT_EQ(box->Selection(), 1);
                }
                EXPECT_EQ(AsciiText(Describe(again)), AsciiText(text));
                const std::vector<std::uint16_t> now = Screen();
                // The limits start inverted, so the first differing pixel sets all four. A failure
                // then reports one rectangle instead of a long list of pixels.
                int differing = 0, x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
                for (std::size_t i = 0; i < now.size(); ++i)
                    if (now[i] != pixels[i]) {
                        // With a stride of 640 bytes a line has 320 pixels, and i = 1000 is x 40,
                        // y 3.
                        const int px = int(i % std::size_t(desktop->stride / 2)), py = int(i / std::size_t(desktop->stride / 2));
                        ++differing;
                        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
                    }
                EXPECT_EQ(differing, 0) << "pixels differ in " << x0 << "," << y0 << ".." << x1 << "," << y1;
                CloseView();
            }
}

TEST_F(PlotViewState, ASplitStateDoesNotRestoreIntoFullScreen)
{
    TestGrapher &v = Start(PlotLayoutPlotPlot);
    Enter(v, PlotModeTrace);
    const std::vector<std::uint8_t> block = SaveWholeState(v);
    CloseView();
    TestGrapher &full = Start(PlotLayoutFull);
    // Taken before the load, so that a refusal which had already changed part of the view would be
    // noticed.
    const std::u16string opened = Describe(full);
    EXPECT_FALSE(LoadViewState(full, block));
    EXPECT_EQ(AsciiText(Describe(full)), AsciiText(opened));
}

TEST_F(PlotViewState, TruncatedAndOutOfRangeBlocksLeaveTheViewAsOpened)
{
    TestGrapher &v = Start(PlotLayoutFull);
    Enter(v, PlotModeZoomBox);
    const std::vector<std::uint8_t> block = SaveWholeState(v);
    CloseView();
    TestGrapher &fresh = Start(PlotLayoutFull);
    const std::u16string opened = Describe(fresh);
    // Every proper prefix is tried, from the empty block to one byte short. The same view takes
    // all the refusals, so a change left behind would show in the Describe checks further down.
    for (std::size_t n = 0; n < block.size(); ++n) {
        std::vector<std::uint8_t> cut(block.begin(), block.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(LoadViewState(fresh, cut)) << n;
    }
    // Body offsets: length (4), signature (4), cursor x (5), y (21), flags
    // (37), phase step (38), primary x axis (39: scale, origin, range, then
    // limit at 103 and flags at 105), y axis (111), cursor pixel (183), mode (191).
    struct TCase {
        std::size_t offset;
        std::uint8_t value;
        const char *what;
    };
    // An axis takes 72 bytes, so x spans 39 to 110 and y 111 to 182. Within x, scale and origin
    // take 16 bytes each and the range 32, which puts the limit at 39 + 64 = 103. Inside a real
    // the kind is at byte 3 and the exponent at bytes 4 to 7, so 0x7F at 5 + 7 sets its highest
    // byte.
    const TCase cases[] = {
        {4, 0x0E, "a table in the signature"},
        {37, 4, "cursor flag bit 2"},
        {38, 2, "phase step 2"},
        {8, 0x7F, "an invalid real's kind"},
        {103, 0x00, "an axis limit"},
        {105, 0xFF, "axis flags"},
        {39 + 3, 0, "a zero scale"},
        {5 + 3, 1, "a zero with exponent 64"},
        {5 + 7, 0x7F, "an exponent beyond the library's"},
        {191, 8, "mode 8"},
        {192, 2, "a box flag of 2"},
        {196, 0x80, "a corner outside the sketch"},
        {block.size() - 1, 16, "a chooser byte of 16"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.offset, block.size());
        std::vector<std::uint8_t> bad = block;
        // This damage needs a whole real of 16 bytes rather than one changed byte, so the offset
        // only selects the branch and the value from the table is not used.
        if (c.offset == 39 + 3) {
            std::fill(bad.begin() + 39, bad.begin() + 39 + 16, 0);
            bad[39 + 3] = 1;   // kind positive, mantissa zero: zero
        } else if (c.offset == 5 + 3) {
            // The digits are all zero but the exponent is 64, so the real is a zero in a form the
            // view must refuse.
            std::fill(bad.begin() + 5, bad.begin() + 5 + 16, 0);
            bad[5 + 3] = 1;
            bad[5 + 4] = 64;   // digits zero, exponent 64
        } else {
            bad[c.offset] = c.value;
        }
        EXPECT_FALSE(LoadViewState(fresh, bad));
        EXPECT_EQ(AsciiText(Describe(fresh)), AsciiText(opened));
        EXPECT_EQ(fresh.ModeIndex(), PlotModeFreeCursor);
    }
    // The undamaged block still loads into the same view, so the refusals came from the damage and
    // not from a view that accepts nothing.
    EXPECT_TRUE(LoadViewState(fresh, block));
    EXPECT_EQ(fresh.ModeIndex(), PlotModeZoomBox);
}

} // namespace
