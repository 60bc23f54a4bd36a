// Reals and complexes read from a flat stream: a zero within the 12-digit
// exponents reads as the zero the library makes, whatever exponent it was
// written with, and writes back that way; digits past the twelfth are
// rounded away; the records that are no finished value stay refused.
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"

#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/support/utf16_text.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 12-byte tail of a real: exponent and mantissa, little-endian.
Bytes Tail(std::int32_t exponent, std::uint64_t mantissa)
{
    Bytes out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(exponent) >> (8 * i)));
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(mantissa >> (8 * i)));
    return out;
}

Bytes RealRecord(std::int8_t kind, std::int32_t exponent, std::uint64_t mantissa)
{
    Bytes out = {0, 0, 0x10, static_cast<std::uint8_t>(kind)};
    const Bytes tail = Tail(exponent, mantissa);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

Bytes ComplexRecord(std::int32_t reExponent, std::uint64_t re, std::int32_t imExponent, std::uint64_t im)
{
    Bytes out = {0, 0, 0x13, 1};
    const Bytes first = Tail(reExponent, re), second = Tail(imExponent, im);
    out.insert(out.end(), first.begin(), first.end());
    out.insert(out.end(), {0, 0, 0x10, 1});
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

Bytes Flattened(const TVexaObj *obj)
{
    Bytes out(ObjectFlatSize(obj));
    FlattenObject(obj, out.data());
    return out;
}

std::string Printed(const TVexaObj *obj)
{
    char16_t *text = ObjectToNewTextStd(obj);
    const std::string out = Narrow(text);
    std::free(text);
    return out;
}

class FlatObjectReals : public ObjectLeakGuard {};

} // namespace

TEST_F(FlatObjectReals, AZeroReadsWithExponentZero)
{
    constexpr std::uint64_t kOne = 0x0100000000000000;
    struct Case {
        const char *name;
        Bytes record;
        Bytes canonical;   // what the object read writes
        const char *text;
    } const cases[] = {
        // The record of 16 bytes that made the formatter run past its buffer.
        {"zero, exponent 70", RealRecord(1, 70, 0), RealRecord(1, 0, 0), "0"},
        {"zero, exponent -70", RealRecord(1, -70, 0), RealRecord(1, 0, 0), "0"},
        {"zero, exponent 499", RealRecord(1, 499, 0), RealRecord(1, 0, 0), "0"},
        {"complex, zero imaginary part at exponent 300", ComplexRecord(0, kOne, 300, 0), ComplexRecord(0, kOne, 0, 0),
         nullptr},
        {"complex, zero real part at exponent -300", ComplexRecord(-300, 0, 0, kOne), ComplexRecord(0, 0, 0, kOne),
         nullptr},
        // Finished values read and write as they are.
        {"one", RealRecord(1, 0, kOne), RealRecord(1, 0, kOne), "1"},
        {"zero", RealRecord(1, 0, 0), RealRecord(1, 0, 0), "0"},
    };
    for (const Case &c : cases) {
        std::int32_t remaining = static_cast<std::int32_t>(c.record.size());
        const std::uint8_t *cursor = c.record.data();
        TVexaObj *obj = UnflattenObject(&remaining, &cursor);
        ASSERT_TRUE(obj && !IsErrorObject(obj)) << c.name;
        EXPECT_EQ(remaining, 0) << c.name;
        EXPECT_EQ(Flattened(obj), c.canonical) << c.name;
        if (c.text) {
            EXPECT_EQ(Printed(obj), c.text) << c.name;
        }
        ReleaseObject(obj);
    }
}

// A value that printed with twelve digits read back as another once its
// text was entered again (a list cell given another list's value).
TEST_F(FlatObjectReals, DigitsPastTheTwelfthAreRoundedAway)
{
    struct Case {
        const char *name;
        Bytes record;
        Bytes canonical;
        const char *text;
    } const cases[] = {
        {"2.00000000000030", RealRecord(1, 0, 0x0200000000000300), RealRecord(1, 0, 0x0200000000000000), "2"},
        {"-1.99999999999950 rounds up", RealRecord(-1, 0, 0x0199999999999950), RealRecord(-1, 0, 0x0200000000000000),
         "\xE2\x88\x92" "2"},
        {"9.99999999999999E499 stays in range", RealRecord(1, 499, 0x0999999999999999),
         RealRecord(1, 499, 0x0999999999999000), nullptr},
        {"complex parts", ComplexRecord(0, 0x0100000000000001, -3, 0x0500000000000700),
         ComplexRecord(0, 0x0100000000000000, -3, 0x0500000000001000), nullptr},
    };
    for (const Case &c : cases) {
        std::int32_t remaining = static_cast<std::int32_t>(c.record.size());
        const std::uint8_t *cursor = c.record.data();
        TVexaObj *obj = UnflattenObject(&remaining, &cursor);
        ASSERT_TRUE(obj && !IsErrorObject(obj)) << c.name;
        EXPECT_EQ(Flattened(obj), c.canonical) << c.name;
        if (c.text) {
            EXPECT_EQ(Printed(obj), c.text) << c.name;
        }
        ReleaseObject(obj);
    }
}

TEST_F(FlatObjectReals, RecordsThatAreNoFinishedValueStayRefused)
{
    const Bytes refused[] = {
        RealRecord(-1, 0, 0),                       // a negative zero
        RealRecord(1, 500, 0x0100000000000000),     // past the 12-digit range
        RealRecord(1, 0x7FFFFFFF, 0),               // a zero past it
        RealRecord(1, 0, 0x0010000000000000),       // a leading zero digit
        RealRecord(1, 0, 0x1000000000000000),       // a carry digit
    };
    for (const Bytes &record : refused) {
        std::int32_t remaining = static_cast<std::int32_t>(record.size());
        const std::uint8_t *cursor = record.data();
        EXPECT_EQ(UnflattenObject(&remaining, &cursor), ErrorObject(ErrInvalidObject));
        EXPECT_EQ(remaining, static_cast<std::int32_t>(record.size()));
    }
}
