// On a calculator started as the desktop starts one: giac keys each of the
// session's variables by the text of the name it was first stored under.
// Names that are not giac's own lasting symbols reach its stores too: a
// name given through the variables editor that giac reads as a word of its
// own (coords, string), names read back or made while a computation runs.
// Once such a name is let go, the variable must stay reachable and every
// later look-up and store must answer (the sanitizer build reports the
// freed name otherwise), whatever mix of stored, refused and local names
// the texts before left.
#include "Tamsk/builtins/cas/calls/cas_variables.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class CasVariableKeys : public StartedCalculator {
protected:
    void TearDown() override
    {
        CasVariablesClear();
        StartedCalculator::TearDown();
    }
    std::string Shown(const char16_t *text) { return Narrow(m_context->evaluateToText(text).c_str()); }
    static bool Listed(const std::u16string &name)
    {
        const std::vector<std::u16string> names = CasVariableNameList(false);
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

TEST_F(CasVariableKeys, VariablesStoredUnderNamesGiacReadsAsWordsStayReachable)
{
    // Each name is one that giac's reader takes for a word of its own, so
    // the store goes through a name made for it alone.
    const struct {
        const char16_t *name;
        const char16_t *text;
        const char16_t *shown;
    } stores[] = {
        {u"coords", u"3", u"3"},
        {u"Binary", u"x+1", u"x+1"},
        {u"confrac", u"[1,2]", u"[1,2]"},
        {u"Delete", u"4", u"4"},
    };
    for (const auto &s : stores) {
        ASSERT_TRUE(CasVariableStore(s.name, s.text)) << Narrow(s.name);
        EXPECT_EQ(CasVariableValueText(s.name), s.shown) << Narrow(s.name);
    }
    // Stores, reads, purges and refusals of other names look the table up
    // past those entries.
    // A null answer: a definition, whose printed program is not looked at.
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"kkeys:=5;kkeys+1\")", "[5, 6]"},
        // A table that would hold itself: the store is refused.
        {u"CAS(\"tt:=table(1=table());tt[1][2]=<tt;string(tt)\")", "\"Too deeply nested\""},
        {u"CAS(\"ff(x):=begin Zk:=kk+1; return x; end\")", nullptr},
        {u"CAS(\"ff(2)\")", "2"},
        {u"CAS(\"gg(x):=begin local ww; ww:=x*2; return ww; end\")", nullptr},
        {u"CAS(\"gg(4)\")", "8"},
        {u"CAS(\"purge(kkeys)\")", "5"},
        {u"CAS(\"aakeys:=1;bbkeys:=2;cckeys:=aakeys+bbkeys\")", "[1, 2, 3]"},
    };
    for (const auto &c : cases) {
        const std::string shown = Shown(c.text);
        if (c.shown) {
            EXPECT_EQ(shown, c.shown) << Narrow(c.text);
        }
    }
    EXPECT_EQ(Shown(u"CAS(\"cckeys*2\")"), "6");
    for (const auto &s : stores) {
        EXPECT_TRUE(Listed(s.name)) << Narrow(s.name);
        EXPECT_EQ(CasVariableValueText(s.name), s.shown) << Narrow(s.name);
        EXPECT_TRUE(CasVariableStore(s.name, u"7")) << Narrow(s.name);
        EXPECT_EQ(CasVariableValueText(s.name), u"7") << Narrow(s.name);
        CasVariablePurge(s.name);
        EXPECT_FALSE(Listed(s.name)) << Narrow(s.name);
    }
    EXPECT_EQ(Shown(u"CAS(\"aakeys+bbkeys+cckeys\")"), "6");
}

} // namespace
