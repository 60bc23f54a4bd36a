/*
 * Builds the default head of a state block and moves the words after its reals through byte
 * streams. The read and write functions must keep the same word order.
 */
#include "Tamsk/apps/graphing/graphing_state_head.h"

#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/numbers/real/real_convert.h"

namespace graphing {

TBcdReal DecimalReal(double value)
{
    TBcdReal r{};
    DoubleToReal(value, &r);
    return r;
}

void WriteDefaultHead(std::uint8_t *block, std::uint32_t flags, const double (&reals)[HeadReals])
{
    // Reals are 16 bytes apart, so the eighth starts at 112 and ends at the flags word. The
    // checked and own words are not written and keep the zeros of the block.
    for (int i = 0; i < HeadReals; ++i)
        SetStateReal(block, 16 * std::uint32_t(i), DecimalReal(reals[i]));
    SetStateWord(block, OffsetFlags, flags);
    for (int i = 0; i < HeadColours; ++i)
        SetStateWord(block, OffsetColours + 4 * std::uint32_t(i), HeadDefaultColours[i]);
}

void ReadHeadWords(tamsk::TByteReader &in, std::uint32_t &flags, std::uint32_t &checked, std::uint32_t &own,
                   std::uint32_t (&colours)[HeadColours])
{
    // Thirteen words in all, 52 bytes: from offset 128 they end at 180, where the definition slots
    // start.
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
