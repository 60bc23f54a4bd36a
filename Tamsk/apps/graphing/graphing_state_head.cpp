#include "Tamsk/apps/graphing/graphing_state_head.h"

#include "Tamsk/numbers/real_convert.h"

namespace graphing {

TBcdReal DecimalReal(double value)
{
    TBcdReal r{};
    DoubleToReal(value, &r);
    return r;
}

void DefaultHeadReals(TBcdReal (&head)[HeadReals])
{
    const double values[HeadReals] = {-15.9, 15.9, -10.9, 10.9, 2, 2, 1, 1};
    for (int i = 0; i < HeadReals; ++i)
        head[i] = DecimalReal(values[i]);
}

void ReadHeadWords(tamsk::TByteReader &in, std::uint32_t &flags, std::uint32_t &checked, std::uint32_t &own,
                   std::uint32_t (&colours)[HeadColours])
{
    flags = in.U32LE();
    checked = in.U32LE();
    own = in.U32LE();
    for (std::uint32_t &c : colours)
        c = in.U32LE();
}

void WriteHeadWords(tamsk::TByteWriter &out, std::uint32_t flags, std::uint32_t checked, std::uint32_t own,
                    const std::uint32_t (&colours)[HeadColours])
{
    out.U32LE(flags);
    out.U32LE(checked);
    out.U32LE(own);
    for (std::uint32_t c : colours)
        out.U32LE(c);
}

} // namespace graphing
