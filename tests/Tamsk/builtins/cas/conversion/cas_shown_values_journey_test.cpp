// On a calculator started as the desktop starts one, showing a CAS value
// runs nothing it holds: a function defined in the CAS, a quoted store, a
// function's locals and a call of a calculator command held in an answer
// stay as they are while the answer is converted for Home, shown by
// CAS.name, listed in the Vars menu, measured for the Memory Manager or
// kept in the CAS view's history. Called on purpose, the function runs.
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasShownValues : public KeyedStartedCalculator {
protected:
    std::string Shown(const std::string &text)
    {
        return Narrow(m_context->evaluateToText(Latin1ToUtf16(text).c_str()).c_str());
    }
    std::string Cas(const std::string &text) { return Shown("CAS(\"" + text + "\")"); }
    // Every way a value is shown, once each.
    void ShowEveryWay(const std::string &name)
    {
        const std::u16string wide = Latin1ToUtf16(name);
        Cas(name);
        Shown("CAS." + name);
        varsMenu::CasVariableHooks().valueText(wide);
        varsMenu::CasVariableHooks().size(wide);
        varsMenu::CasVariableNames();
    }
    bool BoxShown() { return dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()) != nullptr; }
};

// What each text defines counts in kk whatever of it runs; name is what it
// defines (null for none), called is its answer to call(5), and local a
// name that only its body stores into.
struct TShownCase {
    const char *text;
    const char *name;
    const char *called;
    const char *local;
};

const TShownCase kShownCases[] = {
    {"ff(x):=begin kk:=kk+1; return x; end;1", "ff", "5", nullptr},
    {"[quote(kk:=kk+100)]", nullptr, nullptr, nullptr},
    {"[1,quote(kk:=kk+100),sqrt(2)]", nullptr, nullptr, nullptr},
    {"hh(x):=begin local zz1; zz1:=x; kk:=kk+1; return zz1; end;1", "hh", "5", "zz1"},
    {"gg(x):=begin kk:=kk+1; MSGBOX(x); return x; end", "gg", nullptr, nullptr},
};

TEST_F(CasShownValues, ShowingAnAnswerOnHomeRunsNothingItHolds)
{
    for (const TShownCase &c : kShownCases) {
        ASSERT_EQ(Cas("kk:=0"), "0");
        Cas(c.text);
        EXPECT_EQ(Cas("kk"), "0") << c.text;
        EXPECT_FALSE(BoxShown()) << c.text;
        if (c.name) {
            ShowEveryWay(c.name);
            ShowEveryWay(c.name);
            EXPECT_EQ(Cas("kk"), "0") << c.text;
        }
        if (c.local) {
            EXPECT_EQ(Cas(c.local), c.local) << c.text;
        }
        if (c.called) {
            EXPECT_EQ(Cas(std::string(c.name) + "(5)"), c.called) << c.text;
            EXPECT_EQ(Cas("kk"), "1") << c.text;
        }
    }
    // Numbers in an answer are still approximated as they were.
    EXPECT_EQ(Shown("CAS(\"[sqrt(2),1]\")"), "[1.41421356237, 1]");
}

// Typed in the CAS view, the answer is kept in the history and shown there.
TEST_F(CasShownValues, TheCasViewsHistoryRunsNothingItHolds)
{
    m_queue.SetInputSource(true);
    Press(KeyCas);
    for (const TShownCase &c : kShownCases) {
        Type(u"kk:=0");
        Press(KeyEnter);
        Type(Latin1ToUtf16(c.text).c_str());
        Press(KeyEnter);
        Paint();
        EXPECT_EQ(Cas("kk"), "0") << c.text;
        EXPECT_FALSE(BoxShown()) << c.text;
    }
}

} // namespace
