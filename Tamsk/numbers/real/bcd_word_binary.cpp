// The binary product and quotient behind the BcdMulHigh15 and BcdDivide15
// entry points, with the digit-by-digit forms for words outside their
// contract.
#include "Tamsk/numbers/real/bcd_word_binary.h"

TBcdWord BcdMulHigh15(TBcdWord a, TBcdWord b, bool *dropped)
{
    TBcdWord top = 0;
    if (!BcdMulHigh15Binary(a, b, &top, dropped))
        return BcdMulHigh15Digitwise(a, b, dropped);
    return top;
}

TBcdWord BcdDivide15(TBcdWord *rem, TBcdWord divisor)
{
    TBcdWord quotient = 0;
    std::uint64_t remainder = 0;
    if (!BcdQuotient15(*rem, divisor, &quotient, &remainder))
        return BcdDivide15Digitwise(rem, divisor);
    *rem = BinToBcd16(remainder) << 4;
    return quotient;
}
