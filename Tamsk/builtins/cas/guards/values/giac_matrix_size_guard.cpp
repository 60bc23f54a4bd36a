// giac builds a matrix in one stretch that never looks at its interruption:
// it asks for every row at once and fills each item in turn, so that a
// matrix of 20000 by 20000 items (zeros, idn, matrix, permu2mat, companion
// of a polynomial of that degree) takes from 40 seconds to more than a
// minute and 3 GB, long past the time limit. A matrix is a list of its
// items here: past kCasListLength items (rows times columns), which no
// calculator answer needs, each builder is refused before giac starts on
// it, with the error value of a dimension it refuses, as the lists of a
// given length are (cas_list_length_guard.h). The size is what the command
// is given, or what it makes of its arguments:
// - zeros(rows, columns), newMat(rows, columns), matrix(rows, columns[, f])
//   and zeros or matrix of [rows, columns]; hilbert(n) and hilbert(rows,
//   columns); idn(n) (identity), JordanBlock(value, n);
// - the square of a list's length: vandermonde, permu2mat, and diag of a
//   list (BlockDiagonal), whose blocks add up their rows and their columns;
// - the square of a polynomial's degree (companion), of the sum of two
//   degrees (sylvester);
// - the sum of the items of the blocks (blockmatrix), each block counted
//   however often it is named;
// - REDIM to a length or to [rows, columns].
// (The items of hadamard's product are those of its two matrices, made
// before it.)
// A matrix whose rows are one list shared (a row repeated with $) costs
// little to make, but flatten, tran, mat2list, list2mat and augment copy
// each of its items in a stretch that never looks at the interruption: the
// items of their arguments are counted through every level of lists, each
// shared part as often as it is reached, and past kCasListLength they are
// refused the same way.
// The spanning trees of a graph are counted by a determinant of the size of
// its vertices, which giac works out without looking at the interruption
// (16 seconds for a complete graph of 2000 vertices): that count runs in a
// child process, stopped at the time limit (giac_child_process.h).
// The rest goes to giac's own command as it was given.
#include "Tamsk/builtins/cas/guards/values/cas_matrix_size_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_command_arguments.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/time/giac_child_process.h"
#include "Tamsk/builtins/cas/guards/values/cas_list_length_guard.h"
#include "Tamsk/language/objects/object_records.h"

#include <cmath>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

using casbind::Library;

namespace {

constexpr const char *kZeros = "_ZN4giac6_zerosERKNS_3genEPKNS_7contextE";
constexpr const char *kNewMatrix = "_ZN4giac7_newMatERKNS_3genEPKNS_7contextE";
constexpr const char *kMatrixOfSize = "_ZN4giac7_matrixERKNS_3genEPKNS_7contextE";
constexpr const char *kHilbert = "_ZN4giac8_hilbertERKNS_3genEPKNS_7contextE";
constexpr const char *kIdentity = "_ZN4giac4_idnERKNS_3genEPKNS_7contextE";
constexpr const char *kJordanBlock = "_ZN4giac12_JordanBlockERKNS_3genEPKNS_7contextE";
constexpr const char *kVandermonde = "_ZN4giac12_vandermondeERKNS_3genEPKNS_7contextE";
constexpr const char *kPermutationMatrix = "_ZN4giac10_permu2matERKNS_3genEPKNS_7contextE";
constexpr const char *kDiagonal = "_ZN4giac5_diagERKNS_3genEPKNS_7contextE";
constexpr const char *kCompanion = "_ZN4giac10_companionERKNS_3genEPKNS_7contextE";
constexpr const char *kSylvester = "_ZN4giac10_sylvesterERKNS_3genEPKNS_7contextE";
constexpr const char *kBlockMatrix = "_ZN4giac12_blockmatrixERKNS_3genEPKNS_7contextE";
constexpr const char *kRedim = "_ZN4giac6_REDIMERKNS_3genEPKNS_7contextE";
constexpr const char *kFlatten = "_ZN4giac8_flattenERKNS_3genEPKNS_7contextE";
constexpr const char *kTranspose = "_ZN4giac5_tranERKNS_3genEPKNS_7contextE";
constexpr const char *kMatrixToList = "_ZN4giac9_mat2listERKNS_3genEPKNS_7contextE";
constexpr const char *kListToMatrix = "_ZN4giac9_list2matERKNS_3genEPKNS_7contextE";
constexpr const char *kAugment = "_ZN4giac8_augmentERKNS_3genEPKNS_7contextE";
constexpr const char *kSpanningTrees = "_ZN4giac25_number_of_spanning_treesERKNS_3genEPKNS_7contextE";

constexpr const char *kSpanningTreesFailure = "number_of_spanning_trees: the count failed";

using TMatrixCommand = giac::gen (*)(const giac::gen &, const giac::context *);

// rows times columns of two plain numbers, or of a list [rows, columns].
double ShapeItems(const casbind::TCommandArguments &arguments)
{
    if (arguments.size() >= 2)
        return casbind::PlainReal(arguments[0]) * casbind::PlainReal(arguments[1]);
    if (arguments.size() == 1 && arguments[0].type == giac::_VECT && arguments[0]._VECTptr->size() == 2)
        return casbind::PlainReal(arguments[0]._VECTptr->front()) * casbind::PlainReal(arguments[0]._VECTptr->back());
    return std::nan("");
}

double Squared(double n) { return n * n; }

// The square of the length of the list given first (a square matrix with a
// row for each item); NaN without one.
double SquaredListLength(const casbind::TCommandArguments &arguments)
{
    if (arguments.size() == 0 || arguments[0].type != giac::_VECT)
        return std::nan("");
    return Squared(static_cast<double>(arguments[0]._VECTptr->size()));
}

// The rows and columns of a block: a matrix's, or one item's.
void BlockShape(const giac::gen &block, double *rows, double *columns)
{
    if (giac::ckmatrix(block)) {
        *rows = static_cast<double>(block._VECTptr->size());
        *columns = static_cast<double>(block._VECTptr->front()._VECTptr->size());
        return;
    }
    *rows = 1;
    *columns = 1;
}

// The degree of a polynomial (a list of its coefficients, or an expression
// in the variable given after it, as giac's own degree reads it); NaN when
// it has none.
double PolynomialDegree(const giac::gen &polynomial, const giac::gen *variable, const giac::context *ctx)
{
    if (polynomial.type == giac::_VECT)
        return static_cast<double>(polynomial._VECTptr->size()) - 1;
    try {
        const giac::gen degree = giac::_degree(
            variable ? giac::gen(giac::makevecteur(polynomial, *variable), giac::_SEQ__VECT) : polynomial, ctx);
        return degree.type == giac::_INT_ ? degree.val : std::nan("");
    } catch (const std::exception &) {
        // giac's own command says what is wrong with it.
        return std::nan("");
    }
}

// The items of a list of blocks, each a matrix or one item; a list of
// blocks as a row of them counts its blocks.
double BlockItems(const giac::gen &blocks)
{
    if (blocks.type != giac::_VECT)
        return std::nan("");
    double items = 0;
    for (const giac::gen &block : *blocks._VECTptr) {
        if (block.type == giac::_VECT && !giac::ckmatrix(block)) {
            for (const giac::gen &inner : *block._VECTptr) {
                double rows = 1, columns = 1;
                BlockShape(inner, &rows, &columns);
                items += rows * columns;
            }
            continue;
        }
        double rows = 1, columns = 1;
        BlockShape(block, &rows, &columns);
        items += rows * columns;
    }
    return items;
}

// The items of the lists in value that are no lists, at every level, each
// shared list counted as often as it is reached. The walk stops once past
// kCasListLength of them, or past twice as many lists and items reached
// (lists of empty lists), which counts as past the bound: it is no longer
// than that however the value is shared.
double ItemsHeld(const giac::gen &value)
{
    std::vector<const giac::gen *> pending{&value};
    double items = 0;
    double reached = 0;
    while (!pending.empty()) {
        if (items > kCasListLength || reached > 2 * kCasListLength)
            return HUGE_VAL;
        const giac::gen *g = pending.back();
        pending.pop_back();
        if (g->type != giac::_VECT)
            continue;
        reached += static_cast<double>(g->_VECTptr->size());
        for (const giac::gen &item : *g->_VECTptr) {
            if (item.type == giac::_VECT)
                pending.push_back(&item);
            else
                ++items;
        }
    }
    return items;
}

giac::gen MatrixCommand(const char *symbol, const giac::gen &args, const giac::context *ctx, double items)
{
    const auto library = Library<TMatrixCommand>(symbol);
    if (!library || std::fabs(items) > kCasListLength)
        return giac::gendimerr(ctx);
    return library(args, ctx);
}

} // namespace

bool InstallCasMatrixSizeGuard()
{
    return casbind::AllFound({kZeros, kNewMatrix, kMatrixOfSize, kHilbert, kIdentity, kJordanBlock, kVandermonde,
                              kPermutationMatrix, kDiagonal, kCompanion, kSylvester, kBlockMatrix, kRedim,
                              kFlatten, kTranspose, kMatrixToList, kListToMatrix, kAugment, kSpanningTrees});
}

namespace giac {

// zeros(rows, columns), zeros([rows, columns]); the zeros of an expression
// are no matrix.
gen _zeros(const gen &args, const context *ctx)
{
    return MatrixCommand(kZeros, args, ctx, ShapeItems(casbind::TCommandArguments(args)));
}

gen _newMat(const gen &args, const context *ctx)
{
    return MatrixCommand(kNewMatrix, args, ctx, ShapeItems(casbind::TCommandArguments(args)));
}

// matrix(rows, columns[, f]), matrix([rows, columns]); a matrix given is
// kept as it is.
gen _matrix(const gen &args, const context *ctx)
{
    return MatrixCommand(kMatrixOfSize, args, ctx, ShapeItems(casbind::TCommandArguments(args)));
}

// hilbert(n), hilbert(rows, columns).
gen _hilbert(const gen &args, const context *ctx)
{
    const casbind::TCommandArguments arguments(args);
    const double items = arguments.size() == 1 ? Squared(casbind::PlainReal(arguments[0])) : ShapeItems(arguments);
    return MatrixCommand(kHilbert, args, ctx, items);
}

// idn(n); the identity of a matrix's size is no larger than the matrix.
gen _idn(const gen &args, const context *ctx)
{
    return MatrixCommand(kIdentity, args, ctx, Squared(casbind::PlainReal(args)));
}

// JordanBlock(value, n).
gen _JordanBlock(const gen &args, const context *ctx)
{
    const casbind::TCommandArguments arguments(args);
    return MatrixCommand(kJordanBlock, args, ctx, arguments.size() >= 2 ? Squared(casbind::PlainReal(arguments[1])) : std::nan(""));
}

gen _vandermonde(const gen &args, const context *ctx)
{
    return MatrixCommand(kVandermonde, args, ctx, SquaredListLength(casbind::TCommandArguments(args)));
}

gen _permu2mat(const gen &args, const context *ctx)
{
    return MatrixCommand(kPermutationMatrix, args, ctx, SquaredListLength(casbind::TCommandArguments(args)));
}

// diag of a list (BlockDiagonal): the blocks along the diagonal, their rows
// and their columns added up; the diagonal of a matrix is a list of it.
gen _diag(const gen &args, const context *ctx)
{
    const casbind::TCommandArguments arguments(args);
    if (arguments.size() == 0)
        return MatrixCommand(kDiagonal, args, ctx, std::nan(""));
    const gen &list = arguments[0];
    if (list.type != _VECT || ckmatrix(list))
        return MatrixCommand(kDiagonal, args, ctx, std::nan(""));
    double rows = 0, columns = 0;
    for (const gen &block : *list._VECTptr) {
        double r = 1, c = 1;
        BlockShape(block, &r, &c);
        rows += r;
        columns += c;
    }
    return MatrixCommand(kDiagonal, args, ctx, rows * columns);
}

// companion(polynomial[, variable]).
gen _companion(const gen &args, const context *ctx)
{
    const casbind::TCommandArguments arguments(args);
    if (arguments.size() == 0)
        return MatrixCommand(kCompanion, args, ctx, std::nan(""));
    const double degree = PolynomialDegree(arguments[0], arguments.size() >= 2 ? &arguments[1] : nullptr, ctx);
    return MatrixCommand(kCompanion, args, ctx, Squared(degree));
}

// sylvester(p, q[, variable]): a square of the two degrees added.
gen _sylvester(const gen &args, const context *ctx)
{
    const casbind::TCommandArguments arguments(args);
    if (arguments.size() < 2)
        return MatrixCommand(kSylvester, args, ctx, std::nan(""));
    const gen *variable = arguments.size() >= 3 ? &arguments[2] : nullptr;
    const double degrees =
        PolynomialDegree(arguments[0], variable, ctx) + PolynomialDegree(arguments[1], variable, ctx);
    return MatrixCommand(kSylvester, args, ctx, Squared(degrees));
}

// blockmatrix(rows, columns, blocks).
gen _blockmatrix(const gen &args, const context *ctx)
{
    const casbind::TCommandArguments arguments(args);
    return MatrixCommand(kBlockMatrix, args, ctx, arguments.size() >= 3 ? BlockItems(arguments[2]) : std::nan(""));
}

// REDIM(list or matrix, length or [rows, columns]): a matrix given a length
// keeps its columns. giac takes REDIM's arguments as written and evaluates
// them itself; they are evaluated here instead, to be measured, and giac is
// given their values (a name given first stays a name, and is measured by
// its value).
gen _REDIM(const gen &args, const context *ctx)
{
    if (casbind::TCommandArguments(args).size() < 2)
        return MatrixCommand(kRedim, args, ctx, std::nan(""));
    vecteur arguments = *args._VECTptr;
    const auto evaluated = [ctx](const gen &g) { return g.type == _SYMB ? eval(g, eval_level(ctx), ctx) : g; };
    if (arguments[0].type == _SYMB)
        arguments[0] = evaluated(arguments[0]);
    const gen resized = arguments[0].type == _IDNT ? eval(arguments[0], 1, ctx) : arguments[0];
    arguments[1] = arguments[1].type == _IDNT ? eval(arguments[1], eval_level(ctx), ctx) : evaluated(arguments[1]);
    const gen &size = arguments[1];
    double items = std::nan("");
    if (size.type == _VECT && size._VECTptr->size() == 2) {
        items = casbind::PlainReal(size._VECTptr->front()) * casbind::PlainReal(size._VECTptr->back());
    } else if (size.type == _VECT && size._VECTptr->size() == 1) {
        items = casbind::PlainReal(size._VECTptr->front());
    } else {
        double rows = 1, columns = 1;
        BlockShape(resized, &rows, &columns);
        items = casbind::PlainReal(size) * columns;
    }
    return MatrixCommand(kRedim, gen(arguments, _SEQ__VECT), ctx, items);
}

// Commands that copy every item of their arguments.
gen _flatten(const gen &args, const context *ctx) { return MatrixCommand(kFlatten, args, ctx, ItemsHeld(args)); }

gen _tran(const gen &args, const context *ctx) { return MatrixCommand(kTranspose, args, ctx, ItemsHeld(args)); }

gen _mat2list(const gen &args, const context *ctx) { return MatrixCommand(kMatrixToList, args, ctx, ItemsHeld(args)); }

gen _list2mat(const gen &args, const context *ctx) { return MatrixCommand(kListToMatrix, args, ctx, ItemsHeld(args)); }

gen _augment(const gen &args, const context *ctx) { return MatrixCommand(kAugment, args, ctx, ItemsHeld(args)); }

// The count, or the text of the error giac threw, comes back from the
// child; the error is thrown again here, as giac threw it. giac counts in
// its own mode: in the calculator's, it takes the minor of the Laplacian
// one row and column short and answers that the dimension is invalid.
gen _number_of_spanning_trees(const gen &args, const context *ctx)
{
    static const auto library = casbind::Required<TMatrixCommand>(kSpanningTrees, kSpanningTreesFailure);
    const gen counted = casbind::ValueInChildProcess(
        [&] {
            try {
                const casbind::TGiacOwnMode ownMode(ctx);
                return gen(makevecteur(1, library(args, ctx)));
            } catch (const std::exception &e) {
                return gen(makevecteur(0, string2gen(e.what(), false)));
            }
        },
        ObjectByteLimit, kSpanningTreesFailure, ctx);
    if (counted.type != _VECT || counted._VECTptr->size() != 2)
        throw casbind::TCasRefusal(kSpanningTreesFailure);
    const gen &answer = counted._VECTptr->back();
    if (!is_zero(counted._VECTptr->front()))
        return answer;
    throw std::runtime_error(answer.type == _STRNG ? *answer._STRNGptr : std::string(kSpanningTreesFailure));
}

} // namespace giac
