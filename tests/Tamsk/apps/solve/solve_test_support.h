// A started system with the Solve app installed, current and shown, driven
// through the event queue, with helpers over its state block, its
// equations, the variables' values and the PNGs of its screens (written
// under /tmp/h1).
#pragma once

#include "Tamsk/apps/solve/solve_app.h"
#include "Tamsk/apps/solve/solve_curves.h"
#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/apps/solve/solve_values.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/system/core/system_variables.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <string>

class SolveTest : public AppScreenTest {
protected:
    void SetUp() override { StartWith(InstallSolveApp, AppSolve); }

    std::uint8_t *State() { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }
    void Run(const char16_t *line) { ASSERT_EQ(ErrorOf(line), 0) << app_test::Narrow(line); }
    // The value of a variable (NaN when it has none that is real).
    double Value(const char16_t *name)
    {
        TBcdReal r{};
        if (!solveapp::NameValue(name, &r))
            return std::nan("");
        return RealToDouble(&r);
    }
    // An equation stored into row k from its text (k = 0 .. 9).
    void Define(int row, const char16_t *text)
    {
        const char16_t *errorAt = nullptr;
        TVexaObj *parsed = ParseText(text, &errorAt);
        HoldObject(parsed);
        ASSERT_FALSE(IsErrorObject(parsed)) << app_test::Narrow(text);
        ASSERT_TRUE(solveapp::StoreRow(row, parsed));
        DropObjectRef(parsed);
    }
    // The text of the focused message box, empty without one.
    std::u16string MessageText()
    {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        return box && box->Text() ? box->Text() : u"";
    }
    void SavePng(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
};
