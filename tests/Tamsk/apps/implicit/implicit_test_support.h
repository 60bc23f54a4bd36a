// A started system with the Vezuzuza Varuzede app installed, current and
// shown, driven through the event queue, with helpers over its state
// block, its variables, the chunks it exports, a test clock that moves on
// by itself, and the PNGs of its screens (written under /tmp/h4).
#pragma once

#include "Tamsk/apps/implicit/implicit_app.h"
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/core/system_variables.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/Tamsk/apps/implicit/implicit_chunks.h"

#include <filesystem>
#include <string>

namespace implicit_test {

// The clock: every 64th reading moves it on by one millisecond.
inline std::uint64_t g_ticks = 0;
inline std::uint64_t SteppingTicks() { return ++g_ticks / 64; }

} // namespace implicit_test

class ImplicitTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        THostSource source;
        source.ticks = implicit_test::SteppingTicks;
        SetHostSource(source);
        StartWith(InstallVezuzuzaVaruzedeApp, AppVezuzuzaVaruzede);
    }
    void TearDown() override
    {
        AppScreenTest::TearDown();
        ResetHostSource();
    }

    std::uint8_t *State() { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }
    std::uint32_t Word(std::uint32_t offset) { return implicitapp::StateWord(State(), offset); }
    double Eval(const char16_t *text)
    {
        const TBcdReal r = system->EvaluateToReal(text);
        return RealToDouble(&r);
    }
    void SaveShot(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
};
