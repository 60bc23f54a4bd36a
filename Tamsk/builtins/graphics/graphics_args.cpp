/*
 * Gives the drawing built-ins their bitmaps, the mapping between plot coordinates and pixels, the
 * packing of colours and a cursor over the arguments. The mapping reads the current app's plot
 * window and the screen's size afresh at each call, so it follows whatever is current and takes no
 * account of the target bitmap. Point, Colour and Int look ahead and advance the cursor only after
 * a successful read, so a handler can try another form on the same arguments. The slot bitmaps are
 * shared by all callers and outlive them.
 */
#include "Tamsk/builtins/graphics/graphics_args.h"

#include <memory>

#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

// G1-G9, kept for the life of the process.
std::unique_ptr<Cbitmap> g_slots[10];

TBcdReal Tenths(int n)
{
    TBcdReal value, ten, out;
    IntToReal(n, &value);
    IntToReal(10, &ten);
    DivReal(&value, &ten, &out);
    return out;
}

} // namespace

// The pixel spans of the plot mapping: always the screen's.
int PlotSpanX()
{
    // At a width of 320 the span is 318, which makes a pixel 0.1 wide in the default window of
    // 31.8 units.
    CDesktop *screen = CurrentScreen();
    return (screen ? screen->width : kScreenWidth) - 2;
}

int PlotSpanY()
{
    CDesktop *screen = CurrentScreen();
    Cmenu *menu = SystemMenu();
    int rowHeight = menu ? menu->height : Cmenu::kRowHeight;
    return (screen ? screen->height : kScreenHeight) - rowHeight - 1;
}

namespace {

// trunc((v - from) x span / (to - from)), in that order.
int MapToPixel(const TBcdReal &v, const TBcdReal &from, const TBcdReal &to, int span)
{
    // Multiplying before dividing keeps whole results whole ahead of the truncation: 1 in a range
    // of 3 over 318 pixels is 318 / 3 = 106, where 0.333... x 318 could fall to 105.
    TBcdReal offset, scaled, range, out, spanReal;
    IntToReal(span, &spanReal);
    AddReal(&v, &from, &offset, true);
    MulReal(&offset, &spanReal, &scaled);
    AddReal(&to, &from, &range, true);
    DivReal(&scaled, &range, &out);
    return RealToInt32(&out);
}

// (high - low) x p / span; with offset, start +/- that, rounded.
TErrorCode PixelToPlot(int p, int span, const TBcdReal &low, const TBcdReal &high, const TBcdReal &start,
                       bool subtract, bool offset, TBcdReal *out)
{
    TBcdReal range, pReal, spanReal, product, scaled;
    IntToReal(p, &pReal);
    IntToReal(span, &spanReal);
    AddReal(&high, &low, &range, true);
    MulReal(&range, &pReal, &product);
    TErrorCode code = DivReal(&product, &spanReal, &scaled);
    if (!offset) {
        *out = scaled;
        return IsMathOk(code) ? ErrNone : code;
    }
    // Pixel 159 of 318 in a window from -15.9 to 15.9 lies 31.8 x 159 / 318 = 15.9 along, so the
    // result is -15.9 + 15.9 = 0.
    code = AddReal(&start, &scaled, out, subtract);
    code = RoundReal12(code, out, false);
    if (IsMathOk(code) && out->kind == KindUndefined)
        return ErrUndefinedResult;
    return IsMathOk(code) ? ErrNone : code;
}

// Drawing on the screen (or looking for an icon) ends the busy indicator.
void StopBusy()
{
    if (UiServices().stopBusyIndicator)
        UiServices().stopBusyIndicator();
}

} // namespace

TPlotWindow CurrentPlotWindow()
{
    TPlotWindow window{Tenths(-159), Tenths(159), Tenths(-109), Tenths(109)};
    // The app writes into a copy, so a refusal partway leaves the default window whole.
    TPlotWindow fromApp = window;
    if (g_system && g_system->currentApp &&
        g_system->currentApp->GetPlotWindow(&fromApp.xMin, &fromApp.xMax, &fromApp.yMin, &fromApp.yMax))
        window = fromApp;
    return window;
}

CDesktop *CurrentScreen() { return g_desktop; }

Cbitmap *GraphicsSlot(int digit)
{
    if (digit == 0)
        return CurrentScreen();
    if (digit < 1 || digit > 9)
        return nullptr;
    // The slot owns its bitmap and keeps it once made, so the same pointer comes back each time
    // and callers must not delete it.
    if (!g_slots[digit])
        g_slots[digit] = std::make_unique<Cbitmap>(0, 0);
    return g_slots[digit].get();
}

int GraphicsDigit(const TVexaObj *obj)
{
    if (!obj || ObjectType(obj) != ObjCall)
        return -1;
    const TBuiltinDesc *desc = As<TCallObj>(obj)->desc;
    // The tests run left to right, so a name that ends early is refused before the unit after its
    // end is read. The name only qualifies the call; the digit itself comes from the descriptor's
    // parameter.
    if (!desc || !desc->name || desc->name[0] != u'G' || desc->name[1] < u'0' || desc->name[1] > u'9' ||
        desc->name[2] != 0)
        return -1;
    return static_cast<int>(desc->parameter);
}

TErrorCode ResizeGrob(Cbitmap *bitmap, std::int64_t w, std::int64_t h)
{
    if (w < 0 || h < 0)
        return ErrInvalidInput;
    // Each side is tested before the product: with both at most 2^22, w * h is at most 2^44 and
    // can't overflow 64 bits.
    if (w > GrobPixelLimit || h > GrobPixelLimit || w * h > GrobPixelLimit)
        return ErrInsufficientMemory;
    if (bitmap->width == w && bitmap->height == h)
        return ErrNone;
    return bitmap->ResizePixels(static_cast<int>(w), static_cast<int>(h)) ? ErrNone : ErrInsufficientMemory;
}

TPoint PlotToPixel(const TBcdReal &x, const TBcdReal &y)
{
    const TPlotWindow w = CurrentPlotWindow();
    // y runs from yMax to yMin because pixel rows count downward: offset and range are then both
    // negative and their quotient positive, and yMax lands on row 0.
    return {MapToPixel(x, w.xMin, w.xMax, PlotSpanX()), MapToPixel(y, w.yMax, w.yMin, PlotSpanY())};
}

TErrorCode PixelToPlotX(int px, bool offset, TBcdReal *out)
{
    const TPlotWindow w = CurrentPlotWindow();
    return PixelToPlot(px, PlotSpanX(), w.xMin, w.xMax, w.xMin, false, offset, out);
}

TErrorCode PixelToPlotY(int py, bool offset, TBcdReal *out)
{
    const TPlotWindow w = CurrentPlotWindow();
    return PixelToPlot(py, PlotSpanY(), w.yMin, w.yMax, w.yMax, true, offset, out);
}

std::uint16_t ColourTo555(std::int64_t c)
{
    // The drawing routines skip exactly NoColour: no colour bits may ride
    // along with it.
    if (c < 0 || (c & 0x80000000))
        return NoColour;
    // 0xFF8040 gives 0x7C00 | 0x200 | 0x8 = 0x7E08; the low three bits of each channel are lost,
    // and the masks drop bits 24 to 30.
    return static_cast<std::uint16_t>(((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F));
}

std::uint32_t PixelToColour(std::uint16_t p)
{
    // The lost low bits come back as zeros, so 0x7E08 gives 0xF88040. NoColour gives 0x80000000,
    // which ColourTo555 turns back into NoColour.
    return ((std::uint32_t(p) >> 10 & 0x1F) << 19) | ((std::uint32_t(p) >> 5 & 0x1F) << 11) |
           ((std::uint32_t(p) & 0x1F) << 3) | ((std::uint32_t(p) & 0x8000) << 16);
}

bool IsQuietCall(TVexaObj **args, int argc)
{
    const TEvalContext *context = HandlerContext(args, argc);
    return context && (context->flags & EvalFlagForPlot);
}

// A negative argc holds the count as its complement, so -3 stands for 2 arguments.
TGraphicsArgs::TGraphicsArgs(TVexaObj **args, int argc, bool pixel)
    : m_args(args), m_count(argc < 0 ? ~argc : argc), m_pixel(pixel)
{
    if (!m_args)
        m_count = 0;
}

TVexaObj *TGraphicsArgs::Peek(int ahead) const
{
    int i = m_next + ahead;
    return i >= 0 && i < m_count ? m_args[i] : nullptr;
}

TVexaObj *TGraphicsArgs::Take() { return m_next < m_count ? m_args[m_next++] : nullptr; }

Cbitmap *TGraphicsArgs::Target(TTargetMode mode, bool *refused, bool iconSearch)
{
    *refused = false;
    TVexaObj *first = Peek();
    int digit = GraphicsDigit(first);
    if (digit >= 0) {
        ++m_next;
        if (digit == 0)
            StopBusy();
        Cbitmap *bitmap = GraphicsSlot(digit);
        *refused = bitmap == nullptr;
        return bitmap;
    }
    if (iconSearch && first && ObjectType(first) == ObjString) {
        StopBusy();
        *refused = true;
        return nullptr;
    }
    // Null with refused left false means that no target was named, so callers must test refused to
    // tell the two kinds of null apart.
    if (mode == TargetOrNone)
        return nullptr;
    StopBusy();
    Cbitmap *screen = CurrentScreen();
    *refused = screen == nullptr;
    return screen;
}

bool TGraphicsArgs::Coordinate(const TVexaObj *obj, TBcdReal *out) const
{
    if (!IsRealOrInteger(obj))
        return false;
    return GetRealValue(obj, out);
}

bool TGraphicsArgs::PointFromList(const TVexaObj *list, TPoint *p) const
{
    if (ListCount(list) < 2)
        return false;
    const TVexaObj *xo = ListItems(list)[0];
    const TVexaObj *yo = ListItems(list)[1];
    if (m_pixel) {
        std::int32_t x, y;
        if (!IsRealOrInteger(xo) || !IsRealOrInteger(yo) || !GetIntValue(xo, &x, true) || !GetIntValue(yo, &y, true))
            return false;
        *p = {x, y};
        return true;
    }
    TBcdReal x, y;
    if (!Coordinate(xo, &x) || !Coordinate(yo, &y))
        return false;
    *p = PlotToPixel(x, y);
    return true;
}

bool TGraphicsArgs::Point(TPoint *p)
{
    TVexaObj *first = Peek();
    if (!first)
        return false;
    switch (ObjectType(first)) {
    case ObjList:
        // A list that is the last argument must be exactly a pair: {1, 2, 3} is refused there, but
        // with more arguments after it its first two items are taken.
        if (Left() == 1 && ListCount(first) != 2)
            return false;
        if (!PointFromList(first, p))
            return false;
        ++m_next;
        return true;
    case ObjComplex: {
        TBcdComplex z;
        ComplexObjectValue(first, &z);
        *p = m_pixel ? TPoint{RealToInt32(&z.re), RealToInt32(&z.im)} : PlotToPixel(z.re, z.im);
        ++m_next;
        return true;
    }
    case ObjReal:
    case ObjInteger: {
        TVexaObj *second = Peek(1);
        if (!IsRealOrInteger(second))
            return false;
        if (m_pixel) {
            std::int32_t x, y;
            if (!GetIntValue(first, &x, true) || !GetIntValue(second, &y, true))
                return false;
            *p = {x, y};
        } else {
            TBcdReal x, y;
            if (!Coordinate(first, &x) || !Coordinate(second, &y))
                return false;
            *p = PlotToPixel(x, y);
        }
        // Advanced only now, so a bad second number leaves the first one unconsumed as well.
        m_next += 2;
        return true;
    }
    default:
        return false;
    }
}

bool TGraphicsArgs::Colour(std::uint16_t def, std::uint16_t *out)
{
    // def is stored as it is, already in RGB555, while an argument goes through ColourTo555.
    if (Left() == 0) {
        *out = def;
        return true;
    }
    std::int64_t c;
    if (!GetInt64Value(Peek(), &c, false))
        return false;
    ++m_next;
    *out = ColourTo555(c);
    return true;
}

bool TGraphicsArgs::Int(std::int32_t *out)
{
    TVexaObj *obj = Peek();
    // The type test also catches the null that Peek gives when no argument is left.
    if (!IsRealOrInteger(obj) || !GetIntValue(obj, out, true))
        return false;
    ++m_next;
    return true;
}
