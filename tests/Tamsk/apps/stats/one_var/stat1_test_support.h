// A started system whose current app is Statistics 1Var, with helpers that
// run program text and show its result.
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"

class Stat1Test : public HomeTest {
protected:
    void SetUp() override
    {
        // The class is installed before the system starts, as the firmware does.
        InstallStatistics1VarApp();
        HomeTest::SetUp();
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppStatistics1Var)
                app = system->apps[i];
        ASSERT_NE(app, nullptr);
        system->currentApp = app;
    }

    stat1::TStat1VarAppData &Data() { return *stat1::DataOf(app); }
    static std::u16string Run(const char16_t *program) { return stat2_test::Run(program); }
    static std::u16string Run(const std::u16string &program) { return stat2_test::Run(program.c_str()); }
    static double Number(const char16_t *program) { return stat2_test::Number(program); }

    CApp *app = nullptr;
};
