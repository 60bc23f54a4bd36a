// Differential target: the exponential on the binary worker against the
// digit-by-digit reference. A finite real built from the input goes through
// ExpReal and ExpRealDigitwise (e^x, e^x - 1 and both at once); a wide value
// with all 26 decimals, as the power routine hands it over, goes through both
// workers. Any difference in record or code aborts.
#include "Tamsk/numbers/functions/exp_binary.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "fuzz/fuzz_reals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr bool kAsks[][2] = {{true, true}, {true, false}, {false, true}};

// 11 bytes: flags, two exponent bytes, eight bytes of digits (each nibble
// taken modulo 10, a leading digit forced).
TBcdReal TakeReal(const std::uint8_t *data, std::size_t size)
{
    std::uint8_t b[11] = {};
    std::memcpy(b, data, size < sizeof b ? size : sizeof b);
    TBcdReal r{0, 0x10, (b[0] & 1) ? KindNegative : KindPositive, 0, 0};
    const int raw = static_cast<std::int16_t>(b[1] | b[2] << 8);
    // Mostly -10 .. 6, around the wide range; sometimes anything.
    r.exponent = (b[0] & 2) ? raw : raw % 9 - 2;
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word |= std::uint64_t{b[3 + i]} << (8 * i);
    r.mantissa = fuzz::DecimalMantissa(word);
    if (b[0] & 4)
        r = RealZero;
    return r;
}

// 16 bytes from offset 11: 32 digits, the top ones cleared down to the
// number of integer digits the flags ask for (0 .. 6).
TBcdWide TakeWide(const std::uint8_t *data, std::size_t size, unsigned integerDigits)
{
    std::uint8_t b[16] = {};
    if (size > 11)
        std::memcpy(b, data + 11, size - 11 < sizeof b ? size - 11 : sizeof b);
    TBcdWide w{0, 0};
    for (int i = 0; i < 32; ++i) {
        const std::uint64_t digit = ((b[i / 2] >> (4 * (i % 2))) & 0xF) % 10;
        if (i >= 26 + static_cast<int>(integerDigits))
            break;
        if (i < 16)
            w.lo |= digit << (4 * i);
        else
            w.hi |= digit << (4 * (i - 16));
    }
    return w;
}

bool Same(const TBcdReal &a, const TBcdReal &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const TBcdReal x = TakeReal(data, size);
    const unsigned integerDigits = size ? (data[0] >> 3) % 7 : 0;
    const TBcdWide w = TakeWide(data, size, integerDigits);
    const bool negative = size && (data[0] & 0x80);
    for (const auto &ask : kAsks) {
        TBcdReal fastE{}, fastU{}, slowE{}, slowU{};
        if (ExpReal(&x, ask[0] ? &fastE : nullptr, ask[1] ? &fastU : nullptr) !=
                ExpRealDigitwise(&x, ask[0] ? &slowE : nullptr, ask[1] ? &slowU : nullptr) ||
            !Same(fastE, slowE) || !Same(fastU, slowU))
            std::abort();
        fastE = fastU = slowE = slowU = TBcdReal{};
        using namespace ExpCoreWide;
        if (ExpFromWideWith(ExpWideBinary, w, negative, ask[0] ? &fastE : nullptr, ask[1] ? &fastU : nullptr) !=
                ExpFromWideWith(ExpWideDigitwise, w, negative, ask[0] ? &slowE : nullptr, ask[1] ? &slowU : nullptr) ||
            !Same(fastE, slowE) || !Same(fastU, slowU))
            std::abort();
    }
    return 0;
}
