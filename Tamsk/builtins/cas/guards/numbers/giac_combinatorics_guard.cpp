// Numbers and polynomials of combinatorics that giac computes in one call
// that never looks at its interruption:
// - Bernoulli numbers, which giac asks of PARI (bernoulli(n), and the exact
//   values of Zeta at even integers, made from them);
// - the count of arrangements perm(n,k), a product that giac makes factor
//   after factor, and the count of combinations comb(n,k), made the same
//   way unless k is a large part of n;
// - cyclotomic polynomials, made by dividing by those of every divisor.
// Past the sizes at which the call would outlast a moment of the time limit,
// which no calculator answer needs, each is refused before it starts, with
// giac's error for too many digits, as factorials are.
#include "Tamsk/builtins/cas/guards/numbers/cas_combinatorics_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using casbind::Library;

namespace {

constexpr const char *kBernoulli = "_ZN4giac9bernoulliERKNS_3genE";
constexpr const char *kArrangements = "_ZN4giac4permEmm";
constexpr const char *kCyclotomic = "_ZN4giac10cyclotomicEi";
constexpr const char *kCombinations = "_ZN4giac4combEmm";

using TBernoulli = giac::gen (*)(const giac::gen &);
using TArrangements = giac::gen (*)(unsigned long, unsigned long);
using TCyclotomic = giac::vecteur (*)(int);

[[noreturn]] void RefuseCombinatorics() { throw casbind::TCasRefusal(kCasDigitsRefusal); }

template <typename F>
F GiacCombinatorics(const char *symbol)
{
    const F library = Library<F>(symbol);
    if (!library)
        RefuseCombinatorics();
    return library;
}

// The index of a Bernoulli number: giac computes those of machine integers
// and refuses the rest itself.
bool BernoulliIndexTooLarge(const giac::gen &n)
{
    if (n.type == giac::_INT_)
        return std::abs(static_cast<long>(n.val)) > kCasBernoulliIndex;
    return n.type == giac::_ZINT;
}

// The work of a product of that many factors, each of about the bits of n.
double ProductWork(unsigned long n, unsigned long factors)
{
    const double count = static_cast<double>(factors);
    return n > 1 ? count * count * std::log2(static_cast<double>(n)) : 0;
}

// comb(n,k) is comb(n,n-k); giac makes the smaller of the two a product of
// factors, unless that is so large a part of n that it uses factorials,
// which end within a moment up to kCasCombinationsWhole.
bool CombinationsTooLarge(unsigned long n, unsigned long k)
{
    const unsigned long factors = std::min(k, n - std::min(n, k));
    if (n <= kCasCombinationsWhole && n <= kCasCombinationsShare * factors)
        return false;
    return ProductWork(n, factors) > kCasArrangementWork;
}

} // namespace

bool InstallCasCombinatoricsGuard()
{
    return Library<TBernoulli>(kBernoulli) && Library<TArrangements>(kArrangements) &&
           Library<TCyclotomic>(kCyclotomic) && Library<TArrangements>(kCombinations);
}

namespace giac {

gen bernoulli(const gen &n)
{
    static const auto library = GiacCombinatorics<TBernoulli>(kBernoulli);
    if (BernoulliIndexTooLarge(n))
        RefuseCombinatorics();
    return library(n);
}

gen perm(unsigned long n, unsigned long k)
{
    static const auto library = GiacCombinatorics<TArrangements>(kArrangements);
    if (ProductWork(n, std::min(n, k)) > kCasArrangementWork)
        RefuseCombinatorics();
    return library(n, k);
}

gen comb(unsigned long n, unsigned long k)
{
    static const auto library = GiacCombinatorics<TArrangements>(kCombinations);
    if (CombinationsTooLarge(n, k))
        RefuseCombinatorics();
    return library(n, k);
}

vecteur cyclotomic(int order)
{
    static const auto library = GiacCombinatorics<TCyclotomic>(kCyclotomic);
    if (order > kCasCyclotomicOrder)
        RefuseCombinatorics();
    return library(order);
}

} // namespace giac
