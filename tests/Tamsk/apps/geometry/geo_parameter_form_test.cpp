// The form "Edit or animate slider": opened by the slider row and by the
// slider tool's Edit key, every field written into the object at once,
// the defaults of all fields or one, and closing with OK or Cancel alike.
#include "tests/Tamsk/apps/geometry/geo_tool_support.h"

#include "Tamsk/apps/geometry/geo_parameter_form.h"
#include "Tamsk/apps/geometry/geo_parameters.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/forms/input_form_menu.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <cmath>

namespace geo_parameter_form_test {

using namespace geometry;

class GeoParameterFormTest : public GeoToolFixture {
protected:
    void SetUp() override
    {
        GeoToolFixture::SetUp();
        savedTimers = g_timers;
        g_timers = &timers;
    }
    void TearDown() override
    {
        // A form left open goes with the test, as does the animation.
        while (Cdialog *f = FocusedForm())
            delete f;
        GeoStopAnimation(*data);
        g_timers = savedTimers;
        GeoToolFixture::TearDown();
    }
    // The slider row: a new slider and its form.
    void AddSliderByRow()
    {
        ASSERT_TRUE(view->StartToolByName(u"Slider"));
        index = data->ObjectCount() - 1;
        form = FocusedForm();
        ASSERT_NE(form, nullptr);
    }
    TGeoObject &Object() { return *data->Object(index); }
    std::string Field(int i) { return app_test::Narrow(form->GetFieldText(i) ? form->GetFieldText(i) : u""); }
    std::string Fields() { return Field(0) + " " + Field(1) + " " + Field(2) + " " + Field(3); }
    void Choose(int field, std::uint32_t value)
    {
        form->SetCurrentField(kDialogChoose, static_cast<std::uint32_t>(field));
        form->SetChoice(value);
    }
    bool TimingShown() const { return (form->state->visible[kVisibleChooses] & 0x6) == 0x6; }

    int index = -1;
    Cdialog *form = nullptr;
    TTimerTable timers;
    TTimerTable *savedTimers = nullptr;
};

TEST_F(GeoParameterFormTest, TheSliderRowOpensTheFormOnItsNewSlider)
{
    AddSliderByRow();
    EXPECT_EQ(view->tool, nullptr);
    EXPECT_EQ(Definition(index), "element(vect1[0.0d,1.0d,0.5d])");
    EXPECT_EQ(Object().ParameterMode(), GeoParamStill);
    // Opening resets the pause to one period.
    EXPECT_EQ(Object().pauseTicks & 0x0F, 1);
    EXPECT_EQ(Fields(), "0 1 0.5 0.1");
    EXPECT_EQ(form->state->choices[0], 0u);
    EXPECT_EQ(form->state->choices[1], 3u);
    EXPECT_EQ(form->state->choices[2], 1u);
    EXPECT_FALSE(TimingShown());
    EXPECT_EQ(app_test::Narrow(SoftLabel(4)), "");
    EXPECT_EQ(app_test::Narrow(SoftLabel(5)), "OK");
    Choose(0, 1);
    SavePng("parameter_form.png");
}

TEST_F(GeoParameterFormTest, EveryFieldGoesIntoTheObjectAtOnce)
{
    AddSliderByRow();
    Enter(form, 0, u"-2");
    EXPECT_EQ(Definition(index), "element(vect1[-2.0d,1.0d,0.5d])");
    Enter(form, 1, u"10");
    EXPECT_EQ(Definition(index), "element(vect1[-2.0d,10.0d,0.5d])");
    Enter(form, 2, u"3.25");
    EXPECT_DOUBLE_EQ(GeoGetParameter(Object()), 3.25);
    Enter(form, 3, u"0.125");
    EXPECT_DOUBLE_EQ(Object().paramStep, 0.125);
    EXPECT_EQ(Fields(), "-2 10 3.25 0.125");
    // A number no double holds is refused; the field shows the object again.
    Enter(form, 1, u"1E400");
    EXPECT_DOUBLE_EQ(Object().paramMax, 10);
    EXPECT_EQ(Field(1), "10");

    const struct {
        int field;
        std::uint32_t value;
        int mode, speed, pause;
        bool timing;
    } cases[] = {
        {0, 2, GeoParamLoop, 3, 1, true},
        {1, 15, GeoParamLoop, 15, 1, true},
        {2, 0, GeoParamLoop, 15, 0, true},
        {0, 1, GeoParamBackAndForth, 15, 0, true},
        {0, 0, GeoParamStill, 15, 0, false},
    };
    for (const auto &c : cases) {
        Choose(c.field, c.value);
        EXPECT_EQ(Object().ParameterMode(), c.mode) << c.field << " " << c.value;
        EXPECT_EQ(Object().Speed(), c.speed) << c.field << " " << c.value;
        EXPECT_EQ(Object().pauseTicks & 0x0F, c.pause) << c.field << " " << c.value;
        EXPECT_EQ(TimingShown(), c.timing) << c.field << " " << c.value;
    }
}

TEST_F(GeoParameterFormTest, DefaultsOfAllFieldsAndOfOne)
{
    AddSliderByRow();
    Enter(form, 0, u"-5");
    Enter(form, 1, u"5");
    Enter(form, 2, u"2");
    Enter(form, 3, u"1");
    Choose(0, 2);
    Choose(1, 9);
    Choose(2, 7);
    // Del on a field puts that field back.
    const struct {
        int kind, field;
        const char *fields;
        int mode, speed, pause;
    } cases[] = {
        {kDialogEdit, 3, "-5 5 2 0.1", GeoParamLoop, 9, 7},
        {kDialogEdit, 2, "-5 5 0.5 0.1", GeoParamLoop, 9, 7},
        {kDialogChoose, 2, "-5 5 0.5 0.1", GeoParamLoop, 9, 4},
        {kDialogChoose, 1, "-5 5 0.5 0.1", GeoParamLoop, 4, 4},
        {kDialogEdit, 0, "0 5 0.5 0.1", GeoParamLoop, 4, 4},
        {kDialogChoose, 0, "0 5 0.5 0.1", GeoParamStill, 4, 4},
    };
    for (const auto &c : cases) {
        form->SetCurrentField(static_cast<std::uint32_t>(c.kind), static_cast<std::uint32_t>(c.field));
        Key(kKeyBackspace);
        EXPECT_EQ(Fields(), c.fields) << c.kind << " " << c.field;
        EXPECT_EQ(Object().ParameterMode(), c.mode) << c.kind << " " << c.field;
        EXPECT_EQ(Object().Speed(), c.speed) << c.kind << " " << c.field;
        EXPECT_EQ(Object().pauseTicks & 0x0F, c.pause) << c.kind << " " << c.field;
    }
    EXPECT_EQ(Definition(index), "element(vect1[0.0d,5.0d,0.5d])");
    // Every field at once; the direction stays as it was.
    Enter(form, 1, u"8");
    Choose(0, 1);
    Choose(1, 0);
    Object().animationFlags |= 0x04;
    Key(55);
    EXPECT_EQ(Fields(), "0 1 0.5 0.1");
    EXPECT_EQ(Definition(index), "element(vect1[0.0d,1.0d,0.5d])");
    EXPECT_EQ(Object().ParameterMode(), GeoParamStill);
    EXPECT_EQ(Object().Speed(), 4);
    EXPECT_EQ(Object().pauseTicks & 0x0F, 4);
    EXPECT_TRUE(Object().animationFlags & 0x04);
    EXPECT_FALSE(TimingShown());
}

TEST_F(GeoParameterFormTest, OkAndCancelCloseAlikeAndTheAnimationStarts)
{
    for (const bool ok : {true, false}) {
        // Nothing animated yet.
        GeoStopAnimation(*data);
        for (auto &o : data->objects)
            o->animationFlags = static_cast<std::uint8_t>((o->animationFlags & ~0x03u) | GeoParamStill);
        AddSliderByRow();
        Choose(0, 2);
        Enter(form, 2, u"0.7");
        EXPECT_EQ(data->animationTimer, 0) << ok;
        if (ok)
            SoftKey(5);
        else
            form->OnEscape(form);   // what the system's Esc key does
        EXPECT_EQ(FocusedForm(), nullptr) << ok;
        EXPECT_EQ(g_desktop->Focus(), view) << ok;
        // Closing recomputed from the slider, which started the animation.
        EXPECT_NEAR(GeoGetParameter(Object()), 0.7, 1e-12) << ok;
        EXPECT_EQ(Object().ParameterMode(), GeoParamLoop) << ok;
        EXPECT_NE(data->animationTimer, 0) << ok;
        EXPECT_TRUE(timers.IsActive(data->animationTimer)) << ok;
        EXPECT_EQ(view->animationTimer, data->animationTimer) << ok;
    }
}

TEST_F(GeoParameterFormTest, TheSliderToolsEditKeyOpensTheFormAndDockClearsTheAnchor)
{
    AddShown("circle(point(0,0),3)");
    index = AddShown("element(GA,1.0)");
    Object().displayFlags |= 0x40;
    view->SetTool(new CSliderActionSequence(view, index));
    auto *tool = dynamic_cast<CSliderActionSequence *>(view->tool);
    ASSERT_NE(tool, nullptr);
    // The bar's first key is Edit; pressing it opens the form.
    char16_t scratch[11] = {};
    const TMenuKey *edit = tool->GetSoftMenu(0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(app_test::Narrow(edit->Label(scratch)), "Edit");
    view->OpenCommandCatalog();
    form = FocusedForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(view->tool, tool);
    // A point on a circle: a turn in steps of 0.2.
    EXPECT_EQ(Fields(), "0 6.2832 1 0.2");
    EXPECT_EQ(app_test::Narrow(SoftLabel(2)), "Dock");
    SoftKey(2);
    EXPECT_FALSE(Object().displayFlags & 0x40);
    EXPECT_EQ(app_test::Narrow(SoftLabel(2)), "");
    // The value goes into the point; closing rebuilds the tool's preview.
    Enter(form, 2, u"2");
    EXPECT_EQ(Definition(index), "element(vect1[GA,2.0d])");
    SoftKey(5);
    EXPECT_EQ(FocusedForm(), nullptr);
    ASSERT_EQ(view->tool, tool);
    double shown = 0;
    ASSERT_TRUE(geocas::AsDouble(tool->preview.Get(), &shown));
    EXPECT_DOUBLE_EQ(shown, 2);
    const TGeoPrimitive &p = data->Object(index)->displayList.at(0);
    EXPECT_NEAR(p.worldX, 3 * std::cos(2.0), 1e-9);
    EXPECT_NEAR(p.worldY, 3 * std::sin(2.0), 1e-9);
}

TEST_F(GeoParameterFormTest, LeavingThePlotViewTakesTheFormWithIt)
{
    AddSliderByRow();
    Choose(0, 1);
    EXPECT_EQ(GeoFindParameterForm(), form);
    system->GoHome();
    EXPECT_EQ(GeoFindParameterForm(), nullptr);
    EXPECT_EQ(CurrentPlotView(), nullptr);
    // What the form set stays in the object.
    EXPECT_EQ(data->Object(index)->ParameterMode(), GeoParamBackAndForth);
    // Back in the app for the fixture's end.
    system->StartApp(app, true);
    view = CurrentPlotView();
    ASSERT_NE(view, nullptr);
}

} // namespace geo_parameter_form_test
