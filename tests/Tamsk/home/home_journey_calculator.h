// A keyed started calculator as the journeys on Home drive it: lines typed
// on Home and the answers Home shows, an app reached through the App
// Library, the screen saved as a picture in a folder of the test output.
// Message boxes left open are closed with OK and the calculator goes Home
// afterwards.
#pragma once

#include "Tamsk/home/app_library/app_library_screen.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class HomeJourneyCalculator : public KeyedStartedCalculator {
protected:
    void TearDown() override
    {
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()); ++i)
            MessageBoxOk();
        System().GoHome();
        KeyedStartedCalculator::TearDown();
    }
    // Enter on Home: what Home shows as the answer.
    std::string Answer()
    {
        Press(kKeyEnter);
        char16_t *text = HomeEntryText(System(), HomeStoreAlgebraic, 0, HomeTextDisplay);
        const std::string out = text ? Narrow(text) : "<none>";
        std::free(text);
        return out;
    }
    // A line typed on Home and entered: what Home shows as its answer.
    std::string OnHome(const char16_t *line)
    {
        Press(kKeyHome);
        Type(line);
        return Answer();
    }
    // A line typed on Home and entered: the answer it shows, or the message
    // of the box an error opens instead (the box closed).
    std::string Entered(const char16_t *line)
    {
        Press(kKeyHome);
        Type(line);
        Press(kKeyEnter);
        if (auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus())) {
            const std::string message = Narrow(box->Text());
            MessageBoxOk();
            return message;
        }
        char16_t *text = HomeEntryText(System(), HomeStoreAlgebraic, 0, HomeTextDisplay);
        const std::string out = text ? Narrow(text) : "<none>";
        std::free(text);
        return out;
    }
    // The App Library with the arrows moved onto the app.
    void SelectInLibrary(int number)
    {
        Press(kKeyApps);
        for (int i = 0; i < 40 && applib::SelectedApp() && applib::SelectedApp()->Number() != number; ++i)
            Press(kKeyRight);
        ASSERT_NE(applib::SelectedApp(), nullptr);
        ASSERT_EQ(applib::SelectedApp()->Number(), number);
    }
    // The whole screen, painted again, as a picture in this folder of the
    // test output.
    void SaveScreenPng(const std::string &folder, const std::string &name)
    {
        Paint();
        const CDesktop *desktop = m_context->Desktop();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/" + folder, name), desktop->pixels,
            desktop->width, desktop->height, desktop->stride));
    }
};
