// The pixel drawing commands of the CAS (PIXON_P, PIXOFF_P, GETPIX_P,
// LINE_P, RECT_P, INVERT_P, ARC_P, BLIT_P, TEXTOUT_P, DIMGROB_P,
// SUBGROB_P) on the screen G0 and the CAS's own graphics objects G1-G9, in
// the four-grey palette. The commands in plot coordinates (PIXON, LINE,
// GROBW_P, ...) are refused: the CAS has no plot window. Their arguments are read
// against a pattern of 4-bit codes, lowest first:
//   1 bitmap (G0 when the element is no name), 2 bitmap, 9 G1-G9 slot,
//   3 and 12 point, 4 optional point, 5 colour, 6 optional colour,
//   7 integer, 11 optional integer, 8 flag, 10 optional angle.
// A negative colour is no colour: nothing is drawn in it.
#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"

#include "Tamsk/builtins/cas/callbacks/cas_device.h"

#include "Tamsk/builtins/cas/conversion/giac_converter.h"
#include "Tamsk/builtins/cas/guards/values/giac_value_walks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// giac's own commands of these names (declared in a header of giac's that
// its public header does not include).
namespace giac {
extern const unary_function_ptr *const at_PIXON;
extern const unary_function_ptr *const at_PIXOFF;
extern const unary_function_ptr *const at_LINE;
extern const unary_function_ptr *const at_RECT;
extern const unary_function_ptr *const at_ARC;
} // namespace giac

namespace casbind {

namespace {

// An angle in 4096ths of a turn per radian and per degree.
constexpr double kUnitsPerRadian = 652;
constexpr double kUnitsPerDegree = 11.37;
// A width, height or far corner this large reaches the bitmap's edge.
constexpr int kToTheEdge = 0x0FFFFFFF;
// No colour (CasPaletteColour's answer for it is the screen's no colour),
// and RECT_P's fill when none is given: the border's colour.
constexpr int kNoColourIndex = -1;
constexpr int kFillAsBorder = -2;
// A row no bitmap reaches.
constexpr int kNowhere = -0x40000000;

// A palette index as given: every negative number is no colour, and a
// number past the palette is refused.
bool PaletteIndex(int given, int *out)
{
    if (given >= CasPaletteSize)
        return false;
    *out = given < 0 ? kNoColourIndex : given;
    return true;
}

struct TDecoded {
    void *bitmaps[3] = {};
    int slot = -1;
    int coords[8] = {};
    int small[6] = {};
    giac::vecteur elements;
};

// A number: the element evaluated numerically, truncated to an integer
// (held within the range of int).
bool Number(const giac::gen &element, const giac::context *ctx, int *out)
{
    const giac::gen value = giac::evalf(element, 1, ctx);
    if (value.type != giac::_DOUBLE_ || std::isnan(value._DOUBLE_val))
        return false;
    const double x = std::trunc(value._DOUBLE_val);
    *out = x >= 2147483647.0 ? 2147483647 : x <= -2147483647.0 ? -2147483647 : static_cast<int>(x);
    return true;
}

bool Scaled(const giac::gen &element, double factor, const giac::context *ctx, int *out)
{
    const giac::gen value = giac::evalf(element, 1, ctx);
    if (value.type != giac::_DOUBLE_ || std::isnan(value._DOUBLE_val))
        return false;
    const double x = std::trunc(value._DOUBLE_val * factor);
    *out = x >= 2147483647.0 ? 2147483647 : x <= -2147483647.0 ? -2147483647 : static_cast<int>(x);
    return true;
}

// The digit of a G0-G9 name, -1 for another name, -2 for no name.
int GraphicsName(const giac::gen &element)
{
    if (element.type != giac::_IDNT)
        return -2;
    const char *name = element._IDNTptr->id_name;
    if (std::strlen(name) == 2 && name[0] == 'G' && name[1] >= '0' && name[1] <= '9')
        return name[1] - '0';
    return -1;
}

bool Decode(const giac::gen &args, unsigned long pattern, bool strict, TDecoded *out, const giac::context *ctx)
{
    giac::gen values = giac::evalf(args, 1, ctx);
    if (values.type == giac::_STRNG && values.subtype == -1)
        return false;
    out->elements = values.type == giac::_VECT ? *values._VECTptr : giac::vecteur(1, values);
    const giac::vecteur &v = out->elements;
    const std::size_t n = v.size();
    std::size_t i = 0;
    int bitmapAt = 0;
    int coordAt = 0;
    int smallAt = 0;
    for (; pattern; pattern >>= 4) {
        const unsigned code = pattern & 0xF;
        const bool left = i < n;
        switch (code) {
        case 1:
        case 2:
        case 9: {
            if (!left || bitmapAt >= 3)
                return false;
            const int digit = GraphicsName(v[i]);
            if (digit == -2 && code == 1) {
                out->bitmaps[bitmapAt++] = CasDeviceBitmap(0);
                break;
            }
            if (digit < 0)
                return false;
            if (code == 9) {
                if (digit == 0)
                    return false;
                out->slot = digit;
            } else {
                out->bitmaps[bitmapAt++] = CasDeviceBitmap(digit);
            }
            ++i;
            break;
        }
        case 3:
        case 4:
        case 12: {
            if (coordAt > 6)
                return false;
            int x = 0;
            int y = 0;
            if (i + 1 < n && Number(v[i], ctx, &x) && Number(v[i + 1], ctx, &y)) {
                out->coords[coordAt] = x;
                out->coords[coordAt + 1] = y;
                i += 2;
            } else if (code != 4) {
                return false;
            }
            coordAt += 2;
            break;
        }
        case 5:
        case 6: {
            if (smallAt > 5)
                return false;
            int c = 0;
            if (!left) {
                if (code == 5)
                    return false;
            } else if (Number(v[i], ctx, &c)) {
                if (!PaletteIndex(c, &out->small[smallAt]))
                    return false;
                ++i;
            } else if (code == 5) {
                return false;
            }
            ++smallAt;
            break;
        }
        case 7:
        case 11:
        case 8: {
            if (smallAt > 5)
                return false;
            int k = 0;
            if (!left) {
                if (code != 11)
                    return false;
            } else {
                if (!Number(v[i], ctx, &k))
                    return false;
                out->small[smallAt] = code == 8 ? (k != 0 ? 1 : 0) : k;
                ++i;
            }
            ++smallAt;
            break;
        }
        case 10: {
            if (smallAt > 5)
                return false;
            if (left) {
                const double factor = CasDeviceAngleMode() == 0 ? kUnitsPerRadian : kUnitsPerDegree;
                int a = 0;
                if (!Scaled(v[i], factor, ctx, &a))
                    return false;
                out->small[smallAt] = a;
                ++i;
            }
            ++smallAt;
            break;
        }
        default:
            return false;
        }
    }
    return !strict || i == n;
}

giac::gen PixOn(const giac::gen &args, const giac::context *ctx)
{
    TDecoded d;
    if (!Decode(args, 0x631, true, &d, ctx))
        return ServedBadArgument(ctx);
    CasDeviceSetPixel(d.bitmaps[0], d.coords[0], d.coords[1], d.small[0]);
    return giac::gen(1);
}

giac::gen PixOff(const giac::gen &args, const giac::context *ctx)
{
    TDecoded d;
    if (!Decode(args, 0x31, true, &d, ctx))
        return ServedBadArgument(ctx);
    CasDeviceSetPixel(d.bitmaps[0], d.coords[0], d.coords[1], 3);
    return giac::gen(1);
}

giac::gen GetPix(const giac::gen &args, const giac::context *ctx)
{
    TDecoded d;
    if (!Decode(args, 0x31, true, &d, ctx))
        return ServedBadArgument(ctx);
    return giac::gen(CasDeviceGetPixel(d.bitmaps[0], d.coords[0], d.coords[1]));
}

giac::gen Line(const giac::gen &args, const giac::context *ctx)
{
    TDecoded d;
    if (!Decode(args, 0x6331, true, &d, ctx))
        return ServedBadArgument(ctx);
    // The line routine has no colour to skip: no colour draws nothing here.
    if (d.small[0] != kNoColourIndex)
        CasDeviceLine(d.bitmaps[0], d.coords[0], d.coords[1], d.coords[2], d.coords[3], d.small[0]);
    return giac::gen(1);
}

giac::gen Rect(const giac::gen &args, const giac::context *ctx)
{
    TDecoded d;
    d.coords[2] = kToTheEdge;
    d.coords[3] = kToTheEdge;
    d.small[0] = 3;
    d.small[1] = kFillAsBorder;
    if (!Decode(args, 0x66441, true, &d, ctx))
        return ServedBadArgument(ctx);
    void *bitmap = d.bitmaps[0];
    int x1 = d.coords[0];
    int y1 = d.coords[1];
    int x2 = d.coords[2] >= 0xFFFFFF ? CasDeviceWidth(bitmap) - 1 : d.coords[2];
    int y2 = d.coords[3] >= 0xFFFFFF ? CasDeviceHeight(bitmap) - 1 : d.coords[3];
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const int border = d.small[0];
    const int fill = d.small[1] == kFillAsBorder ? border : d.small[1];
    CasDeviceRect(bitmap, x1, y1, x2 - x1 + 1, y2 - y1 + 1, border, fill);
    return giac::gen(1);
}

giac::gen Arc(const giac::gen &args, const giac::context *ctx)
{
    TDecoded d;
    if (!Decode(args, 0xAAB731, true, &d, ctx))
        return ServedBadArgument(ctx);
    if (!PaletteIndex(d.small[1], &d.small[1]))
        return ServedBadArgument(ctx);
    CasDeviceArc(d.bitmaps[0], d.coords[0], d.coords[1], d.small[0], d.small[1], d.small[2], d.small[3]);
    return giac::gen(1);
}

// A size from two corners, held within the range of int.
int Span(int from, int to)
{
    const long long d = static_cast<long long>(to) - from;
    return static_cast<int>(std::clamp<long long>(d, -2147483647LL, 2147483647LL));
}

giac::gen Invert(const giac::gen &args, const giac::context *ctx)
{
    TDecoded d;
    d.coords[2] = kToTheEdge;
    d.coords[3] = kToTheEdge;
    if (!Decode(args, 0x441, true, &d, ctx))
        return ServedBadArgument(ctx);
    void *bitmap = d.bitmaps[0];
    const int x2 = d.coords[2] >= 0xFFFFFF ? CasDeviceWidth(bitmap) - 1 : d.coords[2];
    const int y2 = d.coords[3] >= 0xFFFFFF ? CasDeviceHeight(bitmap) - 1 : d.coords[3];
    CasDeviceInvert(bitmap, d.coords[0], d.coords[1], Span(d.coords[0], x2) + 1, Span(d.coords[1], y2) + 1);
    return giac::gen(1);
}

giac::gen Blit(const giac::gen &args, const giac::context *ctx)
{
    TDecoded d;
    d.coords[2] = kToTheEdge;
    d.coords[3] = kToTheEdge;
    d.coords[6] = kToTheEdge;
    d.coords[7] = kToTheEdge;
    d.small[0] = kNoColourIndex;
    if (!Decode(args, 0x6442431, true, &d, ctx))
        return ServedBadArgument(ctx);
    const int *c = d.coords;
    CasDeviceBlit(d.bitmaps[0], c[0], c[1], Span(c[0], c[2]), Span(c[1], c[3]), d.bitmaps[1], c[4], c[5],
                  Span(c[4], c[6]), Span(c[5], c[7]), d.small[0]);
    return giac::gen(1);
}

// TEXTOUT_P(text, G, x, y [, font [, colour [, width [, background]]]]):
// the x after the text.
giac::gen TextOut(const giac::gen &args, const giac::context *ctx)
{
    if (args.type != giac::_VECT || args._VECTptr->size() < 3)
        return ServedBadArgument(ctx);
    const giac::vecteur &v = *args._VECTptr;
    TDecoded d;
    d.small[2] = 1023;
    d.small[3] = kNoColourIndex;
    if (!Decode(giac::gen(giac::vecteur(v.begin() + 1, v.end()), giac::_SEQ__VECT), 0x6B6B31, true, &d, ctx))
        return ServedBadArgument(ctx);
    const giac::gen shown = giac::protecteval(v.front(), 25, const_cast<giac::context *>(ctx));
    std::string utf8;
    if (shown.type == giac::_STRNG)
        utf8 = *shown._STRNGptr;
    else if (!CasPrintValue(shown, ctx, &utf8))
        return ServedBadArgument(ctx);
    const std::u16string text = Utf8ToWide(utf8);
    // Text in no colour leaves only its background, if it has one; without
    // one it is placed out of the bitmap's reach, where it is only measured.
    int colour = d.small[1];
    int y = d.coords[1];
    if (colour == kNoColourIndex && d.small[3] == kNoColourIndex)
        y = kNowhere;
    else if (colour == kNoColourIndex)
        colour = d.small[3];
    return giac::gen(
        CasDeviceTextOut(d.bitmaps[0], text.c_str(), d.coords[0], y, d.small[0], colour, d.small[2], d.small[3]));
}

// SUBGROB_P(G [, x1, y1 [, x2, y2]], Gn): Gn becomes a copy of the
// rectangle from (x1, y1) to (x2, y2).
giac::gen SubGrob(const giac::gen &args, const giac::context *ctx)
{
    TDecoded d;
    d.coords[2] = kToTheEdge;
    d.coords[3] = kToTheEdge;
    if (!Decode(args, 0x9441, true, &d, ctx))
        return ServedBadArgument(ctx);
    const int *c = d.coords;
    const int width = c[2] >= 0xFFFFFF ? kToTheEdge : Span(c[0], c[2]);
    const int height = c[3] >= 0xFFFFFF ? kToTheEdge : Span(c[1], c[3]);
    if (!CasDeviceSubGrob(d.bitmaps[0], c[0], c[1], width, height, d.slot))
        return ServedBadArgument(ctx);
    return giac::gen(1);
}

// Commands in plot coordinates: the CAS has no plot window to map them.
giac::gen PlotCoordinates(const giac::gen &, const giac::context *ctx) { return ServedBadArgument(ctx); }

// The palette index of pixel j of a row given as an integer: bits 2j and
// 2j + 1, big integers read through GMP, small ones sign-extended.
int RowPixel(const giac::gen &row, int j)
{
    if (row.type == giac::_INT_) {
        const int shift = 2 * j;
        const long long v = row.val;
        return static_cast<int>((shift >= 62 ? (v < 0 ? -1 : 0) : v >> shift) & 3);
    }
    const auto bit = static_cast<mp_bitcnt_t>(2 * j);
    return static_cast<int>(mpz_tstbit(*row._ZINTptr, bit) | (mpz_tstbit(*row._ZINTptr, bit + 1) << 1));
}

giac::gen DimGrob(const giac::gen &args, const giac::context *ctx)
{
    TDecoded d;
    d.small[0] = 3;
    if (!Decode(args, 0x6C9, false, &d, ctx))
        return ServedBadArgument(ctx);
    const int width = d.coords[0];
    const int height = d.coords[1];
    if (!CasDeviceDimGrob(d.slot, width, height, d.small[0]))
        return ServedBadArgument(ctx);
    // The rows come from the last argument as given, not as a number.
    const giac::gen given = giac::protecteval(args, 1, const_cast<giac::context *>(ctx));
    if (given.type != giac::_VECT || given._VECTptr->empty())
        return giac::gen(1);
    const giac::gen &data = given._VECTptr->back();
    if (data.type != giac::_VECT || data._VECTptr->size() != static_cast<std::size_t>(height))
        return giac::gen(1);
    void *bitmap = CasDeviceBitmap(d.slot);
    for (int i = 0; i < height; ++i) {
        const giac::gen &row = (*data._VECTptr)[static_cast<std::size_t>(i)];
        if (row.type != giac::_INT_ && row.type != giac::_ZINT)
            continue;
        for (int j = 0; j < width; ++j)
            CasDeviceSetPixel(bitmap, j, i, RowPixel(row, j));
    }
    return giac::gen(1);
}

} // namespace

// giac's build has no pixel commands of its own: the _P names are new.
const TServedCommand g_graphicsCommands[] = {
    {"PIXON_P", nullptr, PixOn},
    {"PIXOFF_P", nullptr, PixOff},
    {"GETPIX_P", nullptr, GetPix},
    {"LINE_P", nullptr, Line},
    {"RECT_P", nullptr, Rect},
    {"ARC_P", nullptr, Arc},
    {"DIMGROB_P", nullptr, DimGrob},
    {"INVERT_P", nullptr, Invert},
    {"BLIT_P", nullptr, Blit},
    {"TEXTOUT_P", nullptr, TextOut},
    {"SUBGROB_P", nullptr, SubGrob},
    {"PIXON", &giac::at_PIXON, PlotCoordinates},
    {"PIXOFF", &giac::at_PIXOFF, PlotCoordinates},
    {"LINE", &giac::at_LINE, PlotCoordinates},
    {"RECT", &giac::at_RECT, PlotCoordinates},
    {"ARC", &giac::at_ARC, PlotCoordinates},
    {"GETPIX", nullptr, PlotCoordinates},
    {"INVERT", nullptr, PlotCoordinates},
    {"BLIT", nullptr, PlotCoordinates},
    {"TEXTOUT", nullptr, PlotCoordinates},
    {"DIMGROB", nullptr, PlotCoordinates},
    {"SUBGROB", nullptr, PlotCoordinates},
    {"GROBW", nullptr, PlotCoordinates},
    {"GROBH", nullptr, PlotCoordinates},
    {"GROBW_P", nullptr, PlotCoordinates},
    {"GROBH_P", nullptr, PlotCoordinates},
    {nullptr, nullptr, nullptr},
};

} // namespace casbind
