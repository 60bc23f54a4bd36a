// A started system whose current app is Inference (with both statistics
// apps installed for the import), shown in one of its views and driven by
// queued keys; pictures go to /tmp/h4.
#pragma once

#include "Tamsk/apps/inference/inference_app.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/two_var/stat2_app.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <string>

class InferenceViewTest : public AppScreenTest {
protected:
    static void InstallApps()
    {
        InstallStatistics1VarApp();
        InstallStatistics2VarApp();
        InstallInferenceApp();
    }
    void SetUp() override { StartWith(InstallApps, AppInference); }

    inference::TInferAppData &Data() { return *inference::DataForWrite(app); }
    double Slot(int slot) const
    {
        const TBcdReal r = inference::DataOf(app)->Real(slot);
        return RealToDouble(&r);
    }
    void SetSlot(int slot, double value) { Data().SetReal(slot, app_test::Real(value)); }
    // Method, type and alternative, as the Symbolic view would leave them.
    void Choose(int method, int type, int alternative)
    {
        Data().SetMethod(method);
        Data().SetType(type);
        Data().SetAlternative(alternative);
        Data().SetResultsValid(false);
    }
    // Opens the Plot (1) or Numeric (2) view afresh, from the other one:
    // showing the current view again does not enter it.
    void ShowView(int v)
    {
        system->ShowAppView(3 - v, nullptr);
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        system->ShowAppView(v, nullptr);
    }
    void Shot(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels, g_desktop->width,
                                                 g_desktop->height, g_desktop->stride));
    }
    std::u16string FocusedMessage()
    {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        return box ? std::u16string(box->Text()) : u"";
    }
};
