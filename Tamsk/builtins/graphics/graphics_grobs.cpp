// BLIT, SUBGROB, DIMGROB, GROBW and GROBH: copying between graphics objects
// and giving G1-G9 their size.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "Tamsk/builtins/graphics/graphics_args.h"
#include "Tamsk/builtins/graphics/graphics_builtins.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"

namespace {

TVexaObj *GrobOne() { return StaticReal(1); }
TVexaObj *GrobInvalid() { return ErrorObject(ErrInvalidInput); }
bool GrobIsPixelForm(const TBuiltinDesc *desc) { return desc && desc->parameter == 1; }

int ClampInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// The slot bitmap a G1-G9 argument names; null for G0, no graphics
// argument or anything else.
Cbitmap *SlotTarget(TGraphicsArgs &in)
{
    // The argument is taken only when it names G1-G9. Otherwise it stays in the reader and the
    // callers refuse on the null result.
    int digit = GraphicsDigit(in.Peek());
    if (digit < 1 || digit > 9)
        return nullptr;
    in.Take();
    return GraphicsSlot(digit);
}

// A copy of a rectangle of a bitmap's own pixels, for copies whose source
// is the bitmap about to be resized.
struct TPixelCopy {
    // Owns the pixels that view points to. Copying the struct would leave the copy's view pointing
    // into the first vector, so it is passed by pointer.
    std::vector<std::uint16_t> pixels;
    TBitmap view;
};

void CopyPixels(const Cbitmap *source, TPixelCopy *copy)
{
    copy->view = TBitmap{};
    copy->view.width = source->width;
    copy->view.height = source->height;
    // Rows are packed without padding at two bytes a pixel, whatever the source's own stride: a
    // width of 5 gives a stride of 10.
    copy->view.stride = source->width * 2;
    copy->pixels.resize(std::size_t(std::max(source->width, 0)) * std::size_t(std::max(source->height, 0)));
    // A source without pixels skips the loop, and the copy is then a zero-filled picture of the
    // same size.
    for (int row = 0; row < source->height && source->pixels; ++row)
        std::memcpy(copy->pixels.data() + std::size_t(row) * source->width, source->Row(row),
                    std::size_t(source->width) * 2);
    // Set after the resize, because resizing can move the vector's storage.
    copy->view.pixels = copy->pixels.data();
}

TVexaObj *GrobSize(const TBuiltinDesc *desc, TVexaObj **args, int argc, bool height)
{
    TGraphicsArgs in(args, argc, GrobIsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused);
    if (refused || in.Left())
        return GrobInvalid();
    const int size = height ? target->height : target->width;
    // The pixel form answers the size directly. The plot form converts it to a plot coordinate and
    // passes on any conversion error.
    if (in.Pixel())
        return NewRealFromInt(size, false);
    TBcdReal value{};
    TErrorCode code = height ? PixelToPlotY(size, false, &value) : PixelToPlotX(size, false, &value);
    if (code != ErrNone)
        return ErrorObject(code);
    return NewRealObject(&value, 0, false);
}

} // namespace

TVexaObj *BlitHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (IsQuietCall(args, argc))
        return GrobOne();
    TGraphicsArgs in(args, argc, GrobIsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused);
    if (refused)
        return GrobInvalid();
    // The value -1 in the second corner stands for "not given" and is tested once the source size
    // is known.
    TPoint t1{0, 0}, t2{-1, -1};
    in.Point(&t1);
    in.Point(&t2);
    Cbitmap *source = in.Target(TargetOrNone, &refused);
    if (refused)
        return GrobInvalid();
    // With only one graphics object named, that object is the source and the screen becomes the
    // target. The points read before it still belong to the target.
    if (!source) {
        source = target;
        target = CurrentScreen();
        if (!target)
            return GrobInvalid();
    }
    TPoint s1{0, 0}, s2{source->width, source->height};
    in.Point(&s1);
    in.Point(&s2);
    // Sizes and corners in 64 bits: far-apart points must not wrap.
    const std::int64_t sw = std::int64_t(s2.x) - s1.x, sh = std::int64_t(s2.y) - s1.y;
    std::int64_t tw = std::int64_t(t2.x) - t1.x, th = std::int64_t(t2.y) - t1.y;
    // Without a second corner the target takes the source's size, so nothing is scaled. A -1 in
    // either coordinate is enough, even when the caller wrote it.
    if (t2.x == -1 || t2.y == -1) {
        tw = sw;
        th = sh;
    }
    std::uint16_t transparent;
    if (!in.Colour(NoColour, &transparent) || in.Left())
        return GrobInvalid();
    TPixelCopy copy;
    const TBitmap *from = source;
    if (source->Root() == target->Root()) {
        // Reading and writing the same pixels: copy from a still picture.
        CopyPixels(source, &copy);
        from = &copy.view;
    }
    // Both bitmaps are held during the copy. When they are one and the same, null is passed for
    // the source so that it is not detached twice.
    TDetachedChildren detachedTarget(target);
    TDetachedChildren detachedSource(source == target ? nullptr : source);
    // The sizes keep their sign: corners given in reverse order reach DrawBitmap as negative
    // sizes.
    target->DrawBitmap(t1.x, t1.y, ClampInt(tw), ClampInt(th), from, s1.x, s1.y, ClampInt(sw), ClampInt(sh),
                       transparent, 1, 255);
    return GrobOne();
}

TVexaObj *SubGrobHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TGraphicsArgs in(args, argc, GrobIsPixelForm(desc));
    bool refused;
    Cbitmap *source = in.Target(TargetOrScreen, &refused);
    if (refused)
        return GrobInvalid();
    TPoint p1{0, 0}, p2{source->width, source->height};
    in.Point(&p1);
    in.Point(&p2);
    // The destination is not optional and must be G1-G9; G0 is refused.
    Cbitmap *target = SlotTarget(in);
    if (!target || in.Left())
        return GrobInvalid();
    const std::int64_t w = std::int64_t(p2.x) - p1.x, h = std::int64_t(p2.y) - p1.y;
    // Reversed corners are an error here, while an empty rectangle goes on to ResizeGrob.
    if (w < 0 || h < 0)
        return GrobInvalid();
    // Each side is tested before the product, since two sides near 2^32 would overflow even 64
    // bits.
    if (w > GrobPixelLimit || h > GrobPixelLimit || w * h > GrobPixelLimit)
        return ErrorObject(ErrInsufficientMemory);
    // The source may be the target itself: take its pixels before resizing.
    TPixelCopy copy;
    CopyPixels(source, &copy);
    TErrorCode code = ResizeGrob(target, w, h);
    if (code != ErrNone)
        return ErrorObject(code);
    TDetachedChildren detached(target);
    target->ClearWhite();  // what the source does not cover
    // The target now has the size of the rectangle, so the pixels are copied one to one from p1.
    target->DrawBitmap(0, 0, target->width, target->height, &copy.view, p1.x, p1.y, static_cast<int>(w),
                       static_cast<int>(h), NoColour, 1, 255);
    return GrobOne();
}

TVexaObj *DimGrobHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TGraphicsArgs in(args, argc, GrobIsPixelForm(desc));
    Cbitmap *target = SlotTarget(in);
    TPoint size;
    if (!target || !in.Point(&size))
        return GrobInvalid();
    std::int64_t w = size.x, h = size.y;
    if (!in.Pixel()) {
        // The plot form measured the size as a point: its distance from (0, 0).
        TBcdReal zero = RealZero;
        // With (0, 0) at pixel (160, 110), a size that lands on pixel (170, 100) gives 10 by 10.
        // The absolute values are needed because a plot point can lie on either side of the
        // origin.
        TPoint origin = PlotToPixel(zero, zero);
        w = std::int64_t(size.x) - origin.x;
        h = std::int64_t(size.y) - origin.y;
        w = w < 0 ? -w : w;
        h = h < 0 ? -h : h;
    }
    TVexaObj *data = nullptr;
    std::uint16_t colour = GetBackgroundColor();
    // A single list is pixel data, and the background colour then fills what it does not reach.
    // Any other argument must be a colour.
    if (in.Left() == 1 && ObjectType(in.Peek()) == ObjList)
        data = in.Take();
    else if (!in.Colour(GetBackgroundColor(), &colour) || in.Left())
        return GrobInvalid();
    TErrorCode code = ResizeGrob(target, w, h);
    if (code != ErrNone)
        return ErrorObject(code);
    TDetachedChildren detached(target);
    target->ClearWhite();  // what no colour leaves unpainted
    target->Rect(0, 0, target->width, target->height, colour, colour);
    if (!data)
        return GrobOne();
    // A bitmap with no pixels gives a total of 0, so the loops never divide by a zero width.
    const std::int64_t total = std::int64_t(target->width) * target->height;
    std::int64_t at = 0;
    // Pixels are filled row by row until the list or the bitmap ends; surplus items are ignored.
    // An unreadable item stops with an error, but the bitmap has already been resized and partly
    // painted.
    for (int i = 0; i < ListCount(data) && at < total; ++i) {
        std::int64_t word;
        if (!GetInt64Value(ListItems(data)[i], &word, false))
            return GrobInvalid();
        // Each integer holds four 16-bit pixels, lowest first: 0x0004000300020001 paints 1, 2, 3,
        // 4 from left to right.
        for (int k = 0; k < 4 && at < total; ++k, ++at) {
            target->SetPixelAt(static_cast<int>(at % target->width), static_cast<int>(at / target->width),
                               static_cast<std::uint16_t>(word));
            word >>= 16;
        }
    }
    return GrobOne();
}

TVexaObj *GrobWHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return GrobSize(desc, args, argc, false);
}

TVexaObj *GrobHHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return GrobSize(desc, args, argc, true);
}
