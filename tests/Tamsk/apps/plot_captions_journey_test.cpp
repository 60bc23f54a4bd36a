// The caption under a graphing app's plot, reached by keys on a calculator
// started as the desktop starts one: with the trace on it names the traced
// curve and its variable beside their values, and the "Defn" key turns it
// into the curve's definition line. The relation app's "Defn" opens the
// definition popup instead, whose edit of V1 is stored and plotted anew.
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_plot.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/tools/defn_popup.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A shown text as UTF-8.
std::string Utf8Of(const std::u16string &text) { return ::Narrow(text.c_str()); }

// Soft keys counted from 0 at the left.
constexpr int kSoftDefn = 4, kSoftMenu = 5, kSoftEdit = 0, kSoftOk = 5;

class PlotCaptionJourney : public KeyedStartedCalculator {
protected:
    void SetUp() override
    {
        // Every app as the firmware installs them, whatever an earlier test
        // left in the table.
        InstallFirmwareApps();
        KeyedStartedCalculator::SetUp();
        // Past its first start: the setup wizard the start scheduled is not shown.
        if (System().deferredAction == SystemStartHooks().setupWizard)
            System().deferredAction = nullptr;
    }
    void TearDown() override
    {
        for (int i = 0; i < 8 && dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()); ++i)
            MessageBoxOk();
        KeyedStartedCalculator::TearDown();
    }

    // The app started as the App Library starts it, then its Symbolic view
    // by its key, each row typed in turn (null: the row is left empty); or,
    // given a Home line, that line typed on Home.
    void DefineByKeys(const char16_t *appName, const std::vector<const char16_t *> &rows,
                      const char16_t *homeLine = nullptr)
    {
        CApp *app = m_context->findApp(appName);
        ASSERT_NE(app, nullptr) << Narrow(appName);
        System().StartApp(app, true);
        Drain();
        if (homeLine) {
            Press(KeyHome);
            Type(homeLine);
            Press(kKeyEnter);
            return;
        }
        Press(KeySymb);
        // From the check mark column to the definitions.
        Press(kKeyRight);
        for (const char16_t *row : rows) {
            if (row) {
                Type(row);
                Press(kKeyEnter);
            }
            // Enter leaves the selection on the row: the next one is below.
            Press(kKeyDown);
        }
    }
    // What the caption shows, as its text.
    std::u16string CaptionText()
    {
        Grapher *view = GetCurrentGrapher();
        auto *caption = view ? dynamic_cast<CRenderedCaption *>(view->caption) : nullptr;
        if (!caption)
            return u"(no rendered caption)";
        char16_t buffer[256] = {};
        TTextBuilder out(buffer, 255);
        caption->Render(&out);
        return buffer;
    }
    void SavePicture(const std::string &name)
    {
        Paint();
        CDesktop *desktop = m_context->Desktop();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/plot_captions", name), desktop->pixels,
            desktop->width, desktop->height, desktop->stride));
    }
    // Idle ticks (a paint before each) until done answers true.
    template <typename TDone>
    bool Idle(TDone done, int ticks = 20000)
    {
        for (int i = 0; i < ticks; ++i) {
            Paint();
            if (done())
                return true;
            if (!System().idleHook)
                return false;
            System().idleHook(System().idleArgument);
        }
        return false;
    }
};

struct TCaptionCase {
    const char *name;
    const char16_t *app;
    std::vector<const char16_t *> rows;
    const char16_t *homeLine;
    // The caption with the trace on, and after "Defn".
    const char16_t *traced;
    const char16_t *definition;
};

void PrintTo(const TCaptionCase &c, std::ostream *out) { *out << c.name; }

const TCaptionCase kCaptionCases[] = {
    {"Function", u"Function", {u"X^2-2"}, nullptr, u"X: 0 F1(X): −2", u"F1(X): X^2-2"},
    {"Polar", u"Polar", {u"2"}, nullptr, u"θ: 0 R1(θ): 2", u"R1(θ): 2"},
    {"Parametric", u"Parametric", {}, u"{X1:='3*COS(T)',Y1:='3*SIN(T)'}", u"T: 0 (3 0)", u"X1: 3*COS(T), Y1: 3*SIN(T)"},
    {"Sequence", u"Sequence", {}, u"{U1(1):=1,U1(2):=2,U1(N):='U1(N-1)+U1(N-2)'}", u"N: 1 U1(N): 1", u"U1(1,2,N): 1, 2, U1(N-1)+U1(N-2)"},
};

std::string CaptionCaseName(const testing::TestParamInfo<TCaptionCase> &info) { return info.param.name; }

class TracedCaption : public PlotCaptionJourney, public testing::WithParamInterface<TCaptionCase> {};

TEST_P(TracedCaption, NamesTheCurveAndDefnShowsItsDefinition)
{
    const TCaptionCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(DefineByKeys(c.app, c.rows, c.homeLine));
    Press(KeyPlot);
    Grapher *view = GetCurrentGrapher();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->curtain, nullptr) << Utf8Of(CaptionText());
    ASSERT_GE(view->curves.loaded, 1) << "a parametric pair loads two entries";
    // A fresh calculator plots with the trace off: the app menu's trace key.
    if (!view->Trace()) {
        ASSERT_NO_FATAL_FAILURE(SoftKey(kSoftMenu));
        ASSERT_NO_FATAL_FAILURE(SoftKey(1));
    }
    ASSERT_TRUE(view->Trace());
    ASSERT_FALSE(view->caption->IsHidden());
    EXPECT_EQ(Utf8Of(CaptionText()), Narrow(c.traced));
    SavePicture(std::string(c.name) + "_traced.png");

    // The caption's Menu key, then the app menu's "Defn".
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSoftMenu));
    ASSERT_EQ(SoftLabel(kSoftDefn), u"Defn");
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSoftDefn));
    EXPECT_FALSE(view->caption->IsHidden());
    EXPECT_EQ(Utf8Of(CaptionText()), Narrow(c.definition));
    SavePicture(std::string(c.name) + "_defn.png");

    // The trace key leaves the definition line: the free cursor's X and Y.
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSoftMenu));
    ASSERT_NO_FATAL_FAILURE(SoftKey(1));
    EXPECT_FALSE(view->Trace());
    EXPECT_EQ(Utf8Of(CaptionText()).substr(0, 3), "X: ");
}

INSTANTIATE_TEST_SUITE_P(Apps, TracedCaption, testing::ValuesIn(kCaptionCases), CaptionCaseName);

// ---- the relation app's definition popup ----------------------------------------------------

class RelationDefinitionPopup : public PlotCaptionJourney {
protected:
    implicitapp::CImplicitPlotUI *PlotAndRefine()
    {
        Press(KeyPlot);
        implicitapp::CImplicitPlotUI *view = implicitapp::CurrentImplicitPlot();
        if (view) {
            EXPECT_TRUE(Idle([view] { return view->RefinementComplete(); }));
        }
        return view;
    }
    // The sketch's pixel nearest to the point (x, y).
    static std::uint16_t PixelAt(Grapher::CSketch *sketch, double x, double y)
    {
        auto nearest = [](const TPlotAxis &axis, int count, double v) {
            int best = 0;
            double distance = INFINITY;
            for (int i = 0; i < count; ++i) {
                const TBcdReal r = axis.PixelToReal(i);
                const double d = std::fabs(RealToDouble(&r) - v);
                if (d < distance) {
                    distance = d;
                    best = i;
                }
            }
            return best;
        };
        return sketch->GetPixel(nearest(sketch->axes.x, sketch->width, x), nearest(sketch->axes.y, sketch->height, y));
    }
};

TEST_F(RelationDefinitionPopup, DefnOpensThePopupAndAnEditedV1IsStoredAndPlotted)
{
    ASSERT_NO_FATAL_FAILURE(DefineByKeys(u"Vezuzuza Varuzede", {u"X^2+Y^2<4"}));
    implicitapp::CImplicitPlotUI *view = PlotAndRefine();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->curves.loaded, 1);
    Paint();
    // Inside the disk of radius 2, and between 2 and 3: not yet drawn.
    const std::uint16_t inside = PixelAt(view->primarySketch, 0.5, 0.3);
    const std::uint16_t outside = PixelAt(view->primarySketch, 3.7, 0.3);
    ASSERT_NE(inside, outside);
    EXPECT_EQ(PixelAt(view->primarySketch, 2.5, 0.3), outside);

    ASSERT_NO_FATAL_FAILURE(SoftKey(kSoftMenu));
    ASSERT_EQ(SoftLabel(kSoftDefn), u"Defn");
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSoftDefn));
    CPopupDefn *popup = DefinitionPopupOf(view);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->Editor(), nullptr);
    EXPECT_EQ(view->ModeIndex(), DefnPopupModeIndex);
    EXPECT_EQ(m_context->Desktop()->Focus(), popup->Editor());
    EXPECT_EQ(SoftLabel(kSoftEdit), u"Edit");
    SavePicture("relation_popup.png");

    // Edit: the radius 2 becomes 3 at the end of the definition, then OK.
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSoftEdit));
    ASSERT_TRUE(popup->Editor()->Editing());
    for (int i = 0; i < 12; ++i)
        Press(kKeyRight);
    Press(kKeyBackspace);
    Type(u"9");
    SavePicture("relation_popup_editing.png");
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSoftOk));
    ASSERT_EQ(DefinitionPopupOf(view), popup) << "OK keeps the popup open";
    EXPECT_FALSE(popup->Editor()->Editing());
    EXPECT_EQ(Narrow(implicitapp::DefinitionText(0)), "X^2+Y^2<9");

    SavePicture("relation_popup_after_ok.png");

    // Folding the popup back shows the caption, and the plot is refined anew
    // with the stored relation.
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSoftDefn));
    EXPECT_EQ(DefinitionPopupOf(view), nullptr);
    EXPECT_FALSE(view->caption->IsHidden());
    ASSERT_TRUE(Idle([view] { return view->RefinementComplete(); }));
    EXPECT_EQ(PixelAt(view->primarySketch, 2.5, 0.3), inside);
    EXPECT_EQ(PixelAt(view->primarySketch, 3.7, 0.3), outside);
    SavePicture("relation_replotted.png");
    // The Symbolic view keeps V1.
    Press(KeySymb);
    EXPECT_EQ(GetCurrentGrapher(), nullptr);
    EXPECT_EQ(Narrow(implicitapp::DefinitionText(0)), "X^2+Y^2<9");
}

} // namespace
