// Test helper: a date real from its text, as the calendar and finance
// functions take dates (the digits of R with the date kind).
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <string>

inline TBcdReal Date(const std::string &text)
{
    TBcdReal r = R(text);
    r.kind = KindDate;
    return r;
}
