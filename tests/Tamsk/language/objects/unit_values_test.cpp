/*
 * Checks unit values from the static table up to finished unit objects: names and factors,
 * comparison of dimensions, reduction to coherent units, display text and SI prefixes. Most cases
 * are written in a small notation such as "k:m s^-1", which is parsed into prefix, table row and
 * exponent items. Those items are then rendered as text or wrapped around the real 1 as a unit
 * object whose dimensions and factor are examined. The tests own the objects they create and
 * release them, and table order matters because reduction prefers earlier rows.
 */
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/real/real_convert.h"

#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/support/utf16_text.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Scans from row 0 and returns the first match, so names must match exactly, case included. An
// unknown name records a failure without stopping the test: row 0 is returned and the caller
// carries on with that unit.
std::uint8_t RowOf(const std::string &name)
{
    for (int r = 0; r < UnitTableCount; ++r) {
        if (Narrow(g_unitTable[r].name) == name)
            return static_cast<std::uint8_t>(r);
    }
    ADD_FAILURE() << "no unit " << name;
    return 0;
}

// "km m^2 s^-1": an optional prefix letter is given as "k:m".
std::vector<TUnitItem> Items(const std::string &text)
{
    std::vector<TUnitItem> items;
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        // These defaults cover a bare name: "m" has no prefix and exponent 1. The row is filled in
        // last, once prefix and exponent have been cut from the token. For "c:m^2" the colon step
        // leaves "m^2", the caret step stores 2 and leaves "m".
        TUnitItem item{NoUnitPrefix, 0, 1};
        const auto colon = token.find(':');
        if (colon != std::string::npos) {
            // "µ" takes more than one byte in UTF-8, so token[0] would yield just a fragment of
            // it. It is compared as a whole string, while the other prefix letters are single
            // bytes.
            const char16_t letter = token.substr(0, colon) == "µ" ? u'µ' : static_cast<char16_t>(token[0]);
            // ReadSiPrefix advances the pointer it is given, so it gets a separate one instead of
            // the address of the letter itself.
            const char16_t *p = &letter;
            item.prefix = ReadSiPrefix(&p);
            token = token.substr(colon + 1);
        }
        const auto caret = token.find('^');
        if (caret != std::string::npos) {
            // The exponent is stored in a signed byte, so test texts must stay within -128 to 127;
            // "m^-127" is close to that limit.
            item.exponent = static_cast<std::int8_t>(std::stoi(token.substr(caret + 1)));
            token = token.substr(0, caret);
        }
        item.unit = RowOf(token);
        items.push_back(item);
    }
    return items;
}

// Wraps the items around the real 1, so comparisons see the unit's own factor. The length argument
// counts three per item, as in 3 for "m" and 6 for "m s^-1". The caller must release the result.
TVexaObj *Unit(const std::string &text)
{
    const std::vector<TUnitItem> items = Items(text);
    return NewUnitObject(nullptr, 0, items.data(), static_cast<int>(3 * items.size()), StaticReal(1));
}

// Also checks that UnitTextLength predicts the length UnitText really writes, so each case that
// renders text tests both functions together.
std::string Text(const std::vector<TUnitItem> &items)
{
    char16_t buffer[256];
    const char16_t *end = UnitText(items.data(), static_cast<int>(3 * items.size()), buffer, 256);
    EXPECT_NE(end, nullptr);
    EXPECT_EQ(UnitTextLength(items.data(), static_cast<int>(3 * items.size())), end - buffer);
    return Narrow(buffer);
}

class Units : public ObjectLeakGuard {};

} // namespace

TEST_F(Units, TableShape)
{
    // The table has one more row than UnitTableCount: a closing row with an empty name and
    // category 0xFF.
    EXPECT_EQ(g_unitTable[UnitTableCount].name[0], 0);
    EXPECT_EQ(g_unitTable[UnitTableCount].category, 0xFF);
    // A letter's place in this string is its prefix index: k is 7, D is 9, d is 10, µ is 13 and y
    // is 19. Reordering it would change the meaning of stored items.
    EXPECT_EQ(std::u16string(UnitPrefixLetters), u"YZEPTGMkhDdcmµnpfazy");
    std::string coherent;
    for (int r = 0; r < UnitTableCount; ++r) {
        if (g_unitTable[r].flags & UnitCoherent)
            coherent += Narrow(g_unitTable[r].name) + " ";
    }
    // The order is part of the check, since SimplifyUnit depends on it: Ohm stands before mho and
    // S, and C before Fdy.
    EXPECT_EQ(coherent, "m s kg N J W Pa K A V C Ohm F Fdy H mho S T cd rad P St Gy R mol ");
    // The named rows the unit code relies on.
    EXPECT_EQ(Narrow(g_unitTable[UnitRowSecond].name), "s");
    EXPECT_EQ(Narrow(g_unitTable[UnitRowKilogram].name), "kg");
    EXPECT_EQ(Narrow(g_unitTable[UnitRowKelvin].name), "K");
    EXPECT_EQ(Narrow(g_unitTable[UnitRowRankine].name), "Rankine");
    EXPECT_EQ(Narrow(g_unitTable[UnitRowCelsius].name), "°C");
    EXPECT_EQ(Narrow(g_unitTable[UnitRowFahrenheit].name), "°F");
    EXPECT_EQ(Narrow(g_unitTable[UnitRowMole].name), "mol");
}

TEST_F(Units, PublishedFactors)
{
    // Each line holds unit, target and value separated by tabs, the value being how many targets
    // make one unit.
    std::ifstream in(LINKDESK_TEST_DATA_DIR "/unit_factors.txt");
    ASSERT_TRUE(in) << "unit_factors.txt";
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string unit, target, value;
        std::getline(fields, unit, '\t');
        std::getline(fields, target, '\t');
        std::getline(fields, value, '\t');
        TVexaObj *a = Unit(target);
        TVexaObj *b = Unit(unit);
        TBcdReal ratio;
        // The ratio is the second unit over the first, so the target is passed first to get the
        // number the file lists.
        const TErrorCode code = CompareUnitDimensions(a, b, &ratio);
        EXPECT_TRUE(IsMathOk(code)) << line;
        RoundReal12(code, &ratio, false);
        const double want = std::stod(value);
        // The table keeps 12 digits, rounded half up where the last is a 5.
        EXPECT_NEAR(RealToDouble(&ratio) / want, 1.0, 1e-11) << line;
        ReleaseObject(a);
        ReleaseObject(b);
        ++checked;
    }
    // Without this count, an empty or badly truncated data file would pass, because the loop would
    // have nothing to compare.
    EXPECT_GT(checked, 80);
}

TEST_F(Units, CompareDimensions)
{
    // The ratio tells how many of a make one b: one kWh is 3.6e6 J, and one litre is 1000 cm^3. In
    // the failing rows it is 0 and is not looked at. "m^100 m^100" adds up to exponent 200 and
    // must report overflow, not inconsistent units.
    struct Case {
        const char *a, *b;
        TErrorCode code;
        double ratio;
    } const cases[] = {
        {"k:m", "m", ErrNone, 1e-3},
        {"m", "k:m", ErrNone, 1e3},
        {"m", "s", ErrInconsistentUnits, 0},
        {"J", "k:Wh", ErrNone, 3.6e6},
        {"K", "Rankine", ErrNone, 0.555555555556},
        {"Rankine", "K", ErrNone, 1.8},
        {"m^2", "m m", ErrNone, 1},
        {"N m", "J", ErrNone, 1},
        {"m^100", "m^100", ErrNone, 1},
        {"m^100 m^100", "m", ErrOverflow, 0},
        {"c:m^3", "l", ErrNone, 1000},
    };
    for (const Case &c : cases) {
        TVexaObj *a = Unit(c.a);
        TVexaObj *b = Unit(c.b);
        TBcdReal ratio = RealZero;
        const TErrorCode code = CompareUnitDimensions(a, b, &ratio);
        // Any code that IsMathOk accepts is treated as ErrNone here; other codes must match
        // exactly.
        EXPECT_EQ(IsMathOk(code) ? ErrNone : code, c.code) << c.a << " / " << c.b;
        if (IsMathOk(code)) {
            RoundReal12(code, &ratio, false);
            EXPECT_NEAR(RealToDouble(&ratio) / c.ratio, 1.0, 1e-12) << c.a << " / " << c.b;
        }
        ReleaseObject(a);
        ReleaseObject(b);
    }
}

TEST_F(Units, SimplifyUnit)
{
    // The arguments of Dim are the exponents of m, s, kg, K, A, cd, rad and mol, in that order.
    // Dim(3, -2, 1) becomes J*m because J uses up (2, -2, 1) and leaves one m.
    struct Case {
        TDimensions d;
        const char *text;
    } const cases[] = {
        {Dim(2, -2, 1), "J"},
        {Dim(1, -1), "(m/s)"},
        {Dim(1, -2, 1), "N"},
        {Dim(-1, -2, 1), "Pa"},
        {Dim(2, -3, 1), "W"},
        {Dim(-2, 3, -1, 0, 2), "(1/Ohm)"},  // Ohm^-1 is found before mho and S
        {Dim(0, 1, 0, 0, 1), "C"},      // C comes before Fdy
        {Dim(0, -1), "(1/s)"},
        {Dim(3, -2, 1), "(J*m)"},
        {Dim(0, 0, 0, 1), "K"},
        {Dim(0, 0, 0, 0, 0, 0, 0, 1), "mol"},
        {Dim(0, 0, 0, 0, 0, 1), "cd"},
        {Dim(1, 0, 0, 0, 0, 0, 1), "(m*rad)"},
        {Dim(2), "(m²)"},
        {Dim(-3, 0, 1), "(kg/m^3)"},
        {0, ""},
    };
    for (const Case &c : cases) {
        TUnitItem items[UnitItemsMax];
        int count = -1;
        SimplifyUnit(c.d, items, &count);
        std::vector<TUnitItem> run(items, items + count);
        EXPECT_EQ(count ? Text(run) : "", c.text);
        // Round trip: the dimensions of the chosen items must add up to the input again, whichever
        // units were picked.
        EXPECT_EQ(ItemDimensions(items, count, nullptr), c.d) << c.text;
    }
    // m found first for a speed: m, then s^-1.
    TUnitItem items[UnitItemsMax];
    int count = 0;
    SimplifyUnit(Dim(1, -1), items, &count);
    // This must stop the test on a mismatch, because the lines below read items[0] and items[1].
    ASSERT_EQ(count, 2);
    EXPECT_EQ(items[0].unit, UnitRowMeter);
    EXPECT_EQ(items[0].exponent, 1);
    EXPECT_EQ(items[1].unit, UnitRowSecond);
    EXPECT_EQ(items[1].exponent, -1);
}

TEST_F(Units, UnitText)
{
    // Positive exponents form the numerator and negative ones the denominator, with 1 on top if
    // there are none. A part with several factors gets its own parentheses, exponent 2 is written
    // as ², and others use a caret.
    struct Case {
        const char *items;
        const char *text;
    } const cases[] = {
        {"m", "m"},
        {"m^2", "(m²)"},
        {"m s^-2", "(m/s²)"},
        {"kg m^2 s^-2", "((kg*m²)/s²)"},
        {"s^-1", "(1/s)"},
        {"m N s^-1 K^-1", "((m*N)/(s*K))"},
        {"k:m^3", "(km^3)"},
        {"µ:s^-12", "(1/µs^12)"},
        {"m^-127", "(1/m^127)"},
        {"°C", "°C"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(Items(c.items)), c.text) << c.items;

    // Every step checks the room it needs, the terminating 0 included.
    const std::vector<TUnitItem> items = Items("kg m^2 s^-2");
    char16_t buffer[16];
    for (int room = 0; room <= 16; ++room) {
        // '#' does not occur in the expected text, so a changed cell beyond the room reveals a
        // stray write.
        std::fill(buffer, buffer + 16, u'#');
        const char16_t *end = UnitText(items.data(), 9, buffer, room);
        // "((kg*m²)/s²)" has 12 characters, so with the terminating 0 it first fits at room 13;
        // smaller rooms must answer null.
        EXPECT_EQ(end != nullptr, room >= 13) << room;
        for (int i = room; i < 16; ++i)
            EXPECT_EQ(buffer[i], u'#') << "wrote past the room " << room;
    }
}

TEST_F(Units, UnitObjects)
{
    // Zero exponents are dropped; with no item left the value is answered.
    const TUnitItem km[2] = {{7, UnitRowMeter, 1}, {NoUnitPrefix, UnitRowSecond, 0}};
    TVexaObj *value = NewStringFromText(u"v", -1, false);
    TVexaObj *u = NewUnitObject(u"km", 2, km, 6, value);
    ASSERT_EQ(ObjectType(u), ObjUnit);
    EXPECT_EQ(u->type, 0x19);
    EXPECT_EQ(UnitItemCount(u), 1);
    EXPECT_EQ(As<TUnitObj>(u)->value, value);
    // The count stays 1 because the unit object takes over the caller's reference. The value is
    // therefore not released separately below; releasing u covers it.
    EXPECT_EQ(value->refCount, 1);
    EXPECT_EQ(std::u16string(UnitObjectText(u)), u"km");
    // km + 1 passes just the second item, s^0, so nothing is left and the value itself comes back.
    EXPECT_EQ(NewUnitObject(nullptr, 0, km + 1, 3, StaticReal(2)), StaticReal(2));

    // A unit on a unit is refused and the inner value released.
    EXPECT_EQ(NewUnitObject(nullptr, 0, km, 3, CopyObject(u)), ErrorObject(ErrInvalidInput));
    ReleaseObject(u);

    TVexaObj *c = Unit("°C");
    TVexaObj *k = Unit("K");
    // Here °F is the second item and has a negative exponent, yet it must still be noticed.
    TVexaObj *f = Unit("m °F^-1");
    EXPECT_TRUE(IsTemperatureUnit(c));
    EXPECT_FALSE(IsTemperatureUnit(k));
    EXPECT_TRUE(IsTemperatureUnit(f));
    EXPECT_FALSE(IsTemperatureUnit(StaticReal(1)));
    ReleaseObject(c);
    ReleaseObject(k);
    ReleaseObject(f);
}

TEST_F(Units, Prefixes)
{
    // One character at most is consumed: "da" yields d, index 10, and leaves the "a". An unknown
    // letter or empty text leaves the pointer where it was.
    struct Case {
        const char16_t *text;
        std::uint8_t index;
        int consumed;
    } const cases[] = {
        {u"da", 10, 1}, {u"Dm", 9, 1}, {u"km", 7, 1}, {u"µs", 13, 1}, {u"x", NoUnitPrefix, 0}, {u"", NoUnitPrefix, 0},
    };
    for (const Case &c : cases) {
        const char16_t *p = c.text;
        EXPECT_EQ(ReadSiPrefix(&p), c.index);
        EXPECT_EQ(p - c.text, c.consumed);
    }
    EXPECT_EQ(g_unitPrefixes[9].power, 1);
    EXPECT_EQ(g_unitPrefixes[19].power, -24);
    EXPECT_EQ(g_unitPrefixes[0].label, 1647);
}

TEST_F(Units, FactorsWithPrefixesAndPowers)
{
    // The exponent applies to the prefix as well: cm^2 is (1e-2)^2 = 1e-4, and 1/MPa is 1e-6. For
    // mile/h the factor is 1609.344 / 3600 = 0.44704.
    struct Case {
        const char *items;
        double factor;
    } const cases[] = {
        {"k:m", 1e3}, {"c:m^2", 1e-4}, {"ft^3", 0.028316846592}, {"k:cal", 4186.8}, {"M:Pa^-1", 1e-6},
        {"mile h^-1", 0.44704}, {"µ:m", 1e-6},
    };
    for (const Case &c : cases) {
        TVexaObj *u = Unit(c.items);
        TBcdReal factor;
        UnitDimensions(u, &factor);
        RoundReal12(ErrNone, &factor, false);
        EXPECT_NEAR(RealToDouble(&factor) / c.factor, 1.0, 1e-12) << c.items;
        ReleaseObject(u);
    }
}
