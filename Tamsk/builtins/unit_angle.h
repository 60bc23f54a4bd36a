// Angles written with units: a value with units whose dimension is exactly
// an angle, as a plain real in radians.
#pragma once

#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/numbers/bcd_real.h"

// False on success (out = number times the unit's scale, in radians); true
// when the object is no angle with a real number.
bool UnitValueToRadians(const TVexaObj *value, TBcdReal *out);
