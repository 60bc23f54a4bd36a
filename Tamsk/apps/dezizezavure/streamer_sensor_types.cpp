/*
 * Turns a sensor's ID into a type number, and the raw samples of that type into decimal values.
 * One constant table has a row per type, and the type number is the index into it for names,
 * units, window, rate class and mode code. RawToValue applies the row's linear formula, except for
 * four types that are interpolated along breakpoint curves from StreamerCurve. Type numbers beyond
 * the table get fallback answers instead of a read past its end. Nothing here changes after
 * start-up, so the functions can be called in any order.
 */
#include "Tamsk/apps/dezizezavure/streamer_sensor_types.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_parts.h"

namespace {

// Each list ends in nullptr, which is the only mark of its length. RawToValue takes no unit, so
// its result is the same whichever entry is chosen.
const char16_t *const kUnits0[] = {u"V", nullptr};
const char16_t *const kUnits1[] = {u"mV", nullptr};
const char16_t *const kUnits2[] = {u"klx", u"kfc", nullptr};
const char16_t *const kUnits3[] = {u"lx", u"fc", nullptr};
// An empty list, not a null pointer, stands for a sensor without a unit, so callers can walk it
// like the others.
const char16_t *const kUnits4[] = {nullptr};
const char16_t *const kUnits5[] = {u"g", u"m/s\b2", u"ft/s\b2", nullptr};
const char16_t *const kUnits6[] = {u"N", u"kgf", u"lbf", nullptr};
const char16_t *const kUnits7[] = {u"mA", nullptr};
const char16_t *const kUnits8[] = {u"A", nullptr};
const char16_t *const kUnits9[] = {u"pH", nullptr};
const char16_t *const kUnits10[] = {u"\u00B0C", u"\u00B0F", u"K", nullptr};
const char16_t *const kUnits11[] = {u"mbar", u"kPa", u"atm", u"mmHg", u"psi", nullptr};
const char16_t *const kUnits12[] = {u"m", u"ft", nullptr};
const char16_t *const kUnits13[] = {u"%", nullptr};
const char16_t *const kUnits14[] = {u"mS", nullptr};
const char16_t *const kUnits15[] = {u"L/m", u"L/s", nullptr};
const char16_t *const kUnits16[] = {u"Bq", nullptr};
const char16_t *const kUnits17[] = {u"mm", nullptr};
const char16_t *const kUnits18[] = {u"Km/h", nullptr};
const char16_t *const kUnits19[] = {u"\u00B0", nullptr};
const char16_t *const kUnits20[] = {u"m/s", nullptr};
const char16_t *const kUnits21[] = {u"mT", nullptr};
// Holds the same five units as kUnits11 in another order. The two cannot be merged, since an index
// into one names a different unit in the other.
const char16_t *const kUnits22[] = {u"kPa", u"mbar", u"atm", u"mmHg", u"psi", nullptr};
const char16_t *const kUnits23[] = {u"mg/L", nullptr};
const char16_t *const kUnits24[] = {u"dB", nullptr};
const char16_t *const kUnits25[] = {u"ppm", nullptr};
const char16_t *const kUnits26[] = {u"uC", nullptr};
const char16_t *const kUnits27[] = {u"NTU", nullptr};
const char16_t *const kUnits28[] = {u"cbar", u"kPa", nullptr};
const char16_t *const kUnits29[] = {u"Wm", nullptr};

// name, units, ID range, offset, multiplier, divisors, default window (ms),
// rate class, mode code. Curve types (16, 17, 18, 29) keep a neutral row.
const TStreamerSensorType kTypes[kStreamerSensorTypes] = {
    {986, u"Voltage", kUnits0, 1, 133, 2048, 98, 80, 100, 10000, 0, 1},  // 0
    {986, u"Voltage", kUnits0, 166, 195, 0, 83, 68, 1000, 10000, 0, 1},  // 1
    {986, u"Voltage", kUnits0, 196, 263, 2048, 83, 68, 1000, 10000, 0, 1},  // 2
    {986, u"Voltage", kUnits1, 264, 311, 2048, 39, 16, 100, 10000, 0, 1},  // 3
    {987, u"Light", kUnits2, 312, 380, 0, 27, 8, 100, 5000, 0, 1},  // 4
    {987, u"Light", kUnits3, 381, 437, 0, 33, 204, 100, 5000, 0, 1},  // 5
    {988, u"Microphone", kUnits4, 438, 503, 2048, 83, 68, 1000, 100, 0, 1},  // 6
    {989, u"Acceleration", kUnits5, 504, 556, 2048, 49, 156, 100, 5000, 0, 1},  // 7
    {990, u"Force", kUnits6, 557, 606, 796, 24, 20, 100, 5000, 0, 1},  // 8
    {991, u"Current", kUnits7, 607, 700, 2048, 83, 68, 10, 10000, 0, 1},  // 9
    {991, u"Current", kUnits8, 701, 761, 2048, 83, 68, 1000, 10000, 0, 1},  // 10
    {991, u"Current", kUnits7, 762, 826, 0, 39, 80, 100, 10000, 0, 1},  // 11
    {992, u"pH", kUnits9, 827, 872, 2048, 82, 160, 100, 30000, 0, 1},  // 12
    {1003, u"Temperature", kUnits10, 873, 939, 624, 16, 4, 100, 60000, 0, 1},  // 13
    {1003, u"Temperature", kUnits10, 940, 1062, 0, 61, 28, 100, 60000, 0, 1},  // 14
    {1003, u"Temperature", kUnits10, 1063, 1150, 656, 97, 64, 100, 60000, 0, 1},  // 15
    {1003, u"Temperature", kUnits10, 1151, 1209, 0, 1, 1, 1, 60000, 0, 1},  // 16
    {1003, u"Temperature", kUnits10, 1210, 1266, 0, 1, 1, 1, 60000, 0, 1},  // 17
    {1003, u"Temperature", kUnits10, 1988, 2146, 0, 1, 1, 1, 60000, 0, 1},  // 18
    {993, u"Drop Counter", kUnits4, 0, 0, 0, 1, 1, 1, 60000, 0, 7},  // 19
    {994, u"Pressure", kUnits11, 1314, 1412, 0, 50, 184, 1, 10000, 0, 1},  // 20
    {995, u"EKG", kUnits0, 1413, 1471, 0, 83, 68, 1000, 5000, 0, 1},  // 21
    {996, u"Distance", kUnits12, 1472, 1537, 0, 228, 625, 100, 45000, 4, 4},  // 22
    {997, u"Humidity", kUnits13, 1538, 1606, 0, 33, 84, 10, 30000, 0, 1},  // 23
    {998, u"EEG", kUnits0, 1607, 1669, 0, 83, 68, 1000, 5000, 0, 1},  // 24
    {999, u"Oxygen", kUnits13, 1792, 1797, 0, 49, 80, 10, 10000, 0, 1},  // 25
    {1000, u"Pulse", kUnits0, 1670, 1791, 0, 83, 17, 1000, 10000, 1, 1},  // 26
    {1001, u"Conductivity", kUnits14, 1798, 1854, 152, 50, 92, 100, 10000, 0, 1},  // 27
    {1002, u"Spirometer", kUnits15, 1855, 1885, 2048, 17, 56, 1, 10000, 0, 1},  // 28
    {1003, u"Temperature", kUnits10, 1886, 1987, 0, 1, 1, 1, 60000, 0, 1},  // 29
    {1004, u"GM", kUnits16, 3821, 3822, 0, 1, 1, 1, 60000, 5, 3},  // 30
    {1005, u"Rain", kUnits17, 3818, 3820, 0, 2, 1, 10, 60000, 5, 1},  // 31
    {1006, u"Wind Speed", kUnits18, 3823, 3823, 0, 225, 100, 1, 60000, 5, 3},  // 32
    {1007, u"Wind Direction", kUnits19, 3824, 3826, 0, 71, 80, 10, 30000, 0, 1},  // 33
    {1008, u"Pulley", kUnits20, 134, 165, 0, 997, 1120, 100, 10000, 1, 2},  // 34
    {1009, u"Color", kUnits13, 2147, 2364, 0, 50, 164, 10, 30000, 0, 1},  // 35
    {990, u"Force", kUnits6, 2365, 2438, 2048, 50, 84, 100, 5000, 0, 1},  // 36
    {1010, u"Magnetic Low", kUnits21, 2439, 2501, 2048, 49, 100, 100, 5000, 0, 1},  // 37
    {1011, u"Humidity (2%)", kUnits13, 2502, 2530, 0, 63, 52, 10, 60000, 0, 1},  // 38
    {994, u"Pressure", kUnits22, 2531, 2618, 208, 50, 28, 10, 10000, 0, 1},  // 39
    {990, u"Force", kUnits6, 2619, 2685, 2048, 71, 24, 100, 5000, 0, 1},  // 40
    {1012, u"Magnetic High", kUnits21, 2686, 2752, 2048, 25, 256, 1000, 5000, 0, 1},  // 41
    {987, u"Light", kUnits3, 2753, 2813, 0, 50, 68, 10, 5000, 0, 1},  // 42
    {1013, u"DO\u2082", kUnits23, 2814, 2873, 0, 25, 80, 100, 10000, 0, 1},  // 43
    {1014, u"O\u2082", kUnits13, 2874, 2876, 0, 100, 132, 100, 10000, 0, 1},  // 44
    {990, u"Force", kUnits6, 2877, 2943, 2048, 49, 12, 100, 5000, 0, 1},  // 45
    {1015, u"Rotary", kUnits19, 2944, 3057, 2048, 25, 40, 10, 10000, 0, 1},  // 46
    {994, u"Pressure", kUnits22, 3058, 3122, 124, 1, 4, 100, 10000, 0, 1},  // 47
    {1016, u"Magnetic", kUnits0, 3123, 3162, 2048, 99, 100, 1, 5000, 0, 1},  // 48
    {1017, u"Sound", kUnits24, 3163, 3259, 0, 83, 68, 100, 5000, 0, 1},  // 49
    {1018, u"CO\u2082", kUnits25, 3260, 3307, 0, 166, 68, 10, 10000, 0, 1},  // 50
    {1019, u"Charge", kUnits26, 3308, 3352, 2048, 104, 852, 1000, 60000, 0, 1},  // 51
    {987, u"Light", kUnits2, 3353, 3435, 0, 10, 273, 1, 5000, 0, 1},  // 52
    {987, u"Light", kUnits3, 3436, 3513, 0, 400, 273, 1, 5000, 0, 1},  // 53
    {987, u"Light", kUnits3, 3514, 3564, 0, 40, 273, 1, 5000, 0, 1},  // 54
    {1020, u"Turbidity", kUnits27, 3565, 3610, 819, 188, 308, 10, 30000, 0, 1},  // 55
    {1021, u"ISE", kUnits0, 3611, 3663, 2048, 89, 588, 1000, 30000, 0, 1},  // 56
    {1022, u"Soil", kUnits28, 3664, 3734, 1966, 166, 164, 10, 60000, 5, 1},  // 57
    {1019, u"Charge", kUnits26, 3735, 3817, 2050, 2, 164, 1000, 10000, 5, 1},  // 58
    {1023, u"User", kUnits0, 0, 0, 2048, 61, 40, 10, 10000, 0, 1},  // 59
    {1023, u"User", kUnits0, 0, 0, 0, 29, 36, 1000, 60000, 5, 3},  // 60
    {1023, u"User", kUnits0, 0, 0, 0, 83, 68, 1000, 10000, 0, 1},  // 61
    {1023, u"User", kUnits0, 0, 0, 0, 83, 68, 1000, 10000, 0, 1},  // 62
    {1023, u"User", kUnits0, 0, 0, 0, 0, 0, 0, 10000, 0, 1},  // 63
    {1024, u"Photogate", kUnits4, 0, 0, 0, 0, 0, 0, 10000, 0, 1},  // 64
    {1025, u"Heat", kUnits29, 1267, 1270, 0, 0, 0, 0, 10000, 0, 1},  // 65
    {1026, u"Flow", kUnits20, 1271, 1313, 0, 0, 0, 0, 60000, 5, 3},  // 66
};

// Conversion row of a type: types above 63 use row 63.
const TStreamerSensorType &ConversionRow(std::uint32_t type) { return kTypes[type > 63 ? 63 : type]; }

// The result is the index given to StreamerCurve, and -1 means the type uses the linear formula.
// Curves 0 to 2 have ascending breakpoints and curve 3 descending ones, which is why RawToValue
// treats 3 apart.
int CurveOf(std::uint32_t type)
{
    switch (type) {
    case 16: return 0;
    case 17: return 1;
    case 18: return 2;
    case 29: return 3;
    default: return -1;
    }
}

TBcdReal Int(std::int32_t n)
{
    TBcdReal r;
    IntToReal(n, &r);
    return r;
}

// a + num x slope / divisor, in decimal reals.
TBcdReal Segment(std::int32_t a, std::int32_t num, std::int32_t slope, std::int32_t divisor)
{
    TBcdReal r = Int(num), s = Int(slope), d = Int(divisor), base = Int(a);
    // Multiplying before dividing leaves the division as the only step that can bring in a
    // fraction: 50 x 30 / 200 gives 7.5, added to the base.
    MulReal(&r, &s, &r);
    DivReal(&r, &d, &r);
    AddReal(&base, &r, &r, false);
    return r;
}

// Curves A-C: the segment is the last breakpoint not above raw (the first
// when raw is below all of them).
TBcdReal AscendingCurve(int index, std::int32_t raw)
{
    const TStreamerCurve &c = StreamerCurve(index);
    int i = 0;
    // Runs through all breakpoints and keeps the last match, so it relies on their ascending
    // order. Below the first one i stays 0 and delta is negative, which extends the first segment
    // downwards.
    for (int k = 1; k < c.count; ++k)
        if (c.breakpoints[k] <= raw)
            i = k;
    std::int32_t delta = raw - c.breakpoints[i];
    // Each breakpoint of this curve stands for a step of 10, beginning at -200: breakpoint 20 is
    // exactly 0. This curve has no cap.
    if (index == 0)
        return Segment(10 * i - 200, delta, c.slopes[i], 600);
    TBcdReal v = Segment(10 * i, delta, c.slopes[i], 200);
    // The last segment has no end point and would go on rising with raw, so the result is held to
    // 750 for curve 1 and 1200 for curve 2. There is no lower limit.
    TBcdReal cap = Int(index == 1 ? 750 : 1200);
    MinReal(&v, &cap, &v);
    return v;
}

// Curve D: descending breakpoints; clamped to -2500..11000, then / 100.
TBcdReal DescendingCurve(std::int32_t raw)
{
    const TStreamerCurve &c = StreamerCurve(3);
    int i = 0;
    // The breakpoints fall as k grows, so the last one still above raw starts the segment. If none
    // is above raw, i stays 0.
    for (int k = 0; k < c.count; ++k)
        if (c.breakpoints[k] > raw)
            i = k;
    TBcdReal v;
    // The division is a whole-number one, so this holds from raw 3580 up. The segment is then
    // measured from the next breakpoint with a base of 1. The check on i + 1 keeps that read
    // inside the curve.
    if (raw / 4 >= 895 && i + 1 < c.count)
        v = Segment(1, c.breakpoints[i + 1] - raw, c.slopes[i], 28);
    else
        v = Segment(1000 * i - 1000, c.breakpoints[i] - raw, c.slopes[i], 28);
    // The segments work in hundredths, so these limits come out as -25 and 110. Clamping has to
    // happen before the division, or the limits would be a hundred times too wide.
    TBcdReal lo = Int(-2500), hi = Int(11000), hundred = Int(100);
    MaxReal(&v, &lo, &v);
    MinReal(&v, &hi, &v);
    DivReal(&v, &hundred, &v);
    return v;
}

} // namespace

// The ID ranges cover 1 to 3826 without gap or overlap, so the order of the rows does not matter;
// 812, for example, is type 11. Rows with idLow 0, such as 19 and 59 to 64, are never found by ID.
// Higher IDs, including the 0xFFF sent for unused channels, give kNoSensor.
std::uint8_t SensorTypeFromId(std::uint32_t id)
{
    if (id == 0)
        return kNoSensor;
    for (int t = 0; t < kStreamerSensorTypes; ++t)
        if (kTypes[t].idLow && id >= kTypes[t].idLow && id <= kTypes[t].idHigh)
            return std::uint8_t(t);
    return kNoSensor;
}

// The linear formula is (raw - offset) x multiplier / divisor1 / divisor2. For type 0, raw 3048
// gives 1000 x 98 / 80 / 100 = 12.25. Raw values below the offset come out negative.
void RawToValue(std::uint32_t type, std::int32_t raw, TBcdReal *out)
{
    TBcdReal v;
    int curve = CurveOf(type);
    if (curve == 3)
        v = DescendingCurve(raw);
    else if (curve >= 0)
        v = AscendingCurve(curve, raw);
    else {
        const TStreamerSensorType &row = ConversionRow(type);
        // ConversionRow sends every type from 63 up to row 63, whose divisors are 0, so all of
        // them end here. The test comes first so that DivReal never gets a zero divisor.
        if (!row.divisor1 || !row.divisor2) {
            *out = RealUndefined;  // the all-zero row: 0 / 0
            return;
        }
        TBcdReal m = Int(row.multiplier), d1 = Int(row.divisor1), d2 = Int(row.divisor2);
        v = Int(raw - row.offset);
        MulReal(&v, &m, &v);
        DivReal(&v, &d1, &v);
        DivReal(&v, &d2, &v);
    }
    RoundRealTo(&v, 4, &v, false);
    // Only finite non-zero kinds are tested, so special values pass through unchanged. What is too
    // small to matter after rounding becomes RealZero, with no sign or small exponent left over.
    bool finite = v.kind == KindPositive || v.kind == KindNegative;
    if (finite && ((v.mantissa >> 32) == 0 || v.exponent < -4))
        v = RealZero;
    *out = v;
}

// An unknown type gives an empty string, never null, so the result can be used without a check.
const char16_t *SensorName(std::uint32_t type) { return type < kStreamerSensorTypes ? kTypes[type].name : u""; }

const char16_t *const *SensorUnits(std::uint32_t type)
{
    // Static, because the caller gets a pointer to this array and keeps it after the return.
    static const char16_t *const none[] = {nullptr};
    return type < kStreamerSensorTypes ? kTypes[type].units : none;
}

std::uint32_t SensorDefaultWindowMs(std::uint32_t type)
{
    return type < kStreamerSensorTypes ? kTypes[type].defaultWindowMs : 10000;
}

// Reads the type's own row, not the conversion row: type 66 is class 5 although its values are
// converted by row 63. The fallback 0 is the fastest class, so an unknown type does not slow the
// other channels in SendConfiguration.
std::uint8_t SensorRateClass(std::uint32_t type) { return type < kStreamerSensorTypes ? kTypes[type].rateClass : 0; }

// SendConfiguration shifts this into the high nibble of a byte, so a code must stay within 0 to
// 15.
std::uint8_t SensorModeCode(std::uint32_t type) { return type < kStreamerSensorTypes ? kTypes[type].modeCode : 1; }

// True for types 16, 17, 18 and 29. The test is whether the type has a curve, not which way that
// curve runs.
bool SensorInverted(std::uint32_t type) { return CurveOf(type) >= 0; }

// Type 7 gets a narrower range around its offset of 2048: 1605 converts to about -1.39 and 2497 to
// about 1.41. The other types span the whole raw scale, unknown ones included.
void SensorRawRange(std::uint32_t type, std::int32_t &rawMin, std::int32_t &rawMax)
{
    rawMin = type == 7 ? 1605 : 0;
    rawMax = type == 7 ? 2497 : kStreamerRawMax;
}
