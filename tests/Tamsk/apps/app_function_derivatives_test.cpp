// The derivatives of the apps' functions, typed as text on a calculator
// started as the desktop starts one: each must equal the derivative of its
// definition written out, and a definition that reaches itself is refused
// instead of being expanded without end.
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class AppFunctionDerivatives : public StartedCalculator {
protected:
    // Every app as the firmware installs them, whatever an earlier test
    // left in the table.
    void SetUp() override
    {
        InstallFirmwareApps();
        StartedCalculator::SetUp();
    }

    // The app whose unqualified names the next lines use, as STARTAPP
    // starts it; null keeps the current one.
    void Use(const char16_t *app)
    {
        if (!app)
            return;
        CApp *found = m_context->findApp(app);
        ASSERT_NE(found, nullptr) << Narrow(app);
        m_context->System()->StartApp(found, true);
    }
    // The answer as the calculator writes it; "error N" for an error.
    std::string Answer(const char16_t *text)
    {
        TVexaObj *result = m_context->evaluate(text, true, false);
        std::string shown = IsErrorObject(result) ? "error " + std::to_string(ErrorObjectCode(result)) : "";
        char16_t *printed = nullptr;
        if (shown.empty() && ObjectToNewTextChecked(result, nullptr, 0, &printed) == ErrNone && printed)
            shown = Narrow(printed);
        std::free(printed);
        DropObjectRef(result);
        return shown;
    }
};

TEST_F(AppFunctionDerivatives, EqualTheDerivativeOfTheDefinitionWrittenOut)
{
    const struct {
        const char16_t *app;          // started first (null: the current app)
        const char16_t *definitions;  // stored first
        const char16_t *derivative;
        const char16_t *writtenOut;
        const char *shown;
    } cases[] = {
        {u"Function", u"F1:='X^2'", u"∂(F1(X),X=5)", u"∂(X^2,X=5)", "10"},
        {nullptr, u"F1:='X^2'", u"∂(F1(3*X),X=2)", u"∂((3*X)^2,X=2)", "36"},
        {nullptr, u"F2:='F1(X)+SIN(X)'", u"∂(F2(X),X=0)", u"∂(X^2+SIN(X),X=0)", "1"},
        {nullptr, u"F0:='LN(X)'", u"∂(F0,X=4)", u"∂(LN(X),X=4)", "0.25"},
        {nullptr, u"Parametric.X1:='T^3'", u"∂(Parametric.X1(T),T=2)", u"∂(T^3,T=2)", "12"},
        {nullptr, u"Parametric.Y1:='4*T-T^2'", u"∂(Parametric.Y1(2*T),T=3)", u"∂(4*(2*T)-(2*T)^2,T=3)", "\u221216"},
        {nullptr, u"Polar.R1:='θ^2+θ'", u"∂(Polar.R1(θ),θ=3)", u"∂(θ^2+θ,θ=3)", "7"},
        {nullptr, u"Sequence.U1:='N^2'", u"∂(Sequence.U1(N),N=5)", u"∂(N^2,N=5)", "10"},
        {nullptr, u"Solve.E1:='X^3-8'", u"∂(Solve.E1,X=2)", u"∂(X^3-8,X=2)", "12"},
        {nullptr, u"Solve.E1:='X^3-8'", u"∂(Solve.E1(X),X=2)", u"∂(X^3-8,X=2)", "12"},
        {u"Vezuzuza Varuzede", u"V1:='X^2+Y'", u"∂(V1,X=3)", u"∂(X^2+Y,X=3)", "6"},
        {nullptr, u"V1:='X^2+Y'", u"∂(V1,Y=3)", u"∂(X^2+Y,Y=3)", "1"},
        // The linear fit of these columns is 2*X+1.
        {u"Statistics 2Var", u"{C1:={1,2,3,4},C2:={3,5,7,9}}", u"∂(PredY(X),X=5)", u"∂(2*X+1,X=5)", "2"},
        {nullptr, u"C2:={3,5,7,9}", u"∂(PredY(X^2),X=3)", u"∂(2*X^2+1,X=3)", "12"},
        // A quadratic fit of the same X: X^2 (to a few units in the 14th
        // digit).
        {nullptr, u"{S1Type:=8,C2:={1,4,9,16}}", u"∂(PredY(X),X=3)", u"∂(X^2,X=3)", "6"},
    };
    for (const auto &c : cases) {
        Use(c.app);
        const std::string stored = Answer(c.definitions);
        ASSERT_EQ(stored.rfind("error", 0), std::string::npos) << Narrow(c.definitions) << ": " << stored;
        const std::string written = Answer(c.writtenOut);
        EXPECT_EQ(written, c.shown) << Narrow(c.writtenOut);
        EXPECT_EQ(Answer(c.derivative), written) << Narrow(c.derivative) << " after " << Narrow(c.definitions);
    }
}

TEST_F(AppFunctionDerivatives, ADefinitionThatReachesItselfIsRefused)
{
    const struct {
        const char16_t *definitions;
        const char16_t *derivative;
    } cases[] = {
        {u"{F3:='F4(X)',F4:='F3(X)*2'}", u"∂(F3(X),X=1)"},
        {u"F5:='F5(X-1)+X'", u"∂(F5(X),X=1)"},
        // Fibonacci's recurrence: each term refers to the two before it.
        {u"Sequence.U2:='Sequence.U2(N-1)+Sequence.U2(N-2)'", u"∂(Sequence.U2(N),N=9)"},
    };
    for (const auto &c : cases) {
        Answer(c.definitions);
        EXPECT_EQ(Answer(c.derivative), "error 49") << Narrow(c.derivative) << " after " << Narrow(c.definitions);
    }
}

} // namespace
