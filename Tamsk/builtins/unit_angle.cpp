/*
 * Checks for a unit object, then a pure angle dimension, then a real number, and multiplies that
 * number by the unit's scale; out is written only on success.
 */
#include "Tamsk/language/builtin_routines.h"

#include "Tamsk/language/objects.h"
#include "Tamsk/language/unit_values.h"
#include "Tamsk/numbers/real_arithmetic.h"

bool UnitValueToRadians(const TVexaObj *value, TBcdReal *out)
{
    if (!IsObjectOfType(value, ObjUnit))
        return true;
    TBcdReal scale, number;
    if (UnitDimensions(value, &scale) != Dim(0, 0, 0, 0, 0, 0, 1))
        return true;
    if (!GetRealValue(As<TUnitObj>(value)->value, &number))
        return true;
    MulRealRounded(&number, &scale, out);
    return false;
}
