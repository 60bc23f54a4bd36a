// What the app tests share whatever their fixture: a firmware text as ASCII
// for expectations and failure messages, reals from and to doubles, and the
// numbers of an app's views.
// One definition each, so that files using either fixture compile together.
#pragma once

#include "Tamsk/numbers/real/real_convert.h"

#include <string>

namespace app_test {

// A text as ASCII; other characters show as '?'.
inline std::string Narrow(const std::u16string &text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

inline TBcdReal Real(double v)
{
    TBcdReal r{};
    DoubleToReal(v, &r);
    return r;
}

inline double Value(const TBcdReal &r) { return RealToDouble(&r); }

// An app's views as ShowAppView and the current view entry number them.
inline constexpr int kPlotView = 1, kNumericView = 2;

} // namespace app_test
