/*
 * Computes matrix rank, row reduction and two inverse distributions with giac. Each handler checks
 * its arguments first and then passes its work to Guarded, which holds the CAS lock and a deadline
 * around it. Inside, arguments become giac values through ObjectToCas and answers come back
 * through CasToObject. The inverse distributions share Distribution, while RrefHandler also cleans
 * the elements of its result.
 */
#include "Tamsk/builtins/cas/calls/cas_builtins.h"

#include "Tamsk/builtins/cas/conversion/giac_converter.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/matrix_clean.h"

namespace casbind {

namespace {

// Evaluation level of giac's numeric evaluation here.
constexpr int kEvalfLevel = 25;

// The real as a CAS value, through a temporary real object.
giac::gen RealToCasValue(const TBcdReal *x)
{
    TVexaObj *real = NewRealObject(x, 0, true);
    if (IsErrorObject(real))
        return giac::gen(0);
    const giac::gen g = ObjectToCas(real);
    ReleaseObject(real);
    return g;
}

// giac's numeric evaluation of the value, converted back; an error value or
// one that does not convert is "Invalid input".
TVexaObj *CasEvalfToObject(const giac::gen &g)
{
    if (IsGiacError(g))
        return ErrorObject(ErrInvalidInput);
    const giac::gen value = giac::evalf(g, kEvalfLevel, CurrentGiac());
    if (IsGiacError(value))
        return ErrorObject(ErrInvalidInput);
    return CasToObject(value);
}

// Runs a CAS computation on the CAS stack; a giac exception becomes an
// error object.
template <typename F>
TVexaObj *Guarded(F &&compute)
{
    // Taken outside the try block, so the lock is still held while a catch clause builds its error
    // object; the deadline has ended by then.
    TCasLock lock;
    try {
        TCasDeadline deadline;
        return OnCasStack(compute);
    } catch (const std::bad_alloc &) {
        // std::bad_alloc derives from std::exception, so it has to be caught first to keep its own
        // error code.
        return ErrorObject(ErrInsufficientMemory);
    } catch (const std::exception &) {
        return ErrorObject(ErrInvalidInput);
    }
}

TVexaObj *Distribution(giac::gen (*command)(const giac::gen &, const giac::context *), int count, TVexaObj **args,
                       int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != count)
        return ErrorObject(ErrBadArgumentCount);
    // Room for the longest list, the three arguments of BINOMIAL_ICDF; count must not exceed it.
    TBcdReal values[3];
    for (int i = 0; i < count; ++i)
        if (!GetRealValue(in[i], &values[i]))
            return ErrorObject(ErrInvalidInput);
    return Guarded([&] {
        giac::vecteur sequence;
        for (int i = 0; i < count; ++i)
            sequence.push_back(RealToCasValue(&values[i]));
        TVexaObj *answer = CasEvalfToObject(command(giac::gen(sequence, giac::_SEQ__VECT), CurrentGiac()));
        // giac answers arguments outside the domain with the call itself.
        if (!IsErrorObject(answer) && !IsObjectOfType(answer, ObjReal)) {
            // The unwanted answer goes to no caller, so it is released here.
            ReleaseObject(answer);
            return ErrorObject(ErrInvalidInput);
        }
        return answer;
    });
}

} // namespace

} // namespace casbind

using namespace casbind;

TVexaObj *RankHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (!IsObjectOfType(in[0], ObjMatrix))
        return ErrorObject(ErrBadArgumentType);
    // The conversion sits inside the lambda so that it too runs under the lock and on the CAS
    // stack, with its exceptions caught.
    return Guarded([&] { return CasEvalfToObject(giac::_rank(ObjectToCas(in[0]), CurrentGiac())); });
}

TVexaObj *RrefHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (!IsObjectOfType(in[0], ObjMatrix))
        return ErrorObject(ErrBadArgumentType);
    // Taken from the matrix as entered, because the reduced one has pivots of 1 and no longer
    // shows the size of the numbers it came from.
    const TCleanThreshold threshold = CleanThreshold(MatrixOf(in[0]), true);
    TVexaObj *result = Guarded([&]() -> TVexaObj * {
        const giac::gen reduced = giac::_rref(ObjectToCas(in[0]), CurrentGiac());
        if (IsGiacError(reduced))
            return ErrorObject(ErrInvalidInput);
        return CasToObject(reduced);
    });
    // An error object or other non-matrix answer has no elements to clean and is returned
    // unchanged.
    if (!IsObjectOfType(result, ObjMatrix))
        return result;
    TVexaMatrice *m = MatrixOf(result);
    const std::uint32_t count = MatrixItemCount(m);
    TCompactReal *words = MatrixWords(m);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (IsComplexMatrix(m)) {
            TBcdComplex z;
            GetComplexMatrixItem(m, i, &z);
            // A complex element takes two packed words, so element 3 starts at word 6; a real one
            // takes a single word.
            CleanPackComplex(&z, threshold, &words[2 * i]);
        } else {
            TBcdReal x;
            GetRealMatrixItem(m, i, &x);
            words[i] = CleanPackReal(&x, threshold);
        }
    }
    return result;
}

TVexaObj *BinomialIcdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return Distribution(giac::_binomial_icdf, 3, args, argc);
}

TVexaObj *PoissonIcdfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // The 2 must match the command's argument list, since Distribution refuses any other number
    // before giac is called.
    return Distribution(giac::_poisson_icdf, 2, args, argc);
}
