// Parameters of points on objects and sliders, and the animation run by
// the timer table on a fake clock.
#include "Tamsk/apps/geometry/geo_parameters.h"
#include "tests/Tamsk/apps/geometry/geometry_test_support.h"
#include "tests/Tamsk/ui/fake_host.h"

#include <vector>

namespace geometry_parameters_test {

using namespace geometry;

// These tests read and write the parameter of points on shapes and of sliders, then let the timer
// table step it. A parameter lives inside the object's definition, so a write shows up as new
// definition text. The animation half starts the animation, moves the fake clock one period at a
// time and reads the parameter back after each. Its mode, direction, speed and pause sit on the
// object itself, so a test can change them while the timer runs.
TEST_F(GeometryTest, APointOnAPolygonTakesItsSideAndFraction)
{
    Add("polygon(0,1,1+i,i)");
    const int p = Add("element(GA,[1,1/2])");
    TGeoObject &o = *data->Object(p);
    EXPECT_EQ(o.ParameterMode(), GeoParamStill);
    EXPECT_DOUBLE_EQ(GeoGetParameter(o), 1.5);
    EXPECT_TRUE(data->SetObjectParameter(p, 2.75));
    EXPECT_EQ(Definition(p), "element(vect1[GA,vect0[2,0.75d]])");
    // The side is cut towards zero, so -0.25 stays on side 0 with fraction -0.25 instead of
    // becoming side -1 with 0.75.
    EXPECT_TRUE(GeoSetParameter(o, -0.25));
    EXPECT_EQ(Definition(p), "element(vect1[GA,vect0[0,-0.25d]])");
}

TEST_F(GeometryTest, APointOnAnObjectAndASlider)
{
    Add("point(0)");
    const int on = Add("element(GA,1/4)");
    EXPECT_DOUBLE_EQ(GeoGetParameter(*data->Object(on)), 0.25);
    EXPECT_TRUE(GeoSetParameter(*data->Object(on), 0.5));
    EXPECT_EQ(Definition(on), "element(vect1[GA,0.5d])");

    const int slider = Add("element(0,10,3)");
    TGeoObject &s = *data->Object(slider);
    EXPECT_EQ(s.ParameterMode(), GeoParamStill);
    EXPECT_EQ(s.paramMin, 0);
    EXPECT_EQ(s.paramMax, 10);
    EXPECT_EQ(s.paramStep, 1);
    EXPECT_EQ(GeoGetParameter(s), 3);
    // A slider is rewritten but answers false: its caller recomputes.
    EXPECT_FALSE(data->SetObjectParameter(slider, 4));
    EXPECT_EQ(Definition(slider), "element(vect1[0,10,4.0d])");
    // Changing a bound on the object leaves its definition alone until GeoRebuildSlider writes
    // both bounds and the value back, all as decimals: 10 turns into 10.0d.
    s.paramMin = -1;
    GeoRebuildSlider(s);
    EXPECT_EQ(Definition(slider), "element(vect1[-1.0d,10.0d,4.0d])");

    // An object without a parameter refuses the write and reads as 0, so 0 alone does not tell it
    // from a slider standing at 0.
    const int plain = Add("point(2)");
    EXPECT_EQ(data->Object(plain)->ParameterMode(), GeoParamNone);
    EXPECT_FALSE(GeoSetParameter(*data->Object(plain), 1));
    EXPECT_EQ(GeoGetParameter(*data->Object(plain)), 0);
}

TEST_F(GeometryTest, PointsOnNamedShapesTakeTheirRange)
{
    // The maximum is the number of sides: a polygon given four vertices runs to 4, and a lone
    // point gets 1.
    struct TCase {
        const char *shape;
        double max;
    };
    const TCase cases[] = {{"triangle(0,1,i)", 3}, {"square(0,1)", 4}, {"isopolygon(0,1,5)", 5},
                           {"polygon(0,1,i,2)", 4}, {"point(7)", 1}};
    for (const TCase &c : cases) {
        // Clearing first makes each new shape GA again, the name the element definition refers to.
        data->Clear();
        Add(c.shape);
        const int p = Add("element(GA,0)");
        EXPECT_EQ(data->Object(p)->paramMax, c.max) << c.shape;
        EXPECT_DOUBLE_EQ(data->Object(p)->paramStep, 0.1) << c.shape;
    }
}

class GeometryAnimationTest : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        InstallFakeHost();
        savedTimers = g_timers;
        g_timers = &timers;
    }
    void TearDown() override
    {
        // The animation is stopped while g_timers still points at this fixture's table, which is
        // where it was started.
        GeoStopAnimation(*data);
        g_timers = savedTimers;
        ResetHostSource();
        GeometryTest::TearDown();
    }
    // A slider at 1/2 stepping by 1/4 in mode, going up, with speed and pause.
    TGeoObject &Slider(int mode, int speed, int pause)
    {
        TGeoObject &s = *data->Object(Add("element(0,1,0.5)"));
        s.paramStep = 0.25;
        // The mode takes the low bits, 0x04 means going up and the speed starts at bit 3, so speed
        // 1 adds 8.
        s.animationFlags = static_cast<std::uint8_t>(mode | 0x04 | speed << 3);
        s.pauseTicks = static_cast<std::uint8_t>(pause);
        return s;
    }
    // The parameter after each of n periods of the fake clock.
    std::vector<double> Run(const TGeoObject &s, int n, std::uint64_t period = GeoAnimationPeriodMs)
    {
        std::vector<double> seen;
        for (int i = 0; i < n; ++i) {
            // The clock moves before the due timers run; the other way round, the first reading
            // would come before any period had passed.
            TFakeTime::ticks += period;
            timers.RunDue();
            seen.push_back(GeoGetParameter(s));
        }
        return seen;
    }

    TTimerTable timers;
    TTimerTable *savedTimers = nullptr;
};

TEST_F(GeometryAnimationTest, ALoopJumpsFromTheMaximumToTheMinimum)
{
    const TGeoObject &s = Slider(GeoParamLoop, 0, 0);
    GeoStartAnimation(*data);
    // From 0.75 the next step would reach 1, and the loop goes to 0 instead, so the maximum itself
    // is not seen.
    EXPECT_EQ(Run(s, 5), (std::vector<double>{0.75, 0, 0.25, 0.5, 0.75}));
    // The value was recomputed with the definition.
    EXPECT_EQ(Value(0), "0.75d");
}

TEST_F(GeometryAnimationTest, BackAndForthTurnsAtEachBound)
{
    const TGeoObject &s = Slider(GeoParamBackAndForth, 0, 0);
    GeoStartAnimation(*data);
    EXPECT_EQ(Run(s, 7), (std::vector<double>{0.75, 1, 0.75, 0.5, 0.25, 0, 0.25}));
}

TEST_F(GeometryAnimationTest, SpeedSkipsTicksAndPauseHoldsAtABound)
{
    const TGeoObject &slow = Slider(GeoParamLoop, 1, 0);
    GeoStartAnimation(*data);
    EXPECT_EQ(Run(slow, 4), (std::vector<double>{0.75, 0.75, 0, 0}));
    // Nothing moves before the period is over.
    EXPECT_EQ(Run(slow, 2, 20), (std::vector<double>{0, 0}));
    // The first slider has to go, or it would be animated along with the next one.
    GeoStopAnimation(*data);
    data->Clear();

    const TGeoObject &paused = Slider(GeoParamLoop, 0, 2);
    GeoStartAnimation(*data);
    // The value reaches 0 on the second tick, stays there for three more and moves on at the
    // sixth.
    EXPECT_EQ(Run(paused, 6), (std::vector<double>{0.75, 0, 0, 0, 0, 0.25}));
}

TEST_F(GeometryAnimationTest, TheTimerStopsWhenNothingIsAnimated)
{
    TGeoObject &s = Slider(GeoParamLoop, 0, 0);
    GeoStartAnimation(*data);
    ASSERT_NE(data->animationTimer, 0);
    // Nobody stops the animation here: the next tick finds nothing left to move and ends the
    // timer, leaving its number 0.
    s.animationFlags = GeoParamStill;
    Run(s, 1);
    EXPECT_EQ(data->animationTimer, 0);
    // A still object never starts it.
    GeoStartAnimation(*data);
    EXPECT_EQ(data->animationTimer, 0);
}

} // namespace geometry_parameters_test
