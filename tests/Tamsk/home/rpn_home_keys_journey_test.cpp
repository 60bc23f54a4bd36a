// Home in RPN entry, driven by keys from a started calculator: with a level
// selected the soft keys read "Stack", "ROLL↑", "ROLL↓", "PICK" and "Show",
// "Stack" offers DROPN, DUPN, Echo and →LIST, and each acts on the selected
// level.
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RpnHomeKeys : public AppJourney {
protected:
    RpnHomeKeys() : AppJourney("rpn_home") {}

    // RPN entry on Home, as typed there: it takes effect at the Home key.
    void StartRpn()
    {
        OnHome(u"Entry:=2");
        Press(app_journey::KeyHome);
    }
    // An empty stack, then the levels 1 2 3 pushed by keys, level 2 selected.
    void ThreeLevels()
    {
        system->ClearHistory(true);
        Press(app_journey::KeyHome);
        for (const char16_t *value : {u"1", u"2", u"3"})
            Enter(value);
        ASSERT_EQ(Levels(), u"1 2 3");
        Press(kKeyUp);
        Press(kKeyUp);
    }
    static std::vector<std::string> BoxRows()
    {
        std::vector<std::string> rows;
        auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
        for (int i = 0; box && i < box->Count(); ++i)
            rows.push_back(app_journey::Narrow(box->GetEntryText(i)));
        return rows;
    }
};

} // namespace

TEST_F(RpnHomeKeys, ASelectedLevelShowsTheStackKeys)
{
    StartRpn();
    ThreeLevels();
    const char16_t *labels[6] = {u"Stack", u"ROLL\u2191", u"ROLL\u2193", u"PICK", u"", u"Show"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(app_journey::Narrow(SoftLabel(i)), app_journey::Narrow(labels[i])) << "key " << i + 1;
    Save("selected_level.png");
    SoftKey(0);
    EXPECT_EQ(BoxRows(), (std::vector<std::string>{"DROPN", "DUPN", "Echo", "?LIST"}));
    Save("stack_choices.png");
}

TEST_F(RpnHomeKeys, TheKeysActOnTheSelectedLevel)
{
    const struct {
        const char *name;
        int key;        // soft key 0-5
        int choice;     // the Stack box's row, or -1
        const char16_t *levels;
    } cases[] = {
        {"ROLL up", 1, -1, u"1 3 2"},
        {"ROLL down", 2, -1, u"1 3 2"},
        {"PICK", 3, -1, u"1 2 3 2"},
        {"DROPN", 0, 0, u"1"},
        {"DUPN", 0, 1, u"1 2 3 2 3"},
        {"LIST", 0, 3, u"1 {2,3}"},
    };
    StartRpn();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ThreeLevels();
        SoftKey(c.key);
        if (c.choice >= 0) {
            for (int i = 0; i < c.choice; ++i)
                Press(kKeyDown);
            Press(kKeyEnter);
        }
        EXPECT_EQ(app_journey::Narrow(Levels()), app_journey::Narrow(c.levels));
    }
}
