// The CAS time limit: a computation that runs past it ends soon after,
// wherever giac was when it was stopped, answers the time-out error rather
// than what giac made of its interruption, and leaves the CAS answering
// right.
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kLimitMs = 400;
// What a stopped computation may take past its limit here: far more than it
// needs, so that a busy machine passes, and far less than any of the
// computations below would run unstopped.
constexpr int kGraceMs = 30000;
// A limit no computation that should answer comes near, however busy the
// machine.
constexpr int kAmpleLimitMs = 120000;
// The time-out error as the calculator shows it.
const char *const kTimeout = "\"Error: Timeout\"";

class CasTimeLimits : public CasFixture {
protected:
    void SetUp() override
    {
        CasFixture::SetUp();
        m_savedLimit = CasTimeLimit();
        SetCasTimeLimit(kLimitMs);
    }
    void TearDown() override
    {
        SetCasTimeLimit(m_savedLimit);
        CasFixture::TearDown();
    }

    // Milliseconds that f takes.
    template <typename F>
    static long long Timed(F &&f)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    }

    // What the CAS answers right after a computation ran out of time: an
    // interruption left raised would fail these, whatever the limit; an
    // ample one keeps a busy machine from stopping them itself.
    void CheckCasAnswers()
    {
        const int limit = CasTimeLimit();
        SetCasTimeLimit(kAmpleLimitMs);
        CheckTable({
            {u"CAS(\"factor(x^2-1)\")", FromCas("factor(x^2-1)").c_str()},
            {u"CAS(\"sum(k,k,1,100)\")", "5050"},
            {u"CAS(\"b:=0; for k from 1 to 100 do b:=b+k; od\")", "[0,5050]"},
            // Recursion as deep as giac allows: a stopped computation
            // leaves none of its levels counted against it.
            {u"CAS(\"fa(n):=when(n<1,1,n*fa(n-1))\");CAS(\"fa(10)\")", "3628800"},
            {u"CAS(\"sd(n):=when(n<1,0,1+sd(n-1))\");CAS(\"sd(80)\")", "80"},
        });
        SetCasTimeLimit(limit);
    }

private:
    int m_savedLimit = 0;
};

TEST_F(CasTimeLimits, RunawayComputationsEndWithTheTimeout)
{
    const char16_t *const cases[] = {
        u"CAS(\"repeat a:=1; until false\")",
        u"CAS(\"while true do a:=1; od\")",
        // Stopped loops used to answer the value they had reached.
        u"CAS(\"for k from 1 to 10^9 do a:=k; od\")",
        // A recursive user function that calls itself twice at each level.
        u"CAS(\"g2(n):=when(n<1,0,g2(n-1)+g2(n-1))\");CAS(\"g2(60)\")",
        // A CAS-qualified call, stopped while giac builds its list (of as
        // many items as a list may have).
        u"CAS.seq(\"k^2\",\"k\",1,10^7)",
        // A user function that calls itself without end: past giac's
        // recursion depth it is evaluated in a loop of giac's own, which
        // computes on with the error an interruption gives.
        u"CAS(\"f1(x):=f1(x+1);f1(1)\")",
        u"CAS(\"h1(x):=h1(x+1)+1\");CAS(\"h1(1)\")",
        // Factoring left to PARI, which does not look at giac's
        // interruption.
        u"CAS(\"ifactor(2^512+1)\")",
        // giac's own calls of PARI: the order of 3 modulo a large prime,
        // a primitive root, the zeta function far up the critical line, the
        // roots of a polynomial to many digits (Bernoulli numbers past the
        // index giac computes within the limit are refused before PARI is
        // asked).
        u"CAS(\"znorder(3,2^607-1)\")",
        u"CAS(\"znprimroot(nextprime(2^400))\")",
        u"CAS(\"evalf(Zeta(0.5+10^6*i),1000)\")",
        u"CAS(\"proot(x^300-x-1,1000)\")",
        // A value substituted into itself, a function at every level:
        // giac's substitution applies each level's function again as it
        // rebuilds the value, without looking at the interruption.
        u"CAS(\"((k->subst(k,y=k))@@16)(sin(y))\")",
        // Series expansions and limits about a point that is itself an
        // expression (te, made below): giac works on them for seconds
        // without looking at the interruption.
        u"CAS(\"taylor(te,x=te,0)\")",
        u"CAS(\"series(te,x=te,0)\")",
        u"CAS(\"limit(te,x,te)\")",
        // A limit of a list at itself, repeated.
        u"CAS(\"ls(w,n):=when(n<1,w,ls(limit(w,x,w),n-1))\");CAS(\"ls([x,x],16)\")",
    };
    // The expansion the rows above start from, made with time to spare.
    SetCasTimeLimit(kAmpleLimitMs);
    EXPECT_EQ(Eval(u"CAS(\"te:=taylor(sin(x),x=sin(x),0)\");CAS(\"size(te)\")"), "7");
    SetCasTimeLimit(kLimitMs);
    for (const char16_t *text : cases) {
        const long long ms = Timed([&] { CheckTable({{text, kTimeout}}); });
        EXPECT_LT(ms, kLimitMs + kGraceMs) << Narrow(text);
        CheckCasAnswers();
    }
}

// Showing an answer is held to the limit as computing it is: a value made
// within the limit whose printing, conversion or numeric value would take
// far longer (a list of one integer of a million bits, 1,500 times: its
// text has 450 million digits; a list of sines of integers of 900,000 bits,
// each found in floats of as many bits) shows the time-out, wherever it is
// shown.
TEST_F(CasTimeLimits, ShowingAnAnswerEndsWithTheTimeout)
{
    const char16_t *const cases[] = {
        // Printed by giac inside the computation.
        u"CAS(\"showbig:=2^(10^6);1\");CAS(\"string(seq(showbig,k,1,1500))\")",
        u"CAS(\"showbig:=2^(10^6);1\");CAS(\"size(string(seq(showbig,k,1,1500)))\")",
        // Converted for Home, approximated on the way.
        u"CAS(\"showsine:=2^(9*10^5)+1;1\");CAS(\"append(seq(sin(showsine),k,1,200),x)\")",
    };
    for (const char16_t *text : cases) {
        const long long ms = Timed([&] { CheckTable({{text, kTimeout}}); });
        EXPECT_LT(ms, kLimitMs + kGraceMs) << Narrow(text);
    }
    // The CAS view's history (its text) and the calculator's conversion of
    // a value it holds: made within the limit, shown past it.
    const struct {
        const char *text;
        bool convert;
    } shown[] = {
        {"seq(showbig,k,1,1500)", false},
        {"append(seq(sin(showsine),k,1,200),x)", true},
    };
    CasHooks().release(CasHandleFromText("showbig:=2^(10^6)", true));
    CasHooks().release(CasHandleFromText("showsine:=2^(9*10^5)+1", true));
    for (const auto &c : shown) {
        void *value = CasHandleFromText(c.text, true);
        ASSERT_NE(value, nullptr) << c.text;
        std::string answer;
        const long long ms = Timed([&] {
            if (!c.convert) {
                answer = TextOf(value);
                return;
            }
            TVexaObj *object = CasServices().casToObject(value);
            answer = Shown(object);
            ReleaseObject(object);
            CasHooks().release(value);
        });
        EXPECT_EQ(answer, c.convert ? kTimeout : "Error: Timeout") << c.text;
        EXPECT_LT(ms, kLimitMs + kGraceMs) << c.text;
    }
    CasHooks().release(CasHandleFromText("purge(showbig,showsine)", true));
    CheckCasAnswers();
}

// giac computes Groebner bases (solve's way with systems of polynomial
// equations) on threads of its own unless kept on the evaluating thread:
// an interruption that reached those threads ended the program. A session's
// text may not raise the thread count again.
TEST_F(CasTimeLimits, PolynomialSystemsEndWithTheTimeout)
{
    const char16_t *const cases[] = {
        u"CAS(\"size(solve([x^7+y^6+z^5=1,x^6+y^7+z^4=2,x^5*y+z^7=3],[x,y,z]))\")",
        u"CAS(\"threads:=8;size(solve([x^7+y^6+z^5=1,x^6+y^7+z^4=2,x^5*y+z^7=3],[x,y,z]))\")",
        u"CAS(\"threads(8);size(solve([x^7+y^6+z^5=1,x^6+y^7+z^4=2,x^5*y+z^7=3],[x,y,z]))\")",
    };
    for (const char16_t *text : cases) {
        const long long ms = Timed([&] { CheckTable({{text, kTimeout}}); });
        EXPECT_LT(ms, kLimitMs + kGraceMs) << Narrow(text);
    }
    // Within the limit, a system answers.
    SetCasTimeLimit(kAmpleLimitMs);
    CheckTable({{u"CAS(\"size(solve([x^2+y^2=1,x=y],[x,y]))\")", "2"}});
    // A system giac cannot separate fails with its error.
    CheckTable({{u"CAS(\"solve([x^5+y^4+z^3=1,x^3+y^5+z^2=1,x^2+y^2+z^5=1],[x,y,z])\")",
                 "\"Unable to find a separation form for the RUR computation. Try rur_separate_max_tries(n) with n "
                 "larger than 100 Error: Bad Argument Value\""}});
    CheckCasAnswers();
}

TEST_F(CasTimeLimits, CasValuesMadeFromTextEndWithTheTimeout)
{
    std::string shown;
    const long long ms = Timed([&] { shown = FromCas("repeat a:=1; until false"); });
    EXPECT_EQ(shown, kTimeout);
    EXPECT_LT(ms, kLimitMs + kGraceMs);
    CheckCasAnswers();
}

// Limits and series expansions answer alike wherever they are made: the
// plain ones in place, those about an expression or of a large order in a
// child process that the limit could stop.
TEST_F(CasTimeLimits, LimitsAndExpansionsAnswer)
{
    SetCasTimeLimit(kAmpleLimitMs);
    CheckTable({
        {u"CAS(\"taylor(sin(x),x=0,5)\")", "x-1/6*x^3+1/120*x^5+x^6*order_size(x)"},
        {u"CAS(\"series(exp(x),x,0,3)\")", "1+x+1/2*x^2+1/6*x^3+x^4*order_size(x)"},
        {u"CAS(\"limit(sin(x)/x,x,0)\")", "1"},
        {u"CAS(\"limit(1/x,x,0,1)\")", "+Inf"},
        {u"CAS(\"limit(exp(-x),x=+infinity)\")", "0"},
        {u"CAS(\"limit((x^2-pq^2)/(x-pq),x,pq)\")", "2*pq"},
        // In a child.
        {u"CAS(\"taylor(sin(x),x=pi/2,2)\")", "1-1/2*(x-\xCF\x80/2)^2+(x-\xCF\x80/2)^3*order_size(x-\xCF\x80/2)"},
        {u"CAS(\"size(taylor(1/(1-x),x=0,60))\")", "62"},
        {u"CAS(\"limit([x,x],x,[x,x])\")", "{{x,x},{x,x}}"},
        {u"CAS(\"limit(x,x,[1,2],3)\")", "\"limit(x,x,[1,2],3) \n Error: Bad Argument Value\""},
    });
    CheckCasAnswers();
}

TEST_F(CasTimeLimits, ComputationsWithinTheLimitAreNotStopped)
{
    // A computation stopped at its limit leaves nothing behind that stops
    // the next ones: each starts with a budget of its own.
    CheckTable({{u"CAS(\"repeat a:=1; until false\")", kTimeout}});
    SetCasTimeLimit(kAmpleLimitMs);
    for (int i = 0; i < 5; ++i)
        CheckTable({{u"CAS(\"b:=0; for k from 1 to 2000 do b:=b+k; od\")", "[0,2001000]"}});
    SetCasTimeLimit(0);
    CheckTable({{u"CAS(\"factor(x^4-1)\")", FromCas("factor(x^4-1)").c_str()}});
}

} // namespace

namespace {

// giac proves primality with a routine that neither stops at the limit nor
// copes with thousands of bits, and that corrupts memory when proofs of
// about 700 bits follow each other; large integers get a probable-prime
// test.
TEST_F(CasTimeLimits, PrimalityOfLargeIntegersIsAnsweredInTime)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"isprime(97)\")", "1"},
        {u"CAS(\"isprime(91)\")", "0"},
        {u"CAS(\"isprime(2^127-1)\")", "1"},
        {u"CAS(\"isprime(2^2203-1)\")", "1"},
        {u"CAS(\"isprime(2^2203+1)\")", "0"},
        {u"CAS(\"is_prime(2^2281-1)\")", "1"},
        {u"CAS(\"isPrime(2^2281-3)\")", "0"},
        // Proofs of about 700 bits, one after another, corrupted the
        // number-theory library's memory.
        {u"CAS(\"isprime(nextprime(2^700))+isprime(nextprime(2^701))\")", "2"},
        {u"CAS(\"isprime(nextprime(2^700)+2)+isprime(nextprime(2^701))\")", "1"},
        {u"CAS(\"isprime(nextprime(2^630))\")", "1"},
    };
    // giac's own proof of the large ones runs for hours: within an ample
    // limit they answer, not time out.
    SetCasTimeLimit(kAmpleLimitMs);
    for (const auto &c : cases)
        CheckTable({{c.text, c.shown}});
}

} // namespace

namespace {

// The dispositions of the signals that PARI handles when it is started
// with its own signal handling.
std::vector<void (*)(int)> SignalDispositions()
{
    std::vector<void (*)(int)> dispositions;
    for (int signal : {SIGINT, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE}) {
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        dispositions.push_back(action.sa_handler);
    }
    return dispositions;
}

// giac hands large integers to PARI to factor, and some numerical
// functions too: the answers are PARI's, and the program's signal handling
// is as it was (a broken pipe stays ignored).
TEST_F(CasTimeLimits, ComputationsLeftToPariAnswerAndLeaveSignalsAlone)
{
    SetCasTimeLimit(kAmpleLimitMs);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction saved {};
    sigaction(SIGPIPE, &ignore, &saved);
    const std::vector<void (*)(int)> before = SignalDispositions();
    CheckTable({
        {u"CAS(\"string(ifactor(2^256+1))\")",
         "\"1238926361552897*93461639715357977769163558199606896584051237541638188580280321\""},
        {u"CAS(\"ifactors(2^300+1)[0..15]\")",
         "[17,1,241,1,401,1,61681,1,340801,1,2787601,1,3173389601,1,4562284561,1]"},
        {u"CAS(\"isprime(2^607-1)\")", "1"},
        {u"CAS(\"approx(Gamma(2.5+i))\")", FromCas("approx(Gamma(2.5+i))").c_str()},
        {u"CAS(\"znorder(3,7)\")", "6"},
        {u"CAS(\"znorder(2,2^61-1)\")", "61"},
        {u"CAS(\"znorder(2,4)\")", "0"},
        // A residue modulo n, which the calculator shows as giac's text.
        {u"CAS(\"znprimroot(nextprime(2^40))^2\")", "\"9 % 1099511627791\""},
        {u"CAS(\"type(znprimroot(nextprime(2^40)))\")", "15"},
        {u"CAS(\"bernoulli(20)\")", "\xE2\x88\x92" "174611/330"},
        {u"CAS(\"denom(bernoulli(1000))\")", "342999030"},
        // Thirty digits, each as giac computed it.
        {u"CAS(\"string(proot(x^2-2,30))\")", "\"[-1.4142135623730950488016887242,1.4142135623730950488016887242]\""},
        {u"CAS(\"string(evalf(Zeta(2+i),30))\")",
         "\"1.00000000000000000000000000000-0.399999999999998578914528479800*\xEE\x80\x83\""},
    });
    EXPECT_EQ(SignalDispositions(), before);
    sigaction(SIGPIPE, &saved, nullptr);
}

} // namespace

namespace {

// Precision, nesting and big-number work that no calculator answer needs
// are refused before giac starts: within an ample limit the refusal itself
// answers, where the computations would answer after minutes or end the
// program.
TEST_F(CasTimeLimits, SizesNoAnswerNeedsAreRefusedBeforeGiacStarts)
{
    const char *const tooManyDigits = "\"Too many digits\"";
    const char *const tooDeep = "\"Too deeply nested\"";
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        // Arbitrary-precision floats, which giac's interruption does not stop.
        {u"CAS(\"evalf(pi,40000000)>3\")", tooManyDigits},
        {u"CAS(\"evalf(pi,10000000)\")", tooManyDigits},
        {u"CAS(\"approx(pi,4*10^7)\")", tooManyDigits},
        {u"CAS(\"evalf(pi,10^30)\")", tooManyDigits},
        {u"CAS(\"evalf(pi,1001)>3\")", tooManyDigits},
        {u"CAS(\"evalf(pi,1000)>3\")", "1"},
        // Polynomials of long coefficient lists, one level of nesting per
        // coefficient: giac frees them by recursion.
        {u"CAS(\"size(poly2symb(seq(1,k,1,10000),y))\")", tooDeep},
        {u"CAS(\"degree(poly2symb(seq(1,k,1,100000),y))\")", tooDeep},
        {u"CAS(\"r2e(seq(1,k,1,100000),y)\")", tooDeep},
        {u"CAS(\"size(poly2symb(seq(1,k,1,1001),y))\")", tooDeep},
        {u"CAS(\"degree(poly2symb(seq(1,k,1,1000),y),y)\")", "999"},
        {u"CAS(\"r2e([1,-2,1],y)\")", "(y-2)*y+1"},
        // Factorials and probable-prime tests, which the big-number library
        // computes without looking at the interruption. By Wilson's theorem
        // (p-1)! is -1 modulo a prime p.
        {u"CAS(\"factorial(10^7)\")", tooManyDigits},
        {u"CAS(\"(10^6+1)!\")", tooManyDigits},
        {u"CAS(\"irem(factorial(999982),999983)\")", "999982"},
        {u"CAS(\"isprime(2^21701-1)\")", tooManyDigits},
        {u"CAS(\"nextprime(10^5000)\")", tooManyDigits},
        {u"CAS(\"isprime(2^4423-1)\")", "1"},
    };
    SetCasTimeLimit(kAmpleLimitMs);
    for (const auto &c : cases) {
        const long long ms = Timed([&] { CheckTable({{c.text, c.shown}}); });
        EXPECT_LT(ms, kGraceMs) << Narrow(c.text);
    }
    CheckCasAnswers();
}

} // namespace

namespace {

// Lists, matrices, transforms and plots that giac builds in one stretch
// that does not look at the interruption, or with one request for all of
// their memory: past a size no calculator answer needs they are refused
// before giac starts, or stopped at the limit; below it they answer.
TEST_F(CasTimeLimits, LargeListsTransformsAndPlotsEndInTime)
{
    const char *const tooLarge = "\"calculation size limit exceeded\"";
    const char *const tooManyDigits = "\"Too many digits\"";
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        // Transforms of a prime length, computed term by term.
        {u"CAS(\"size(fft(ranv(100003)))\")", tooLarge},
        {u"CAS(\"ifft(seq(1.0,k,1,100003))[1]\")", tooLarge},
        {u"CAS(\"size(fft(seq(1.0,k,1,2^22)))\")", tooLarge},
        {u"CAS(\"size(fft(ranv(2^10)))\")", "1024"},
        {u"CAS(\"ifft(fft([1.0,2.0,3.0]))[1]\")", "2"},
        // Lists and matrices of random or constant items.
        {u"CAS(\"size(makelist(0,1,10^8))\")", "\"makelist(0,1,10^8) \n Error: Invalid dimension\""},
        {u"CAS(\"size(ranv(2*10^8))\")", tooLarge},
        {u"CAS(\"randvector(2*10^8)\")", tooLarge},
        {u"CAS(\"size(ranm(16000,16000))\")", tooLarge},
        {u"CAS(\"ranm(20000,20000)\")", tooLarge},
        {u"CAS(\"size(makelist(0,1,10^4))\")", "10000"},
        {u"CAS(\"size(ranm(100,200))\")", "100"},
        // A random integer below a bound of ten million bits.
        {u"CAS(\"rand(2^(10^7))>0\")", tooManyDigits},
        {u"CAS(\"rand(2^100)<2^100\")", "1"},
        // Plots of many steps or points.
        {u"CAS(\"size(plotseq(cos(x),x=[0,-10,10],10^8))\")", tooLarge},
        {u"CAS(\"plotfield(x*y,[x=0..1,y=0..1],xstep=1/20000,ystep=1/20000)\")", tooLarge},
        {u"CAS(\"plotfield(x*y,[x=0..1,y=0..1],xstep=10^-6,ystep=10^-6)\")", tooLarge},
    };
    SetCasTimeLimit(kAmpleLimitMs);
    for (const auto &c : cases) {
        const long long ms = Timed([&] { CheckTable({{c.text, c.shown}}); });
        EXPECT_LT(ms, kGraceMs) << Narrow(c.text);
    }
    // A list of lists joined one list at a time.
    SetCasTimeLimit(kLimitMs);
    const long long ms = Timed([&] { CheckTable({{u"CAS(\"size(concat(seq([k],k,1,6*10^4)))\")", kTimeout}}); });
    EXPECT_LT(ms, kLimitMs + kGraceMs);
    SetCasTimeLimit(kAmpleLimitMs);
    CheckTable({{u"CAS(\"size(concat(seq([k],k,1,100)))\")", "100"}});
    CheckCasAnswers();
}

} // namespace
