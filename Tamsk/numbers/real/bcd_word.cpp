#include "Tamsk/numbers/real/bcd_word.h"

TBcdWord BcdShiftRightSticky(TBcdWord a, int n)
{
    if (n <= 0)
        return a;
    const bool dropped = BcdLowDigits(a, n) != 0;
    const TBcdWord shifted = BcdShiftRight(a, n);
    return dropped ? BcdAdd64(shifted, 1) : shifted;
}

TBcdWord BcdMulDigit(TBcdWord a, unsigned d)
{
    const TBcdWord a2 = BcdAdd64(a, a);
    const TBcdWord a4 = BcdAdd64(a2, a2);
    const TBcdWord a8 = BcdAdd64(a4, a4);
    TBcdWord r = 0;
    if (d & 1)
        r = a;
    if (d & 2)
        r = BcdAdd64(r, a2);
    if (d & 4)
        r = BcdAdd64(r, a4);
    if (d & 8)
        r = BcdAdd64(r, a8);
    return r;
}

TBcdWord BcdDivide15Digitwise(TBcdWord *rem, TBcdWord divisor)
{
    // Multiples 0..9 of the divisor; BCD words order like their binary
    // values, so each quotient digit is the largest multiple not above rem.
    TBcdWord multiples[10];
    FillBcdMultiples(divisor, multiples);
    TBcdWord q = 0;
    TBcdWord r = *rem;
    for (int i = 0; i < 15; ++i) {
        unsigned digit = r >= multiples[5] ? 5 : 0;
        if (r >= multiples[digit + 3])
            digit += 3;
        if (r >= multiples[digit + 1])
            ++digit;
        if (digit < 9 && r >= multiples[digit + 1])
            ++digit;
        r = BcdSub64(multiples[digit], r);
        q = (q << 4) | digit;
        r <<= 4;
    }
    *rem = r;
    return q;
}

TBcdWord BcdMulHigh15Digitwise(TBcdWord a, TBcdWord b, bool *dropped)
{
    // Shift and add: the multiple of b for each digit of a, lowest first.
    // (Sixteen entries: a damaged nibble reads zero, never past the table.)
    TBcdWord multiples[16] = {};
    FillBcdMultiples(b, multiples);
    TBcdWord acc = 0;
    bool lost = false;
    for (int i = 0; i < 15; ++i, a >>= 4) {
        lost |= (acc & 0xF) != 0;
        acc = BcdAdd64(acc >> 4, multiples[a & 0xF]);
    }
    *dropped = lost;
    return acc;
}

void FillBcdMultiples(TBcdWord a, TBcdWord multiples[10])
{
    // Built as a shallow tree of additions rather than a chain of nine.
    multiples[0] = 0;
    multiples[1] = a;
    multiples[2] = BcdAdd64(a, a);
    multiples[4] = BcdAdd64(multiples[2], multiples[2]);
    multiples[3] = BcdAdd64(multiples[2], a);
    multiples[5] = BcdAdd64(multiples[4], a);
    multiples[6] = BcdAdd64(multiples[4], multiples[2]);
    multiples[8] = BcdAdd64(multiples[4], multiples[4]);
    multiples[7] = BcdAdd64(multiples[4], multiples[3]);
    multiples[9] = BcdAdd64(multiples[8], a);
}

bool BcdTrySub128(const std::uint32_t a[4], std::uint32_t b[4])
{
    std::uint32_t out[4] = {};
    unsigned borrow = 0;
    for (int nib = 0; nib < 32; ++nib) {
        const int w = nib / 8, s = (nib % 8) * 4;
        int d = static_cast<int>((b[w] >> s) & 0xF) - static_cast<int>((a[w] >> s) & 0xF) -
                static_cast<int>(borrow);
        borrow = d < 0;
        if (d < 0)
            d += 10;
        out[w] |= static_cast<std::uint32_t>(d) << s;
    }
    if (borrow)
        return true;
    for (int w = 0; w < 4; ++w)
        b[w] = out[w];
    return false;
}

std::uint32_t BcdToBin8(std::uint32_t b)
{
    std::uint32_t v = 0;
    for (int nib = 7; nib >= 0; --nib)
        v = v * 10 + ((b >> (4 * nib)) & 0xF);
    return v;
}

