/*
 * Turns the calculator's current number settings into the marks, grouping pattern and format word
 * that one number-to-text conversion works from. A replaceable source function supplies a snapshot
 * of the settings; the constructors pick a format and digit count from it or from their arguments,
 * and a shared fill step writes them into the object. Separately, a grouping pattern is scanned
 * into a table that tells which separator follows each digit position.
 */
#include "Tamsk/numbers/format/print_data.h"

#include "Tamsk/numbers/format/glyph_width_source.h"

namespace {

const TDecimalMarkStyle kDecimalMarkStyles[DecimalMarkStyleCount] = {
    {u'.', u"123\uFE50456\uFE50789\uFE50012"},
    {u'.', u"123'456'789'012"},
    {u'.', u"123\u2009456\u2009789\u2009012"},
    {u'.', u"123456789012"},
    {u',', u"123\uFE52456\uFE52789\uFE52012"},
    {u',', u"123'456'789'012"},
    {u',', u"123\u2009456\u2009789\u2009012"},
    {u',', u"123\u02D9456\u02D9789\u02D9012"},
    {u',', u"123456789012"},
    {u'.', u"1234,5678,9012"},
    {u'.', u"1,23,45,67,89,012"},
};

TNumberSettings DefaultSettings() { return TNumberSettings{0, 0, FormatStandard, 11, false, 0, 0}; }

TNumberSettingsSource gSettingsSource = DefaultSettings;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void FillFromSettings(CVexaPrintData &pd, const TNumberSettings &s, int numberFormat, int digits,
                      bool noSeparators)
{
    const TDecimalMarkStyle &style = DecimalMarkStyle(s.decimalMarkIndex);
    pd.decimalMark = style.decimalMark;
    pd.groupPattern = noSeparators ? nullptr : style.groupPattern;
    pd.exponentMark = DefaultExponentMark;
    pd.minusSign = DefaultMinusSign;
    pd.maxWidth = UnlimitedWidth;
    // This replaces the whole format word, so the format and digits have to be set after it. The
    // mask keeps an oversized font size out of the style bits.
    pd.format = PrintLeadingZero | ((static_cast<std::uint32_t>(s.fontSize) << PrintFontShift) & PrintFontMask);
    pd.SetFormat(numberFormat);
    pd.SetDigits(digits);
}

// The format and digits in force: the app's own, else Home's; Standard
// always shows 12 significant digits.
void CurrentFormat(const TNumberSettings &s, int *numberFormat, int *digits)
{
    *numberFormat = s.appHasFormat ? s.appFormat : s.homeFormat;
    *digits = *numberFormat == FormatStandard ? 11 : s.appHasFormat ? s.appDigits : s.homeDigits;
}

} // namespace

const TDecimalMarkStyle &DecimalMarkStyle(int index)
{
    // An index outside the table falls back to style 0, so the returned reference is valid for any
    // setting.
    return kDecimalMarkStyles[index >= 0 && index < DecimalMarkStyleCount ? index : 0];
}

void SetNumberSettingsSource(TNumberSettingsSource source)
{
    // Null restores the defaults, which keeps the pointer callable without a check.
    gSettingsSource = source ? source : DefaultSettings;
}

TNumberSettings CurrentNumberSettings() { return gSettingsSource(); }

void CurrentNumberFormat(int *numberFormat, int *digits) { CurrentFormat(CurrentNumberSettings(), numberFormat, digits); }

CCalcPrintData::CCalcPrintData(int numberFormat, int digits, bool noSeparators)
{
    FillFromSettings(*this, CurrentNumberSettings(), numberFormat, digits, noSeparators);
}

CCalcPrintData::CCalcPrintData(bool plain)
{
    const TNumberSettings s = CurrentNumberSettings();
    if (plain) {
        // Plain output ignores the app's and Home's format, but the decimal mark and font size
        // still come from the settings.
        FillFromSettings(*this, s, FormatStandard, 11, true);
        return;
    }
    int numberFormat = 0, digits = 0;
    CurrentFormat(s, &numberFormat, &digits);
    FillFromSettings(*this, s, numberFormat, digits, false);
}

CCalcPrintData::CCalcPrintData(std::int32_t width, int fontSize, bool bold, bool italic, bool alternate)
{
    TNumberSettings s = CurrentNumberSettings();
    int numberFormat = 0, digits = 0;
    CurrentFormat(s, &numberFormat, &digits);
    // Only the local snapshot changes, and it must change before the fill step packs the font
    // size.
    s.fontSize = fontSize;
    FillFromSettings(*this, s, numberFormat, digits, false);
    maxWidth = width;
    // The style bits and the width go in last because the fill step resets both.
    format |= (bold ? PrintBold : 0u) | (italic ? PrintItalic : 0u) | (alternate ? PrintAlternate : 0u);
}

int CCalcPrintData::CharWidth(char16_t character) const
{
    return GlyphWidth(character, FontSize(), (format & PrintBold) != 0, (format & PrintItalic) != 0,
                      (format & PrintAlternate) != 0);
}

// Entry i points at the separator that follows digit i, counted from the units. For
// "1,23,45,67,89,012" entries 3, 5, 7, 9 and 11 point at commas and the rest are null. The entries
// point into the pattern itself, so the pattern must outlive the table.
void TDigitGroups::Build(const char16_t *pattern)
{
    for (const char16_t *&entry : after)
        entry = nullptr;
    hasSeparators = false;
    if (!pattern)
        return;
    const char16_t *end = pattern;
    while (*end)
        ++end;
    const char16_t *point = end;  // everything before point is still to scan
    for (int i = 0; i < 14; ++i) {
        const char16_t *digit = point;
        // Steps left over separators until a digit stands just before the pointer.
        while (digit > pattern && !IsDigit(digit[-1]))
            --digit;
        if (digit == pattern)
            break;  // no digit left: the remaining entries stay null
        --digit;
        const char16_t *next = digit + 1;
        // The last digit has only the terminator after it, and a digit followed by another digit
        // has no separator, so both give null.
        after[i] = (next == end || IsDigit(*next)) ? nullptr : next;
        if (after[i])
            hasSeparators = true;
        point = digit;
    }
}
