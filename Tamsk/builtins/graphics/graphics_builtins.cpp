/*
 * Turns the arguments of the drawing commands into calls on a target bitmap. The handlers first
 * let a quiet call go with a plain answer, then read their arguments strictly left to right
 * through one TGraphicsArgs, and paint last, so an argument error returns before anything is
 * drawn. A TDetachedChildren object is held on the target while pixels are read or written. LINE
 * and TRIANGLE first test for a three-dimensional form and hand it to DrawSceneForm. TRIANGLE can
 * also create the depth buffer string that later calls pass back in.
 */
#include "Tamsk/builtins/graphics/graphics_builtins.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Tamsk/builtins/graphics/graphics_args.h"
#include "Tamsk/builtins/graphics/scene3d.h"
#include "Tamsk/language/interpreter/builtin_support.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_object.h"

namespace {

TVexaObj *GraphicsOne() { return StaticReal(1); }
TVexaObj *Invalid() { return ErrorObject(ErrInvalidInput); }

// A null descriptor counts as the plot form.
bool IsPixelForm(const TBuiltinDesc *desc) { return desc && desc->parameter == 1; }

int Clamp255(std::int32_t v) { return std::clamp(v, 0, 255); }

// numerator / denominator as a decimal real.
TBcdReal Scaled(std::int64_t numerator, std::int64_t denominator)
{
    TBcdReal n, d, out;
    Int64ToReal(numerator, &n);
    Int64ToReal(denominator, &d);
    DivReal(&n, &d, &out);
    return out;
}

// An angle of ARC in 4096ths of a turn.
bool ArcAngle(TGraphicsArgs &in, int def, int *out)
{
    // With no argument left the default is used and the call succeeds. An argument that is no
    // number is refused before it is taken.
    if (in.Left() == 0) {
        *out = def;
        return true;
    }
    TBcdReal angle;
    if (!IsRealOrInteger(in.Peek()) || !GetRealValue(in.Peek(), &angle))
        return false;
    in.Take();
    // 4096 / 2 pi for radians, 4096 / 360 for every other mode.
    static const TBcdReal perRadian = Scaled(651898646904403, 1000000000000);
    // 113777777777778 / 10^13 is 11.3777777777778, so 90 degrees becomes 1024, a quarter of 4096.
    // Both factors are static and worked out once, on the first call that gets this far.
    static const TBcdReal perDegree = Scaled(113777777777778, 10000000000000);
    TBcdReal scaled;
    // Angle mode 0 selects the radian factor; any other mode value is treated as degrees.
    MulReal(&angle, CurrentLanguageSettings().angleMode == 0 ? &perRadian : &perDegree, &scaled);
    *out = RealToInt32(&scaled);
    return true;
}

// The points of FILLPOLY's list or matrix argument; false for an
// unreadable list item.
bool PolygonPoints(TVexaObj *obj, bool pixel, std::vector<TPoint> *points)
{
    // The list gets its own argument reader with the caller's pixel flag, so its items follow the
    // same point rules as direct arguments. Points read before a bad item stay in the vector, but
    // the caller drops them on false.
    if (ObjectType(obj) == ObjList) {
        TGraphicsArgs items(ListItems(obj), ListCount(obj), pixel);
        while (items.Left() > 0) {
            TPoint p;
            if (!items.Point(&p))
                return false;
            points->push_back(p);
        }
        return true;
    }
    // Any other object type leaves the vector empty and still succeeds, so FILLPOLY then draws
    // nothing and answers 1.
    if (ObjectType(obj) != ObjMatrix)
        return true;
    const TVexaMatrice *m = MatrixOf(obj);
    const std::uint32_t count = MatrixItemCount(m);
    // Matrix elements do not pass through TGraphicsArgs, so the choice between pixel and plot
    // coordinates is made again here.
    auto add = [&](const TBcdReal &x, const TBcdReal &y) {
        points->push_back(pixel ? TPoint{RealToInt32(&x), RealToInt32(&y)} : PlotToPixel(x, y));
    };
    // A complex matrix gives one point per element: real part x, imaginary part y.
    if (IsComplexMatrix(m)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            TBcdComplex z;
            GetComplexMatrixItem(m, i, &z);
            add(z.re, z.im);
        }
    } else {
        // Elements are paired in reading order, across row ends. A 2 x 3 matrix gives three
        // points: (0,0) with (0,1), (0,2) with (1,0), and (1,1) with (1,2). The bound i + 1 <
        // count drops an odd last element.
        for (std::uint32_t i = 0; i + 1 < count; i += 2) {
            TBcdReal x, y;
            GetRealMatrixElement(m, i / m->columns, i % m->columns, &x);
            GetRealMatrixElement(m, (i + 1) / m->columns, (i + 1) % m->columns, &y);
            add(x, y);
        }
    }
    return true;
}

// One vertex of TRIANGLE's list form: a point, then an optional colour and
// an optional depth (a non-number ends the vertex).
bool TriangleVertex(const TVexaObj *list, bool pixel, std::uint16_t def, TPoint *p, std::uint16_t *colour,
                    int *depth)
{
    TGraphicsArgs items(ListItems(const_cast<TVexaObj *>(list)), ListCount(list), pixel);
    if (!items.Point(p))
        return false;
    *colour = def;
    *depth = 255;
    // A bare point, or one followed by something that is no number, keeps the default colour and
    // depth 255.
    if (items.Left() == 0 || !IsRealOrInteger(items.Peek()))
        return true;
    if (!items.Colour(def, colour))
        return false;
    std::int32_t z;
    // The depth is clamped to 0..255 because the buffer holds one byte per pixel. An unreadable
    // depth does not refuse the vertex; it keeps 255.
    if (items.Left() > 0 && items.Int(&z))
        *depth = Clamp255(z);
    return true;
}

// A depth buffer for bitmap: a string of (W x H + 1) / 2 characters.
std::uint8_t *DepthBuffer(TVexaObj *obj, const Cbitmap *bitmap)
{
    if (!obj || ObjectType(obj) != ObjString)
        return nullptr;
    // One byte per pixel, two to a character, rounded up: a 3 x 3 bitmap has 9 pixels and needs 5
    // characters. The product is taken in 64 bits so that large sides do not wrap.
    const std::int64_t units = (std::int64_t(bitmap->width) * bitmap->height + 1) / 2;
    // The length must match exactly, which ties a buffer to bitmaps with this pixel count and
    // keeps a depth byte for each pixel inside the string.
    if (StringLength(obj) != units)
        return nullptr;
    // This points into the string object itself, not a copy, so the string must stay alive while
    // the pointer is in use.
    return reinterpret_cast<std::uint8_t *>(StringText(obj));
}

TVexaObj *NewDepthBuffer(const Cbitmap *bitmap, int fill)
{
    const std::int64_t units = (std::int64_t(bitmap->width) * bitmap->height + 1) / 2;
    // The limit is tested before the cast to int, so the size cannot wrap. A size over the limit
    // and a failed allocation end in the same memory error.
    TVexaObj *buffer = units <= StringUnitLimit ? NewString(static_cast<int>(units)) : nullptr;
    if (!buffer)
        return ErrorObject(ErrInsufficientMemory);
    // The size is in bytes, two per character, so a spare last byte is filled as well.
    std::memset(StringText(buffer), fill, static_cast<std::size_t>(units) * 2);
    return buffer;
}

// TRIANGLE's three-dimensional form: string, matrix or list first, and few
// arguments or an item list of no or more than four items.
bool IsSceneCall(const TGraphicsArgs &in)
{
    // Only the argument types are looked at here; nothing is taken, so the reader is unchanged for
    // whichever form follows.
    TVexaObj *first = in.Peek();
    if (!first)
        return false;
    TObjType type = ObjectType(first);
    if (type != ObjString && type != ObjMatrix && type != ObjList)
        return false;
    if (in.Left() <= 2)
        return true;
    // At least three arguments are left at this point, so the three positions exist. One of them
    // that cannot start a flat triangle makes the call a scene call.
    for (int i = 0; i < 3; ++i)
        if (!IsTriangleShapeArg(in.Peek(i)))
            return true;
    return false;
}

} // namespace

TVexaObj *PixOnHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    // Tested before the arguments are read, so a quiet call answers 1 even when its arguments are
    // wrong.
    if (IsQuietCall(args, argc))
        return GraphicsOne();
    TGraphicsArgs in(args, argc, IsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused);
    TPoint p;
    std::uint16_t colour;
    // The tests run left to right and each read moves the reader on, so the order here is the
    // order of the arguments. The final Left() refuses surplus ones.
    if (refused || !in.Point(&p) || !in.Colour(GetForegroundColor(), &colour) || in.Left())
        return Invalid();
    // Created only once the arguments are accepted, and held until the handler returns.
    TDetachedChildren detached(target);
    target->SetPixel(p.x, p.y, colour);
    return GraphicsOne();
}

TVexaObj *PixOffHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (IsQuietCall(args, argc))
        return GraphicsOne();
    TGraphicsArgs in(args, argc, IsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused);
    TPoint p;
    if (refused || !in.Point(&p) || in.Left())
        return Invalid();
    TDetachedChildren detached(target);
    // The pixel is set to WhitePixel, not to the current background colour.
    target->SetPixel(p.x, p.y, WhitePixel);
    return GraphicsOne();
}

TVexaObj *GetPixHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (IsQuietCall(args, argc))
        return StaticZero();
    TGraphicsArgs in(args, argc, IsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused);
    TPoint p;
    if (refused || !in.Point(&p) || in.Left())
        return Invalid();
    // A point outside the bitmap is not an error: the answer is then the colour that PixelToColour
    // gives for NoColour.
    std::uint16_t pixel = NoColour;
    if (p.x >= 0 && p.y >= 0 && p.x < target->width && p.y < target->height) {
        TDetachedChildren detached(target);
        pixel = target->GetPixel(p.x, p.y);
    }
    return NewInteger(PixelToColour(pixel), 32, 4);
}

TVexaObj *RectHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (IsQuietCall(args, argc))
        return GraphicsOne();
    TGraphicsArgs in(args, argc, IsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused);
    if (refused)
        return Invalid();
    TPoint p1{0, 0}, p2{target->width, target->height};
    // Both corners are optional and the results are ignored. This relies on Point leaving the
    // defaults alone when it reads nothing.
    in.Point(&p1);
    in.Point(&p2);
    std::uint16_t edge, fill;
    // The fill defaults to the edge colour, so a single colour paints both, and no colour at all
    // paints in the background colour.
    if (!in.Colour(GetBackgroundColor(), &edge) || !in.Colour(edge, &fill) || in.Left())
        return Invalid();
    // The difference of two 32-bit coordinates can need 33 bits, hence the 64-bit sums. Both
    // corners count as inside: x from 10 to 3 gives a width of 7 + 1 = 8, pixels 3 to 10.
    const std::int64_t w = std::int64_t(p2.x) - p1.x, h = std::int64_t(p2.y) - p1.y;
    const std::int64_t aw = std::min<std::int64_t>((w < 0 ? -w : w) + 1, INT32_MAX);
    const std::int64_t ah = std::min<std::int64_t>((h < 0 ? -h : h) + 1, INT32_MAX);
    TDetachedChildren detached(target);
    // The smaller coordinates become the origin, so the corners may be given in any order.
    target->Rect(std::min(p1.x, p2.x), std::min(p1.y, p2.y), static_cast<int>(aw), static_cast<int>(ah), edge, fill);
    return GraphicsOne();
}

TVexaObj *InvertHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (IsQuietCall(args, argc))
        return GraphicsOne();
    TGraphicsArgs in(args, argc, IsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused);
    if (refused)
        return Invalid();
    TPoint p1{0, 0}, p2{target->width, target->height};
    in.Point(&p1);
    in.Point(&p2);
    if (in.Left())
        return Invalid();
    // Unlike in RECT the corners are not sorted. With x from 10 to 3 the width is -6, and the call
    // answers 1 without inverting anything.
    const std::int64_t w = std::int64_t(p2.x) - p1.x + 1, h = std::int64_t(p2.y) - p1.y + 1;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
        return GraphicsOne();
    TDetachedChildren detached(target);
    target->InvertRect(p1.x, p1.y, static_cast<int>(w), static_cast<int>(h));
    return GraphicsOne();
}

TVexaObj *ArcHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (IsQuietCall(args, argc))
        return GraphicsOne();
    TGraphicsArgs in(args, argc, IsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused);
    TPoint centre;
    std::int32_t radius;
    if (refused || !in.Point(&centre) || !in.Int(&radius))
        return Invalid();
    int a1 = 0, a2 = 4095;
    std::uint16_t colour;
    // A single remaining argument is read as the colour, not as a start angle, and the arc then
    // ends at 4096. With none left, or more than one, the two angles come before the colour and
    // default to 0 and 4095.
    if (in.Left() == 1) {
        a2 = 4096;
        if (!in.Colour(GetForegroundColor(), &colour))
            return Invalid();
    } else if (!ArcAngle(in, 0, &a1) || !ArcAngle(in, 4095, &a2) || !in.Colour(GetForegroundColor(), &colour) ||
               in.Left()) {
        return Invalid();
    }
    TDetachedChildren detached(target);
    target->DrawEllipse(centre.x, centre.y, true, radius, colour, a1, a2, -1);
    return GraphicsOne();
}

TVexaObj *LineHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (IsQuietCall(args, argc))
        return GraphicsOne();
    TGraphicsArgs in(args, argc, IsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused, false);
    if (refused)
        return Invalid();
    const TVexaObj *first = in.Peek();
    // A scene needs a string, matrix or list first and at least three arguments. When
    // DrawSceneForm sets fallBack its answer is ignored and the arguments are read as a flat line
    // below.
    if (in.Left() >= 3 && first &&
        (ObjectType(first) == ObjString || ObjectType(first) == ObjMatrix || ObjectType(first) == ObjList)) {
        bool fallBack;
        TVexaObj *scene = DrawSceneForm(in, target, false, &fallBack);
        if (!fallBack)
            return scene;
    }
    TPoint p1, p2;
    std::uint16_t colour;
    if (!in.Point(&p1) || !in.Point(&p2) || !in.Colour(GetForegroundColor(), &colour) || in.Left())
        return Invalid();
    // The line routine has no colour to skip: no colour draws nothing here.
    if (colour == NoColour)
        return GraphicsOne();
    TDetachedChildren detached(target);
    target->DrawLine(p1.x, p1.y, p2.x, p2.y, colour);
    return GraphicsOne();
}

TVexaObj *FillPolyHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (IsQuietCall(args, argc))
        return GraphicsOne();
    TGraphicsArgs in(args, argc, IsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused);
    if (refused || in.Left() == 0)
        return Invalid();
    std::vector<TPoint> points;
    if (!PolygonPoints(in.Take(), in.Pixel(), &points))
        return Invalid();
    std::uint16_t colour;
    if (!in.Colour(GetForegroundColor(), &colour))
        return Invalid();
    std::int32_t alpha = 255;
    // Opacity is read only when exactly one argument is left; with more, the next test refuses the
    // call.
    if (in.Left() == 1 && !in.Int(&alpha))
        return Invalid();
    if (in.Left())
        return Invalid();
    // No points or no colour still counts as success. The opacity is clamped here, so values
    // outside 0..255 are accepted.
    if (!points.empty() && colour != NoColour) {
        TDetachedChildren detached(target);
        target->DrawPolygon(points.data(), static_cast<int>(points.size()), colour, Clamp255(alpha));
    }
    return GraphicsOne();
}

TVexaObj *TriangleHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (IsQuietCall(args, argc))
        return GraphicsOne();
    TGraphicsArgs in(args, argc, IsPixelForm(desc));
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused, false);
    if (refused)
        return Invalid();
    // This must come before the depth buffer form: a call with one or two arguments that starts
    // with a string, matrix or list belongs to the scene code. fallBack is not looked at, since
    // TRIANGLE returns the scene answer in either case.
    if (IsSceneCall(in)) {
        bool fallBack;
        return DrawSceneForm(in, target, true, &fallBack);
    }
    std::int32_t fill = 255;
    // No argument, or one number, asks for a new depth buffer of the target's size filled with
    // that number. Nothing is drawn.
    if (in.Left() == 0 || (in.Left() == 1 && in.Int(&fill)))
        return NewDepthBuffer(target, Clamp255(fill));

    TPoint p[3];
    std::uint16_t c[3];
    int z[3] = {0, 0, 0};
    const std::uint16_t fg = GetForegroundColor();
    // The list form needs its first three arguments to be lists, one per corner; otherwise three
    // points are read one after another.
    bool listForm = in.Left() >= 3;
    for (int i = 0; i < 3 && listForm; ++i)
        listForm = ObjectType(in.Peek(i)) == ObjList;
    if (listForm) {
        for (int i = 0; i < 3; ++i)
            if (!TriangleVertex(in.Take(), in.Pixel(), fg, &p[i], &c[i], &z[i]))
                return Invalid();
    } else {
        for (TPoint &point : p)
            if (!in.Point(&point))
                return Invalid();
        // Three numbers after the points are one colour per corner. With one or two numbers the
        // first is a colour for the whole triangle and the second the opacity.
        if (in.Left() >= 3 && IsRealOrInteger(in.Peek(0)) && IsRealOrInteger(in.Peek(1)) && IsRealOrInteger(in.Peek(2))) {
            if (!in.Colour(fg, &c[0]) || !in.Colour(c[0], &c[1]) || !in.Colour(c[0], &c[2]))
                return Invalid();
        } else {
            // Something that is no number here, such as a depth buffer, means that no colour was
            // given: the foreground colour is used and the argument stays for the steps below.
            if (in.Left() && !IsRealOrInteger(in.Peek()))
                c[0] = fg;
            else if (!in.Colour(fg, &c[0]))
                return Invalid();
            c[1] = c[2] = c[0];
        }
    }
    std::int32_t alpha = 255;
    // A number is the opacity. Anything else falls through to the depth buffer test with opacity
    // 255.
    if (in.Left() && in.Int(&alpha))
        alpha = Clamp255(alpha);
    std::uint8_t *depth = nullptr;
    if (in.Left()) {
        depth = DepthBuffer(in.Take(), target);
        if (!depth)
            return Invalid();
        // In the list form the depths came with the corners. Otherwise a depth buffer must be
        // followed by three depths, one per corner.
        if (!listForm) {
            for (int &d : z) {
                std::int32_t v;
                if (!in.Int(&v))
                    return Invalid();
                d = Clamp255(v);
            }
        }
    }
    // The triangle is skipped only when none of its corners has a colour.
    if (c[0] == NoColour && c[1] == NoColour && c[2] == NoColour)
        return GraphicsOne();
    TDetachedChildren detached(target);
    target->FillTriangle(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, c[0], c[1], c[2], alpha, depth, z[0], z[1],
                         z[2]);
    return GraphicsOne();
}
