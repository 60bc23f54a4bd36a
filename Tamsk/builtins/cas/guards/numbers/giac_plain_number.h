// The value of a plain number a command is given, for the guards that
// measure a command's work before giac starts on it.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <cmath>

namespace casbind {

// The value of a plain number (an integer, a float or a fraction of
// integers); false for anything else, which is left to giac.
inline bool PlainNumberValue(const giac::gen &g, double &value)
{
    switch (g.type) {
    case giac::_INT_:
        value = g.val;
        return true;
    case giac::_DOUBLE_:
        value = g._DOUBLE_val;
        return true;
    case giac::_ZINT:
        value = mpz_get_d(*g._ZINTptr);
        return true;
    case giac::_FRAC: {
        double numerator = 0, denominator = 0;
        if (!PlainNumberValue(g._FRACptr->num, numerator) || !PlainNumberValue(g._FRACptr->den, denominator))
            return false;
        value = numerator / denominator;
        return true;
    }
    default:
        return false;
    }
}

// The value of a plain number; NaN for anything else, which the command
// then checks itself.
inline double PlainReal(const giac::gen &g)
{
    double value = 0;
    return PlainNumberValue(g, value) ? value : std::nan("");
}

} // namespace casbind
