// An app program's VIEW functions as the user meets them: the program set,
// the app started from the App Library, View pressed; the Views menu lists
// the program's views after the app's own, and choosing one runs it.
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class AppProgramViews : public AppJourney {
protected:
    AppProgramViews() : AppJourney("app_program_views") {}

    // Every app as the firmware installs them, whatever an earlier test
    // left in the table.
    void SetUp() override
    {
        InstallFirmwareApps();
        AppJourney::SetUp();
    }

    static CChoose2 *Box() { return dynamic_cast<CChoose2 *>(g_desktop->Focus()); }
    static std::string Rows()
    {
        std::string out;
        CChoose2 *box = Box();
        for (int i = 0; box && i < box->Count(); ++i) {
            const char16_t *text = box->GetEntryText(i);
            out += (i ? "|" : "") + app_journey::Narrow(text ? text : u"");
        }
        return out;
    }
    // The program of the app selected in the library takes the text.
    static void SetProgram(const char16_t *text)
    {
        const std::size_t n = std::char_traits<char16_t>::length(text);
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (n + 1)));
        std::memcpy(owned, text, 2 * (n + 1));
        ASSERT_TRUE(applib::SelectedApp()->Program().SetText(owned, true, false));
    }
};

struct TViewCase {
    const char *name;
    int app;
    const char16_t *program;
    const char *rows;   // the Views menu
    int choose;         // the row chosen
    double a;           // Home's A after the choice
};

const char16_t kTwoViews[] = u"VIEW \"Mine\" MINE()\nBEGIN\n A:=42;\n RETURN 0;\nEND;\n"
                             u"VIEW \"Yours\" YOURS()\nBEGIN\n A:=7;\nEND;";

const TViewCase kViewCases[] = {
    {"finance, own views only", AppFinance, u"VIEW \"Mine\" MINE()\nBEGIN\n A:=42;\n RETURN 0;\nEND;",
     "Mine", 0, 42},
    {"function, in place of its own views", AppFunction, kTwoViews, "Mine|Yours", 1, 7},
    {"function, a program without views", AppFunction, u"EXPORT Helper()\nBEGIN\n RETURN 0;\nEND;",
     "Split Screen: Plot Detail|Split Screen: Plot Table|Autoscale|Decimal|Integer|Trig", 5, 0},
};

TEST_F(AppProgramViews, TheViewsMenuOffersAndRunsTheProgramsViews)
{
    for (const TViewCase &c : kViewCases) {
        SCOPED_TRACE(c.name);
        OnHome(u"A:=0");
        SelectInLibrary(c.app);
        SetProgram(c.program);
        Press(kKeyEnter);
        ASSERT_NE(system->currentView, nullptr);
        ASSERT_EQ(system->currentView->app, c.app);
        Press(app_journey::KeyView);
        ASSERT_NE(Box(), nullptr) << "the View key flashed";
        EXPECT_EQ(Rows(), c.rows);
        for (int i = 0; i < c.choose; ++i)
            Press(kKeyDown);
        Press(kKeyEnter);
        EXPECT_EQ(Box(), nullptr);
        EXPECT_EQ(Value(u"A"), c.a);
        Press(app_journey::KeyHome);
    }
}

} // namespace
