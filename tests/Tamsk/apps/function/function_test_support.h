// A started system with the Function app installed, current and shown,
// driven through the event queue, with helpers over its state block, its
// variables and the PNGs of its screens (written under /tmp/h2).
#pragma once

#include "Tamsk/apps/function/function_app.h"
#include "Tamsk/apps/function/function_curves.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_variables.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <string>

class FunctionTest : public AppScreenTest {
protected:
    void SetUp() override { StartWith(InstallFunctionApp, AppFunction); }

    std::uint8_t *State() { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }
    std::uint32_t Word(std::uint32_t offset) { return functionapp::StateWord(State(), offset); }
    double Real(std::uint32_t offset)
    {
        const TBcdReal r = functionapp::StateReal(State(), offset);
        return RealToDouble(&r);
    }
    const TBuiltinDesc *Find(const char16_t *name)
    {
        const TBuiltinDesc *desc = nullptr;
        return FindAppVar(app->Class(), name, &desc) ? desc : nullptr;
    }
    // The value of an entered line: its real, or -(1000 + code) of an error.
    double Eval(const char16_t *text)
    {
        const TBcdReal r = system->EvaluateToReal(text);
        return RealToDouble(&r);
    }
    void SavePng(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
};
