// giac's work on a matrix grows as the cube of its side, and most of it
// looks at the interruption only between long stretches, or never: the
// product of two integer matrices of 1500 rows ran for minutes past the
// time limit and took 680 MB, one of 300 rows of 200-bit integers half a
// minute, the singular values of 700 rows of floats 25 seconds, the
// determinant of 1200 rows of integers seven. The routines through which
// that work goes are replaced here:
// - the product of a matrix by the transpose of another, which every
//   product and power of matrices is made of;
// - the determinant, and the row reduction on which inverses, kernels,
//   ranks, LU factorisations and determinants are built;
// - the eigenvalues and eigenvectors (the Jordan form, and the functions of
//   a matrix such as exp, that are made of them);
// - the singular value decomposition;
// - the QR factorisation (qr, QR) and the Gram-Schmidt orthonormalisation,
//   which on exact values (roots, polynomials) never look at it at all: a
//   QR of 20 rows of square roots ran for two minutes.
// Each measures its work before it starts (rows times columns times the
// smaller of the two; the product's rows of each factor times their common
// side; Gram-Schmidt's vectors squared times their length): up to a
// hundredth of a second of it on machine numbers, or a 10 by 10 matrix of
// other values, is done in place, and the rest in a child process
// (giac_child_process.h) that the time limit ends wherever it falls. The
// answer comes back exactly, in giac's archive, and so does
// the text of an error that giac raised there. Matrices of giac's own
// representations (the polynomials it works with inside a computation),
// which the archive does not bring back as they were, stay in place, where
// giac looks at the interruption between their steps.
// A product is a matrix too, held to the bound of the matrices built
// (cas_matrix_size_guard.h): one whose rows times columns would pass
// kCasListLength (a column of 4000 items by a row of 4000, twelve seconds)
// is refused before it starts, with the error of a dimension refused.
#include "Tamsk/builtins/cas/guards/time/cas_matrix_work_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/time/giac_child_process.h"
#include "Tamsk/builtins/cas/guards/values/cas_list_length_guard.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <stdexcept>

using casbind::Required;

namespace {

constexpr const char *kProductByTranspose = "_ZN4giac12mmult_atranbERKNS_15dbgprint_vectorINS_3genEEES4_RS2_";
constexpr const char *kDeterminant = "_ZN4giac4mdetERKNS_15dbgprint_vectorINS_3genEEEPKNS_7contextE";
constexpr const char *kRowReduction = "_ZN4giac5mrrefERKNS_15dbgprint_vectorINS_3genEEERS2_S5_RS1_iiiiiibiiPKNS_7contextE";
constexpr const char *kEigenvectors = "_ZN4giac3egvERKNS_15dbgprint_vectorINS_3genEEERS2_S5_PKNS_7contextEbbb";
constexpr const char *kSingularValues = "_ZN4giac4_svdERKNS_3genEPKNS_7contextE";

constexpr const char *kQrFactorisation = "_ZN4giac2qrERKNS_3genEPKNS_7contextE";
constexpr const char *kQrOfTheCalculator = "_ZN4giac3_QRERKNS_3genEPKNS_7contextE";
constexpr const char *kGramSchmidt = "_ZN4giac12_gramschmidtERKNS_3genEPKNS_7contextE";

constexpr const char *kRoutinesReplaced[] = {kProductByTranspose, kDeterminant,     kRowReduction,
                                             kEigenvectors,       kSingularValues,  kQrFactorisation,
                                             kQrOfTheCalculator,  kGramSchmidt};

// The most a child answers, in giac's archive, which takes some 70 bytes
// an item: a product of two matrices of about 1300 rows.
constexpr std::size_t kMatrixAnswerLimit = std::size_t(128) << 20;
// The child ended without an answer (out of memory, say), or answered
// more than kMatrixAnswerLimit.
constexpr const char *kMatrixWorkFailure = "Insufficient memory";
// A product past the list bound, refused in giac's words for a product of
// matrices whose dimensions do not fit.
constexpr const char *kProductTooLarge = " Error: Invalid dimension";

using TProductByTranspose = void (*)(const giac::matrice &, const giac::matrice &, giac::matrice &);
using TDeterminant = giac::gen (*)(const giac::matrice &, const giac::context *);
using TRowReduction = int (*)(const giac::matrice &, giac::matrice &, giac::vecteur &, giac::gen &, int, int, int, int,
                              int, int, bool, int, int, const giac::context *);
using TEigenvectors = bool (*)(const giac::matrice &, giac::matrice &, giac::vecteur &, const giac::context *, bool,
                               bool, bool);
using TMatrixCommand = giac::gen (*)(const giac::gen &, const giac::context *);

// The rows of a matrix and the items of its first row.
double MatrixRows(const giac::matrice &m) { return static_cast<double>(m.size()); }

double MatrixColumns(const giac::matrice &m)
{
    return !m.empty() && m.front().type == giac::_VECT ? static_cast<double>(m.front()._VECTptr->size()) : 1;
}

// What the items of a matrix are: machine integers and floats; values that
// giac's archive brings back as they were (numbers, names, expressions);
// or anything else, such as the polynomials of giac's own representation
// that its computations pass to these routines, which the archive does not
// bring back as they were.
enum class TMatrixItems { MachineNumbers, Values, Internal };

TMatrixItems ItemKind(const giac::gen &item)
{
    switch (item.type) {
    case giac::_INT_:
    case giac::_DOUBLE_:
        return TMatrixItems::MachineNumbers;
    case giac::_ZINT:
    case giac::_REAL:
    case giac::_CPLX:
    case giac::_FRAC:
    case giac::_IDNT:
    case giac::_SYMB:
        return TMatrixItems::Values;
    default:
        return TMatrixItems::Internal;
    }
}

// The least plain kind of the items of a matrix; its rows are walked once,
// shared ones as often as they are named.
TMatrixItems ItemsOf(const giac::matrice &m)
{
    TMatrixItems items = TMatrixItems::MachineNumbers;
    for (const giac::gen &row : m) {
        if (row.type != giac::_VECT)
            return TMatrixItems::Internal;
        for (const giac::gen &item : *row._VECTptr) {
            items = std::max(items, ItemKind(item));
            if (items == TMatrixItems::Internal)
                return items;
        }
    }
    return items;
}

// The least plain kind of the items of a list given to a command: its
// items, and the items of those that are lists (the rows of a matrix).
TMatrixItems ItemsOfList(const giac::vecteur &list)
{
    TMatrixItems items = TMatrixItems::MachineNumbers;
    for (const giac::gen &item : list) {
        if (item.type != giac::_VECT)
            items = std::max(items, ItemKind(item));
        else
            for (const giac::gen &inner : *item._VECTptr)
                items = std::max(items, ItemKind(inner));
        if (items == TMatrixItems::Internal)
            return items;
    }
    return items;
}

// Whether work of that measure, past the size done in place whatever the
// items, on items of that kind is done in place.
bool InPlaceFor(double work, TMatrixItems items)
{
    return items == TMatrixItems::Internal || (work <= kCasMatrixWorkInPlace && items == TMatrixItems::MachineNumbers);
}

// Whether work of that measure on those matrices is done in place.
bool WorkInPlace(double work, std::initializer_list<const giac::matrice *> matrices)
{
    if (work <= kCasMatrixWorkInPlaceOfExpressions)
        return true;
    TMatrixItems items = TMatrixItems::MachineNumbers;
    for (const giac::matrice *m : matrices)
        items = std::max(items, ItemsOf(*m));
    return InPlaceFor(work, items);
}

// The same for a command given a list or a matrix.
bool ListWorkInPlace(double work, const giac::vecteur &list)
{
    return work <= kCasMatrixWorkInPlaceOfExpressions || InPlaceFor(work, ItemsOfList(list));
}

// The matrix or list a command is given first.
const giac::gen &FirstArgument(const giac::gen &args)
{
    return args.type == giac::_VECT && args.subtype == giac::_SEQ__VECT && !args._VECTptr->empty()
               ? args._VECTptr->front()
               : args;
}

// Rows times columns times the smaller of the two.
double ReductionWork(const giac::matrice &m)
{
    const double rows = MatrixRows(m), columns = MatrixColumns(m);
    return rows * columns * std::min(rows, columns);
}

giac::gen MatrixWorkInChild(const std::function<giac::gen()> &compute, const giac::context *ctx)
{
    return casbind::ValueOrErrorInChildProcess(compute, kMatrixAnswerLimit, kMatrixWorkFailure, ctx);
}

// A command on a matrix or list whose work is that measure of it: in place
// up to the size done in place, in a child past it.
giac::gen MatrixCommandWork(TMatrixCommand library, const giac::gen &args, double (*measure)(const giac::matrice &),
                            const giac::context *ctx)
{
    const giac::gen &m = FirstArgument(args);
    if (m.type != giac::_VECT || ListWorkInPlace(measure(*m._VECTptr), *m._VECTptr))
        return library(args, ctx);
    return MatrixWorkInChild([&] { return library(args, ctx); }, ctx);
}

// Gram-Schmidt's work: each vector (a row, or an item of a list) against
// each other, over their length.
double GramSchmidtWork(const giac::matrice &m)
{
    const double vectors = MatrixRows(m);
    return vectors * vectors * MatrixColumns(m);
}

// The answers a child gave, of their number; a failure otherwise.
const giac::vecteur &ChildAnswers(const giac::gen &answers, std::size_t count)
{
    if (answers.type != giac::_VECT || answers._VECTptr->size() != count)
        throw casbind::TCasRefusal(kMatrixWorkFailure);
    return *answers._VECTptr;
}

const giac::vecteur &AnswerVector(const giac::gen &answer)
{
    if (answer.type != giac::_VECT)
        throw casbind::TCasRefusal(kMatrixWorkFailure);
    return *answer._VECTptr;
}

int AnswerInteger(const giac::gen &answer)
{
    if (answer.type != giac::_INT_)
        throw casbind::TCasRefusal(kMatrixWorkFailure);
    return answer.val;
}

} // namespace

bool InstallCasMatrixWorkGuard() { return casbind::AllFound(kRoutinesReplaced); }

namespace giac {

// res = a times the transpose of btran.
void mmult_atranb(const matrice &a, const matrice &btran, matrice &res)
{
    static const auto library = Required<TProductByTranspose>(kProductByTranspose, kMatrixWorkFailure);
    if (MatrixRows(a) * MatrixRows(btran) > kCasListLength)
        throw casbind::TCasRefusal(kProductTooLarge);
    if (WorkInPlace(MatrixRows(a) * MatrixRows(btran) * MatrixColumns(a), {&a, &btran})) {
        library(a, btran, res);
        return;
    }
    const gen product = MatrixWorkInChild(
        [&] {
            matrice made;
            library(a, btran, made);
            return gen(made);
        },
        context0);
    res = AnswerVector(product);
}

gen mdet(const matrice &a, const context *ctx)
{
    static const auto library = Required<TDeterminant>(kDeterminant, kMatrixWorkFailure);
    if (WorkInPlace(ReductionWork(a), {&a}))
        return library(a, ctx);
    return MatrixWorkInChild([&] { return library(a, ctx); }, ctx);
}

// The reduction answers its success, the reduced matrix, its pivots and
// its determinant together.
int mrref(const matrice &a, matrice &res, vecteur &pivots, gen &det, int l, int lmax, int c, int cmax,
          int fullreduction, int dont_swap_below, bool convert_internal, int algorithm, int rref_or_det_or_lu,
          const context *ctx)
{
    static const auto library = Required<TRowReduction>(kRowReduction, kMatrixWorkFailure);
    if (WorkInPlace(ReductionWork(a), {&a}))
        return library(a, res, pivots, det, l, lmax, c, cmax, fullreduction, dont_swap_below, convert_internal,
                       algorithm, rref_or_det_or_lu, ctx);
    const gen answers = MatrixWorkInChild(
        [&] {
            matrice reduced;
            vecteur found;
            gen determinant;
            const int done = library(a, reduced, found, determinant, l, lmax, c, cmax, fullreduction,
                                     dont_swap_below, convert_internal, algorithm, rref_or_det_or_lu, ctx);
            return gen(makevecteur(done, gen(reduced), gen(found), determinant));
        },
        ctx);
    const vecteur &made = ChildAnswers(answers, 4);
    const int done = AnswerInteger(made[0]);
    res = AnswerVector(made[1]);
    pivots = AnswerVector(made[2]);
    det = made[3];
    return done;
}

bool egv(const matrice &m, matrice &p, vecteur &d, const context *ctx, bool jordan, bool rational_jordan_form,
         bool eigenvalues_only)
{
    static const auto library = Required<TEigenvectors>(kEigenvectors, kMatrixWorkFailure);
    if (WorkInPlace(ReductionWork(m), {&m}))
        return library(m, p, d, ctx, jordan, rational_jordan_form, eigenvalues_only);
    const gen answers = MatrixWorkInChild(
        [&] {
            matrice vectors;
            vecteur values;
            const bool found = library(m, vectors, values, ctx, jordan, rational_jordan_form, eigenvalues_only);
            return gen(makevecteur(found ? 1 : 0, gen(vectors), gen(values)));
        },
        ctx);
    const vecteur &made = ChildAnswers(answers, 3);
    const int found = AnswerInteger(made[0]);
    p = AnswerVector(made[1]);
    d = AnswerVector(made[2]);
    return found != 0;
}

// svd(matrix) and svd(matrix, option).
gen _svd(const gen &args, const context *ctx)
{
    static const auto library = Required<TMatrixCommand>(kSingularValues, kMatrixWorkFailure);
    const gen &m = FirstArgument(args);
    if (m.type != _VECT || WorkInPlace(ReductionWork(*m._VECTptr), {m._VECTptr}))
        return library(args, ctx);
    return MatrixWorkInChild([&] { return library(args, ctx); }, ctx);
}

// qr(matrix[, option]) and the calculator's QR.
gen qr(const gen &args, const context *ctx)
{
    static const auto library = Required<TMatrixCommand>(kQrFactorisation, kMatrixWorkFailure);
    return MatrixCommandWork(library, args, ReductionWork, ctx);
}

gen _QR(const gen &args, const context *ctx)
{
    static const auto library = Required<TMatrixCommand>(kQrOfTheCalculator, kMatrixWorkFailure);
    return MatrixCommandWork(library, args, ReductionWork, ctx);
}

// gramschmidt(matrix) of its rows, gramschmidt(list, scalar product).
gen _gramschmidt(const gen &args, const context *ctx)
{
    static const auto library = Required<TMatrixCommand>(kGramSchmidt, kMatrixWorkFailure);
    return MatrixCommandWork(library, args, GramSchmidtWork, ctx);
}

} // namespace giac
