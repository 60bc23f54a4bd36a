/*
 * Carries numbers between the CAS's UTF-8 texts, its packed floats, machine doubles and the
 * calculator's decimal reals. Reading widens the text to UTF-16, runs the calculator's parser and
 * maps the end position back to bytes; printing formats in UTF-16 and encodes the result. Both
 * directions take their marks from CasNumberSettings, and doubles are turned into reals first so
 * that they print like any other number.
 */
#include "Tamsk/builtins/cas/conversion/cas_numbers.h"

#include "Tamsk/builtins/cas/core/cas_system_view.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/parser/parse_real_text.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/utf8_encode.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One character decoded the way Utf8MatchUnit reads it; 0 units for a
// sequence cut short by the NUL.
struct TDecoded {
    char16_t unit;
    int bytes;
};

TDecoded DecodeAt(const char *p)
{
    const auto b = static_cast<unsigned char>(p[0]);
    if (b < 0x80)
        return {static_cast<char16_t>(b), 1};
    if ((b & 0xE0) == 0xC0) {
        // Checking for the NUL before using a following byte keeps the decoder inside the text.
        if (!p[1])
            return {0, 0};
        return {static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F)), 2};
    }
    if (!p[1] || !p[2])
        return {0, 0};
    // The bytes E2 88 92 give 0x2000 | 0x200 | 0x12 = 0x2212, the minus sign.
    return {static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)), 3};
}

} // namespace

CVexaPrintData CasNumberSettings(bool forReading)
{
    CVexaPrintData pd;
    pd.decimalMark = DecimalMarkOfSetting(SystemSeparatorSetting());
    pd.exponentMark = forReading ? DefaultExponentMark : u'e';
    pd.minusSign = DefaultMinusSign;
    pd.groupPattern = nullptr;
    pd.maxWidth = UnlimitedWidth;
    pd.format = PrintLeadingZero;
    pd.SetFormat(FormatStandard);
    pd.SetDigits(11);
    pd.format |= (static_cast<std::uint32_t>(SystemFontSize()) << PrintFontShift) & PrintFontMask;
    return pd;
}

char *Utf8PutUnit(char *position, char16_t unit)
{
    return position + EncodeUtf8(unit, position);
}

bool Utf8MatchUnit(const char **cursor, char16_t unit)
{
    if (!**cursor)
        return false;
    const TDecoded d = DecodeAt(*cursor);
    // On a mismatch the cursor stays put, so the caller can try another unit at the same place.
    if (d.bytes == 0 || d.unit != unit)
        return false;
    *cursor += d.bytes;
    return true;
}

TErrorCode ParseRealTextUtf8(const char *text, TBcdReal *out, const char **end, bool strict,
                             const CVexaPrintData *pd)
{
    // The text as UTF-16 for the calculator's reader, with the byte at which
    // each unit starts; a cut sequence becomes a unit that reads as nothing.
    std::vector<char16_t> wide;
    std::vector<std::size_t> byteOf;
    const char *p = text;
    while (*p) {
        TDecoded d = DecodeAt(p);
        // Advancing by one byte lets the loop still arrive at the NUL instead of stepping over it.
        if (d.bytes == 0)
            d = {0xFFFF, 1};
        byteOf.push_back(static_cast<std::size_t>(p - text));
        wide.push_back(d.unit);
        p += d.bytes;
    }
    // The extra entry covers a parse that consumes everything: a U+2212 followed by 5 has byteOf
    // {0, 3, 4}, so an end at unit 2 becomes byte 4.
    byteOf.push_back(static_cast<std::size_t>(p - text));
    wide.push_back(0);
    const TNumberMarks marks{pd->decimalMark, pd->exponentMark, pd->minusSign};
    const char16_t *wideEnd = wide.data();
    const TErrorCode code = ParseRealText(wide.data(), out, &wideEnd, strict, &marks);
    if (end)
        *end = text + byteOf[static_cast<std::size_t>(wideEnd - wide.data())];
    return code;
}

namespace {

char *ToUtf8(const char16_t *wide, char *out)
{
    for (; *wide; ++wide)
        out = Utf8PutUnit(out, *wide);
    *out = 0;
    return out;
}

} // namespace

char *FormatRealUtf8(const TBcdReal *x, char *out, CVexaPrintData *pd)
{
    char16_t wide[FormatRealBufferSize];
    FormatReal(x, wide, pd);
    return ToUtf8(wide, out);
}

TCasFloat CasReadFloat(const char *text, const char **end)
{
    const CVexaPrintData pd = CasNumberSettings(true);
    // The parser's code is not looked at below, so the value is set beforehand and the caller
    // judges the read by the end position.
    TBcdReal value = RealZero;
    value.mantissa = 0;
    value.exponent = 0;
    ParseRealTextUtf8(text, &value, end, true, &pd);
    RoundReal12(ErrNone, &value, true);
    return RealToCasFloat(&value);
}

char *CasPrintFloat(TCasFloat x, char *out)
{
    CVexaPrintData pd = CasNumberSettings(false);
    TBcdReal value;
    CasFloatToReal(x, &value);
    return FormatRealUtf8(&value, out, &pd);
}

void CasDoubleToReal(double x, TBcdReal *out)
{
    // Zero, normal numbers, infinities and NaN convert directly; subnormals go through their
    // shortest decimal text.
    if (std::fpclassify(x) != FP_SUBNORMAL) {
        DoubleToReal(x, out);
        return;
    }
    // At most "-d.dddddddddddddddde-324".
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back as x. It adds no NUL,
    // hence the byte kept free.
    const std::to_chars_result printed = std::to_chars(text, text + sizeof text - 1, x, std::chars_format::scientific);
    *printed.ptr = 0;
    CVexaPrintData pd = CasNumberSettings(true);
    // to_chars uses the point and the ASCII hyphen whatever the calculator's settings are.
    pd.decimalMark = u'.';
    pd.minusSign = u'-';
    ParseRealTextUtf8(text, out, nullptr, true, &pd);
    RoundReal12(ErrNone, out, true);
}

char *CasPrintDouble(double x, char *out)
{
    TBcdReal value;
    CasDoubleToReal(x, &value);
    // Going through the packed float gives a double the same text as an equal CAS float.
    return CasPrintFloat(RealToCasFloat(&value), out);
}

std::int32_t CasFloatToInt(TCasFloat x)
{
    TBcdReal value;
    CasFloatToReal(x, &value);
    return RealToInt32(&value);
}
