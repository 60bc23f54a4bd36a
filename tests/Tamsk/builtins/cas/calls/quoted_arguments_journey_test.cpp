// CAS commands called on Home of a calculator started as the desktop starts
// one, with quoted arguments: a quoted argument is the expression itself,
// kept from evaluation (its X stays the name, whatever the Home variable
// holds), never a call of QUOTE that the CAS is left with; and the
// calculator's ∞ is the CAS's infinity.
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TQuotedCase {
    const char *name;
    const char16_t *line; // entered on Home
    const char *shown;    // what Home shows
};

void PrintTo(const TQuotedCase &c, std::ostream *out) { *out << c.name; }

const TQuotedCase kQuotedCases[] = {
    {"IntegrateQuoted", u"int('X^2','X',0,1)", "1/3"},
    {"IntegrateQuotedIntegrand", u"int('X^2',X,0,1)", "1/3"},
    {"LimitQuoted", u"limit('1/X',X,\u221E)", "0"},
    {"LimitToInfinity", u"limit(1/X,X,\u221E)", "0"},
    {"FactorQuoted", u"factor('X^2-1')", "(X-1)*(X+1)"},
    {"ExpandQuoted", u"expand('(X+1)^2')", "X^2+2*X+1"},
};

std::string QuotedCaseName(const testing::TestParamInfo<TQuotedCase> &info) { return info.param.name; }

class QuotedArguments : public HomeJourneyCalculator, public testing::WithParamInterface<TQuotedCase> {
protected:
    // A line entered on Home: the answer it shows, or the message of the
    // box an error opens instead.
    std::string OnHome(const char16_t *line)
    {
        Press(kKeyHome);
        Type(line);
        Press(kKeyEnter);
        if (auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus())) {
            const std::string message = Narrow(box->Text());
            MessageBoxOk();
            return message;
        }
        char16_t *text = HomeEntryText(System(), HomeStoreAlgebraic, 0, HomeTextDisplay);
        const std::string out = text ? Narrow(text) : "<none>";
        std::free(text);
        return out;
    }
};

TEST_P(QuotedArguments, HomeShowsTheCommandsAnswer)
{
    const TQuotedCase &c = GetParam();
    EXPECT_EQ(OnHome(c.line), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Home, QuotedArguments, testing::ValuesIn(kQuotedCases), QuotedCaseName);

} // namespace
