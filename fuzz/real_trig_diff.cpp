// Differential target: TrigReal on the binary worker against the
// digit-by-digit TrigRealDigitwise for all four functions, on a finite real
// and angle mode built from the input. Any difference in record or code
// aborts.
#include "Tamsk/numbers/real_functions.h"
#include "Tamsk/numbers/real_trig_core.h"
#include "fuzz/fuzz_reals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// 11 bytes: mode and kind, two exponent bytes, eight bytes of digits (each
// nibble taken modulo 10, a leading digit forced).
TBcdReal TakeReal(const std::uint8_t *data, std::size_t size, TAngleMode *mode)
{
    std::uint8_t b[11] = {};
    std::memcpy(b, data, size < sizeof b ? size : sizeof b);
    *mode = static_cast<TAngleMode>(b[0] & 3);
    TBcdReal r{0, 0x10, (b[0] & 4) ? KindNegative : KindPositive, 0, 0};
    if ((b[0] & 0x18) == 0x18)
        r.kind = KindDate;
    const int raw = static_cast<std::int16_t>(b[1] | b[2] << 8);
    // Mostly angles of everyday size, sometimes long reductions.
    r.exponent = (b[0] & 0x20) ? raw % 5000 : raw % 40;
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word |= std::uint64_t{b[3 + i]} << (8 * i);
    r.mantissa = fuzz::DecimalMantissa(word);
    if (b[0] & 0x40)
        r = RealZero;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TAngleMode mode = AngleRadians;
    const TBcdReal x = TakeReal(data, size, &mode);
    for (int selector : {TrigTan, TrigCot, TrigCos, TrigSin}) {
        TBcdReal fast{}, slow{};
        if (TrigReal(&x, &fast, selector, mode) != TrigRealDigitwise(&x, &slow, selector, mode) ||
            std::memcmp(&fast, &slow, sizeof fast) != 0)
            std::abort();
    }
    return 0;
}
