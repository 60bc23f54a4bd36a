// A started system with the Finance app installed and current, and helpers
// that read and write the reals of its state block.
#pragma once

#include "Tamsk/apps/finance/finance_app.h"
#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "tests/Tamsk/home/home_test_support.h"

#include <initializer_list>
#include <utility>

class FinanceTest : public HomeTest {
protected:
    void SetUp() override
    {
        // The class is installed before the system starts, as the firmware does.
        InstallFinanceApp();
        HomeTest::SetUp();
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppFinance)
                app = system->apps[i];
        ASSERT_NE(app, nullptr);
        system->currentApp = app;
    }

    std::uint8_t *State() { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }
    double Get(std::uint32_t offset)
    {
        const TBcdReal r = financeapp::StateReal(State(), offset);
        return RealToDouble(&r);
    }
    void Set(std::uint32_t offset, double value)
    {
        TBcdReal r{};
        DoubleToReal(value, &r);
        financeapp::SetStateReal(State(), offset, r);
    }
    // N, I%/YR, PV, PMT, FV of the state.
    void SetTvm(double n, double ipyr, double pv, double pmt, double fv)
    {
        const std::pair<std::uint32_t, double> values[] = {{financeapp::OffsetN, n},
                                                           {financeapp::OffsetIPYR, ipyr},
                                                           {financeapp::OffsetPV, pv},
                                                           {financeapp::OffsetPMT, pmt},
                                                           {financeapp::OffsetFV, fv}};
        for (const auto &[offset, value] : values)
            Set(offset, value);
    }

    CApp *app = nullptr;
};

inline TBcdReal RealFrom(double value)
{
    TBcdReal r{};
    DoubleToReal(value, &r);
    return r;
}
