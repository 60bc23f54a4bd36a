/*
 * Converts the Home settings image between its little-endian bytes and native fields, and supplies
 * the values a new calculator starts with. Reading and writing share one field walk,
 * TransferImage, which is handed either a reading or a writing adapter, so the two layouts cannot
 * drift apart. A read fills a temporary record first and hands it over once the walk has used up
 * the image exactly. The defaults are built on first use and shared from then on.
 */
#include "Tamsk/system/content/calc_settings.h"

#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint16_t kLightColours[CalcThemeColourCount] = {0x0000, 0x77BD, 0x7FFF, 0x77DE, 0x573F, 0x637F,
                                                               0x4631, 0x739C, 0,      0,      0,      0};
constexpr std::uint16_t kDarkColours[CalcThemeColourCount] = {0x7BDE, 0x1084, 0x0C63, 0x0486, 0x0CE9, 0x08C8,
                                                              0x4E73, 0x294A, 0,      0,      0,      0};

// What a new calculator starts with beyond the zeroed image: textbook
// display, descriptive menu names and the clock in the title bar, textbook
// entry, minimum CAS simplification; the medium font; 32-bit unsigned
// hexadecimal integers; a 24-hour clock with dates as YYYY/MM/DD.
constexpr std::uint32_t kStartHomeFlags = HomeFlagTextbook | HomeFlagDescriptiveMenus | HomeFlagTitleTime |
                                          (1u << HomeFlagCasSimplifyShift);
constexpr std::uint32_t kStartFontSize = 3;
constexpr std::int8_t kStartIntegerBits = 32;
constexpr std::uint8_t kStartIntegerBase = 3;
// Bit 0 alone is set, so the date order and first weekday bits stay 0.
constexpr std::uint8_t kStartClockDisplay = 1;

TCalcSettings MakeDefault()
{
    // Value initialisation zeroes the record, so the variables, counts and unused bytes start at 0
    // without a line of their own.
    TCalcSettings s{};
    s.version = CalcSettingsVersion;
    s.displayLevel = 257;
    s.digits = 8;
    s.language = 1;
    // 8 is binary 1000: bit 0 clear means the light theme and bits 1-3 hold accent index 4. The
    // colours copied below must match bit 0.
    s.theme = 8;
    std::copy(std::begin(kLightColours), std::end(kLightColours), s.themeColours);
    // The flags add up to 4 + 8 + 16 + 512 = 540; the entry mode bits 7-8 stay 0.
    s.homeFlags = kStartHomeFlags;
    s.fontSize = kStartFontSize;
    s.bits = kStartIntegerBits;
    s.base = kStartIntegerBase;
    s.clockDisplay = kStartClockDisplay;
    return s;
}

// Moves the image's bytes into the fields.
struct TImageIn {
    tamsk::TByteReader r;
    void Word(std::uint32_t &v) { v = r.U32LE(); }
    void Word(std::int32_t &v) { v = r.I32LE(); }
    void Half(std::uint16_t &v) { v = r.U16LE(); }
    void Byte(std::uint8_t &v) { v = r.U8(); }
    void Byte(std::int8_t &v) { v = r.I8(); }
    void Long(std::uint64_t &v) { v = r.U64LE(); }
    void Raw(std::uint8_t *p, std::size_t n) { r.Bytes(p, n); }
};

// Moves the fields into the image's bytes.
struct TImageOut {
    tamsk::TByteWriter w;
    void Word(std::uint32_t v) { w.U32LE(v); }
    // The cast keeps the two's complement bits: -1 goes out as FF FF FF FF and I32LE brings it
    // back.
    void Word(std::int32_t v) { w.U32LE(static_cast<std::uint32_t>(v)); }
    void Half(std::uint16_t v) { w.U16LE(v); }
    void Byte(std::uint8_t v) { w.U8(v); }
    void Byte(std::int8_t v) { w.U8(static_cast<std::uint8_t>(v)); }
    void Long(std::uint64_t v) { w.U64LE(v); }
    void Raw(const std::uint8_t *p, std::size_t n) { w.Bytes(p, n); }
};

// The image's fields in their byte order; one walk serves both directions.
template <class TIo, class TSettings>
void TransferImage(TIo &io, TSettings &s)
{
    // The field's type picks the signed or unsigned overload, and TSettings is a parameter so that
    // the writer can pass a const record. The order here is the file format: moving, adding or
    // resizing a field shifts the offsets of those after it, and the sizes must still add up to
    // 1,728.
    io.Word(s.version);
    io.Word(s.displayLevel);
    io.Word(s.separator);
    io.Word(s.complexFlags);
    io.Word(s.angle);
    io.Word(s.format);
    io.Word(s.digits);
    io.Word(s.language);
    io.Byte(s.theme);
    io.Byte(s.unused33);
    for (auto &colour : s.themeColours)
        io.Half(colour);
    io.Raw(s.unused58, sizeof s.unused58);
    for (auto &pair : s.complexVars) {
        io.Long(pair[0]);
        io.Long(pair[1]);
    }
    for (auto &real : s.realVars)
        io.Long(real);
    io.Long(s.randomSeed);
    io.Raw(s.menuMemory, sizeof s.menuMemory);
    io.Raw(s.unused468, sizeof s.unused468);
    io.Word(s.appCount);
    io.Word(s.homeFlags);
    io.Word(s.historyCount);
    io.Word(s.rpnCount);
    for (auto &flags : s.historyFlags)
        io.Word(flags);
    for (auto &flags : s.rpnFlags)
        io.Word(flags);
    io.Word(s.fontSize);
    io.Raw(s.unused1520, sizeof s.unused1520);
    io.Raw(s.plotState, sizeof s.plotState);
    io.Raw(s.unused1688, sizeof s.unused1688);
    io.Byte(s.programCatalogOption);
    io.Byte(s.noteCatalogOption);
    io.Byte(s.casMode);
    io.Byte(s.bits);
    io.Byte(s.base);
    io.Byte(s.commandKeyMode);
    io.Raw(s.unused1710, sizeof s.unused1710);
    io.Word(s.clockOffset);
    io.Word(s.dateOffset);
    io.Byte(s.clockDisplay);
    io.Raw(s.unused1721, sizeof s.unused1721);
}

} // namespace

const TCalcSettings &DefaultCalcSettings()
{
    static const TCalcSettings defaults = MakeDefault();
    return defaults;
}

const std::uint16_t *LightThemeColours() { return kLightColours; }

const std::uint16_t *DarkThemeColours() { return kDarkColours; }

bool ReadCalcSettingsImage(std::span<const std::uint8_t> bytes, TCalcSettings &out)
{
    // A longer input is accepted and its extra bytes are ignored.
    if (bytes.size() < CalcSettingsImageSize)
        return false;
    TImageIn in{tamsk::TByteReader(bytes.first(CalcSettingsImageSize))};
    TCalcSettings read{};
    TransferImage(in, read);
    // AtEnd also catches a walk whose field sizes no longer add up to the image size.
    if (!in.r.Ok() || !in.r.AtEnd())
        return false;
    out = read;
    return true;
}

void WriteCalcSettingsImage(const TCalcSettings &settings, std::uint8_t out[CalcSettingsImageSize])
{
    TImageOut io{tamsk::TByteWriter(out, CalcSettingsImageSize)};
    TransferImage(io, settings);
}
