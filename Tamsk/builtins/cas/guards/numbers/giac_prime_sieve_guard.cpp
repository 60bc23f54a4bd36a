// giac's sieve of Eratosthenes up to a bound, kept for the counts of primes
// and the n-th prime (nprimes, ithprime). The sieve answers whether it could
// hold the primes up to the bound; past kCasPrimeSieveBound it answers that
// it could not, as giac's own does past two billion, and the commands then
// refuse the size with giac's error. Between the two, giac's sizing of the
// sieve overflows and nprimes(10^9) ended the program.
#include "Tamsk/builtins/cas/guards/numbers/cas_prime_sieve_guard.h"

#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include <vector>

using casbind::Library;

namespace {

constexpr const char *kSieve = "_ZN4giac12eratosthene2EdRPSt6vectorIbSaIbEE";

using TSieve = bool (*)(double, std::vector<bool> *&);

} // namespace

namespace giac {

// giac's sieve; not in its headers.
bool eratosthene2(double bound, std::vector<bool> *&sieve);

bool eratosthene2(double bound, std::vector<bool> *&sieve)
{
    static const auto library = Library<TSieve>(kSieve);
    if (!library || !(bound <= kCasPrimeSieveBound))
        return false;
    return library(bound, sieve);
}

} // namespace giac

bool InstallCasPrimeSieveGuard() { return Library<TSieve>(kSieve) != nullptr; }
