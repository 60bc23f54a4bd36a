// A started system whose current app is Statistics 2Var, with helpers that
// run program text and show its result.
#pragma once

#include "Tamsk/apps/stats/two_var/stat2_app.h"
#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/support/utf16_text.h"

#include <cstdlib>
#include <string>

namespace stat2_test {

    // The result of program text: "Error 64", or the printed value with
// the printer's minus sign as typed.
inline std::u16string Show(const TVexaObj *value)
{
    if (IsErrorObject(value))
        return Latin1ToUtf16("Error " + std::to_string(ErrorObjectCode(value)));
    char16_t *text = ObjectToNewTextStd(value);
    std::u16string out = text ? text : u"<null>";
    std::free(text);
    for (char16_t &c : out)
        if (c == u'\u2212')
            c = u'-';
    return out;
}
inline std::u16string Run(const char16_t *program)
{
    TVexaObj *value = ParseAndEval(program);
    std::u16string out = Show(value);
    ReleaseObject(value);
    return out;
}
inline double Number(const char16_t *program)
{
    TVexaObj *value = ParseAndEval(program);
    TBcdReal r{};
    const double out = GetRealValue(value, &r) ? RealToDouble(&r) : -1e300;
    ReleaseObject(value);
    return out;
}

} // namespace stat2_test

class Stat2Test : public HomeTest {
protected:
    void SetUp() override
    {
        // The class is installed before the system starts, as the firmware does.
        InstallStatistics2VarApp();
        HomeTest::SetUp();
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppStatistics2Var)
                app = system->apps[i];
        ASSERT_NE(app, nullptr);
        system->currentApp = app;
    }

    stat2::TStat2VarAppData &Data() { return *stat2::DataOf(app); }
    static std::u16string Show(const TVexaObj *value) { return stat2_test::Show(value); }
    static std::u16string Run(const char16_t *program) { return stat2_test::Run(program); }
    static double Number(const char16_t *program) { return stat2_test::Number(program); }

    CApp *app = nullptr;
};
