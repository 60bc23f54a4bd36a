// Folded angles (30-decimal fixed-point integers) written and read as digit
// strings, for the trig workers' tests and their failure messages, with the
// constants those tests share; the poison a result starts as comes with the
// record helpers.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/functions/real_trig_core.h"
#include "tests/Tamsk/numbers/real/real_records.h"

#include <cstdint>
#include <string>

// 10^15, the split of a folded angle's 30 decimals into two 15-digit halves,
// and pi/4 at the radian scale, the top of the folded angles' range.
inline constexpr std::uint64_t kTen15 = 1000000000000000ull;
inline constexpr TrigCore::TFixedAngle kEighth =
    static_cast<TrigCore::TFixedAngle>(785398163397448ull) * kTen15 + 309615660845819ull;

// The functions every differential test runs, in that order.
inline constexpr int kSelectors[] = {TrigSin, TrigCos, TrigTan, TrigCot};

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
