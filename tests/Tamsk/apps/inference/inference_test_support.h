// A started system whose current app is Inference (the two statistics apps
// installed as well), with helpers that run program text and read its
// result. The app table goes back to its empty classes afterwards.
#pragma once

#include "Tamsk/apps/inference/inference_app.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/two_var/stat2_app.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"
#include "tests/Tamsk/home/home_test_support.h"

#include <string>
#include <vector>

class InferenceTest : public HomeTest {
protected:
    void SetUp() override
    {
        // The classes are installed before the system starts, as the firmware does.
        InstallStatistics1VarApp();
        InstallStatistics2VarApp();
        InstallInferenceApp();
        HomeTest::SetUp();
        app = AppNumbered(AppInference);
        ASSERT_NE(app, nullptr);
        system->currentApp = app;
    }
    void TearDown() override
    {
        HomeTest::TearDown();
        // The apps the firmware installs at load, for the tests after this one.
        ResetAppTable();
        InstallFirmwareApps();
    }

    CApp *AppNumbered(int number) const
    {
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == number)
                return system->apps[i];
        return nullptr;
    }
    inference::TInferAppData &Data() { return *inference::DataOf(app); }

    static std::u16string Run(const char16_t *program) { return stat2_test::Run(program); }
    static double Number(const char16_t *program) { return stat2_test::Number(program); }
    // The reals of a list result; empty with *error set to the error code
    // (0 when the result is no list and no error).
    static std::vector<double> Reals(const char16_t *program, int *error = nullptr)
    {
        TVexaObj *value = ParseAndEval(program);
        std::vector<double> out;
        if (error)
            *error = IsErrorObject(value) ? ErrorObjectCode(value) : 0;
        if (IsObjectOfType(value, ObjList))
            for (int i = 0; i < ListCount(value); ++i) {
                TBcdReal r{};
                out.push_back(GetRealValue(ListItems(value)[i], &r) ? RealToDouble(&r) : -1e300);
            }
        ReleaseObject(value);
        return out;
    }
    static double Slot(const inference::TInferAppData &data, int slot)
    {
        const TBcdReal r = data.Real(slot);
        return RealToDouble(&r);
    }

    CApp *app = nullptr;
};
