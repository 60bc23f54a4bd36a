// The settings of one conversion of a number to text: decimal mark, exponent
// mark, minus sign, digit grouping, a width budget and the format word
// (number format, digits, fraction display, marks, font). CVexaPrintData
// counts every character as one unit; CCalcPrintData fills itself from the
// calculator's settings and measures characters in screen pixels.
#pragma once

#include <cstdint>

enum TNumberFormat : int {
    FormatStandard = 0,
    FormatFixed = 1,
    FormatScientific = 2,
    FormatEngineering = 3,
    FormatFloating = 4,
    FormatRounded = 5,
};

// Bits of the format word.
enum : std::uint32_t {
    PrintShortened = 1u << 0,      // output: digits were dropped to fit
    PrintOverflowed = 1u << 1,     // output: nothing fitted
    PrintFormatShift = 2,          // bits 2-4
    PrintFormatMask = 7u << 2,
    PrintDigitsShift = 5,          // bits 5-8
    PrintDigitsMask = 15u << 5,
    PrintFraction = 1u << 9,
    PrintMixed = 1u << 10,
    PrintBracket = 1u << 11,
    PrintLeadingZero = 1u << 12,
    PrintTrailingMark = 1u << 13,
    PrintFontShift = 14,           // bits 14-21
    PrintFontMask = 255u << 14,
    PrintBold = 1u << 22,
    PrintItalic = 1u << 23,
    PrintAlternate = 1u << 24,
};

inline constexpr std::int32_t UnlimitedWidth = 0x7FFFFFFF;
inline constexpr char16_t DefaultExponentMark = 0x1D07;
inline constexpr char16_t DefaultMinusSign = 0x2212;

// Where a fraction layout put its parts (character offsets into the text).
struct TFractionLayout {
    enum : std::int16_t {
        IsFraction = 1, OuterBracket = 2, InnerBracket = 4, HasWhole = 8,
        HasNumerator = 16, HasDenominator = 32, HasFactor = 64,
    };
    std::int16_t flags;
    std::int16_t wholeStart, wholeEnd;
    std::int16_t numeratorStart, numeratorEnd;
    std::int16_t denominatorStart, denominatorEnd;
    std::int16_t factorStart, factorEnd;
};

class CVexaPrintData {
public:
    CVexaPrintData() = default;
    CVexaPrintData(const CVexaPrintData &) = default;
    CVexaPrintData &operator=(const CVexaPrintData &) = default;
    virtual ~CVexaPrintData() = default;

    // Width of one character in the units of maxWidth.
    virtual int CharWidth(char16_t character) const { return 1; }

    int Format() const { return static_cast<int>((format & PrintFormatMask) >> PrintFormatShift); }
    int Digits() const { return static_cast<int>((format & PrintDigitsMask) >> PrintDigitsShift); }
    void SetFormat(int f)
    {
        format = (format & ~PrintFormatMask) | ((static_cast<std::uint32_t>(f) << PrintFormatShift) & PrintFormatMask);
    }
    void SetDigits(int d)
    {
        format = (format & ~PrintDigitsMask) | ((static_cast<std::uint32_t>(d) << PrintDigitsShift) & PrintDigitsMask);
    }
    int FontSize() const { return static_cast<int>((format & PrintFontMask) >> PrintFontShift); }

    char16_t decimalMark = u'.';
    char16_t exponentMark = DefaultExponentMark;
    char16_t minusSign = DefaultMinusSign;
    const char16_t *groupPattern = nullptr;  // null: no grouping
    std::int32_t maxWidth = UnlimitedWidth;
    std::uint32_t format = PrintLeadingZero;
    TFractionLayout fraction{};
};

// The decimal mark and digit-group pattern of decimal-mark setting 0..10.
struct TDecimalMarkStyle {
    char16_t decimalMark;
    const char16_t *groupPattern;  // null: no separators
};
const TDecimalMarkStyle &DecimalMarkStyle(int index);
inline constexpr int DecimalMarkStyleCount = 11;

// The number settings of the current calculator that CCalcPrintData reads.
// The firmware system installs the source; until then the calculator's
// defaults apply (decimal mark 0, Standard, font size 0, no app format).
struct TNumberSettings {
    int decimalMarkIndex;
    int fontSize;
    int homeFormat;
    int homeDigits;
    bool appHasFormat;
    int appFormat;
    int appDigits;
};
using TNumberSettingsSource = TNumberSettings (*)();
void SetNumberSettingsSource(TNumberSettingsSource source);
TNumberSettings CurrentNumberSettings();
// The current app's number format and digits, else Home's (11 digits for
// Standard).
void CurrentNumberFormat(int *numberFormat, int *digits);

class CCalcPrintData : public CVexaPrintData {
public:
    CCalcPrintData(int numberFormat, int digits, bool noSeparators);
    // plain: Standard with 11 digits and no grouping; else the current app's
    // format (or Home's) with its digits (11 for Standard).
    explicit CCalcPrintData(bool plain);
    // For the text builder: a width budget in a font, format and digits from
    // the current settings.
    CCalcPrintData(std::int32_t width, int fontSize, bool bold, bool italic, bool alternate);

    int CharWidth(char16_t character) const override;
};

// Separators of a group pattern by digit position counted from the units.
struct TDigitGroups {
    const char16_t *after[14];
    bool hasSeparators;

    void Build(const char16_t *pattern);
    const char16_t *After(int position) const
    {
        return hasSeparators && position >= 0 && position < 14 ? after[position] : nullptr;
    }
};
