// A started system with a parameter app (Parametric or Polar) installed,
// current and shown, driven through the event queue, with helpers over its
// state block, its variables, entered lines and the PNGs of its screens
// (written under /tmp/h2).
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_rows.h"
#include "Tamsk/apps/graphing/graphing_parameter_views.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/system/core/system_variables.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <string>

class CurveAppTest : public AppScreenTest {
protected:
    void Start(void (*install)(), const graphing::TCurveAppLayout &layout)
    {
        m_layout = &layout;
        StartWith(install, layout.appNumber);
    }
    const graphing::TCurveAppLayout &AppLayout() const { return *m_layout; }
    std::uint8_t *State() { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }
    std::uint32_t Word(std::uint32_t offset) { return graphing::BlockWord(State(), offset); }
    double Real(std::uint32_t offset)
    {
        const TBcdReal r = graphing::BlockReal(State(), offset);
        return RealToDouble(&r);
    }
    std::uint32_t Checked() { return Word(graphing::OffsetChecked) & graphing::CheckedRowsMask; }
    void Define(const char16_t *line) { ASSERT_EQ(ErrorOf(line), 0) << app_test::Narrow(line); }
    double Eval(const char16_t *text)
    {
        const TBcdReal r = system->EvaluateToReal(text);
        return RealToDouble(&r);
    }
    // Home real variable i (A = 0 .. Z = 25, θ = 26), NaN when unset.
    double HomeReal(int i)
    {
        TBcdReal r{};
        TVexaObj *v = system->realVars[i];
        return v && GetRealValue(v, &r) ? RealToDouble(&r) : NAN;
    }
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
    }
    void SavePng(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }

private:
    const graphing::TCurveAppLayout *m_layout = nullptr;
};

namespace curve_app_test {

// The Home variables a parameter app's cursor sets: T, X, Y and θ.
inline constexpr int kHomeT = 19, kHomeX = 23, kHomeY = 24, kHomeTheta = 26;

} // namespace curve_app_test
