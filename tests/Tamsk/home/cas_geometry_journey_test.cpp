// Geometric objects typed in the CAS view of a fresh calculator are shown,
// and copied, as the commands that make them: a curve by its parametric
// form, a list of objects item by item. A curve that reaches Home comes as
// plotparam(...) too, not as the points giac draws.
#include "Tamsk/home/history/home_views.h"
#include "tests/Tamsk/home/desktop_png.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/keyed_home_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class CasGeometryJourney : public KeyedHomeTest {
protected:
    // Types the text into the entry line and presses Enter.
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
        Press(kKeyEnter);
    }
    // The newest entry of the shown history as the view writes it.
    static std::u16string Newest(THomeTextMode mode)
    {
        HomeScreen::CHomeList *home = HomeScreen::CurrentHomeList();
        char16_t *text = home ? home->GetEntry(0, mode) : nullptr;
        std::u16string out = text ? text : u"<none>";
        std::free(text);
        return out;
    }
    void OpenHome()
    {
        system->GoHome();
        system->settings.homeFlags &= ~HomeFlagEntryMask;
        HomeScreen::OpenHomeView();
        system->commandLine.Clear();
    }
};

struct TTypedCase {
    const char16_t *typed;
    const char16_t *shown;
};

TEST_F(CasGeometryJourney, TheCasViewShowsGeometricObjectsAsCommands)
{
    OpenHome();
    Press(kKeyCas);
    ASSERT_EQ(ViewName(), "CAS");
    const TTypedCase cases[] = {
        {u"point(1,2)", u"point(1,2)"},
        {u"circle(0,1)", u"circle(point(0,0),1)"},
        {u"line(i,1+2*i)", u"line(y=(x+1))"},
        {u"segment(0,1+i)", u"segment(point(0,0),point(1,1))"},
        {u"plotparam([cos(t),sin(t)],t=0..pi)", u"plotparam(cos(t)+\uE003*sin(t),t=0..3.14159265359)"},
        {u"parabola(0,1)", u"plotparam(t+\uE003*t*t/4,t=\u221212..12)"},
        {u"[point(1,2),circle(0,1)]", u"[point(1,2),circle(point(0,0),1)]"},
    };
    for (const TTypedCase &c : cases) {
        Type(c.typed);
        EXPECT_EQ(Newest(HomeTextDisplay), c.shown) << Utf8(c.typed);
        EXPECT_EQ(Newest(HomeTextStandard), c.shown) << Utf8(c.typed) << ": copied as shown";
    }
    EXPECT_EQ(Seen(), "CAS, line");
    SaveDesktopPng("cas_view_geometry.png");
}

TEST_F(CasGeometryJourney, ACurveReachesHomeAsItsParametricForm)
{
    OpenHome();
    ASSERT_EQ(ViewName(), "Home");
    const TTypedCase cases[] = {
        {u"CAS(\"plotparam([cos(t),sin(t)],t=0..pi)\")", u"plotparam(COS(t)+\uE003*SIN(t),t,0,3.14159265359)"},
        {u"CAS(\"circle(0,1)\")", u"circle(point(0,0),1)"},
    };
    for (const TTypedCase &c : cases) {
        Type(c.typed);
        EXPECT_EQ(Newest(HomeTextStandard), c.shown) << Utf8(c.typed);
    }
    EXPECT_EQ(Seen(), "Home, line");
    SaveDesktopPng("home_geometry_curve.png");
}

} // namespace
