/*
 * Mixes RGB555 colours channel by channel, weighted by a shift, a fraction or a precomputed
 * reciprocal. BlendRGB555 and InterpolateRGB555 settle their end points first, then hand a
 * per-channel formula to MixDifferingChannels. InterpolateInt runs the same reciprocal arithmetic
 * on plain integers, without the limit to 0..31.
 */
#include "Tamsk/ui/drawing/colour.h"

namespace {

constexpr int kShifts[3] = {0, 5, 10};

int Channel(std::uint16_t c, int shift) { return (c >> shift) & 31; }

// Each channel in which a and b differ becomes mix(a's, b's), held to 0..31;
// the others keep their value.
template <class TMix>
std::uint16_t MixDifferingChannels(std::uint16_t a, std::uint16_t b, TMix mix)
{
    std::uint16_t out = 0;
    for (int s : kShifts) {
        int ca = Channel(a, s), cb = Channel(b, s);
        std::int64_t v = ca;
        // Equal channels bypass the formula because a truncated reciprocal could lower them: with
        // 3 steps and 21845, 31 would become 21845 * 93 / 65536 = 30.
        if (ca != cb) {
            v = mix(ca, cb);
            if (v > 31)
                v = 31;
            if (v < 0)
                v = 0;
        }
        out = static_cast<std::uint16_t>(out | (v << s));
    }
    return out;
}

} // namespace

std::uint16_t MixRGB555(std::uint16_t a, std::uint16_t b, int weight, int shift)
{
    std::uint16_t out = 0;
    int whole = 1 << shift;
    for (int s : kShifts) {
        int v = (Channel(a, s) * weight + Channel(b, s) * (whole - weight)) >> shift;
        out = static_cast<std::uint16_t>(out | ((v & 31) << s));
    }
    return out;
}

std::uint16_t BlendRGB555(std::uint16_t a, std::uint16_t b, int n, int d)
{
    if (n == 0 || a == b)
        return a;
    if (n == d)
        return b;
    // Reached only with n non-zero; an empty range gives the midpoint instead of a division by
    // zero.
    if (d == 0) {
        n = 1;
        d = 2;
    }
    return MixDifferingChannels(a, b, [n, d](int ca, int cb) { return std::int64_t((n * cb + (d - n) * ca) / d); });
}

std::uint16_t InterpolateRGB555(std::uint16_t a, std::uint16_t b, int t, int steps, int reciprocal)
{
    if (t == 0 || a == b)
        return a;
    if (t == steps)
        return b;
    std::int64_t wa = steps - t, wb = t, rec = reciprocal;
    if (steps == 0) {
        wa = wb = 1;
        rec = 0x8000;
    }
    // Channels 10 and 20 at t = 1 of 4, reciprocal 16384, give 16384 * (30 + 20) / 65536 = 12, the
    // fraction dropped.
    return MixDifferingChannels(a, b, [wa, wb, rec](int ca, int cb) { return rec * (wa * ca + wb * cb) / 0x10000; });
}

int InterpolateInt(int a, int b, int t, int steps, int reciprocal)
{
    if (t == 0 || a == b)
        return a;
    if (t == steps)
        return b;
    std::int64_t wa = steps - t, wb = t, rec = reciprocal;
    if (steps == 0) {
        wa = wb = 1;
        rec = 0x8000;
    }
    return static_cast<int>(rec * (wa * a + wb * b) / 0x10000);
}
