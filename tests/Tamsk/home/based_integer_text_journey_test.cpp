// Text that reaches Home's entry line in one piece (a paste, the desktop's
// typing) on a calculator started as the desktop starts one: a based integer
// stays one number beside the operators that build a template around their
// operands, so the line reads as typed and Home answers its value.
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct TTextCase {
    const char16_t *text;
    const char *line;   // the entry line before Enter
    const char *shown;  // what Home answers
};

void PrintTo(const TTextCase &c, std::ostream *out) { *out << Narrow(c.text); }

// The line a text leaves is the text, with brackets where a template
// closes; a based integer with a real answers a real, two based integers
// a based integer.
const TTextCase kTextCases[] = {
    {u"#FFh/2", "#FFh/2", "127.5"},
    {u"7/#2h", "7/#2h", "3.5"},
    {u"#1Fh/#2h", "#1Fh/#2h", "#Fh"},
    {u"#101b/#10b+1", "(#101b/#10b)+1", "3"},
    {u"#10:8d/2", "#10:8d/2", "5"},
    {u"#101b*3", "#101b*3", "15"},
    {u"2^#3h", "2^#3h", "8"},
    {u"\u221A#10h", "\u221A(#10h)", "4"},
};

class BasedIntegerText : public HomeJourneyCalculator, public testing::WithParamInterface<TTextCase> {};

TEST_P(BasedIntegerText, StaysOneNumber)
{
    const TTextCase &c = GetParam();
    Press(kKeyHome);
    Type(c.text);
    EXPECT_EQ(Narrow(System().commandLine.Text()), c.line);
    Press(kKeyEnter);
    if (auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus())) {
        ADD_FAILURE() << Narrow(box->Text());
        MessageBoxOk();
        return;
    }
    char16_t *text = HomeEntryText(System(), HomeStoreAlgebraic, 0, HomeTextDisplay);
    EXPECT_EQ(text ? Narrow(text) : "<none>", c.shown);
    std::free(text);
}

INSTANTIATE_TEST_SUITE_P(Pasted, BasedIntegerText, testing::ValuesIn(kTextCases));

} // namespace
