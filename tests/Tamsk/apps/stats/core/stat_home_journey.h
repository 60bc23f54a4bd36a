// What the Statistics apps' key journeys share: a calculator started with
// the hooks the firmware installs, as the desktop's has them, whatever
// another test of the program left, and the App Library's way onto an app.
#pragma once

#include "Tamsk/system/apps/app_instance.h"
#include "tests/Tamsk/home/home_journey_calculator.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/process_hooks.h"

#include <gtest/gtest.h>

class StatHomeJourney : public HomeJourneyCalculator {
protected:
    void SetUp() override
    {
        TProcessHooks::Firmware().Restore();
        HomeJourneyCalculator::SetUp();
    }
    void TearDown() override
    {
        HomeJourneyCalculator::TearDown();
        m_hooks.Restore();
    }
    // The App Library, the arrows onto the app, Enter.
    void Open(int number)
    {
        ASSERT_NO_FATAL_FAILURE(SelectInLibrary(number));
        Press(kKeyEnter);
        ASSERT_NE(System().currentApp, nullptr);
        ASSERT_EQ(System().currentApp->Number(), number);
    }

    const TProcessHooks m_hooks = TProcessHooks::Capture();
};
