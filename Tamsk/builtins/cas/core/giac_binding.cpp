/*
 * Connects the calculator's language and object layer to giac: values cross as opaque handles,
 * each pointing to a TCasValue that holds either a giac value or the raw bytes of an archive giac
 * could not read. InstallCasBinding puts the guards in place and then registers the functions here
 * as hooks and services. A typical call takes the recursive CAS lock, converts its input to a giac
 * value, evaluates or prints it under a time limit on the CAS stack, and turns exceptions into
 * null, false or an error object. Size and write requests for an archive share one cached result,
 * so they work best as a pair for the same handle.
 */
#include "Tamsk/builtins/cas/core/cas_binding.h"

#include "Tamsk/builtins/cas/callbacks/cas_messages.h"
#include "Tamsk/builtins/cas/calls/cas_calls.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/builtins/cas/calls/cas_integral_signs.h"
#include "Tamsk/builtins/cas/guards/cas_argument_guard.h"
#include "Tamsk/builtins/cas/guards/cas_quoted_arguments_guard.h"
#include "Tamsk/builtins/cas/guards/graphs/cas_graph_assert_guard.h"
#include "Tamsk/builtins/cas/guards/graphs/cas_graph_guard.h"
#include "Tamsk/builtins/cas/guards/graphs/cas_graph_size_guard.h"
#include "Tamsk/builtins/cas/guards/graphs/cas_graph_stop_guard.h"
#include "Tamsk/builtins/cas/guards/names/cas_bind_guard.h"
#include "Tamsk/builtins/cas/guards/names/cas_local_name_guard.h"
#include "Tamsk/builtins/cas/guards/names/cas_module_guard.h"
#include "Tamsk/builtins/cas/guards/numbers/cas_big_integer_guard.h"
#include "Tamsk/builtins/cas/guards/numbers/cas_combinatorics_guard.h"
#include "Tamsk/builtins/cas/guards/numbers/cas_number_print.h"
#include "Tamsk/builtins/cas/guards/numbers/cas_prime_sieve_guard.h"
#include "Tamsk/builtins/cas/guards/numbers/cas_shared_digits_guard.h"
#include "Tamsk/builtins/cas/guards/numbers/cas_text_marks.h"
#include "Tamsk/builtins/cas/guards/time/cas_groebner_guard.h"
#include "Tamsk/builtins/cas/guards/time/cas_matrix_work_guard.h"
#include "Tamsk/builtins/cas/guards/time/cas_pari_guard.h"
#include "Tamsk/builtins/cas/guards/time/cas_thread_guard.h"
#include "Tamsk/builtins/cas/guards/values/cas_kept_depth_guard.h"
#include "Tamsk/builtins/cas/guards/values/cas_list_length_guard.h"
#include "Tamsk/builtins/cas/guards/values/cas_list_size_guard.h"
#include "Tamsk/builtins/cas/guards/values/cas_matrix_size_guard.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"
#include "Tamsk/builtins/cas/guards/values/cas_store_guard.h"

#include "Tamsk/builtins/cas/conversion/cas_numbers.h"
#include "Tamsk/numbers/real/real_convert.h"

#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"
#include "Tamsk/builtins/cas/conversion/giac_archive.h"
#include "Tamsk/builtins/cas/conversion/giac_converter.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"
#include "Tamsk/builtins/cas/guards/values/giac_value_walks.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace casbind {
// The context functions are defined in giac_context.cpp. They take and return void pointers so
// that the system can keep a context without knowing its giac type.
void *CreateCasContextHandle();
void DestroyCasContextHandle(void *context);
void SetCasRadians(void *context, bool radians);
void InstallCasContextHooks(void *(*create)(), void (*destroy)(void *), void (*setRadians)(void *, bool));
} // namespace casbind

using namespace casbind;

namespace {

// Hooks of the object layer.

void *Acquire(const void *handle)
{
    if (!handle)
        return nullptr;
    // The lock is recursive: a hook reached while this thread is already inside the binding, as
    // when an object is released during a conversion, does not block on itself.
    TCasLock lock;
    try {
        // Each acquire makes a separate TCasValue rather than raising a count, so every handle
        // obtained here needs its own Release.
        return new TCasValue(*CasValueOf(handle));
    } catch (const std::exception &) {
        return nullptr;
    }
}

// The flat writer asks for an archive's size and then for its bytes: the
// archive made for the size is kept (under the lock) for the write that
// follows.
struct TLastArchive {
    // Used only for comparing addresses and never dereferenced. Null means that nothing usable is
    // cached, whatever bytes holds.
    const void *handle = nullptr;
    std::string bytes;
} g_lastArchive;

void Release(void *handle)
{
    if (!handle)
        return;
    TCasLock lock;
    // The cache is keyed by address, and a later value may be allocated at the same one. Without
    // this reset, that value could be written with the old value's archive.
    if (g_lastArchive.handle == handle)
        g_lastArchive = {};
    delete static_cast<TCasValue *>(handle);
}

// Callers hold the CAS lock. A foreign value gives back the very bytes it was read from, so data
// giac could not read survives loading and saving unchanged.
bool Archive(const TCasValue *value, std::string *out)
{
    try {
        if (value->foreign) {
            out->assign(value->bytes.begin(), value->bytes.end());
            return true;
        }
        return WriteCasArchive(value->value, out, CurrentGiac());
    } catch (const std::exception &) {
        return false;
    }
}

// Gives 0 for a null handle or a failed archive. The handle is recorded only after success, so
// bytes left by a failed attempt are never taken for a finished archive.
std::uint32_t ArchiveSize(const void *handle)
{
    TCasLock lock;
    g_lastArchive = {};
    if (!handle || !Archive(CasValueOf(handle), &g_lastArchive.bytes))
        return 0;
    g_lastArchive.handle = handle;
    return static_cast<std::uint32_t>(g_lastArchive.bytes.size());
}

// Uses up the cached archive: the bytes are moved out and the cache is cleared, so a second write
// of the same handle builds the archive again. It also works without a preceding ArchiveSize call.
bool ArchiveWrite(const void *handle, std::uint8_t *out, std::uint32_t size)
{
    TCasLock lock;
    std::string archive;
    if (handle && g_lastArchive.handle == handle)
        archive = std::move(g_lastArchive.bytes);
    else if (!handle || !Archive(CasValueOf(handle), &archive))
        return false;
    g_lastArchive = {};
    // The caller's buffer was sized beforehand. If the archive now has another length, nothing is
    // copied, so the buffer is neither overrun nor partly filled.
    if (archive.size() != size)
        return false;
    if (size)
        std::memcpy(out, archive.data(), size);
    return true;
}

void *ArchiveRead(const std::uint8_t *archive, std::uint32_t size)
{
    TCasLock lock;
    try {
        auto *handle = new TCasValue;
        // An unreadable archive is no failure: the handle becomes foreign and keeps the bytes for
        // Archive to write back. Null comes back only when an exception is thrown, for example
        // when memory runs out.
        if (!ReadCasArchive(archive, size, &handle->value, CurrentGiac())) {
            handle->foreign = true;
            if (archive && size)
                handle->bytes.assign(archive, archive + size);
        }
        return handle;
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Services of the language.

void *ObjectToCasHandle(const TVexaObj *object)
{
    TCasLock lock;
    try {
        // The code starts as a failure, so only a conversion that reports ConvertOk yields a
        // handle; anything else gives null.
        int code = ConvertFailed;
        const giac::gen g = ObjectToCas(object, &code);
        return code == ConvertOk ? NewCasValue(g) : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Showing a value (converting it for the calculator, printing it) is held
// to the CAS time limit as computing it is: a value that takes longer shows
// the time-out instead.
TVexaObj *CasHandleToObject(const void *handle)
{
    if (!handle || CasValueOf(handle)->foreign)
        return ErrorObject(ErrInvalidInput);
    TCasLock lock;
    try {
        TVexaObj *object = nullptr;
        {
            // The inner block ends the deadline before the outcome is examined, so that the
            // time-out value built at the end is not itself converted under an expired limit.
            const TCasDeadline deadline;
            object = CasToObject(CasValueOf(handle)->value);
        }
        if (!TCasDeadline::TimedOut())
            return object;
        // The conversion can finish and still have passed the limit. Its object is then given up
        // here, since the time-out value is returned in its place.
        ReleaseObject(object);
    } catch (const std::bad_alloc &) {
        return ErrorObject(ErrInsufficientMemory);
    } catch (const std::exception &) {
        // An exception after a time-out is taken as the time-out's effect and falls through to the
        // time-out value. Any other exception means invalid input.
        if (!TCasDeadline::TimedOut())
            return ErrorObject(ErrInvalidInput);
    }
    return CasToObject(CasTimeoutValue());
}

char16_t *CasHandleText(const void *handle)
{
    if (!handle || CasValueOf(handle)->foreign)
        return nullptr;
    TCasLock lock;
    try {
        const TCasDeadline deadline;
        const giac::gen &value = CasValueOf(handle)->value;
        std::string utf8;
        // Only a value that is itself a double goes this way. Doubles inside a list or an
        // expression are printed by CasPrintValue, and the whole text then gets the decimal comma
        // if the setting asks for it.
        if (value.type == giac::_DOUBLE_) {
            // A number alone is written in the calculator's conventions.
            char buffer[CasFloatTextSize];
            CasPrintDouble(value._DOUBLE_val, buffer);
            utf8 = buffer;
        } else if (!CasPrintValue(value, CurrentGiac(), &utf8)) {
            return nullptr;
        } else if (CasDecimalComma()) {
            // giac prints points and commas; shown, the text reads back.
            utf8 = CasTextWithDecimalComma(utf8);
        }
        // The text is a new copy, separate from the value, so it stays valid after the handle is
        // released.
        return WStrNewCopy(Utf8ToWide(utf8));
    } catch (const std::exception &) {
        // The deadline has already ended through unwinding when this runs, so translating the
        // message is not subject to it.
        if (TCasDeadline::TimedOut())
            return WStrNewCopy(Utf8ToWide(CasTranslate(kCasTimeoutText)));
        return nullptr;
    }
}

void *CasValueOfName(const char16_t *name, bool evaluate)
{
    if (!name || !*name)
        return nullptr;
    TCasLock lock;
    try {
        const std::string utf8 = WideToUtf8(name);
        giac::gen g;
        // Commands take precedence over variables of the same name, and a command is returned as
        // the function itself even when evaluate is set. Only a name that is no command becomes an
        // identifier and may be replaced by its stored value.
        if (!FindCasCommand(utf8.c_str(), &g)) {
            g = giac::gen(giac::identificateur(utf8));
            if (evaluate) {
                const giac::context *ctx = CurrentGiac();
                g = CasTimedEvaluation([&] {
                    return CasStackEvaluation(
                        [&] { return giac::protecteval(ServeCalculatorCommands(g), giac::eval_level(ctx), ctx); });
                });
            }
        }
        return NewCasValue(g);
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Bits of the CAS's multi-precision floats that approximate a value beyond
// its doubles: a few more than the calculator's 12 digits need.
constexpr int OverflowRealBits = 64;

// Looks only at the value's own type: a list holding an infinite double, or a multi-precision
// float, does not count.
bool OverflowedDouble(const giac::gen &g) { return g.type == giac::_DOUBLE_ && std::isinf(g._DOUBLE_val); }

// An exact value whose double overflows (a calculator's real reaches
// 1E499) in the CAS's multi-precision floats instead; false when the value
// is itself an overflowed double, which no precision brings back.
bool ApproximateBeyondDoubles(const giac::gen &exact, const giac::context *ctx, giac::gen *out)
{
    *out = giac::evalf(exact, 1, ctx);
    // For an exact 10^400, above the doubles' limit of about 1.8E308, an infinite double here
    // leads on to the 64-bit multi-precision evaluation, which can hold the number.
    if (!OverflowedDouble(*out))
        return true;
    if (exact.type == giac::_DOUBLE_)
        return false;
    // An exact infinity is a true answer and no overflow, so the infinite double already in out
    // stands.
    if (giac::is_inf(exact))
        return true;
    *out = giac::accurate_evalf(exact, OverflowRealBits);
    return !OverflowedDouble(*out);
}

// The value approximated, an overflow of the CAS's doubles set right where
// the exact value allows: a pair of estimates [I, E] whose E overflowed
// stands for I twice when I lies beyond the doubles with the sign of E.
// False where an overflow remains: the CAS's answer is then no value.
bool ApproximateValue(const giac::gen &exact, const giac::context *ctx, giac::gen *out)
{
    // Only a list of exactly two elements is treated as a pair of estimates; everything else is
    // approximated as a whole.
    if (exact.type != giac::_VECT || exact._VECTptr->size() != 2)
        return ApproximateBeyondDoubles(exact, ctx, out);
    const giac::vecteur &pair = *exact._VECTptr;
    giac::gen integral, estimate;
    if (!ApproximateBeyondDoubles(pair[0], ctx, &integral))
        return false;
    if (!ApproximateBeyondDoubles(pair[1], ctx, &estimate)) {
        // Reading the double directly is valid because ApproximateBeyondDoubles returns false only
        // when it leaves an overflowed double in its output.
        const double beyond = estimate._DOUBLE_val;
        // The first estimate must be a finite multi-precision float larger in size than DBL_MAX
        // and of the overflow's sign. So [1E400, +inf] becomes [1E400, 1E400], while [5, +inf] and
        // [1E400, -inf] are reported as overflow.
        if (integral.type != giac::_REAL || giac::is_inf(integral) ||
            !giac::is_greater(giac::abs(integral, ctx), giac::gen(DBL_MAX), ctx) ||
            giac::is_positive(integral, ctx) != (beyond > 0))
            return false;
        estimate = integral;
    }
    *out = giac::gen(giac::makevecteur(integral, estimate), exact.subtype);
    return true;
}

bool IsDefiniteIntegral(const giac::gen &g)
{
    // Four arguments are the integrand, the variable and the two bounds. An integral without
    // bounds has fewer and is not matched, so IntegralWithOtherBounds can rely on indices 2 and 3.
    return g.type == giac::_SYMB && g._SYMBptr->sommet == giac::at_integrate &&
           g._SYMBptr->feuille.type == giac::_VECT && g._SYMBptr->feuille._VECTptr->size() == 4;
}

bool IsApproximate(const giac::gen &g) { return g.type == giac::_DOUBLE_ || g.type == giac::_REAL; }

// The definite integral g again with its bounds the other way, exact ones
// approximate and approximate ones exact. The CAS looks for the poles
// between the bounds one way and not always the other: exactly, an
// antiderivative ln|x - p| on both sides of p cancels to a number, and
// approximately, a pole near a bound that was rounded may go unseen.
giac::gen IntegralWithOtherBounds(const giac::gen &g, const giac::context *ctx)
{
    // Works on a copy of the argument list, so the caller's integral keeps its bounds.
    giac::vecteur v = *g._SYMBptr->feuille._VECTptr;
    // One approximate bound is enough to make both exact: 0 and 1.5 become 0 and 3/2, while the
    // exact pair 0 and 1 becomes 0.0 and 1.0. The integrand is left as it is.
    const bool approximate = IsApproximate(v[2]) || IsApproximate(v[3]);
    for (int i = 2; i < 4; ++i)
        v[i] = approximate ? giac::exact(v[i], ctx) : giac::evalf(v[i], 1, ctx);
    return giac::symbolic(giac::at_integrate, giac::gen(v, giac::_SEQ__VECT));
}

TVexaObj *EvaluateNumerically(const TVexaObj *object)
{
    TCasLock lock;
    try {
        int code = ConvertFailed;
        const giac::gen g = ObjectToCas(object, &code);
        if (code != ConvertOk)
            return ErrorObject(ErrInvalidInput);
        const giac::context *ctx = CurrentGiac();
        // One deadline spans the whole numeric evaluation, so the second try at an integral and
        // the approximation share the time left by the first evaluation.
        TCasDeadline deadline;
        auto evaluate = [&](const giac::gen &x) {
            return CasTimedResult(CasStackEvaluation(
                [&] { return giac::protecteval(ServeCalculatorCommands(x), giac::eval_level(ctx), ctx); }));
        };
        giac::gen value = evaluate(g);
        // A string of subtype -1 is how the CAS returns an error as a value. It is caught here,
        // before it could be approximated and converted like an ordinary result.
        if (value.type == giac::_STRNG && value.subtype == -1)
            return ErrorObject(ErrInvalidInput);
        // An integral undefined either way is undefined.
        if (IsDefiniteIntegral(g) && !giac::is_undef(value)) {
            // The test looks at the expression as entered, not at its result, so an integral
            // inside a larger expression gets no second evaluation. The second result matters only
            // if it is undefined; otherwise the first one stands, even if the two differ.
            const giac::gen other = evaluate(OnCasStack([&] { return IntegralWithOtherBounds(g, ctx); }));
            if (giac::is_undef(other))
                value = other;
        }
        giac::gen approximate;
        // The approximation runs on the CAS stack like the evaluation, since it too can recurse
        // deeply through a nested value.
        if (!OnCasStack([&] { return ApproximateValue(value, ctx, &approximate); }))
            return ErrorObject(ErrOverflow);
        return CasToObject(approximate);
    } catch (const std::bad_alloc &) {
        return ErrorObject(ErrInsufficientMemory);
    } catch (const std::exception &) {
        return ErrorObject(ErrInvalidInput);
    }
}

} // namespace

// The guards go in before any hook or service is registered, so the first call that arrives
// through those finds them in place.
void InstallCasBinding()
{
    InstallCasThreadGuard();
    InstallCasModuleGuard();
    InstallCasPariGuard();
    InstallCasGroebnerGuard();
    InstallCasSizeGuard();
    InstallCasStoreGuard();
    InstallCasKeptDepthGuard();
    InstallCasBindGuard();
    InstallCasBigIntegerGuard();
    InstallCasSharedDigitsGuard();
    InstallCasCombinatoricsGuard();
    InstallCasListLengthGuard();
    InstallCasMatrixSizeGuard();
    InstallCasMatrixWorkGuard();
    InstallCasPrimeSieveGuard();
    InstallCasArgumentGuard();
    InstallCasGraphGuard();
    InstallCasGraphAssertGuard();
    InstallCasListSizeGuard();
    InstallCasGraphStopGuard();
    InstallCasGraphSizeGuard();
    InstallCasLocalNameGuard();
    InstallCasQuotedArgumentsGuard();
    InstallCasIntegralSigns();
    InstallCasNumberPrint();
    TCasHooks hooks;
    hooks.acquire = Acquire;
    hooks.release = Release;
    hooks.archiveSize = ArchiveSize;
    hooks.archiveWrite = ArchiveWrite;
    hooks.archiveRead = ArchiveRead;
    SetCasHooks(hooks);

    TCasServices services;
    services.objectToCas = ObjectToCasHandle;
    services.casToObject = CasHandleToObject;
    services.casValueToText = CasHandleText;
    services.casValueOfName = CasValueOfName;
    services.evaluateNumerically = EvaluateNumerically;
    SetCasServices(services);

    InstallCasContextHooks(CreateCasContextHandle, DestroyCasContextHandle, SetCasRadians);
    InstallCalcHooks();
    RegisterServedCommands();

    // Reads the current evaluation services, changes one entry and writes them back. Starting from
    // an empty TEvalServices would drop entries that were set elsewhere.
    TEvalServices eval = EvalServices();
    eval.casName = CasNameDescriptor;
    SetEvalServices(eval);

    TCasParseHooks parse;
    parse.parse = CasParseInContext;
    SetCasParseHooks(parse);
}

// The setting belongs to the current context: the calculator's own, or the shared default one when
// there is none. The lock is needed because fetching the context also copies its limits into
// giac's globals.
void SetCasExactIntegers(bool on)
{
    TCasLock lock;
    CurrentCasContext()->exactIntegers = on;
}

// Returns null for null input, for text that does not parse and on an exception. Without evaluate,
// the handle holds the expression just as it was parsed.
void *CasHandleFromText(const char *utf8, bool evaluate)
{
    if (!utf8)
        return nullptr;
    TCasLock lock;
    try {
        const giac::context *ctx = CurrentGiac();
        const std::string text(utf8);
        giac::gen g;
        if (!CasParseText(text, ctx, &g))
            return nullptr;
        if (evaluate)
            g = CasTimedEvaluation([&] {
                return CasStackEvaluation(
                    [&] { return giac::protecteval(ServeCalculatorCommands(g), giac::eval_level(ctx), ctx); });
            });
        return NewCasValue(g);
    } catch (const std::exception &) {
        return nullptr;
    }
}

bool CasHandleIsForeign(const void *handle) { return handle && CasValueOf(handle)->foreign; }

// Null equals only null. Two foreign values are equal when their bytes match, and a foreign value
// never equals a readable one.
bool CasHandlesEqual(const void *a, const void *b)
{
    if (!a || !b)
        return a == b;
    TCasLock lock;
    const TCasValue *x = CasValueOf(a);
    const TCasValue *y = CasValueOf(b);
    if (x->foreign || y->foreign)
        return x->foreign == y->foreign && x->bytes == y->bytes;
    try {
        // The types must agree before the values are compared, so the integer 1 and the double 1.0
        // are different here.
        return x->value.type == y->value.type && CasValuesEqual(x->value, y->value);
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

// Writes a value's inner structure rather than its usual notation, appending to out: a plain list
// of one half and x gives vect0[frac(1,2),x]. The number after vect is the subtype, which tells
// apart lists that would otherwise look alike.
void Tree(const giac::gen &g, std::string &out, int depth)
{
    // The root has depth 0, so nodes down to depth 64 are written and anything deeper becomes
    // dots. This bounds the recursion, which does not run on the CAS stack.
    if (depth > 64) {
        out += "...";
        return;
    }
    switch (g.type) {
    case giac::_INT_:
        out += std::to_string(g.val);
        break;
    case giac::_ZINT:
        out += g.print(CurrentGiac());
        break;
    case giac::_DOUBLE_:
        // The trailing d marks a double, so it cannot be mistaken for an exact integer in the
        // output.
        out += giac::gen(g._DOUBLE_val).print(CurrentGiac()) + "d";
        break;
    case giac::_CPLX:
        out += "cplx(";
        Tree(g._CPLXptr[0], out, depth + 1);
        out += ",";
        Tree(g._CPLXptr[1], out, depth + 1);
        out += ")";
        break;
    case giac::_FRAC:
        out += "frac(";
        Tree(g._FRACptr->num, out, depth + 1);
        out += ",";
        Tree(g._FRACptr->den, out, depth + 1);
        out += ")";
        break;
    case giac::_IDNT:
        out += g._IDNTptr->id_name;
        break;
    case giac::_STRNG:
        // Only the opening differs: a CAS error starts with error" and an ordinary string with a
        // bare quote.
        out += (g.subtype == -1 ? "error\"" : "\"") + *g._STRNGptr + "\"";
        break;
    case giac::_VECT: {
        out += "vect" + std::to_string(static_cast<int>(g.subtype)) + "[";
        bool first = true;
        for (const giac::gen &e : *g._VECTptr) {
            if (!first)
                out += ",";
            first = false;
            Tree(e, out, depth + 1);
        }
        out += "]";
        break;
    }
    case giac::_SYMB:
        // The operands are one value in giac, so an operator with several shows them as a nested
        // vect inside its parentheses.
        out += std::string(g._SYMBptr->sommet.ptr()->s) + "(";
        Tree(g._SYMBptr->feuille, out, depth + 1);
        out += ")";
        break;
    case giac::_FUNC:
        out += "'" + std::string(g._FUNCptr->ptr()->s) + "'";
        break;
    default: {
        std::string printed;
        // Types without a case of their own show their type number and giac's printed form, or
        // dots when printing fails.
        out += "kind" + std::to_string(static_cast<int>(g.type)) + ":" +
               (CasPrintValue(g, CurrentGiac(), &printed) ? printed : std::string("..."));
        break;
    }
    }
}

} // namespace

// Never returns an error: a null handle gives null as text, and a foreign value of 12 bytes gives
// foreign(12).
std::string CasValueTree(const void *handle)
{
    if (!handle)
        return "null";
    const TCasValue *value = CasValueOf(handle);
    if (value->foreign)
        return "foreign(" + std::to_string(value->bytes.size()) + ")";
    TCasLock lock;
    std::string out;
    try {
        Tree(value->value, out, 0);
    } catch (const std::exception &) {
        // The text written before the exception is kept, and the exclamation mark shows where the
        // walk broke off.
        out += "!";
    }
    return out;
}
