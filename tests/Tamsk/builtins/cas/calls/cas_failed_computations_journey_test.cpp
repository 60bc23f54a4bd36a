// On a calculator started as the desktop starts one, CAS computations that
// end inside giac (stopped at the time limit, or refused) leave nothing
// behind: the distribution functions that call giac's commands directly
// then answer arguments outside their domain with "Invalid input", the CAS
// answers its own error for them, and right answers stay right. The failed
// computation's value is freed by then, and nothing reads it again.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/error_text.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The limit the failures run under (each runs far longer unstopped); the
// answers after them get an ample one.
constexpr int kLimitMs = 300;

class CasFailedComputations : public CasLimitKeptCalculator {
protected:
    // The error code of the answer, 0 for an answer that is no error.
    int ErrorOf(const char16_t *text)
    {
        TVexaObj *result = m_context->evaluate(text, false, false);
        const int code = IsErrorObject(result) ? ErrorObjectCode(result) : 0;
        DropObjectRef(result);
        return code;
    }
};

TEST_F(CasFailedComputations, DistributionsAnswerAfterComputationsThatEndedInsideGiac)
{
    const struct {
        const char16_t *failure;
        const char *shown;
    } failures[] = {
        {u"CAS(\"repeat a:=1; until false\")", "\"Error: Timeout\""},
        {u"CAS(\"for k from 1 to 10^9 do a:=k; od\")", "\"Error: Timeout\""},
        {u"CAS(\"f1(x):=f1(x+1);f1(1)\")", "\"Error: Timeout\""},
        {u"CAS(\"(10^7)!\")", "\"Too many digits\""},
    };
    for (const auto &f : failures) {
        const std::string failure = Narrow(f.failure);
        SetCasTimeLimit(kLimitMs);
        EXPECT_EQ(Shown(f.failure), f.shown) << failure;
        SetCasTimeLimit(kAmpleLimitMs);
        EXPECT_EQ(ErrorOf(u"POISSON_ICDF(3,-0.5)"), ErrInvalidInput) << failure;
        EXPECT_EQ(ErrorOf(u"BINOMIAL_ICDF(10,0.5,1.5)"), ErrInvalidInput) << failure;
        EXPECT_EQ(Shown(u"CAS(\"poisson_icdf(3,-0.5)\")"), "\"poisson_icdf(3,\u22120.5) \n Error: Bad Argument Value\"")
            << failure;
        EXPECT_EQ(Shown(u"POISSON_ICDF(3,0.5)"), "3") << failure;
        EXPECT_EQ(Shown(u"BINOMIAL_ICDF(10,0.5,0.5)"), "5") << failure;
    }
}

} // namespace
