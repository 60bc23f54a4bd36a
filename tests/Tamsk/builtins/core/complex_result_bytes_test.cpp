// The bytes of complex results made by the built-ins: the imaginary part is
// kept whole in the object (and in the flat form written to files), so its
// record must come from the computation alone, never from what the stack
// held. The stack is painted 0x00 and then 0xFF before the two evaluations.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using ComplexResultBytes = BuiltinFixture;

[[gnu::noinline]] void PaintStack(std::uint8_t value)
{
    volatile std::uint8_t area[1 << 16];
    for (std::size_t i = 0; i < sizeof area; ++i)
        area[i] = value;
}

// The complex object's bytes past its reference count, or a note of what
// came instead; the evaluated value is released.
std::string ComplexBytes(TVexaObj *value)
{
    std::string bytes;
    if (!IsObjectOfType(value, ObjComplex)) {
        bytes = "not a complex";
    } else {
        const auto *c = reinterpret_cast<const TComplexObj *>(value);
        char text[96];
        std::snprintf(text, sizeof text, "type %02x kind %d e%d %015llx / spare %04x type %02x kind %d e%d %015llx",
                      value->type, value->extra, c->exponent, static_cast<unsigned long long>(c->mantissa),
                      c->im.spare, c->im.type, c->im.kind, c->im.exponent,
                      static_cast<unsigned long long>(c->im.mantissa));
        bytes = text;
    }
    ReleaseObjectRef(value);
    return bytes;
}

TEST_F(ComplexResultBytes, SameRecordWhateverTheStackHeld)
{
    complexResults = true;
    const char16_t *const texts[] = {
        u"(1+2*√(-1))*(3-√(-1))",
        u"(1+2*√(-1))/(3-√(-1))",
        u"-(1+2*√(-1))",
        u"1/(1+2*√(-1))",
        u"(1+2*√(-1))^2",
        u"2^(1+√(-1))",
        u"√(-4)",
        u"√(3+4*√(-1))",
        u"LN(-2)",
        u"ASIN(2)",
        u"SIN(1+√(-1))",
        u"EXP(2*√(-1))",
        u"SIGN(3+4*√(-1))",
        u"ROUND(1.23+4.56*√(-1),1)",
        u"DET([[1,√(-1)],[2,3]])",
    };
    for (const char16_t *text : texts) {
        PaintStack(0x00);
        const std::string clean = ComplexBytes(EvalValue(text));
        PaintStack(0xFF);
        const std::string dirty = ComplexBytes(EvalValue(text));
        const std::u16string_view shown(text);
        const std::string where(shown.begin(), shown.end());  // the ASCII is enough to tell rows apart
        EXPECT_EQ(clean, dirty) << where;
        EXPECT_NE(dirty.find("/ spare 0000 type 10 "), std::string::npos) << where << ": " << dirty;
    }
}

} // namespace
