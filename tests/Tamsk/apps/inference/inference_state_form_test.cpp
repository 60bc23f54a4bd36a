// The Symbolic view's form: its visible fields follow the method and kinds,
// a choice is stored in its bits, and opening it makes the results stale.
#include "Tamsk/apps/inference/inference_app.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"

#include <gtest/gtest.h>

namespace inference_state_form_test {

using namespace inference;

class InferenceStateFormTest : public AppScreenTest {
protected:
    void SetUp() override { StartWith(InstallInferenceApp, AppInference); }
    void TearDown() override
    {
        AppScreenTest::TearDown();
        // The apps the firmware installs at load, for the tests after this one.
        ResetAppTable();
        InstallFirmwareApps();
    }
    TInferAppData &Data() { return *DataOf(app); }
    static std::u16string Run(const char16_t *program) { return stat2_test::Run(program); }
    void Shot(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels, g_desktop->width,
                                                 g_desktop->height, g_desktop->stride));
    }
    // Opened anew: an open view is not entered again.
    Cdialog *OpenSymbolic()
    {
        system->GoHome();
        system->ShowAppView(0, nullptr);
        return dynamic_cast<Cdialog *>(g_desktop->Focus());
    }
    static std::vector<int> Visible(const Cdialog *form)
    {
        std::vector<int> out;
        for (int f = 0; f < 11; ++f)
            if (form->IsVisible(kDialogChoose, static_cast<std::uint32_t>(f)))
                out.push_back(f);
        return out;
    }
};

TEST_F(InferenceStateFormTest, VisibleFieldsFollowTheChoices)
{
    struct Case {
        const char16_t *setup;
        std::vector<int> visible;
    };
    const Case cases[] = {
        {u"Method:=0", {0, 1, 3}},
        {u"InfType:=5", {0, 1, 4}},
        {u"InfType:=2", {0, 1, 5}},
        {u"InfType:=3", {0, 1, 6}},
        {u"Method:=1", {0, 2}},
        {u"Method:=2", {0, 7, 8}},
        {u"DataType:=1", {0, 7, 8}},
        {u"Method:=3", {0, 9, 10}},
    };
    for (const Case &c : cases) {
        Run(c.setup);
        Cdialog *form = OpenSymbolic();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Visible(form), c.visible) << std::string(c.setup, c.setup + 10).c_str();
    }
    // Chi-square two-way and a regression interval hide their second field.
    Data().SetMethod(MethodChi2);
    Data().SetChi2Kind(Chi2TwoWayTest);
    EXPECT_EQ(Visible(OpenSymbolic()), (std::vector<int>{0, 7}));
    Data().SetMethod(MethodRegression);
    Data().SetRegressionKind(RegrPrediction);
    EXPECT_EQ(Visible(OpenSymbolic()), (std::vector<int>{0, 9}));
}

TEST_F(InferenceStateFormTest, ChoicesAreStoredAndOpeningClearsTheResults)
{
    Run(u"AltHyp:=2");
    Run(u"InfType:=1");
    Data().SetResultsValid(true);
    Cdialog *form = OpenSymbolic();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Data().ResultsValid());
    // The alternative field of the two-means test shows its third item.
    EXPECT_EQ(form->state->choices[4], 2u);
    Shot("inference_symbolic_test.png");

    form->SetCurrentField(kDialogChoose, 0);
    form->SetChoice(MethodRegression);
    EXPECT_EQ(Data().Method(), MethodRegression);
    EXPECT_EQ(Visible(form), (std::vector<int>{0, 9, 10}));
    form->SetCurrentField(kDialogChoose, 9);
    form->SetChoice(RegrMeanResponse);
    EXPECT_EQ(Data().RegressionKind(), RegrMeanResponse);
    EXPECT_EQ(Visible(form), (std::vector<int>{0, 9}));
    EXPECT_EQ(Data().Alternative(), AltNotEqual);
    Shot("inference_symbolic_regression.png");

    // Reset of one field, then of the page, from the default block.
    form->SetCurrentField(kDialogChoose, 9);
    form->SendEvent(kDialogResetField, nullptr, 0x100 | 9);
    EXPECT_EQ(Data().RegressionKind(), RegrLinearTTest);
    EXPECT_EQ(Data().Method(), MethodRegression);
    form->SendEvent(kDialogReset, nullptr, -1);
    EXPECT_EQ(Data().Method(), MethodTest);
    EXPECT_EQ(Data().Alternative(), AltLess);
    EXPECT_EQ(form->state->choices[0], 0u);
}

} // namespace inference_state_form_test
