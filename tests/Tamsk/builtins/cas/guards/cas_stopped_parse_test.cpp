// A CAS text whose reading outlasts the time limit is read to its end: giac's
// parser holds a lock of its own while it reads, and a computation stopped
// inside it would leave that lock taken, so that the next text read waited
// for ever. Long texts are read under a limit far shorter than their
// reading, those that read and those that end in a syntax error, each
// followed by texts that must read and answer as usual.
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shorter than the reading of any of the texts below, and a limit that the
// texts after them never come near.
constexpr int kShortLimitMs = 1;
constexpr int kUsualLimitMs = 120000;

// A CAS text of count elements in a list, ending as given.
std::u16string LongCasText(int count, const char16_t *element, const char16_t *end)
{
    std::u16string text = u"CAS(\"[";
    for (int i = 0; i < count; ++i)
        text += element;
    return text + end;
}

class CasStoppedParse : public CasFixture {
protected:
    void SetUp() override
    {
        CasFixture::SetUp();
        m_savedLimit = CasTimeLimit();
    }
    void TearDown() override
    {
        SetCasTimeLimit(m_savedLimit);
        CasFixture::TearDown();
    }

private:
    int m_savedLimit = 0;
};

TEST_F(CasStoppedParse, TheNextTextsReadAndAnswer)
{
    const struct {
        const char *name;
        std::u16string text;
    } longTexts[] = {
        {"a list that reads", LongCasText(20000, u"1,", u"1]\")")},
        {"a list with a syntax error at its end", LongCasText(20000, u"1,", u")\")")},
        {"negations", LongCasText(10000, u"-1,", u"1]\")")},
        {"units", LongCasText(5000, u"1_m,", u"1]\")")},
        {"primes", LongCasText(5000, u"x',", u"1]\")")},
        {"sines", LongCasText(5000, u"sin(1),", u"1]\")")},
        {"decimals", LongCasText(5000, u"1.5,", u"1]\")")},
        {"fractions", LongCasText(5000, u"1/2,", u"1]\")")},
        {"strings", LongCasText(5000, u"\"\"a\"\",", u"1]\")")},
        {"big numbers", LongCasText(2000, u"123456789012345678901234567890,", u"1]\")")},
        {"a sum with a syntax error at its end", u"CAS(\"" + std::u16string(20000, u'x') + u"+*\")"},
    };
    for (const auto &c : longTexts) {
        SCOPED_TRACE(c.name);
        SetCasTimeLimit(kShortLimitMs);
        for (int round = 0; round < 3; ++round)
            Eval(c.text.c_str());
        SetCasTimeLimit(kUsualLimitMs);
        CheckTable({
            {u"CAS(\"poisson_icdf(3,0.5)\")", "3"},
            {u"CAS(\"factor(x^2-1)\")", FromCas("factor(x^2-1)").c_str()},
            {u"CAS(\"[1,2,3]\")", FromCas("[1,2,3]").c_str()},
        });
    }
}

} // namespace
