// On a calculator started as the desktop starts one, with its CAS time
// limit: work that giac does in loops or library calls that never look at
// the interruption ends within the limit, refused before it starts or
// stopped where it can be. Unguarded, each of these ran from half a minute
// to forever.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A short CAS time limit for work that nothing but the limit ends. The
// refused cases are given an ample one: the refusal comes before the work,
// and unguarded they answer or time out instead.
constexpr int kRunawayLimitMs = 1000;
const char *const kRunawayTimeout = "\"Error: Timeout\"";
const char *const kRunawayRefusal = "\"Too many digits\"";

class CasRunaway : public CasLimitKeptCalculator {};

TEST_F(CasRunaway, WorkThatNeverLooksAtTheLimitEndsWithinIt)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        // An integer program: giac's branch and bound never ended.
        {u"CAS(\"lpsolve(x+y,[x+y<=4.5,x>=0,y>=0],lp_maximize=true,lp_integervariables=[x,y])\")", kRunawayTimeout},
        // The sine of a float of a huge exponent: the argument is reduced by
        // pi computed to 64 million bits (39 seconds).
        {u"CAS(\"evalf(sin(2^(64*10^6)),20)\")", kRunawayRefusal},
        {u"CAS(\"evalf(cos(2^(10^7)),20)\")", kRunawayRefusal},
        {u"CAS(\"evalf(sin(2^(10^6)),20)\")", kRunawayRefusal},
        {u"CAS(\"evalf(tan(-2^(10^7)),30)\")", kRunawayRefusal},
        // Jacobi and Legendre symbols of integers of tens of millions of
        // bits (25 seconds), operands that are quick to make.
        {u"CAS(\"jacobi_symbol(2^(49*10^6)+3,2^(77*10^6)+1)\")", kRunawayRefusal},
        {u"CAS(\"legendre_symbol(2^(49*10^6)+3,2^(77*10^6)+1)\")", kRunawayRefusal},
        {u"CAS(\"jacobi_symbol(7^(4*10^5)+2,3^(7*10^5)+2)\")", kRunawayRefusal},
        // Factoring an integer of a million bits: small primes are divided
        // out one division of the whole integer at a time (past a minute).
        {u"CAS(\"ifactor(2^(10^6))\")", kRunawayRefusal},
        {u"CAS(\"size(ifactors(3^(7*10^5)))\")", kRunawayRefusal},
        // The spanning trees of a graph, counted by a determinant of the
        // size of its vertices (16 seconds).
        {u"CAS(\"number_of_spanning_trees(complete_graph(2000))\")", kRunawayTimeout},
        // Matrix work that grows as the cube of the side: the product of
        // 1500 rows of one shared list of integers (minutes and 680 MB),
        // of 300 rows of 200-bit integers (half a minute), the singular
        // values of 700 rows of floats (25 seconds).
        // (The matrix is not stored: one of 2.25 million items is larger
        // than a value kept may be.)
        {u"CAS(\"f():=BEGIN local w,k; w:=range(1500); return size(seq(w,k,1,1500)*seq(w,k,1,1500)); END;f()\")",
         kRunawayTimeout},
        {u"CAS(\"f():=BEGIN local m; m:=ranm(400,400)*10^60; return size(m*m); END;f()\")", kRunawayTimeout},
        {u"CAS(\"size(svd(evalf(ranm(700,700))))\")", kRunawayTimeout},
        // QR and Gram-Schmidt of exact values never look at the limit: 20
        // rows of square roots (two minutes), 12 rows of polynomials (a
        // minute and a half).
        {u"CAS(\"size(qr(matrix(20,20,(j,k)->sqrt(j+k))))\")", kRunawayTimeout},
        {u"CAS(\"size(gramschmidt(matrix(12,12,(j,k)->x^j+k)))\")", kRunawayTimeout},
    };
    for (const auto &c : cases) {
        SetCasTimeLimit(c.shown == kRunawayTimeout ? kRunawayLimitMs : kAmpleLimitMs);
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
    }
    // The CAS goes on as before.
    SetCasTimeLimit(m_savedLimit);
    EXPECT_EQ(Shown(u"CAS(\"jacobi_symbol(2,7)\")"), "1");
    EXPECT_EQ(Shown(u"CAS(\"evalf(sin(1),20)\")"), Shown(u"CAS(\"evalf(sin(1.0),20)\")"));
}

// Up to the bounds, the same work answers. (Each takes well under a second;
// the test program's ample limit keeps a busy machine from turning an
// answer into a time-out.)
TEST_F(CasRunaway, WorkUpToTheBoundsAnswers)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        // 2^(4*10^5) is 1 modulo 3 and 5: both symbols of 2^e+2 are
        // those of 3 (0) and of 1.
        {u"CAS(\"jacobi_symbol(2^(4*10^5)+2,3)\")", "0"},
        {u"CAS(\"legendre_symbol(2^(4*10^5)+2,5)\")", "\u22121"},
        {u"CAS(\"jacobi_symbol(3^(3*10^5)+2,7^(10^5)+2)\")", "\u22121"},
        {u"CAS(\"jacobi_symbol(3^(8*10^5)+2,2^(10^6)-1)\")", "1"},
        {u"CAS(\"ifactors(2^(10^5))\")", "[2, 100\uFE50000]"},
        // sin(x)^2+cos(x)^2 of the largest power of two whose
        // trigonometric functions are computed.
        {u"CAS(\"round(evalf(sin(2^999999)^2+cos(2^999999)^2,20))\")", "1"},
        {u"CAS(\"abs(evalf(tan(2^999999)*cos(2^999999)-sin(2^999999),20))<10^-15\")", "1"},
        // Matrix work past the size done in place, done where the limit
        // stops it: products, determinants, reductions (rank, kernel),
        // eigenvalues and singular values, of numbers and of expressions.
        {u"CAS(\"trace(idn(200)*(3*idn(200)))\")", "600"},
        {u"CAS(\"(2*idn(120))^3==8*idn(120)\")", "1"},
        {u"CAS(\"det(2*idn(200))==2^200\")", "1"},
        {u"CAS(\"rank(matrix(150,150,(j,k)->j+k))\")", "2"},
        {u"CAS(\"size(ker(matrix(150,151,(j,k)->j+k)))\")", "149"},
        {u"CAS(\"sum(eigenvals(diag(seq(k/2,k,1,12))))\")", "39"},
        {u"CAS(\"sum(svd(evalf(2*idn(120)))[2])\")", "240"},
        {u"CAS(\"det(x*idn(12))\")", "x^12"},
        {u"CAS(\"matrix(12,12,(j,k)->y^(j*k mod 5)+j-k)*idn(12)==matrix(12,12,(j,k)->y^(j*k mod 5)+j-k)\")", "1"},
        // QR and Gram-Schmidt past that size, of square roots and of
        // polynomials, come back as they were found.
        {u"CAS(\"gramschmidt(sqrt(2)*idn(11))[3]\")", "[0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0]"},
        {u"CAS(\"gramschmidt((x^2+1)*idn(11))[1][1]\")", "(x^2+1)/\u221A((x^2+1)*(x^2+1))"},
        {u"CAS(\"qr((x^2+1)*idn(11))[2][2][2]\")", "\u221A((x^2+1)*(x^2+1))"},
        // giac's own polynomials inside a computation stay in place: its
        // archive does not bring them back as they were.
        {u"CAS(\"size(charpoly(matrix(12,12,(j,k)->y^(j*k mod 5)+j-k)))\")", "13"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
}

} // namespace
