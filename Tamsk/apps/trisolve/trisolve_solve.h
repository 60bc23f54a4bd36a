// Solving triangles: the five routines (two angles and a side, in either
// arrangement; two sides and the angle between them; two sides and an
// angle opposite one of them, with its second triangle; three sides) and
// the selection of the case that the given fields of a state make.
#pragma once

#include "Tamsk/apps/trisolve/trisolve_state.h"
#include "Tamsk/toolboxes/error_codes.h"

namespace trisolveapp {

// Angles in degrees or radians; every step rounded to 12 digits.
struct TTriangleRoutines {
    bool degrees = true;

    TBcdReal HalfTurn() const;
    TBcdReal QuarterTurn() const;
    // α, β and the side opposite α: the side opposite β, the third side, the
    // third angle.
    TErrorCode Aas(const TBcdReal &alpha, const TBcdReal &beta, const TBcdReal &side, TBcdReal out[3]) const;
    // α, the side between, β: the sides opposite α and β, the third angle.
    TErrorCode Asa(const TBcdReal &alpha, const TBcdReal &side, const TBcdReal &beta, TBcdReal out[3]) const;
    // s1, the angle between, s2: the third side, the angles opposite s2 and s1.
    TErrorCode Sas(const TBcdReal &s1, const TBcdReal &theta, const TBcdReal &s2, TBcdReal out[3]) const;
    // s1, then s2 opposite θ: the third side, the angle opposite s1, the third
    // angle; second (when non-null) receives the other triangle and *two
    // tells whether there is one. ErrUndefinedResult when there is none.
    TErrorCode Ssa(const TBcdReal &s1, const TBcdReal &s2, const TBcdReal &theta, TBcdReal out[3],
                   TBcdReal second[3], bool *two) const;
    // The three angles.
    TErrorCode Sss(const TBcdReal &a, const TBcdReal &b, const TBcdReal &c, TBcdReal out[3]) const;
};

enum TSolveResult : int {
    SolveAngleSum = 0,     // the given angles exceed a half turn
    SolveInfinite = 1,     // three zero sides
    SolveNotEnough = 2,    // fewer than three fields
    SolveNoSide = 3,       // three angles only
    SolveNoSolution = 4,   // the routine failed or a further field disagrees
    SolveFound = 5,
};

struct TTriangleSolution {
    TBcdReal first[FieldCount] = {};
    TBcdReal second[FieldCount] = {};
    bool hasSecond = false;
    int computed = 0;   // bit 5 SideA .. bit 0 AngleC; -1: no case
};

// The given fields' bit (SideA 32 .. AngleC 1).
inline int FieldBit(int field) { return 32 >> field; }

// Runs the case of the state's given fields; on SolveFound the computed
// fields are written into the state.
int SolveTriangle(TTriangleState &state, TTriangleSolution &solution, bool degrees);

} // namespace trisolveapp
