// Small helpers of the plot drawing tests: exact decimal reals from the
// texts of the reference tables, their texts back, and reading a table's
// whitespace-separated fields.
#pragma once

#include "Tamsk/language/parser/parse_real_text.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "tests/support/data_lines.h"
#include "tests/support/utf16_text.h"

#include <sstream>
#include <string>
#include <vector>

namespace plot_test {

// "[-]d.dddE<exp>", "0", "inf" or "-inf" as the exact real.
inline TBcdReal Exact(const std::string &text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string body = negative ? text.substr(1) : text;
    if (body == "inf")
        return negative ? RealMinusInfinity : RealPlusInfinity;
    const std::u16string wide = Latin1ToUtf16(body);
    const TNumberMarks marks{u'.', u'E', u'-'};
    TBcdReal r = RealZero;
    ParseRealText(wide.c_str(), &r, nullptr, true, &marks);
    if (negative && r.kind == KindPositive && (r.mantissa >> 32) != 0)
        r.kind = KindNegative;
    return r;
}

inline std::vector<std::string> Fields(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string f; in >> f;)
        out.push_back(f);
    return out;
}

inline bool SameReal(const TBcdReal &a, const TBcdReal &b)
{
    return a.kind == b.kind && (a.kind == KindUndefined || EqualReal(&a, &b));
}

} // namespace plot_test
