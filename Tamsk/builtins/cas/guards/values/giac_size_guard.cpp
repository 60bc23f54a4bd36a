// Sizes that no calculator answer needs are refused before giac works on
// them, because the work they ask for is not bounded by the time limit:
// - The precision of giac's decimal floats. Its arbitrary-precision library
//   never looks at giac's interruption, so a float of millions of digits
//   runs far past the limit. The calculator shows a few hundred digits at
//   most: a numeric evaluation asked for more than kCasDigitsLimit digits
//   is refused.
// - The length of a list that giac makes into a nested expression.
//   Polynomials of a list of coefficients are written in Horner's form, one
//   level per coefficient, and giac walks and frees such values by
//   recursion: a list long enough overflows the stack. Lists longer than
//   kCasNestingLimit are refused there.
// giac's own entries are replaced here (as the PARI guard does): the
// replacement refuses what is out of bounds, with giac's error, and hands
// the rest to giac's own.
//
// Deep values are made at run time by other means too (horner of a long
// list at a name, say), and giac frees a value by freeing its parts first,
// one call deeper per level. Its two routines that free a value whose last
// reference went away are replaced too: a part freed while another is
// being freed on the same thread waits in a list, which the outermost free
// then works through. Freeing a value nested through lists (the arguments
// of sums and products are lists) then takes a few levels of the stack,
// however deep the value.
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_command_arguments.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

using casbind::Library;

namespace {

using TCommand = giac::gen (*)(const giac::gen &, const giac::context *);

// What a refused request answers: an error made as giac makes its own (an
// exception that its evaluation turns into an error value).
[[noreturn]] void Refuse(const char *why) { throw casbind::TCasRefusal(why); }

// Whether a digits argument asks for more than the bound. Digits are an
// integer or an integral float; anything else is left to giac.
bool TooManyDigits(const giac::gen &digits)
{
    if (digits.type == giac::_INT_)
        return digits.val > kCasDigitsLimit;
    if (digits.type == giac::_DOUBLE_)
        return digits._DOUBLE_val > kCasDigitsLimit;
    // A big integer is far beyond the bound either way.
    return digits.type == giac::_ZINT && giac::is_positive(digits, nullptr);
}

// A list whose items giac nests one level each.
void CheckNestedLength(const giac::gen &args)
{
    const giac::vecteur *arguments = casbind::SequenceItems(args);
    const giac::gen &list = arguments && !arguments->empty() ? arguments->front() : args;
    if (list.type == giac::_VECT && list._VECTptr->size() > kCasNestingLimit)
        Refuse(kCasNestingRefusal);
}

giac::gen NestedFromList(const char *symbol, const giac::gen &args, const giac::context *ctx)
{
    const auto library = Library<TCommand>(symbol);
    if (!library)
        Refuse(kCasNestingRefusal);
    CheckNestedLength(args);
    return library(args, ctx);
}

using TFreeParts = void (*)(signed char, short, giac::ref_mpz_t *);
using TFreeValue = void (*)(giac::gen *);

TFreeParts GiacFreeParts()
{
    static const auto library = Library<TFreeParts>("_ZN4giac10delete_ptrEasPNS_9ref_mpz_tE");
    return library;
}

TFreeValue GiacFreeValue()
{
    static const auto library = Library<TFreeValue>("_ZN4giac3gen10delete_genEv");
    return library;
}

// A free put off until the one under way on the thread is done: the parts
// of a value (subtype, type and pointer) or the value's own bytes.
struct TPendingFree {
    bool value = false;
    signed char subtype = 0;
    short type = 0;
    giac::ref_mpz_t *parts = nullptr;
    alignas(giac::gen) unsigned char bytes[sizeof(giac::gen)] = {};
};

// The frees put off on a thread: a few in place, more in a block that is
// given back once the outermost free is done. Nothing here has a
// destructor, since giac frees values until the program's very end.
struct TPendingFrees {
    static constexpr std::size_t kInPlace = 32;
    TPendingFree inPlace[kInPlace];
    TPendingFree *more = nullptr;
    std::size_t count = 0;
    std::size_t room = 0;

    TPendingFree &At(std::size_t i) { return i < kInPlace ? inPlace[i] : more[i - kInPlace]; }

    bool Push(const TPendingFree &pending)
    {
        if (count >= kInPlace + room) {
            const std::size_t grown = room ? 2 * room : kInPlace;
            void *block = std::realloc(more, grown * sizeof(TPendingFree));
            if (!block)
                return false;
            more = static_cast<TPendingFree *>(block);
            room = grown;
        }
        At(count++) = pending;
        return true;
    }

    void GiveBack()
    {
        std::free(more);
        more = nullptr;
        room = 0;
    }
};

thread_local bool t_freeing = false;
thread_local TPendingFrees t_pending;

void FreeNow(const TPendingFree &pending)
{
    if (!pending.value) {
        GiacFreeParts()(pending.subtype, pending.type, pending.parts);
        return;
    }
    // The bytes are a value whose last reference went away; giac frees
    // what they point to and nothing destroys them afterwards.
    TPendingFree value = pending;
    GiacFreeValue()(reinterpret_cast<giac::gen *>(value.bytes));
}

// Frees now when no free is under way on the thread, and then everything
// put off meanwhile; else puts the free off. Without memory to put it off,
// it is done at once, one level deeper.
void Free(const TPendingFree &pending)
{
    if (t_freeing) {
        if (!t_pending.Push(pending))
            FreeNow(pending);
        return;
    }
    t_freeing = true;
    FreeNow(pending);
    while (t_pending.count > 0) {
        const TPendingFree next = t_pending.At(--t_pending.count);
        FreeNow(next);
    }
    t_pending.GiveBack();
    t_freeing = false;
}

} // namespace

bool InstallCasSizeGuard()
{
    return GiacFreeParts() && GiacFreeValue() && Library<TCommand>("_ZN4giac6_evalfERKNS_3genEPKNS_7contextE") &&
           Library<TCommand>("_ZN4giac10_poly2symbERKNS_3genEPKNS_7contextE") &&
           Library<TCommand>("_ZN4giac4_r2eERKNS_3genEPKNS_7contextE");
}

namespace giac {

// evalf(value, digits) and its aliases.
gen _evalf(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>("_ZN4giac6_evalfERKNS_3genEPKNS_7contextE");
    if (!library)
        Refuse(kCasDigitsRefusal);
    const vecteur *arguments = casbind::SequenceItems(args);
    if (arguments && arguments->size() >= 2 && TooManyDigits((*arguments)[1]))
        Refuse(kCasDigitsRefusal);
    return library(args, ctx);
}

gen _poly2symb(const gen &args, const context *ctx)
{
    return NestedFromList("_ZN4giac10_poly2symbERKNS_3genEPKNS_7contextE", args, ctx);
}

gen _r2e(const gen &args, const context *ctx)
{
    return NestedFromList("_ZN4giac4_r2eERKNS_3genEPKNS_7contextE", args, ctx);
}

// The two routines with which giac frees a value whose last reference went
// away.
void delete_ptr(signed char subtype, short type, ref_mpz_t *parts)
{
    TPendingFree pending;
    pending.subtype = subtype;
    pending.type = type;
    pending.parts = parts;
    Free(pending);
}

void gen::delete_gen()
{
    TPendingFree pending;
    pending.value = true;
    std::memcpy(pending.bytes, static_cast<const void *>(this), sizeof(gen));
    Free(pending);
}

} // namespace giac
