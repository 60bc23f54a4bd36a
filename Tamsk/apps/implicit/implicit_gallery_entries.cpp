/*
 * Stores the ready-made plots as compact texts and turns one into a window and a run of relations.
 * ParseGalleryHeader reads the anchor, flags and three numbers and points records at the first
 * relation. GalleryWindow scales that anchor to a picture size, NextGalleryRecord cuts off one
 * record a call, and ExpandGalleryText spells out its shorthands for the parser. Header numbers
 * pass through the same expansion, so both parts follow the language settings in force at the
 * call.
 */
#include "Tamsk/apps/implicit/implicit_gallery_entries.h"

#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_object.h"

#include <cstring>

namespace implicitapp {

namespace {

// Our own plots. Each stays within ten relations (repeats included) and
// expands to at most 500 characters a relation.
const char *const kEntries[GalleryEntryCount] = {
    "5 0 0 .04 0 s=25`1 s=16`2 s=9`3 s=4`4 s=1",
    "5 0 0 .05 000/fff SIN(X)=COS(Y)",
    "5 0 0 .05 4 Y<SIN(X)`0 Y>X^2/4-3",
    "5_ 0 0 .025 f00 r<2+SIN(5*t)",
    "5 0 0 .04 0 X^2-Y^2=1`1 X*Y=1",
    "5 0 0 .05 2 Y^2=X^3-3*X+1",
    "5 0 0 .02 5 s^2=2*(X^2-Y^2)",
    "5 0 .2 .01 1 (s-1)^3=X^2*Y^3",
    "5_ 0 0 .1 0 FP((FLOOR(X)+FLOOR(Y))/2)<.25",
    "5 0 0 .05 6 ABS(X)+ABS(Y)<=3`4 MAX(ABS(X),ABS(Y))=3.5",
    "5 0 0 .025 0 SIN(3*s)>0",
    "5 0 0 .05 1 Y=EXP(X)`2 X=EXP(Y)`7 Y=X",
    "5 0 0 .1 3 COS(2*r)>0",
    "5_ 0 0 .1 0 SIN(X)*SIN(Y)>.25",
    "5 0 0 .04 4 Y*(X^2+1)=1`5 Y=0",
    "2 0 0 .03 0 Y>=X^2`1 Y<=4-X^2",
    "5 0 0 .05 2 r<6-2*t/p",
    "5 0 0 .025 0 X^3+Y^3=3*X*Y",
    "5 0 0 .03 1 s<=9 AND Y>0`0 s<=9 AND Y<=0",
    "5 0 0 .04 7 Y=TAN(X)",
    "5_ 0 0 .05 0 FP(X)<.5 AND FP(Y)<.5",
    "5 0 0 .02 1 (s-4)*(s-1)<0",
    "5 0 0 .05 0 Y=q(ABS(X))`1 Y=-q(ABS(X))",
    "5 0 0 .05 6+2 X=3*SIN(Y)",
    "1 0 -3 .05 2 Y=LN(X)`1 Y=LOG(X)",
    "5 0 0 .05 0 SIN(X)+SIN(Y)>=1`3 SIN(X)+SIN(Y)<=-1",
    "5 0 0 .02 5 Y=(1+1/(1+1/(1+1/(1+X^2))))/(2+1/(2+1/(2+1/(1+X^2))))",
    "5A 0 0 .02 0 q(ABS(X))+q(ABS(Y))=1.5",
};

// The curve palette.
constexpr std::uint16_t kPalette[8] = {0x001F, 0x7C00, 0x0200, 0x7E80, 0x4010, 0x7C1F, 0x03E0, 0x0010};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes into the caller's buffer of GalleryExpandRoom + 1 units. Once full it drops each further
// unit and fits stays false, so the expansion needs no check after each piece.
struct TExpandSink {
    char16_t *out;
    int used = 0;
    bool fits = true;

    void Put(char16_t c)
    {
        if (used < GalleryExpandRoom)
            out[used++] = c;
        else
            fits = false;
    }
    void Put(const char16_t *text)
    {
        while (*text)
            Put(*text++);
    }
};

// One colour token: a digit or three hexadecimal digits.
bool ParseColour(const char *&p, const char *end, std::uint16_t *colour)
{
    // Three hexadecimal digits are tried first, because "000" also starts with a palette digit. In
    // "0 X" the space fails the test and the palette branch takes the 0.
    if (end - p >= 3 && HexDigit(p[0]) >= 0 && HexDigit(p[1]) >= 0 && HexDigit(p[2]) >= 0) {
        // Times 17 widens a hexadecimal digit to 8 bits, and the division by 8 leaves 5: f gives
        // 255, then 31, so "f00" becomes 0x7C00.
        const int r = HexDigit(p[0]) * 17 / 8, g = HexDigit(p[1]) * 17 / 8, b = HexDigit(p[2]) * 17 / 8;
        *colour = std::uint16_t((r << 10) | (g << 5) | b);
        p += 3;
        return true;
    }
    if (p < end && *p >= '0' && *p <= '9') {
        *colour = kPalette[(*p - '0') % 8];
        ++p;
        return true;
    }
    return false;
}

// One header token (up to a space) as a real.
bool HeaderReal(const char *&p, TBcdReal *out)
{
    while (*p == ' ')
        ++p;
    const char *start = p;
    while (*p && *p != ' ' && *p != '`')
        ++p;
    if (p == start || !g_system)
        return false;
    char16_t text[GalleryExpandRoom + 1];
    // The expansion replaces the point with the current decimal mark, so ".04" evaluates under
    // whichever mark is set.
    if (!ExpandGalleryText(start, int(p - start), text))
        return false;
    *out = g_system->EvaluateToReal(text);
    return IsValidReal(out) && out->kind != 0 && out->kind != 2 && out->kind != -2;
}

} // namespace

const char *GalleryEntryText(int entry)
{
    return entry >= 0 && entry < GalleryEntryCount ? kEntries[entry] : nullptr;
}

bool ExpandGalleryText(const char *text, int length, char16_t *out)
{
    const TLanguageSettings settings = CurrentLanguageSettings();
    const char16_t mark = DecimalMarkOfSetting(settings.decimalMarkSetting);
    const char16_t separator = ListSeparatorOfSetting(settings.decimalMarkSetting);
    TExpandSink sink{out};
    for (int i = 0; i < length && text[i]; ++i) {
        switch (const char c = text[i]) {
        case 'p': sink.Put(u'\u03C0'); break;
        case 'q': sink.Put(u'\u221A'); break;
        case 'r': sink.Put(u"\u221A(X^2+Y^2)"); break;
        case 's': sink.Put(u"X^2+Y^2"); break;
        // The mark goes in separately because the factor .5 needs the current decimal mark, while
        // the text around it is fixed.
        case 't':
            sink.Put(u"ATAN(Y/X)+");
            sink.Put(mark);
            sink.Put(u"5\u03C0*(1-SIGN(X))");
            break;
        case '.': sink.Put(mark); break;
        case ',': sink.Put(separator); break;
        default: sink.Put(char16_t(static_cast<unsigned char>(c))); break;
        }
    }
    // The sink stops at GalleryExpandRoom, so the terminator still fits when the text was cut.
    out[sink.used] = 0;
    return sink.fits;
}

bool ParseGalleryHeader(const char *text, TGalleryHeader *out)
{
    if (!text || !out || text[0] < '1' || text[0] > '9')
        return false;
    TGalleryHeader h;
    h.anchor = text[0] - '0';
    const char *p = text + 1;
    // Letters apply from left to right to the default 0x10D: "_" clears bits 0, 2 and 3 and leaves
    // 0x100, "a" clears bit 0 alone, "A" sets it.
    for (; *p && *p != ' '; ++p) {
        if (*p == 'A')
            h.flags |= 1;
        else if (*p == '_')
            h.flags &= ~0xDu;
        else if (*p == 'a')
            h.flags &= ~1u;
        else
            return false;
    }
    if (!HeaderReal(p, &h.x) || !HeaderReal(p, &h.y) || !HeaderReal(p, &h.pixel) || h.pixel.kind != 1 ||
        RealToDouble(&h.pixel) <= 0)
        return false;
    // A header without relations is still valid: records is then null and NextGalleryRecord
    // answers false at once.
    h.records = *p == ' ' && p[1] ? p + 1 : nullptr;
    *out = h;
    return true;
}

void GalleryWindow(const TGalleryHeader &header, int width, int height, TBcdReal window[4])
{
    // Anchors 1 to 3 are the bottom row, and an edge anchor lies 5 pixels inside the picture. With
    // anchor 5, pixel .05 and 319 x 219 pixels, h is 159 and v is 109, which gives X from -7.95 to
    // 7.95 and Y from -5.45 to 5.45.
    const int column = (header.anchor - 1) % 3, row = (header.anchor - 1) / 3;
    const int h = column == 0 ? 5 : column == 2 ? width - 6 : width / 2;
    const int v = row == 0 ? 5 : row == 2 ? height - 6 : height / 2;
    const double x0 = RealToDouble(&header.x), y0 = RealToDouble(&header.y), d = RealToDouble(&header.pixel);
    const double values[4] = {x0 - h * d, x0 + (width - h - 1) * d, y0 - v * d, y0 + (height - v - 1) * d};
    for (int i = 0; i < 4; ++i) {
        DoubleToReal(values[i], &window[i]);
        // The products are binary doubles, so rounding removes the conversion noise behind the
        // twelfth digit.
        RoundReal12(ErrNone, &window[i], false);
    }
}

bool NextGalleryRecord(const char **cursor, bool dark, TGalleryRecord *out)
{
    // Parsing works on a copy, so a damaged record leaves both the caller's cursor and out
    // unchanged.
    const char *p = cursor ? *cursor : nullptr;
    if (!p || !*p || !out)
        return false;
    const char *end = p + std::strlen(p);
    TGalleryRecord r;
    if (!ParseColour(p, end, &r.colour))
        return false;
    if (*p == '+') {
        ++p;
        if (*p < '0' || *p > '9')
            return false;
        // The digit counts the repeats after the first, so "6+2" gives 3 copies.
        r.copies = *p++ - '0' + 1;
    }
    if (*p == '/') {
        ++p;
        std::uint16_t second = 0;
        // The second colour is parsed in the light theme too, since p has to get past it to reach
        // the relation text.
        if (!ParseColour(p, end, &second))
            return false;
        if (dark)
            r.colour = second;
    }
    if (*p != ' ')
        return false;
    r.text = ++p;
    const char *accent = std::strchr(p, '`');
    r.length = int((accent ? accent : end) - p);
    *cursor = accent ? accent + 1 : nullptr;
    *out = r;
    return true;
}

std::uint32_t GalleryColourToStored(std::uint16_t rgb555)
{
    // Repeating the top bits below maps the full range onto itself: 31 becomes 255, 16 becomes 132
    // and 0 stays 0.
    const auto widen = [](std::uint32_t c5) { return (c5 << 3) | (c5 >> 2); };
    const std::uint32_t r = widen((rgb555 >> 10) & 31), g = widen((rgb555 >> 5) & 31), b = widen(rgb555 & 31);
    return r | (g << 8) | (b << 16);
}

} // namespace implicitapp
