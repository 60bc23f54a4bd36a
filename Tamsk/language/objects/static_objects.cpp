/*
 * Keeps the small reals in one constant-initialized array, so StaticReal and StaticZero hand out a
 * pointer and allocate nothing.
 */
#include "Tamsk/language/objects/objects.h"

namespace {

// The reals -10..10, indexed by n + 10: type byte 0 (static), count 0.
struct TStaticReals {
    TRealObj objects[21];
    constexpr TStaticReals() : objects{}
    {
        for (int n = -10; n <= 10; ++n) {
            const int magnitude = n < 0 ? -n : n;
            const auto kind = static_cast<std::uint8_t>(n < 0 ? KindNegative : KindPositive);
            // A mantissa holds its first digit at bit 56: 7 is 7 << 56 with exponent 0, while 10
            // needs exponent 1.
            objects[n + 10] = magnitude == 10
                ? TRealObj{{0, ObjReal, kind}, 1, MantissaOne}
                : TRealObj{{0, ObjReal, kind}, 0, static_cast<std::uint64_t>(magnitude) << 56};
        }
    }
};

constinit TStaticReals g_staticReals;

} // namespace

TVexaObj *StaticReal(int n)
{
    if (n < -10 || n > 10)
        return nullptr;
    return Obj(&g_staticReals.objects[n + 10]);
}

TVexaObj *StaticZero() { return Obj(&g_staticReals.objects[10]); }
