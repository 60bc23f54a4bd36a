// CAS text that does not read: the CAS built-in and the CAS.name calls give
// Invalid input for every syntax error giac reports, brackets left open or
// closed in excess included, and for operator chains too long to read
// safely; reading such text touches no freed memory.
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CasSyntax = CasFixture;

TEST_F(CasSyntax, TextsThatDoNotReadAreInvalidInput)
{
    CheckTable({
        {u"CAS(\"hello world how are you\")", "error 24"},
        {u"CAS(\"while(true){}\")", "error 24"},
        {u"CAS(\"/qq/rr/ss/tt/uu\")", "error 24"},
        {u"CAS.size(\"a b c d e f g h i j\")", "error 24"},
        {u"CAS(\"DIMGROB_P(G1,3,2,0,{5,0})\")", "error 24"},
        // Brackets are read as written: none is closed or dropped.
        {u"CAS(\"sin(\")", "error 24"},
        {u"CAS(\"[\")", "error 24"},
        {u"CAS(\"abcdefghijklmnopqrstuvwxyz)\")", "error 24"},
        {u"CAS.size(\"[1,2,3\")", "error 24"},
        {u"CAS(\"/* a comment left open\")", "error 24"},
        // What reads still does.
        {u"CAS(\"sin(0)+[10,20,30][1]\")", "20"},
        {u"CAS.size(\"[1,2,3]\")", "3"},
        {u"CAS(\"abcdefghijklmnopqrstuvwxyz\")", "abcdefghijklmnopqrstuvwxyz"},
    });
}

TEST_F(CasSyntax, AnEntryIsMarkedAtItsBadToken)
{
    // Where the CAS view and the program editor put the cursor: at the start
    // of the token giac stopped at, on whichever line, or at the end of a
    // text that ends too early.
    const struct {
        const char16_t *text;
        int position;
    } cases[] = {
        {u"1+*2+3+4+5+6+7+8+9", 2},
        {u"2*(3+4))+5", 7},
        {u"f(x):=\n  x+*2", 11},
        {u"f(x):=\n  x+2\n  +(", 17},
    };
    for (const auto &c : cases) {
        int position = -1;
        void *value = CasParseEntry(c.text, &position);
        EXPECT_EQ(value, nullptr) << Narrow(c.text);
        if (value)
            CasHooks().release(value);
        EXPECT_EQ(position, c.position) << Narrow(c.text);
    }
}

TEST_F(CasSyntax, OperatorChainsAreBounded)
{
    // Each chain would nest the value read once per operator: past a
    // thousand operators it is refused before giac builds it.
    const struct {
        const char16_t *head;
        const char16_t *unit;
        int count;
        const char16_t *tail;
        const char *shown;
    } cases[] = {
        {u"", u"-", 30000, u"1", "error 24"},
        {u"", u"- ", 30000, u"1", "error 24"},
        {u"1", u"*x", 10000, u"", "error 24"},
        {u"x", u"'", 30000, u"", "error 24"},
        {u"x", u"@x", 20000, u"", "error 24"},
        {u"x", u"..x", 15000, u"", "error 24"},
        {u"1", u"*1", 1001, u"", "error 24"},
        {u"1", u"*1", 1000, u"", "1"},
        // A sum's terms are one level: any number of them reads.
        {u"1", u"+1", 30000, u"", "30001"},
        {u"1", u"-1", 5000, u"", "−4999"},
    };
    for (const auto &c : cases) {
        std::u16string text = u"CAS(\"" + std::u16string(c.head);
        for (int i = 0; i < c.count; ++i)
            text += c.unit;
        text += c.tail + std::u16string(u"\")");
        CheckTable({{text.c_str(), c.shown}});
    }
}

} // namespace
