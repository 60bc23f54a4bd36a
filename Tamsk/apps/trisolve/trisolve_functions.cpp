/*
 * Connects the triangle solver to the language, turning argument objects into reals and results
 * into lists or error objects. The case functions solve from their arguments alone and leave the
 * app's state untouched. DoSolve and the variables load the state from the app, work on that copy
 * and store it back when they change it. Angles are read in the system's current angle mode.
 */
#include "Tamsk/apps/trisolve/trisolve_functions.h"

#include "Tamsk/apps/app_function_values.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"

#include <vector>

namespace trisolveapp {

namespace {

// The computed fields in field order.
int Computed(const TBcdReal *values, int mask, TBcdReal out[FieldCount])
{
    // Packs the chosen values without gaps: a mask of fields 3 and 5 puts them in out[0] and
    // out[1] and returns 2.
    int n = 0;
    for (int f = 0; f < FieldCount; ++f)
        if (mask & FieldBit(f))
            out[n++] = values[f];
    return n;
}

} // namespace

CApp *TriangleAppOf(const TBuiltinDesc *desc)
{
    return appframe::OwnerApp(desc, AppTriangleSolver, u"Triangle Solver");
}

TTriangleState LoadTriangle(CApp *app) { return TStateHooks::Load(app); }

void StoreTriangle(CApp *app, const TTriangleState &state) { TStateHooks::Store(app, state); }

// Without a system object angles are taken as radians.
bool DegreesMode() { return g_system && g_system->GetAngleMode() == AngleDegrees; }

// Only two results have a code of their own; the others, such as too few fields or too large an
// angle sum, become invalid input.
TErrorCode SolveResultError(int result)
{
    if (result == SolveInfinite)
        return ErrManySolutions;
    if (result == SolveNoSolution)
        return ErrNoSolution;
    return ErrInvalidInput;
}

// Checks every argument before solving: each must be a finite real and not negative, and an angle
// may not exceed the half turn. A missing descriptor gives case -1, which the range test refuses.
// The result lists three values, in the order the routine writes them.
TVexaObj *SolveCaseFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const int which = desc ? static_cast<int>(desc->parameter) : -1;
    // Which of the three arguments are angles, by routine.
    static constexpr bool kAngles[5][3] = {
        {true, true, false}, {true, false, true}, {false, true, false}, {false, false, true}, {false, false, false}};
    if (argc != 3 || which < CaseAas || which > CaseSss)
        return ErrorObject(ErrInvalidInput);
    const TTriangleRoutines routines{DegreesMode()};
    TBcdReal v[3]{};
    TBcdReal angles = RealZero;
    for (int i = 0; i < 3; ++i) {
        if (!GetRealValue(args[i], &v[i]) || !IsFiniteReal(&v[i]) || realv::IsNegative(v[i]))
            return ErrorObject(ErrInvalidInput);
        if (kAngles[which][i]) {
            if (realv::Less(routines.HalfTurn(), v[i]))
                return ErrorObject(ErrInvalidInput);
            angles = realv::AddRounded(angles, v[i]);
        }
    }
    // Each angle may pass alone while the pair does not: 100° and 90° are both under 180°, but
    // their sum of 190° leaves no third angle.
    if ((which == CaseAas || which == CaseAsa) && realv::Less(routines.HalfTurn(), angles))
        return ErrorObject(ErrInvalidInput);
    TBcdReal out[3]{}, second[3]{};
    bool two = false;
    TErrorCode code = ErrNone;
    switch (which) {
    case CaseAas: code = routines.Aas(v[0], v[1], v[2], out); break;
    case CaseAsa: code = routines.Asa(v[0], v[1], v[2], out); break;
    case CaseSas: code = routines.Sas(v[0], v[1], v[2], out); break;
    // SSA names the side opposite θ first; the routine takes it second.
    case CaseSsa: code = routines.Ssa(v[1], v[0], v[2], out, second, &two); break;
    default: code = routines.Sss(v[0], v[1], v[2], out); break;
    }
    return code == ErrNone ? appframe::RealListResult(out, 3) : ErrorObject(code);
}

// Solves the stored fields and returns only the values that were not given: one list, or a list of
// two lists when a second triangle exists.
TVexaObj *DoSolveFunction(const TBuiltinDesc *desc, TVexaObj **, int argc)
{
    CApp *app = TriangleAppOf(desc);
    if (argc != 0 || !app)
        return ErrorObject(ErrInvalidInput);
    TTriangleState s = LoadTriangle(app);
    TTriangleSolution solution;
    const int result = SolveTriangle(s, solution, DegreesMode());
    // Stored before the result is looked at, because SolveTriangle can set angle C for a right
    // triangle and still fail. On success this also puts the computed fields in the app.
    StoreTriangle(app, s);
    if (result != SolveFound)
        return ErrorObject(SolveResultError(result));
    TBcdReal values[FieldCount]{};
    const int n = Computed(solution.first, solution.computed, values);
    TVexaObj *first = appframe::RealListResult(values, n);
    if (!solution.hasSecond || IsErrorObject(first))
        return first;
    TVexaObj *second = appframe::RealListResult(values, Computed(solution.second, solution.computed, values));
    if (IsErrorObject(second)) {
        // The first list has not gone into a result yet, so it is released here.
        ReleaseObject(first);
        return second;
    }
    TVexaObj *both = NewList2(first, second);
    return both ? both : ErrorObject(ErrInsufficientMemory);
}

TVexaObj *GetTriangleVariable(const TBuiltinDesc *desc, TVexaObj **, int)
{
    CApp *app = TriangleAppOf(desc);
    if (!app || !desc)
        return ErrorObject(ErrInvalidInput);
    const TTriangleState s = LoadTriangle(app);
    const int field = static_cast<int>(desc->parameter);
    // The flag reads as 1 or 0. This must come before the field access, since RectVariable is not
    // an index into fields.
    if (field == RectVariable)
        return NewRealFromInt(s.Rect() ? 1 : 0, false);
    // An empty field reads as zero.
    const TBcdReal value = s.Given(field) || s.fields[field].kind == KindNegative ? s.fields[field] : RealZero;
    TVexaObj *obj = NewRealObject(&value, 0, false);
    return obj ? obj : ErrorObject(ErrInsufficientMemory);
}

// Stores one field or the right-triangle flag without solving anything, and returns the value it
// was given. A refused value leaves the app's state unchanged.
TVexaObj *SetTriangleVariable(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    CApp *app = TriangleAppOf(desc);
    TBcdReal x{};
    if (!app || !desc || !value || !GetRealValue(value, &x) || !IsFiniteReal(&x) || x.kind == KindDate)
        return ErrorObject(ErrInvalidInput);
    TTriangleState s = LoadTriangle(app);
    const int field = static_cast<int>(desc->parameter);
    if (field == RectVariable) {
        // Any value but zero sets the flag, and the other flag bits are kept.
        s.flags = realv::IsZero(x) ? s.flags & ~FlagRect : s.flags | FlagRect;
    } else {
        const TTriangleRoutines routines{DegreesMode()};
        // Sides have no upper limit. Angles stop at the half turn of the current mode, so 200 is
        // accepted in radians by no angle field and in degrees by none either, but 90 only in
        // degrees.
        if (realv::IsNegative(x) || (field >= AngleA && realv::Less(routines.HalfTurn(), x)))
            return ErrorObject(ErrInvalidInput);
        // Keeps whatever the source number held in spare out of the state block.
        x.spare = 0;
        s.fields[field] = x;
    }
    StoreTriangle(app, s);
    return value;
}

} // namespace trisolveapp
