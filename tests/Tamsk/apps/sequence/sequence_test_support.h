// A started system with the Sequence app installed, current and shown,
// driven through the event queue, with helpers over its state block, entered
// lines and the PNGs of its screens (written under /tmp/h3).
#pragma once

#include "Tamsk/apps/sequence/sequence_app.h"
#include "Tamsk/apps/sequence/sequence_cache.h"
#include "Tamsk/apps/sequence/sequence_model.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_variables.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <string>

class SequenceTest : public AppScreenTest {
protected:
    void SetUp() override { StartWith(InstallSequenceApp, AppSequence); }

    std::uint8_t *State() { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }
    std::uint32_t Word(std::uint32_t offset) { return sequenceapp::StateWord(State(), offset); }
    std::uint8_t Status(int k) { return State()[sequenceapp::OffsetStatus + k]; }
    // The value of an entered line: its real (undefined reads as 0).
    double Eval(const char16_t *text)
    {
        const TBcdReal r = system->EvaluateToReal(text);
        return RealToDouble(&r);
    }
    void Define(const char16_t *line) { ASSERT_EQ(ErrorOf(line), 0) << app_test::Narrow(line); }
    void SavePng(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
};
