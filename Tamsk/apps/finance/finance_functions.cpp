/*
 * Implements the Finance functions and the getters and setters of its variables. CalcTvm builds a
 * problem from its arguments and never touches the app, whereas DoFinance and the variable
 * handlers find the app through FinanceAppOf and work on its state block. The descriptor's
 * parameter means different things to them: CalcTvm reads a field index, while the variable
 * handlers, through ParameterOffset, read an offset in 4-byte words. Failures come back as error
 * objects.
 */
#include "Tamsk/apps/finance/finance_functions.h"

#include "Tamsk/apps/app_function_values.h"
#include "Tamsk/apps/finance/finance_solve.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"

#include <string_view>

namespace financeapp {

namespace {

using appframe::RealResult;

// The variable a DoFinance name selects; -1 for another name.
int FieldOfName(std::u16string_view name)
{
    // The comparison is exact, case included; both the short names and the variables' own names
    // are accepted.
    if (name == u"N" || name == u"NbPmt")
        return FieldN;
    if (name == u"I" || name == u"IPYR")
        return FieldIPYR;
    if (name == u"PV")
        return FieldPV;
    if (name == u"PMT" || name == u"PMTV")
        return FieldPMT;
    if (name == u"FV")
        return FieldFV;
    return -1;
}

// The name an unevaluated argument spells: an identifier, a call node led
// by one, or a variable's call node without arguments.
bool NameOfArgument(const TVexaObj *arg, std::u16string_view *out)
{
    if (IsObjectOfType(arg, ObjIdentifier)) {
        *out = std::u16string_view(IdentifierName(arg), static_cast<std::size_t>(IdentifierNameLength(arg)));
        return true;
    }
    if (!IsObjectOfType(arg, ObjCall))
        return false;
    // A leading identifier takes precedence over the descriptor's name. The recursion goes one
    // level deep, since it is entered only with an identifier. The view returned borrows the
    // node's or descriptor's characters, so it must not outlive them.
    const auto *call = As<TCallObj>(arg);
    if (call->leading && IsObjectOfType(call->leading, ObjIdentifier))
        return NameOfArgument(call->leading, out);
    if (call->desc && call->desc->name && CallArgCount(arg) == 0) {
        *out = call->desc->name;
        return true;
    }
    return false;
}

// The block offset of the real a variable's descriptor names.
std::uint32_t ParameterOffset(const TBuiltinDesc *desc) { return static_cast<std::uint32_t>(4 * desc->parameter); }

// Stores x at offset in the app's block; the result is the value stored.
TVexaObj *StoreReal(const TBuiltinDesc *desc, TVexaObj *value, std::uint32_t offset, const TBcdReal &x)
{
    CApp *app = FinanceAppOf(desc);
    if (!app)
        return ErrorObject(ErrInvalidInput);
    // Writes this one real and nothing else: storing PPYR here does not change CPYR, as
    // StoreFormField does.
    SetStateReal(static_cast<std::uint8_t *>(app->GetDataForWrite()), offset, x);
    return value;
}

} // namespace

CApp *FinanceAppOf(const TBuiltinDesc *desc) { return appframe::OwnerApp(desc, AppFinance, u"Finance"); }

TVexaObj *CalcTvm(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const int field = static_cast<int>(desc->parameter);
    // This check also protects the arrays below: given has room for seven values, and field
    // indexes the five TVM values.
    if (argc < 4 || argc > 7 || field < 0 || field > 4)
        return ErrorObject(ErrInvalidInput);
    TBcdReal given[7]{};
    for (int i = 0; i < argc; ++i)
        if (!GetRealValue(args[i], &given[i]))
            return ErrorObject(ErrInvalidInput);
    // The first four arguments fill the TVM values in order, skipping the solved one: for CalcPMT
    // they are N, IPYR, PV and FV.
    TTvmProblem p;
    for (int i = 0, k = 0; i < 5; ++i)
        if (i != field)
            p.tvm[i] = given[k++];
    // Four arguments give 12 for both P/YR and C/YR. With five, C/YR follows P/YR, so a fifth
    // argument of 4 makes both 4; a sixth sets C/YR by itself.
    p.ppyr = argc > 4 ? given[4] : realv::Int(12);
    p.cpyr = argc > 5 ? given[5] : argc == 5 ? p.ppyr : realv::Int(12);
    // Payments fall at the beginning of the period only when a seventh argument is given and is
    // zero, the same sense that ProblemOf gives the stored BEG.
    p.beginning = argc > 6 && realv::IsZero(given[6]);
    const TErrorCode code = SolveTvmField(p, field);
    return SolverSucceeded(code) ? RealResult(p.tvm[field]) : ErrorObject(code);
}

TVexaObj *DoFinance(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    std::u16string_view name;
    // The argument arrives unevaluated, because its value could not tell which variable was meant.
    if (argc != 1 || !NameOfArgument(args[0], &name))
        return ErrorObject(ErrInvalidInput);
    const int field = FieldOfName(name);
    CApp *app = FinanceAppOf(desc);
    if (field < 0 || !app)
        return ErrorObject(ErrInvalidInput);
    // The problem is a copy, so the state is opened for writing only after the solver has
    // succeeded.
    TTvmProblem p = ProblemOf(static_cast<const std::uint8_t *>(app->GetData()));
    const TErrorCode code = SolveTvmField(p, field);
    if (!SolverSucceeded(code))
        return ErrorObject(code);
    SetStateReal(static_cast<std::uint8_t *>(app->GetDataForWrite()), TvmOffsets[field], p.tvm[field]);
    return RealResult(p.tvm[field]);
}

TVexaObj *SetPositiveInteger(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    TBcdReal x{};
    std::int64_t n = 0;
    if (!value || !GetRealValue(value, &x))
        return ErrorObject(ErrBadArgumentType);
    // Comparing the converted integer with the original real rejects fractions: 2.5 fails
    // whichever way it was converted, and 0 fails the lower bound.
    if (!realv::IsFinite(x) || !GetInt64Value(value, &n, false) || n < 1 || !realv::Equal(realv::Int(n), x))
        return ErrorObject(ErrInvalidInput);
    return StoreReal(desc, value, ParameterOffset(desc), x);
}

TVexaObj *GetFinanceReal(const TBuiltinDesc *desc, TVexaObj **, int)
{
    CApp *app = FinanceAppOf(desc);
    if (!app)
        return ErrorObject(ErrInvalidInput);
    return RealResult(StateReal(static_cast<const std::uint8_t *>(app->GetData()), ParameterOffset(desc)));
}

TVexaObj *SetFinanceReal(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    TBcdReal x{};
    if (!value || !GetRealValue(value, &x))
        return ErrorObject(ErrBadArgumentType);
    return StoreReal(desc, value, ParameterOffset(desc), x);
}

TVexaObj *SetBeginFlag(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    TBcdReal x{};
    if (!value || !GetRealValue(value, &x))
        return ErrorObject(ErrInvalidInput);
    // Any nonzero value is stored as 1, so setting 5 stores 1. The offset is fixed, so the
    // descriptor's parameter plays no part here.
    return StoreReal(desc, value, OffsetBEG, realv::IsZero(x) ? RealZero : RealOne);
}

} // namespace financeapp
