// Integer work that giac hands whole to the big-number libraries: a modular
// power, an integer power, a gcd, an extended gcd, a modular inverse and a
// quotient are each one call of the big-number library, and the logarithm
// that giac takes of an integer whose root it simplifies one call of the
// arbitrary-precision one; neither looks at giac's interruption, and nor do
// the steps with which giac reconstructs a fraction from its value modulo
// an integer, nor the number-theory library to which giac hands a
// polynomial to factor over the integers.
// A modular power of two 100,000-bit integers runs for about a minute, a
// gcd of two integers of tens of millions of bits for half a minute, the
// square root of a cube of eight million bits for twenty seconds, past any
// time limit. Every command that does such work (powmod and modular
// powers, ^ on integers, gcd, lcm, iegcd, inv and chinrem modulo an
// integer, the rational simplifications that take a gcd, iquo, sqrt of an
// integer, fracmod, factor, and surd and root of an integer that is no
// power...) reaches it through one of giac's routines replaced here: past
// the sizes at which the call would take more than a moment, which no
// calculator answer needs, it is refused before it starts, with giac's
// error for too many digits, as factorials are. The rest goes to giac's
// own routine.
// So are the Jacobi and Legendre symbols of two integers past their bound,
// and the sine, cosine and tangent that giac asks of the arbitrary-
// precision library for a decimal float of a huge exponent: the library
// first reduces the argument modulo pi, computed to as many bits as the
// exponent has (evalf(sin(2^(64*10^6)),20) ran for 39 seconds). Only giac's
// own calls are checked: the library's calls among its own routines pass
// (an exception could not leave those without upsetting its state).
#include "Tamsk/builtins/cas/guards/numbers/cas_big_integer_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"

#include <dlfcn.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using casbind::Library;

namespace {

constexpr const char *kPowerModulo = "_ZN4giac6powmodERKNS_3genES2_S2_";
constexpr const char *kPowerOfInteger = "_ZN4giac3powERKNS_3genEm";
constexpr const char *kPowerOfWord = "_ZN4giac3powEmm";
constexpr const char *kGcd = "_ZN4giac3gcdERKNS_3genES2_PKNS_7contextE";
constexpr const char *kExtendedGcd = "_ZN4giac4egcdERKNS_3genES2_RS0_S3_S3_";
constexpr const char *kInverseModulo = "_ZN4giac6invmodERKNS_3genES2_";
constexpr const char *kQuotient = "_ZN4giac4iquoERKNS_3genES2_";
constexpr const char *kFractionModulo = "_ZN4giac7fracmodERKNS_3genES2_RS0_";
constexpr const char *kRootParts = "_ZN4giac18zint2simpldoublposERKNS_3genERS0_S3_RbiPKNS_7contextE";
constexpr const char *kFactorSquareFree =
    "_ZN4giac14factorunivsqffERKNS_6tensorINS_3genEEEPNS_11environmentERNS_8vectpolyERiii";
constexpr const char *kPolynomialNorm = "_ZNK4giac6tensorINS_3genEE4normEv";
constexpr const char *kPolynomialDegree = "_ZNK4giac6tensorINS_3genEE6degreeEi";
constexpr const char *kJacobi = "_ZN4giac6jacobiERKNS_3genES2_";
constexpr const char *kLegendre = "_ZN4giac8legendreERKNS_3genES2_";
constexpr const char *kFactorsOfInteger = "_ZN4giac8ifactorsERKNS_3genEPKNS_7contextE";

using TPowerModulo = giac::gen (*)(const giac::gen &, const giac::gen &, const giac::gen &);
using TPowerOfInteger = giac::gen (*)(const giac::gen &, unsigned long);
using TPowerOfWord = giac::gen (*)(unsigned long, unsigned long);
using TGcd = giac::gen (*)(const giac::gen &, const giac::gen &, const giac::context *);
using TExtendedGcd = void (*)(const giac::gen &, const giac::gen &, giac::gen &, giac::gen &, giac::gen &);
using TInverseModulo = giac::gen (*)(const giac::gen &, const giac::gen &);
using TQuotient = giac::gen (*)(const giac::gen &, const giac::gen &);
using TFractionModulo = bool (*)(const giac::gen &, const giac::gen &, giac::gen &);
using TRootParts = void (*)(const giac::gen &, giac::gen &, giac::gen &, bool &, int, const giac::context *);
using TFactorSquareFree = bool (*)(const giac::polynome &, giac::environment *, giac::vectpoly &, int &, int, int);
// The polynomial's largest coefficient and its degree in a variable, as
// giac's own build computes them: the layout of a polynomial's terms
// differs between compilers (giac's headers pick another index type for
// clang), so nothing here walks them itself.
using TPolynomialNorm = giac::gen (*)(const giac::polynome *);
using TPolynomialDegree = int (*)(const giac::polynome *, int);
using TSymbol = int (*)(const giac::gen &, const giac::gen &);
using TFactorsOfInteger = giac::vecteur (*)(const giac::gen &, const giac::context *);
using TFloatFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// What every step of the library's modular power costs however small the
// modulus, in bits of modulus.
constexpr double kStepBits = 256;

[[noreturn]] void RefuseBigWork() { throw casbind::TCasRefusal(kCasDigitsRefusal); }

bool IsInteger(const giac::gen &n) { return n.type == giac::_INT_ || n.type == giac::_ZINT; }

// log2 |n| of an integer: 0 for 0 and ±1, and for anything that is not an
// integer (what giac does with those is no single call of the library).
double Log2(const giac::gen &n)
{
    if (n.type == giac::_INT_)
        return n.val == 0 ? 0 : std::log2(std::fabs(static_cast<double>(n.val)));
    if (n.type != giac::_ZINT)
        return 0;
    long exponent = 0;
    const double mantissa = mpz_get_d_2exp(&exponent, *n._ZINTptr);
    return static_cast<double>(exponent) + std::log2(std::fabs(mantissa));
}

void CheckPowerBits(double log2Base, unsigned long exponent)
{
    if (log2Base * static_cast<double>(exponent) > kCasPowerBits)
        RefuseBigWork();
}

// gcd, extended gcd and inverse: the library's work grows with the smaller
// operand (the larger is first reduced by it, which is quick).
void CheckGcdOperands(const giac::gen &a, const giac::gen &b)
{
    if (IsInteger(a) && IsInteger(b) && std::min(Log2(a), Log2(b)) > kCasGcdBits)
        RefuseBigWork();
}

// A quotient's work grows with the smaller of its size and the divisor's.
void CheckQuotientOperands(const giac::gen &a, const giac::gen &b)
{
    if (!IsInteger(a) || !IsInteger(b))
        return;
    const double divisorBits = Log2(b);
    if (std::min(Log2(a) - divisorBits, divisorBits) > kCasQuotientBits)
        RefuseBigWork();
}

// A polynomial of one variable to factor: its largest coefficient, and
// that coefficient's size times the number of coefficients, what the
// number-theory library holds and lifts.
void CheckFactorCoefficients(const giac::polynome &p, TPolynomialNorm norm, TPolynomialDegree degree)
{
    const double largest = Log2(norm(&p));
    if (largest > kCasFactorCoefficientBits)
        RefuseBigWork();
    if (largest * (degree(&p, 0) + 1.0) > kCasFactorPolynomialBits)
        RefuseBigWork();
}

// A Jacobi or Legendre symbol: like a gcd, its work grows with the smaller
// integer.
void CheckSymbolOperands(const giac::gen &a, const giac::gen &b)
{
    if (IsInteger(a) && IsInteger(b) && std::min(Log2(a), Log2(b)) > kCasJacobiBits)
        RefuseBigWork();
}

// Whether the routine whose return address this is lies in giac's own code.
bool CalledFromGiac(const void *returnAddress)
{
    static const void *const giacBase = [] {
        Dl_info info{};
        const auto maker = reinterpret_cast<giac::gen (*)(const std::string &)>(&giac::undeferr);
        return dladdr(reinterpret_cast<void *>(maker), &info) ? info.dli_fbase : nullptr;
    }();
    Dl_info info{};
    return giacBase && dladdr(returnAddress, &info) && info.dli_fbase == giacBase;
}

// A trigonometric function of a decimal float, called by giac.
void CheckTrigArgument(mpfr_srcptr x, const void *returnAddress)
{
    if (mpfr_regular_p(x) && mpfr_get_exp(x) > kCasTrigArgumentBits && CalledFromGiac(returnAddress))
        RefuseBigWork();
}

template <typename F>
F GiacOwn(const char *symbol)
{
    const F library = Library<F>(symbol);
    if (!library)
        RefuseBigWork();
    return library;
}

} // namespace

bool InstallCasBigIntegerGuard()
{
    return Library<TPowerModulo>(kPowerModulo) && Library<TPowerOfInteger>(kPowerOfInteger) &&
           Library<TPowerOfWord>(kPowerOfWord) && Library<TGcd>(kGcd) && Library<TExtendedGcd>(kExtendedGcd) &&
           Library<TInverseModulo>(kInverseModulo) && Library<TQuotient>(kQuotient) &&
           Library<TRootParts>(kRootParts) && Library<TFractionModulo>(kFractionModulo) &&
           Library<TFactorSquareFree>(kFactorSquareFree) && Library<TPolynomialNorm>(kPolynomialNorm) &&
           Library<TPolynomialDegree>(kPolynomialDegree) && Library<TSymbol>(kJacobi) && Library<TSymbol>(kLegendre) &&
           Library<TFactorsOfInteger>(kFactorsOfInteger) &&
           Library<TFloatFunction>("mpfr_sin") && Library<TFloatFunction>("mpfr_cos") &&
           Library<TFloatFunction>("mpfr_tan");
}

// The sine, cosine and tangent of the arbitrary-precision library.
extern "C" int mpfr_sin(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t rounding)
{
    static const auto library = GiacOwn<TFloatFunction>("mpfr_sin");
    CheckTrigArgument(x, __builtin_return_address(0));
    return library(y, x, rounding);
}

extern "C" int mpfr_cos(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t rounding)
{
    static const auto library = GiacOwn<TFloatFunction>("mpfr_cos");
    CheckTrigArgument(x, __builtin_return_address(0));
    return library(y, x, rounding);
}

extern "C" int mpfr_tan(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t rounding)
{
    static const auto library = GiacOwn<TFloatFunction>("mpfr_tan");
    CheckTrigArgument(x, __builtin_return_address(0));
    return library(y, x, rounding);
}

namespace giac {

gen powmod(const gen &base, const gen &exponent, const gen &modulus)
{
    static const auto library = GiacOwn<TPowerModulo>(kPowerModulo);
    if (IsInteger(exponent) && IsInteger(modulus)) {
        const double modulusBits = Log2(modulus) + kStepBits;
        if (Log2(exponent) * modulusBits * modulusBits > kCasModularPowerWork)
            RefuseBigWork();
    }
    return library(base, exponent, modulus);
}

gen pow(const gen &base, unsigned long exponent)
{
    static const auto library = GiacOwn<TPowerOfInteger>(kPowerOfInteger);
    CheckPowerBits(Log2(base), exponent);
    return library(base, exponent);
}

gen pow(unsigned long base, unsigned long exponent)
{
    static const auto library = GiacOwn<TPowerOfWord>(kPowerOfWord);
    CheckPowerBits(base > 1 ? std::log2(static_cast<double>(base)) : 0, exponent);
    return library(base, exponent);
}

gen gcd(const gen &a, const gen &b, const context *ctx)
{
    static const auto library = GiacOwn<TGcd>(kGcd);
    CheckGcdOperands(a, b);
    return library(a, b, ctx);
}

void egcd(const gen &a, const gen &b, gen &u, gen &v, gen &d)
{
    static const auto library = GiacOwn<TExtendedGcd>(kExtendedGcd);
    CheckGcdOperands(a, b);
    library(a, b, u, v, d);
}

gen invmod(const gen &a, const gen &modulus)
{
    static const auto library = GiacOwn<TInverseModulo>(kInverseModulo);
    CheckGcdOperands(a, modulus);
    return library(a, modulus);
}

gen iquo(const gen &a, const gen &b)
{
    static const auto library = GiacOwn<TQuotient>(kQuotient);
    CheckQuotientOperands(a, b);
    return library(a, b);
}

// The parts of an integer's root (the factor taken out of it and what stays
// under it).
void zint2simpldoublpos(const gen &n, gen &outside, gen &inside, bool &positive, int degree, const context *ctx)
{
    static const auto library = GiacOwn<TRootParts>(kRootParts);
    if (Log2(n) > kCasRootBits)
        RefuseBigWork();
    library(n, outside, inside, positive, degree, ctx);
}

// The fraction whose value modulo an integer is the one given.
bool fracmod(const gen &value, const gen &modulus, gen &fraction)
{
    static const auto library = GiacOwn<TFractionModulo>(kFractionModulo);
    if (Log2(modulus) > kCasFractionModulusBits)
        RefuseBigWork();
    return library(value, modulus, fraction);
}

// The factors over the integers of a square-free polynomial of one
// variable, the one routine through which giac hands such a polynomial to
// the number-theory library (it holds that library's lock while it works,
// and drops an error the library raises: the check comes first).
bool factorunivsqff(const polynome &p, environment *env, vectpoly &factors, int &prime, int debug, int primes)
{
    static const auto library = GiacOwn<TFactorSquareFree>(kFactorSquareFree);
    static const auto norm = GiacOwn<TPolynomialNorm>(kPolynomialNorm);
    static const auto degree = GiacOwn<TPolynomialDegree>(kPolynomialDegree);
    CheckFactorCoefficients(p, norm, degree);
    return library(p, env, factors, prime, debug, primes);
}

int jacobi(const gen &a, const gen &b)
{
    static const auto library = GiacOwn<TSymbol>(kJacobi);
    CheckSymbolOperands(a, b);
    return library(a, b);
}

int legendre(const gen &a, const gen &b)
{
    static const auto library = GiacOwn<TSymbol>(kLegendre);
    CheckSymbolOperands(a, b);
    return library(a, b);
}

// The factors of an integer (ifactor, ifactors, and what factors one).
vecteur ifactors(const gen &n, const context *ctx)
{
    static const auto library = GiacOwn<TFactorsOfInteger>(kFactorsOfInteger);
    if (IsInteger(n) && Log2(n) > kCasFactorIntegerBits)
        RefuseBigWork();
    return library(n, ctx);
}

} // namespace giac
