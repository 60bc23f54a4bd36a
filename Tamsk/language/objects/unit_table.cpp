/*
 * Holds the prefix and unit tables and the arithmetic on packed dimensions. Scale turns each
 * decimal factor text into a BCD real when the unit table is initialized. Unit items refer to a
 * prefix and a unit by their index here, so a row inserted in the middle would shift the meaning
 * of later indices, including the TUnitRow constants. AddDimensions and SubDimensions combine the
 * exponents of two units, and DimensionWeight tells how far a dimension is from none at all;
 * together they drive the search in SimplifyUnit.
 */
#include "Tamsk/language/objects/unit_table.h"

namespace {

// Composite rows such as (km/h) carry dimension 0 and factor 1, so an item that pointed at one
// would count as a plain 1 in ItemDimensions. The kg row is the exception and has its own mass
// dimension. The row g with the prefix k reaches the same factor, 1E-3 times 10^3.
constexpr std::uint8_t Composite = UnitComposite;
// Coherent marks the rows SimplifyUnit may choose, and it does not promise a factor of 1: P has
// 1E-1. Hz and Bq lack the flag, so a dimension of time^-1 comes out as s with exponent -1. Of
// rows with equal dimensions the first wins, so C is chosen before Fdy and mho before S.
constexpr std::uint8_t Coherent = UnitCoherent;

// A factor written as decimal text ("1.495978707E11"), at most 15 digits.
constexpr TBcdReal Scale(const char *text)
{
    // The mantissa is filled one digit per 4 bits from bit 56 down, so the fifteenth digit lands
    // at bit 0 and a sixteenth would make the shift count negative. For 9.144E-1 the digits 9, 1,
    // 4, 4 go to bits 56, 52, 48 and 44, pointAt becomes 1, and the result has exponent -1 + 1 - 1
    // = -1.
    std::uint64_t mantissa = 0;
    int digits = 0, pointAt = -1, exponent = 0, leadingZeros = 0;
    bool seenDigit = false;
    const char *p = text;
    for (; *p && *p != 'E'; ++p) {
        if (*p == '.') {
            pointAt = digits;
            continue;
        }
        const int d = *p - '0';
        // Zeros before the first nonzero digit are not stored, which keeps the leading mantissa
        // digit nonzero. Those after the point still lower the exponent and are counted: 0.05
        // gives pointAt 0, leadingZeros 1 and exponent 0 + 0 - 1 - 1 = -2, that is 5E-2. Later
        // zeros are stored and use up places among the 15.
        if (!seenDigit && d == 0) {
            if (pointAt >= 0)
                ++leadingZeros;
            continue;
        }
        seenDigit = true;
        mantissa |= static_cast<std::uint64_t>(d) << (4 * (14 - digits));
        ++digits;
    }
    // The loop above stops at the E or at the terminating 0, so a text without an exponent skips
    // this block and keeps exponent 0.
    if (*p == 'E') {
        const bool negative = *++p == '-';
        if (negative || *p == '+')
            ++p;
        for (; *p; ++p)
            exponent = 10 * exponent + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    // Zero needs its own result: the text 0 of the end row has no stored digit, and the formula
    // below would give it exponent 0 + 0 - 1 - 0 = -1 with an empty mantissa.
    if (mantissa == 0)
        return TBcdReal{0, 0, KindPositive, 0, 0};
    // Without a point all stored digits stand before it, so 150 would have integerDigits 3 and
    // exponent 2. The 1 is taken off because the mantissa is read as one digit, then the point,
    // then the rest: 1E4 gives 4 + 1 - 1 = 4.
    const int integerDigits = pointAt >= 0 ? pointAt : digits;
    return TBcdReal{0, 0, KindPositive, exponent + integerDigits - 1 - leadingZeros, mantissa};
}

} // namespace

// The position of a letter here is the prefix index that ReadSiPrefix answers and UnitItemText
// prints from, so the order must match g_unitPrefixes row by row. Case matters: M at 6 is ten to
// the 6 and m at 12 is ten to the -3. The extra element holds the terminating 0.
const char16_t UnitPrefixLetters[UnitPrefixCount + 1] = u"YZEPTGMkhDdcmµnpfazy";

// ItemDimensions adds power times the item's exponent straight to the decimal exponent of the
// factor. The prefix c on m with exponent 2 thus adds -2 * 2 = -4, which makes a square centimeter
// 1E-4. The powers are unevenly spaced, 3, 2, 1, -1, -2, -3, -6 in the middle, so a power has to
// be looked up and cannot be computed from the index. A new row also needs UnitPrefixCount and
// UnitPrefixLetters to grow with it.
const TUnitPrefix g_unitPrefixes[UnitPrefixCount] = {
    {u'Y', 24, 1647},  {u'Z', 21, 1648},  {u'E', 18, 1649},  {u'P', 15, 1650},  {u'T', 12, 1651},
    {u'G', 9, 1652},   {u'M', 6, 1653},   {u'k', 3, 1654},   {u'h', 2, 1655},   {u'D', 1, 1656},
    {u'd', -1, 1657},  {u'c', -2, 1658},  {u'm', -3, 1659},  {u'µ', -6, 1660},  {u'n', -9, 1661},
    {u'p', -12, 1662}, {u'f', -15, 1663}, {u'a', -18, 1664}, {u'z', -21, 1665}, {u'y', -24, 1666},
};

// name, flags, category, dimension (length, time, mass, temperature, current,
// light, angle, amount), factor, full name.
const TUnitDef g_unitTable[UnitTableCount + 1] = {
    {u"m", Coherent, 0, Dim(1), Scale("1"), u"meter"},
    {u"cm", Composite, 0, 0, Scale("1"), u"centimeter"},
    {u"mm", Composite, 0, 0, Scale("1"), u"millimeter"},
    {u"km", Composite, 0, 0, Scale("1"), u"kilometer"},
    {u"au", 0, 0, Dim(1), Scale("1.495978707E11"), u"astronomical unit"},
    {u"lyr", 0, 0, Dim(1), Scale("9.46052840488E15"), u"light-year"},
    {u"pc", 0, 0, Dim(1), Scale("3.08567818585E16"), u"parsec"},
    {u"Å", 0, 0, Dim(1), Scale("1E-10"), u"Ångström"},
    {u"fermi", 0, 0, Dim(1), Scale("1E-15"), u"femtometre"},
    {u"yd", 0, 0, Dim(1), Scale("9.144E-1"), u"yard"},
    {u"ft", 0, 0, Dim(1), Scale("3.048E-1"), u"foot"},
    {u"in", 0, 0, Dim(1), Scale("2.54E-2"), u"inch"},
    {u"mile", 0, 0, Dim(1), Scale("1.609344E3"), u"mile"},
    {u"fath", 0, 0, Dim(1), Scale("1.82880365761"), u"fathom"},
    {u"ftUS", 0, 0, Dim(1), Scale("3.0480060961E-1"), u"US survey foot"},
    {u"miUS", 0, 0, Dim(1), Scale("1.60934721869E3"), u"US mile"},
    {u"rod", 0, 0, Dim(1), Scale("5.02921005842"), u"rod"},
    {u"chain", 0, 0, Dim(1), Scale("2.01168402337E1"), u"chain"},
    {u"nmi", 0, 0, Dim(1), Scale("1.852E3"), u"nautical mile"},
    {u"mil", 0, 0, Dim(1), Scale("2.54E-5"), u"mil"},
    {u"(m²)", Composite, 1, 0, Scale("1"), u"meter²"},
    {u"(km²)", Composite, 1, 0, Scale("1"), u"kilometer²"},
    {u"(cm²)", Composite, 1, 0, Scale("1"), u"centimeter²"},
    {u"(yd²)", Composite, 1, 0, Scale("1"), u"yard²"},
    {u"(ft²)", Composite, 1, 0, Scale("1"), u"foot²"},
    {u"(in²)", Composite, 1, 0, Scale("1"), u"inch²"},
    {u"(mile²)", Composite, 1, 0, Scale("1"), u"mile²"},
    {u"ha", 0, 1, Dim(2), Scale("1E4"), u"hectare"},
    {u"a", 0, 1, Dim(2), Scale("1E2"), u"are"},
    {u"acre", 0, 1, Dim(2), Scale("4.04687260987E3"), u"acre"},
    {u"b", 0, 1, Dim(2), Scale("1E-28"), u"barn"},
    {u"(miUS²)", Composite, 1, 0, Scale("1"), u"(US mile)²"},
    {u"(m^3)", Composite, 2, 0, Scale("1"), u"meter³"},
    {u"(cm^3)", Composite, 2, 0, Scale("1"), u"centimeter³"},
    {u"l", 0, 2, Dim(3), Scale("1E-3"), u"liter"},
    {u"ml", Composite, 2, 0, Scale("1"), u"mililiter"},
    {u"(yd^3)", Composite, 2, 0, Scale("1"), u"yard³"},
    {u"(ft^3)", Composite, 2, 0, Scale("1"), u"foot³"},
    {u"(in^3)", Composite, 2, 0, Scale("1"), u"inch³"},
    {u"ozfl", 0, 2, Dim(3), Scale("2.95735295625E-5"), u"fluid ounce"},
    {u"ozUK", 0, 2, Dim(3), Scale("2.8413075E-5"), u"fluid ounce"},
    {u"qt", 0, 2, Dim(3), Scale("9.46352946E-4"), u"quart"},
    {u"liqpt", 0, 2, Dim(3), Scale("4.73176473E-4"), u"liquid pint"},
    {u"ptUK", 0, 2, Dim(3), Scale("5.682615E-4"), u"UK liquid pint"},
    {u"galUS", 0, 2, Dim(3), Scale("3.785411784E-3"), u"US gallon"},
    {u"galUK", 0, 2, Dim(3), Scale("4.54609E-3"), u"UK gallon"},
    {u"tbsp", 0, 2, Dim(3), Scale("1.47867647813E-5"), u"table spoon"},
    {u"tsp", 0, 2, Dim(3), Scale("4.92892159377E-6"), u"teaspoon"},
    {u"bu", 0, 2, Dim(3), Scale("3.6368736E-2"), u"bushel"},
    {u"pk", 0, 2, Dim(3), Scale("8.8097675E-3"), u"peck"},
    {u"bbl", 0, 2, Dim(3), Scale("1.58987294928E-1"), u"barrel"},
    {u"st", 0, 2, Dim(3), Scale("1"), u"stère"},
    {u"buUS", 0, 2, Dim(3), Scale("3.523907E-2"), u"US bushel"},
    {u"cu", 0, 2, Dim(3), Scale("2.365882365E-4"), u"cup"},
    {u"fbm", 0, 2, Dim(3), Scale("2.359737216E-3"), u"foot board"},
    {u"s", Coherent, 3, Dim(0, 1), Scale("1"), u"second"},
    {u"min", 0, 3, Dim(0, 1), Scale("6E1"), u"minute"},
    {u"h", 0, 3, Dim(0, 1), Scale("3.6E3"), u"hour"},
    {u"d", 0, 3, Dim(0, 1), Scale("8.64E4"), u"day"},
    {u"yr", 0, 3, Dim(0, 1), Scale("3.15569259747E7"), u"year"},
    {u"Hz", 0, 3, Dim(0, -1), Scale("1"), u"hertz"},
    {u"(m/s)", Composite, 4, 0, Scale("1"), u"meter per second"},
    {u"(cm/s)", Composite, 4, 0, Scale("1"), u"centimeter per second"},
    {u"(ft/s)", Composite, 4, 0, Scale("1"), u"foot per second"},
    {u"kph", 0, 4, Dim(1, -1), Scale("2.77777777778E-1"), u"kilometer per hour"},
    {u"(km/h)", Composite, 4, 0, Scale("1"), u"kilometer per hour"},
    {u"mph", 0, 4, Dim(1, -1), Scale("4.4704E-1"), u"mile per hour"},
    {u"(mile/h)", Composite, 4, 0, Scale("1"), u"mile per hour"},
    {u"knot", 0, 4, Dim(1, -1), Scale("5.14444444444E-1"), u"nautical mile per hour"},
    {u"(rad/s)", Composite, 4, 0, Scale("1"), u"radian per second"},
    {u"(tr/min)", Composite, 4, 0, Scale("1"), u"turn per minute"},
    {u"(tr/s)", Composite, 4, 0, Scale("1"), u"turn per second"},
    {u"kg", Composite | Coherent, 5, Dim(0, 0, 1), Scale("1"), u"kilogram"},
    {u"g", 0, 5, Dim(0, 0, 1), Scale("1E-3"), u"gram"},
    {u"slug", 0, 5, Dim(0, 0, 1), Scale("1.45939029372E1"), u"slug"},
    {u"lb", 0, 5, Dim(0, 0, 1), Scale("4.5359237E-1"), u"pound"},
    {u"oz", 0, 5, Dim(0, 0, 1), Scale("2.8349523125E-2"), u"ounce"},
    {u"tonUK", 0, 5, Dim(0, 0, 1), Scale("1.0160469088E3"), u"UK ton or long ton"},
    {u"tonUS", 0, 5, Dim(0, 0, 1), Scale("9.0718474E2"), u"US ton or short ton"},
    {u"ozt", 0, 5, Dim(0, 0, 1), Scale("3.11034768E-2"), u"troy ounce"},
    {u"grain", 0, 5, Dim(0, 0, 1), Scale("6.479891E-5"), u"grain"},
    {u"lbt", 0, 5, Dim(0, 0, 1), Scale("3.732417216E-1"), u"troy pound"},
    {u"u", 0, 5, Dim(0, 0, 1), Scale("1.660538921E-27"), u"u"},
    {u"t", 0, 5, Dim(0, 0, 1), Scale("1E3"), u"tonne"},
    {u"ct", 0, 5, Dim(0, 0, 1), Scale("2E-4"), u"carat"},
    {u"(m/s²)", Composite, 6, 0, Scale("1"), u"meter per second²"},
    {u"(ft/s²)", Composite, 6, 0, Scale("1"), u"foot per second²"},
    {u"grav", 0, 6, Dim(1, -2), Scale("9.80665"), u"standard gravity"},
    {u"Gal", 0, 6, Dim(1, -2), Scale("1E-2"), u"galileo"},
    {u"(rad/s²)", Composite, 6, 0, Scale("1"), u"radians per second²"},
    {u"(kg*m/s²)", Composite, 7, 0, Scale("1"), u"kilograms*meter/second²"},
    {u"N", Coherent, 7, Dim(1, -2, 1), Scale("1"), u"newton"},
    {u"dyn", 0, 7, Dim(1, -2, 1), Scale("1E-5"), u"dyne"},
    {u"lbf", 0, 7, Dim(1, -2, 1), Scale("4.44822161526"), u"pound force"},
    {u"kip", 0, 7, Dim(1, -2, 1), Scale("4.44822161526E3"), u"kilopound force"},
    {u"gf", 0, 7, Dim(1, -2, 1), Scale("9.80665E-3"), u"gramme force"},
    {u"pdl", 0, 7, Dim(1, -2, 1), Scale("1.38254954376E-1"), u"poundal"},
    {u"(kg*m²/s²)", Composite, 8, 0, Scale("1"), u"kilogram per meter per second²"},
    {u"J", Coherent, 8, Dim(2, -2, 1), Scale("1"), u"joule"},
    {u"Wh", 0, 8, Dim(2, -2, 1), Scale("3.6E3"), u"watt-hour"},
    {u"kWh", Composite, 8, 0, Scale("1"), u"kilowatt-hour"},
    {u"(ft*lbf)", Composite, 8, 0, Scale("1"), u"foot pound force"},
    {u"kcal", Composite, 8, 0, Scale("1"), u"kilocalorie"},
    {u"cal", 0, 8, Dim(2, -2, 1), Scale("4.1868"), u"calorie"},
    {u"eV", 0, 8, Dim(2, -2, 1), Scale("1.60217733E-19"), u"electronvolt"},
    {u"MeV", Composite, 8, 0, Scale("1"), u"mega electronvolt"},
    {u"Btu", 0, 8, Dim(2, -2, 1), Scale("1.05505585262E3"), u"British thermal unit"},
    {u"erg", 0, 8, Dim(2, -2, 1), Scale("1E-7"), u"erg"},
    {u"thermEC", 0, 8, Dim(2, -2, 1), Scale("1.05506E8"), u"therm"},
    {u"thermUS", 0, 8, Dim(2, -2, 1), Scale("1.054804E8"), u"therm"},
    {u"thermUK", 0, 8, Dim(2, -2, 1), Scale("1.05505585257348E8"), u"therm"},
    {u"toe", 0, 8, Dim(2, -2, 1), Scale("4.1868E10"), u"tonne of oil equivalent"},
    {u"tec", 0, 8, Dim(2, -2, 1), Scale("2.784E10"), u"tonne of coal equivalent"},
    {u"lep", 0, 8, Dim(2, -2, 1), Scale("3.578832E7"), u"litre of oil equivalent"},
    {u"bblep", 0, 8, Dim(2, -2, 1), Scale("5.68988818682E9"), u"bblep"},
    {u"boe", 0, 8, Dim(2, -2, 1), Scale("6.1178632E9"), u"barrel of oil equivalent"},
    {u"cf", 0, 8, Dim(2, -2, 1), Scale("1.08E6"), u"cf"},
    {u"(kg*m²/s^3)", Composite, 9, 0, Scale("1"), u"kilogram*meter/s³"},
    {u"W", Coherent, 9, Dim(2, -3, 1), Scale("1"), u"watt"},
    {u"MW", Composite, 9, 0, Scale("1"), u"megawatt"},
    {u"hp", 0, 9, Dim(2, -3, 1), Scale("7.45699871582E2"), u"horsepower"},
    {u"(ft*lbf/s)", Composite, 9, 0, Scale("1"), u"foot pound force per second"},
    {u"(kg/(m*s²))", Composite, 10, 0, Scale("1"), u"kilogram/meter/second²"},
    {u"Pa", Coherent, 10, Dim(-1, -2, 1), Scale("1"), u"pascal"},
    {u"bar", 0, 10, Dim(-1, -2, 1), Scale("1E5"), u"bar"},
    {u"atm", 0, 10, Dim(-1, -2, 1), Scale("1.01325E5"), u"standard atmosphere"},
    {u"psi", 0, 10, Dim(-1, -2, 1), Scale("6.89475729317E3"), u"pound per inch²"},
    {u"torr", 0, 10, Dim(-1, -2, 1), Scale("1.33322368421E2"), u"torr"},
    {u"mmHg", 0, 10, Dim(-1, -2, 1), Scale("1.33322368421E2"), u"milimeter of mercury"},
    {u"inHg", 0, 10, Dim(-1, -2, 1), Scale("3.38638815789E3"), u"inch of mercury"},
    {u"inH2O", 0, 10, Dim(-1, -2, 1), Scale("2.4884E2"), u"inch of water"},
    {u"K", Coherent, 11, Dim(0, 0, 0, 1), Scale("1"), u"kelvin"},
    {u"Rankine", 0, 11, Dim(0, 0, 0, 1), Scale("5.55555555556E-1"), u"Rankine"},
    {u"°C", 0, 11, Dim(0, 0, 0, 1), Scale("1"), u"°Celsius"},
    {u"°F", 0, 11, Dim(0, 0, 0, 1), Scale("5.55555555556E-1"), u"°Farenheit"},
    {u"A", Coherent, 12, Dim(0, 0, 0, 0, 1), Scale("1"), u"Ampère"},
    {u"V", Coherent, 12, Dim(2, -3, 1, 0, -1), Scale("1"), u"volt"},
    {u"C", Coherent, 12, Dim(0, 1, 0, 0, 1), Scale("1"), u"coulomb"},
    {u"Ohm", Coherent, 12, Dim(2, -3, 1, 0, -2), Scale("1"), u"ohm"},
    {u"F", Coherent, 12, Dim(-2, 4, -1, 0, 2), Scale("1"), u"farad"},
    {u"Fdy", Coherent, 12, Dim(0, 1, 0, 0, 1), Scale("9.6487E4"), u"Fdy"},
    {u"Wb", 0, 12, Dim(2, -2, 1, 0, -1), Scale("1"), u"weber"},
    {u"H", Coherent, 12, Dim(2, -2, 1, 0, -2), Scale("1"), u"henry"},
    {u"mho", Coherent, 12, Dim(-2, 3, -1, 0, 2), Scale("1"), u"mho"},
    {u"S", Coherent, 12, Dim(-2, 3, -1, 0, 2), Scale("1"), u"siemens"},
    {u"T", Coherent, 12, Dim(0, -2, 1, 0, -1), Scale("1"), u"tesla"},
    {u"(A*h)", Composite, 12, 0, Scale("1"), u"Ampère hour"},
    {u"cd", Coherent, 13, Dim(0, 0, 0, 0, 0, 1), Scale("1"), u"candela"},
    {u"flam", 0, 13, Dim(-2, 0, 0, 0, 0, 1), Scale("3.42625909964"), u"luminance"},
    {u"rad", Coherent, 14, Dim(0, 0, 0, 0, 0, 0, 1), Scale("1"), u"radian"},
    {u"deg", 0, 14, Dim(0, 0, 0, 0, 0, 0, 1), Scale("1.74532925199432E-2"), u"degree"},
    {u"grad", 0, 14, Dim(0, 0, 0, 0, 0, 0, 1), Scale("1.5707963267949E-2"), u"gradian"},
    {u"gon", 0, 14, Dim(0, 0, 0, 0, 0, 0, 1), Scale("1.5707963267949E-2"), u"gon"},
    {u"arcmin", 0, 14, Dim(0, 0, 0, 0, 0, 0, 1), Scale("2.90888208666E-4"), u"arc minute"},
    {u"arcs", 0, 14, Dim(0, 0, 0, 0, 0, 0, 1), Scale("4.8481368111E-6"), u"arc second"},
    {u"tr", 0, 14, Dim(0, 0, 0, 0, 0, 0, 1), Scale("6.28318530717958"), u"turn"},
    {u"(m²/s)", Composite, 15, 0, Scale("1"), u"square meter per second"},
    {u"P", Coherent, 15, Dim(-1, -1, 1), Scale("1E-1"), u"poise"},
    {u"St", Coherent, 15, Dim(2, -1), Scale("1E-4"), u"stokes"},
    {u"Bq", 0, 16, Dim(0, -1), Scale("1"), u"bequerel"},
    {u"Ci", 0, 16, Dim(0, -1), Scale("3.7E10"), u"curie"},
    {u"Gy", Coherent, 16, Dim(2, -2), Scale("1"), u"gray"},
    {u"rd", 0, 16, Dim(2, -2), Scale("1E-2"), u"Rad"},
    {u"rem", 0, 16, Dim(2, -2), Scale("1E-2"), u"rem"},
    {u"Sv", 0, 16, Dim(2, -2), Scale("1"), u"sievert"},
    {u"R", Coherent, 16, Dim(0, 1, -1, 0, 1), Scale("2.58E-4"), u"rutherford"},
    {u"mol", Coherent, 17, Dim(0, 0, 0, 0, 0, 0, 0, 1), Scale("1"), u"mole"},
    {u"", 0, 0xFF, 0, Scale("0"), u""},
};

// SimplifyUnit uses this sum as a distance from dimension 0, which is the one value with weight 0,
// and takes only steps that lower it. A newton, Dim(1, -2, 1), weighs 1 + 2 + 1 = 4.
int DimensionWeight(TDimensions d)
{
    int weight = 0;
    for (int k = 0; k < DimensionCount; ++k) {
        const int e = DimensionExponent(d, k);
        weight += e < 0 ? -e : e;
    }
    return weight;
}

// The bytes are added one at a time so that no carry reaches the next dimension. For length -1
// plus length 1, 0xFF + 0x01 is cut to 0x00, whereas adding the whole words would carry a 1 into
// the time byte. Adding a unit's dimension cancels that unit from a denominator, which is how
// SimplifyUnit tries exponent -1.
TDimensions AddDimensions(TDimensions x, TDimensions y)
{
    TDimensions sum = 0;
    // The shift drops the lower dimensions and the cast to a byte drops the higher ones, leaving
    // just the sum for k.
    for (int k = 0; k < DimensionCount; ++k)
        sum |= TDimensions{static_cast<std::uint8_t>((x >> (8 * k)) + (y >> (8 * k)))} << (8 * k);
    return sum;
}

// Handling each byte alone stops a borrow from spreading: 0 minus length 1 gives 0xFF in the
// length byte, which reads as -1, and leaves the other seven at 0. A subtraction of whole words
// would turn all eight bytes into 0xFF, which is DimensionsInvalid.
TDimensions SubDimensions(TDimensions x, TDimensions y)
{
    TDimensions difference = 0;
    for (int k = 0; k < DimensionCount; ++k)
        difference |= TDimensions{static_cast<std::uint8_t>((x >> (8 * k)) - (y >> (8 * k)))} << (8 * k);
    return difference;
}
