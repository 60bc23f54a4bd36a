// A started system whose current app is a statistics app, shown and driven
// through the event queue: flashes are counted rather than shown, program
// text runs, pictures of the screen go to a folder, and the plot's caption
// reads as text.
#pragma once

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class StatViewTest : public AppScreenTest {
protected:
    // Starts the system with the app (installed first) and counts flashes.
    void StartCounting(void (*install)(), int number)
    {
        StartWith(install, number);
        s_flashes = 0;
        m_savedFlash = UiServices().flashSuppressed;
        UiServices().flashSuppressed = [] {
            ++s_flashes;
            return true;
        };
    }
    void RestoreFlash() { UiServices().flashSuppressed = m_savedFlash; }
    void TearDown() override
    {
        RestoreFlash();
        AppScreenTest::TearDown();
    }
    static std::u16string Run(const char16_t *program) { return stat2_test::Run(program); }
    static double D(const TBcdReal &r) { return RealToDouble(&r); }
    // Paints the screen into folder/name.
    void ShotTo(const char *folder, const char *name)
    {
        Paint();
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(folder) + "/" + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
    int Flashes() const { return s_flashes; }
    // What a plot's caption band says, as plain text: the traced values
    // line, or the definition line.
    static std::string CaptionText(Grapher::CCaption *band, bool traceInfo)
    {
        auto *caption = dynamic_cast<CRenderedCaption *>(band);
        if (!caption)
            return "<none>";
        caption->traceInfo = traceInfo;
        char16_t buffer[128] = {};
        TTextBuilder text(buffer, 127);
        caption->Render(&text);
        caption->traceInfo = false;
        return app_test::Narrow(buffer);
    }

    inline static int s_flashes = 0;
    bool (*m_savedFlash)() = nullptr;
};
