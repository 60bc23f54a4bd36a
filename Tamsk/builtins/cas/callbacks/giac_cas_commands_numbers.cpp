// isprime in the CAS: giac proves the primality of a large integer with a
// routine that neither looks at the time limit nor copes with very large
// numbers (it ends the process past a few thousand bits). Above a size the
// answer is a strong probable-prime test instead, which is what the
// calculator can give within its limit.
#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"

// giac's function values of these commands, which its main headers leave
// out.
namespace giac {
extern const unary_function_ptr *const at_isprime;
extern const unary_function_ptr *const at_is_pseudoprime;
} // namespace giac

namespace casbind {

namespace {

// Integers of more bits than this are tested, not proved: the number-theory
// library's proof of larger ones corrupts its memory when one follows
// another (from about 700 bits) and does not stop at the time limit.
constexpr std::size_t kProvedPrimeBits = 640;

bool IsLargeInteger(const giac::gen &g)
{
    return g.type == giac::_ZINT && mpz_sizeinbase(*g._ZINTptr, 2) > kProvedPrimeBits;
}

giac::gen PrimeTest(const giac::unary_function_ptr &proof, const giac::gen &args, const giac::context *ctx)
{
    if (!IsLargeInteger(args))
        return proof(args, ctx);
    const giac::gen tested = (*giac::at_is_pseudoprime)(args, ctx);
    giac::gen answer(tested.type == giac::_INT_ && tested.val != 0 ? 1 : 0);
    answer.subtype = giac::_INT_BOOLEAN;
    return answer;
}

giac::gen IsPrime(const giac::gen &args, const giac::context *ctx) { return PrimeTest(*giac::at_isprime, args, ctx); }
giac::gen IsPrimeOf(const giac::gen &args, const giac::context *ctx) { return PrimeTest(*giac::at_is_prime, args, ctx); }

} // namespace

const TServedCommand g_numberCommands[] = {
    {"isprime", &giac::at_isprime, IsPrime},
    {"is_prime", &giac::at_is_prime, IsPrimeOf},
    {nullptr, nullptr, nullptr},
};

} // namespace casbind
