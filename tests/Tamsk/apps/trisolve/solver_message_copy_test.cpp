// The solvers' forms through keys: the shifted View key copies the message
// line (the Triangle Solver's while no solution is shown, then its
// highlighted computed fields; the Linear Solver's solution text, whose line
// breaks draw no glyph), the soft keys read their labels from the string
// table, and the right-triangle mode draws angle C disabled.
#include "Tamsk/apps/linsolve/linsolve_app.h"
#include "Tamsk/apps/linsolve/linsolve_view.h"
#include "Tamsk/apps/trisolve/trisolve_app.h"
#include "Tamsk/apps/trisolve/trisolve_functions.h"
#include "Tamsk/apps/trisolve/trisolve_state.h"
#include "Tamsk/apps/trisolve/trisolve_view.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kKeyCopy = 60;   // shifted View

class SolverScreenTest : public AppScreenTest {
protected:
    std::u16string Clipboard()
    {
        bool owned = false;
        const char16_t *clip = ClipboardRecordText(system->clipboard, &owned);
        std::u16string out = clip ? clip : u"<none>";
        if (owned)
            std::free(const_cast<char16_t *>(clip));
        return out;
    }
    // Pixels of a colour inside a form's rectangle.
    int CountIn(int x0, int y0, int w, int h, std::uint16_t colour)
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                n += g_desktop->GetPixelAt(x, y) == colour;
        return n;
    }
};

class TriangleCopyTest : public SolverScreenTest {
protected:
    void SetUp() override
    {
        StartWith(InstallTriSolveApp, AppTriangleSolver);
        system->SetAngleMode(AngleDegrees);
        system->ShowAppView(2, nullptr);
        ASSERT_NE(trisolveapp::CurrentForm(), nullptr);
    }
};

TEST_F(TriangleCopyTest, CopiesTheMessageLineUntilASolutionIsShown)
{
    Cdialog *form = trisolveapp::CurrentForm();
    struct Step {
        int softKey;                 // -1: none
        const char *label1, *label2, *copied;
    } steps[] = {
        {-1, "\xE2\x8A\xBF", "Degrees", "Enter 3 out of 6 values"},
        {1, "\xE2\x8A\xBF\xE2\x80\xA2", "Degrees", "Enter 2 out of 5 values"},
        {2, "\xE2\x8A\xBF\xE2\x80\xA2", "Radians", "Enter 2 out of 5 values"},
        {1, "\xE2\x8A\xBF", "Radians", "Enter 3 out of 6 values"},
    };
    auto utf8 = [](const std::u16string &text) {
        std::string out;
        for (char16_t c : text) {
            if (c < 0x80) {
                out += char(c);
            } else {
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
        return out;
    };
    for (const Step &s : steps) {
        if (s.softKey >= 0)
            SoftKey(s.softKey);
        Key(kKeyCopy);
        EXPECT_EQ(utf8(SoftLabel(1)), s.label1);
        EXPECT_EQ(utf8(SoftLabel(2)), s.label2);
        EXPECT_EQ(app_test::Narrow(Clipboard()), s.copied);
    }
    // With a solution shown, Copy takes the form's computed fields instead.
    SoftKey(2);   // back to degrees
    Enter(form, trisolveapp::SideA, u"3");
    Enter(form, trisolveapp::SideB, u"4");
    Enter(form, trisolveapp::SideC, u"5");
    SoftKey(4);
    ASSERT_EQ(app_test::Narrow(trisolveapp::MessageText()), "Solution found");
    Key(kKeyCopy);
    EXPECT_NE(app_test::Narrow(Clipboard()), "Solution found");
    EXPECT_NE(app_test::Narrow(Clipboard()), "<none>");
}

TEST_F(TriangleCopyTest, CopiesTheHighlightedSolutionUntilAKeyClearsIt)
{
    // a = 5, b = 8, A = 30 degrees: two triangles; c, B and C are computed.
    Cdialog *form = trisolveapp::CurrentForm();
    Enter(form, trisolveapp::SideA, u"5");
    Enter(form, trisolveapp::SideB, u"8");
    Enter(form, trisolveapp::AngleA, u"30");
    SoftKey(4);
    ASSERT_EQ(app_test::Narrow(trisolveapp::MessageText()), "Solution found");
    auto shown = [&](std::initializer_list<int> fields) {
        std::u16string out;
        for (int f : fields)
            out += std::u16string(form->GetFieldText(f)) + u",";
        return out;
    };
    const std::u16string first = shown({trisolveapp::SideC, trisolveapp::AngleB, trisolveapp::AngleC});
    enum Action { None, Alt, Down };
    struct Step {
        Action before;
        bool solution;   // the computed fields are copied, else the current field
    } steps[] = {{None, true}, {None, true}, {Alt, true}, {Down, false}};
    for (const Step &step : steps) {
        if (step.before == Alt)
            SoftKey(5);
        if (step.before == Down)
            Key(kKeyDown);
        const std::u16string expected =
            step.solution ? shown({trisolveapp::SideC, trisolveapp::AngleB, trisolveapp::AngleC})
                          : std::u16string(form->GetFieldText(int(form->state->currentIndex)));
        Key(kKeyCopy);
        EXPECT_EQ(Clipboard(), expected) << "after action " << step.before;
    }
    EXPECT_TRUE(trisolveapp::ShowingSecond());
    EXPECT_NE(shown({trisolveapp::SideC, trisolveapp::AngleB, trisolveapp::AngleC}), first)
        << "Alt shows the second triangle";
    EXPECT_EQ(first.find(u",,"), std::u16string::npos);
}

TEST_F(TriangleCopyTest, RightTriangleModeDrawsAngleCDisabled)
{
    Cdialog *form = trisolveapp::CurrentForm();
    Enter(form, trisolveapp::AngleC, u"40");
    const TDialogEdit &c = form->page->edits[trisolveapp::AngleC];
    const std::uint16_t text = ThemeColour(kThemeText), grey = ThemeColour(kThemeGrey);
    form->SetCurrentField(kDialogEdit, trisolveapp::SideA);
    Paint();
    EXPECT_GT(CountIn(c.x, c.y + 2, c.width, 14, text), 5);
    SoftKey(1);
    form->SetCurrentField(kDialogEdit, trisolveapp::SideA);
    SavePng("trisolve_right_disabled_c.png");
    // The fixed 90 shows in grey, nothing in the text colour.
    EXPECT_EQ(CountIn(c.x, c.y + 2, c.width, 14, text), 0);
    EXPECT_GT(CountIn(c.x, c.y + 2, c.width, 14, grey), 5);
    // Typing on it is refused: the value stays the quarter turn.
    Enter(form, trisolveapp::AngleC, u"30");
    const TBcdReal fixed = trisolveapp::LoadTriangle(app).fields[trisolveapp::AngleC];
    EXPECT_NEAR(RealToDouble(&fixed), 90, 0);
}

class LinearCopyTest : public SolverScreenTest {
protected:
    void SetUp() override
    {
        StartWith(InstallLinSolveApp, AppLinearSolver);
        ASSERT_NE(linsolveapp::CurrentForm(), nullptr);
    }
};

TEST_F(LinearCopyTest, CopiesTheSolutionTextAndLabelsTheSizeKeys)
{
    Cdialog *form = linsolveapp::CurrentForm();
    const char16_t *coefficients[6] = {u"2", u"4", u"6", u"1", u"2", u"4"};
    for (int i = 0; i < 6; ++i)
        Enter(form, i, coefficients[i]);
    EXPECT_EQ(app_test::Narrow(SoftLabel(1)), "2x2?");
    EXPECT_EQ(app_test::Narrow(SoftLabel(2)), "3x3");
    Key(kKeyCopy);
    EXPECT_EQ(app_test::Narrow(Clipboard()), "No solutions");
    Enter(form, 5, u"3");
    Key(kKeyCopy);
    EXPECT_EQ(Clipboard(), linsolveapp::SolutionText());
    EXPECT_EQ(app_test::Narrow(Clipboard()).rfind("Infinite number of solutions\n", 0), 0u);
    // The line break ends the message's first line and draws nothing.
    {
        const TDialogLabel &message = form->page->labels[form->page->labelCount - 1];
        int width = 0;
        MeasureText(u"Infinite number of solutions", &width, nullptr, 3, 0x7FFF, 127, false, false, false);
        Paint();
        SavePng("linsolve_many.png");
        // Inked pixels: the glyphs are smoothed, so anything but the form's paper.
        const int h = GetFontHeight(3), paper = ThemeColour(kThemePopupBackground);
        auto inked = [&](int x0, int w) { return w * h - CountIn(x0, message.y, w, h, std::uint16_t(paper)); };
        EXPECT_GT(inked(message.x, width), 20);
        EXPECT_EQ(inked(message.x + width + 1, 14), 0);
    }
    SoftKey(2);
    form = linsolveapp::CurrentForm();
    EXPECT_EQ(app_test::Narrow(SoftLabel(1)), "2x2");
    EXPECT_EQ(app_test::Narrow(SoftLabel(2)), "3x3?");
    // The four fields of a row stay on the screen.
    const TDialogEdit &last = form->page->edits[form->page->editCount - 1];
    EXPECT_LE(last.x + last.width, form->width);
    SavePng("linsolve_three.png");
}

} // namespace
