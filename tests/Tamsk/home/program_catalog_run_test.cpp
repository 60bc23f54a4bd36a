// Run from the Program Catalog as the user meets it on a started
// calculator: the catalog opened by its key, Run pressed, the result box
// and its Info key, which tells where a failed run stopped, and the
// information icon it shows on a result that is no error.
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_icons.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/keyed_home_test.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class ProgramRun : public KeyedHomeTest {
protected:
    void AddProgram(const char16_t *name, const char16_t *text)
    {
        auto *program = new CProgram;
        program->Init(name, true, nullptr, 0);
        const std::size_t n = std::char_traits<char16_t>::length(text);
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (n + 1)));
        std::memcpy(owned, text, 2 * (n + 1));
        ASSERT_TRUE(program->SetText(owned, true, false));
        ASSERT_TRUE(system->AddProgram(program));
    }
    std::string SoftLabel(int index)
    {
        const TMenuKey *key = SystemMenu()->current.keys[index];
        char16_t scratch[11] = {};
        const char16_t *text = key ? key->Label(scratch) : nullptr;
        return Narrow(text);
    }
    std::string SoftLabels()
    {
        std::string out;
        for (int i = 0; i < Cmenu::kKeyCount; ++i)
            out += (i ? "|" : "") + SoftLabel(i);
        return out;
    }
    void SoftKey(int index)
    {
        const TMenuKey *key = SystemMenu()->current.keys[index];
        ASSERT_NE(key, nullptr);
        key->Press(index);
        Drain();
    }
    static std::string BoxText()
    {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        return box ? Narrow(box->Text()) : "<none>";
    }
    // Whether the focused box, painted as the event loop paints the screen,
    // shows the information icon: somewhere in it, every pixel the icon does
    // not leave transparent is on the screen.
    static bool BoxShowsInformationIcon()
    {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        const TBitmap *icon = InformationIcon();
        if (!box)
            return false;
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
        for (int y = 0; y + icon->height <= box->height; ++y)
            for (int x = 0; x + icon->width <= box->width; ++x)
                if (IconAt(*box, *icon, x, y))
                    return true;
        return false;
    }
    static bool IconAt(CMessageBox &box, const TBitmap &icon, int x, int y)
    {
        for (int j = 0; j < icon.height; ++j)
            for (int i = 0; i < icon.width; ++i) {
                const std::uint16_t pixel = icon.GetPixelAt(i, j);
                if ((pixel & 0x8000) == 0 && box.GetPixel(x + i, y + j) != pixel)
                    return false;
            }
        return true;
    }
};

// One Run in a row of them: the program run, its result box with the soft
// keys and whether it shows the information icon, and what Info shows when
// the run failed.
struct TRunCase {
    const char16_t *name;
    const char *box;
    const char *keys;
    bool icon;
    const char *info;
};

// A run that succeeds after one that failed shows no Info.
const TRunCase kRuns[] = {
    {u"Good", "Good 7", "|||||OK", true, ""},
    {u"Bad", "Bad Error: Invalid input", "||||Info|OK", false, "RETURN a(5): LOCAL a:= {1}; RETURN a(5);"},
    {u"Good", "Good 7", "|||||OK", true, ""},
    {u"Deep", "Deep Error: Invalid input", "||||Info|OK", false, "s+a(k): s:=s+a(k)"},
};

TEST_F(ProgramRun, AFailedRunTellsWhereItStopped)
{
    AddProgram(u"Bad", u"EXPORT Bad()\nBEGIN\n LOCAL a:={1};\n RETURN a(5);\nEND;");
    AddProgram(u"Good", u"EXPORT Good()\nBEGIN\n RETURN 7;\nEND;");
    AddProgram(u"Deep",
               u"EXPORT Deep()\nBEGIN\n LOCAL a:={1},k,s:=0;\n FOR k FROM 1 TO 3 DO\n  s:=s+a(k);\n END;\nEND;");
    for (const TRunCase &c : kRuns) {
        const std::string name = Narrow(c.name);
        Press(kKeyPrograms);
        ASSERT_EQ(system->currentView, SystemViewEntry(SystemViewPrograms)) << name;
        ASSERT_NE(programs::ProgramCatalogBox(), nullptr) << name;
        for (int i = 0; i < 4 && programs::SelectedEntry()->name != c.name; ++i)
            Press(kKeyDown);
        ASSERT_EQ(programs::SelectedEntry()->name, c.name) << name;
        ASSERT_EQ(SoftLabel(kRunKey), "Run") << name;
        SoftKey(kRunKey);
        EXPECT_EQ(BoxText(), c.box) << name;
        EXPECT_EQ(SoftLabels(), c.keys) << name;
        EXPECT_EQ(BoxShowsInformationIcon(), c.icon) << name;
        if (*c.info) {
            SoftKey(kInfoKey);
            EXPECT_EQ(BoxText(), c.info) << name;
            MessageBoxOk();
            EXPECT_EQ(BoxText(), c.box) << name << ": Info closes back to the result";
            EXPECT_EQ(SoftLabels(), c.keys) << name;
        }
        MessageBoxOk();
        system->GoHome();
    }
}

} // namespace
