// Folded angles (30-decimal fixed-point integers) written and read as digit
// strings, for the trig workers' tests and their failure messages; and the
// poison a result starts as, to see whether a worker wrote it.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/functions/real_trig_core.h"

#include <string>

inline constexpr TBcdReal kPoison{0xAAAA, 0, 0, 0, 0};

inline TrigCore::TFixedAngle Fixed(const char *digits)
{
    TrigCore::TFixedAngle v = 0;
    for (const char *c = digits; *c; ++c)
        v = v * 10 + static_cast<unsigned>(*c - '0');
    return v;
}

inline std::string Describe(TrigCore::TFixedAngle v)
{
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v);
    return text;
}
