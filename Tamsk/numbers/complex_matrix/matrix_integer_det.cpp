/*
 * Computes an integer matrix's determinant exactly and rounds only the final value. The elements
 * are first converted to 64-bit integers while a bound on the determinant is built up; an
 * unsuitable element or too large a bound ends the attempt. The determinant is then found modulo
 * each of two primes, the two residues are joined into one value below the primes' product, and
 * the upper half of that range is read as negative. The bound must be checked first, since the
 * residues alone cannot show that the range was exceeded.
 */
#include "Tamsk/numbers/complex_matrix/matrix_integer_det.h"

#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <cmath>
#include <cstdlib>

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

// Both must be prime, because inverses are computed as powers with exponent p - 2. Being below
// 2^62, they also let two residues be added in 64 bits without overflow.
constexpr u64 PrimeA = 4611686018427387847ull;    // 2^62 - 57
constexpr u64 PrimeB = 4611686018427387817ull;    // 2^62 - 87
// Below half of PrimeA x PrimeB (about 1.06E37), with room for the rounding
// of the bound itself.
constexpr long double BoundLimit = 1e36L;
// Exponent 14 means at most 15 digits before the point, which fits a 64-bit integer with room to
// spare.
constexpr std::int32_t LargestExactExponent = 14;

// The product of two residues can reach about 2^124, hence the 128-bit step before the reduction.
u64 MulMod(u64 a, u64 b, u64 p) { return static_cast<u64>(static_cast<u128>(a) * b % p); }

u64 PowMod(u64 a, u64 e, u64 p)
{
    u64 r = 1;
    // Square and multiply from the lowest bit of e: for e = 5 (binary 101) r collects a and a^4.
    for (; e; e >>= 1) {
        if (e & 1)
            r = MulMod(r, a, p);
        a = MulMod(a, a, p);
    }
    return r;
}

u64 Residue(std::int64_t v, u64 p)
{
    // Adding 1 before negating avoids overflow for the lowest 64-bit value. With v = -5 and p = 7
    // the magnitude is 5 and the result 7 - 5 = 2.
    const u64 magnitude = v < 0 ? static_cast<u64>(-(v + 1)) + 1 : static_cast<u64>(v);
    const u64 r = magnitude % p;
    return v < 0 && r ? p - r : r;
}

// Determinant modulo p by Gaussian elimination; work holds n x n residues.
u64 DeterminantMod(const std::int64_t *entries, std::uint32_t n, u64 p, u64 *work)
{
    const std::size_t count = std::size_t{n} * n;
    // work is refilled from the entries on each call, so one buffer serves both primes although
    // elimination destroys its contents.
    for (std::size_t i = 0; i < count; ++i)
        work[i] = Residue(entries[i], p);
    u64 det = 1;
    for (std::uint32_t c = 0; c < n; ++c) {
        std::uint32_t pivot = c;
        // Any non-zero residue will do as pivot: modular arithmetic is exact, so size does not
        // matter.
        while (pivot < n && work[std::size_t{pivot} * n + c] == 0)
            ++pivot;
        // A column with no pivot makes the determinant zero modulo p.
        if (pivot == n)
            return 0;
        if (pivot != c) {
            for (std::uint32_t k = 0; k < n; ++k) {
                const u64 t = work[std::size_t{pivot} * n + k];
                work[std::size_t{pivot} * n + k] = work[std::size_t{c} * n + k];
                work[std::size_t{c} * n + k] = t;
            }
            // Exchanging two rows changes the sign, and -det modulo p is p - det.
            det = det ? p - det : 0;
        }
        const u64 v = work[std::size_t{c} * n + c];
        det = MulMod(det, v, p);
        // v is non-zero and p prime, so v^(p - 2) is its inverse by Fermat's little theorem.
        const u64 inverse = PowMod(v, p - 2, p);
        for (std::uint32_t r = c + 1; r < n; ++r) {
            const u64 f = MulMod(work[std::size_t{r} * n + c], inverse, p);
            if (!f)
                continue;
            for (std::uint32_t k = c; k < n; ++k) {
                const u64 sub = MulMod(f, work[std::size_t{c} * n + k], p);
                u64 &x = work[std::size_t{r} * n + k];
                // The larger-or-equal test keeps the unsigned difference from wrapping and the
                // result within 0 to p - 1.
                x = x >= sub ? x - sub : x + (p - sub);
            }
        }
    }
    return det;
}

// A magnitude below 10^38 as a real rounded to 12 digits.
void ExactToReal(u128 magnitude, bool negative, TBcdReal *out)
{
    // A 128-bit value has at most 39 decimal digits.
    char digits[40];
    int count = 0;
    do {
        digits[count++] = static_cast<char>(magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    TBcdReal r = RealZero;
    bool dropped = false;
    for (int i = 0; i < count; ++i) {
        // digits holds the lowest digit first, so it is read backwards. For 123, count is 3, the 1
        // lands in the top mantissa digit and the exponent becomes 2.
        const int position = count - 1 - i;    // digit i from the top
        if (i < RealDigits)
            r.mantissa |= static_cast<std::uint64_t>(digits[position]) << (4 * (RealDigits - 1 - i));
        else
            dropped = dropped || digits[position] != 0;
    }
    if (r.mantissa == 0) {
        SetRealValue(out, &RealZero);
        MarkNewReal(out);
        return;
    }
    r.exponent = count - 1;
    r.kind = negative ? KindNegative : KindPositive;
    // Digits that did not fit in the mantissa reach the rounding only as ErrInexact.
    RoundReal12(dropped ? ErrInexact : ErrNone, &r, false);
    SetRealValue(out, &r);
}

} // namespace

bool IntegerDeterminant(const TVexaMatrice *m, TBcdReal *det)
{
    const std::uint32_t n = m->rows;
    const std::size_t count = std::size_t{n} * n;
    auto *entries = static_cast<std::int64_t *>(std::malloc(count * sizeof(std::int64_t)));
    auto *work = static_cast<u64 *>(std::malloc(count * sizeof(u64)));
    // Every exit after the allocations goes through here; freeing a null pointer is harmless if
    // one of them failed.
    const auto done = [&](bool result) {
        std::free(entries);
        std::free(work);
        return result;
    };
    if (!entries || !work)
        return done(false);
    long double bound = 1;
    for (std::uint32_t r = 0; r < n; ++r) {
        long double norm = 0;
        for (std::uint32_t c = 0; c < n; ++c) {
            TBcdReal x = RealZero;
            UnpackCompactReal(MatrixWords(m)[std::size_t{r} * n + c], &x);
            if (!IsFiniteReal(&x) || !IsIntegerReal(&x) || x.exponent > LargestExactExponent)
                return done(false);
            const std::int64_t v = RealToInt64(&x);
            entries[std::size_t{r} * n + c] = v;
            norm += static_cast<long double>(v) * static_cast<long double>(v);
        }
        // By Hadamard's inequality the determinant is no larger than the product of the row
        // lengths. A non-zero integer row has length 1 or more, so once past the limit the bound
        // could only fall again through a row of zeros.
        bound *= std::sqrt(norm);
        if (bound > BoundLimit)
            return done(false);
    }
    const u64 a = DeterminantMod(entries, n, PrimeA, work);
    const u64 b = DeterminantMod(entries, n, PrimeB, work);
    // Garner: x = a + PrimeA t with t = (b - a) / PrimeA modulo PrimeB.
    const u64 aModB = a % PrimeB;
    // a is reduced first because PrimeA is the larger prime. Small example with 7 and 5 for a
    // determinant of -17: a = 4, b = 3, difference = 3 + (5 - 4) = 4, the inverse of 7 modulo 5 is
    // 3, t = 12 mod 5 = 2 and x = 4 + 7 x 2 = 18.
    const u64 difference = b >= aModB ? b - aModB : b + (PrimeB - aModB);
    const u64 t = MulMod(difference, PowMod(PrimeA % PrimeB, PrimeB - 2, PrimeB), PrimeB);
    const u128 modulus = static_cast<u128>(PrimeA) * PrimeB;
    const u128 x = a + static_cast<u128>(PrimeA) * t;
    // The upper half stands for negative values: in the example 18 > 35 / 2 = 17, so the magnitude
    // is 35 - 18 = 17 with a minus sign.
    const bool negative = x > modulus / 2;
    ExactToReal(negative ? modulus - x : x, negative, det);
    return done(true);
}
