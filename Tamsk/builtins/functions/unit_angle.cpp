/*
 * Turns an angle held as a value with unit into a plain number of radians; true means refusal, for
 * a non-unit, another dimension or a non-real value.
 */
#include "Tamsk/language/interpreter/builtin_routines.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/real/real_arithmetic.h"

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
