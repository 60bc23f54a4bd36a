/*
 * Turns rows of packed reals into vertices, projects them to pixels and depth, and cuts segments
 * at a clip box. Projection records in each vertex's outcode which clip planes it lies beyond;
 * segment clipping reads those outcodes to pick a plane, then has the cut point appended to the
 * context's vertex list and projected in turn. So both ends must have been projected before their
 * segment is clipped. The options word of the shared context decides which projection stages run.
 */
#include "Tamsk/language/interpreter/triangle_support.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace {

// Products, sums and quotients, each rounded to 12 digits.
using realv::MulRounded;
using realv::AddRounded;
using realv::SubRounded;
using realv::DivRounded;

constexpr std::int32_t kRgbLimit = 0xFFFFFF;
constexpr int kOpacityLimit = 255;
constexpr int kPlaneCount = 6;
constexpr std::int32_t kFixedOne = 0x10000;   // 16.16 fixed point

TBcdReal Unpack(TCompactReal word)
{
    TBcdReal r;
    UnpackCompactReal(word, &r);
    return r;
}






// Truncated toward zero, saturating at the 32-bit range (an undefined value
// gives 0).
std::int32_t ToInt32(const TBcdReal &x)
{
    if (x.kind == KindUndefined)
        return 0;
    // Magnitudes from ten digits up are settled here, so the 64-bit conversion below only meets
    // values it can hold. Zero is tested apart from its exponent.
    if (x.kind == KindPlusInfinity || (!IsRealZero(&x) && x.exponent >= 10))
        return x.kind < 0 ? INT32_MIN : INT32_MAX;
    if (x.kind == KindMinusInfinity)
        return INT32_MIN;
    const std::int64_t n = RealToInt64(&x);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX));
}

// The coordinate of a vertex on the axis of a plane (0-1 x, 2-3 y, 4-5 z).
TBcdReal Coordinate(const TTriangleVertex &v, int axis)
{
    return Unpack(axis == 0 ? v.x : axis == 1 ? v.y : v.z);
}

// Mixes two 5-5-5 colours channel by channel, with t as a 16.16 fraction: 0 gives a, 0x10000 gives
// b. The shift rounds down, so halfway from 10 to 20 is 15, but halfway from 10 to 5 is 7. Bit 15
// stays clear, so the result never equals NoVertexColour.
std::uint16_t Blend(std::uint16_t a, std::uint16_t b, std::int32_t t)
{
    std::uint16_t out = 0;
    for (int shift = 0; shift <= 10; shift += 5) {
        const std::int32_t ca = (a >> shift) & 0x1F;
        const std::int32_t cb = (b >> shift) & 0x1F;
        const std::int32_t c = ca + static_cast<std::int32_t>((static_cast<std::int64_t>(cb - ca) * t) >> 16);
        out = static_cast<std::uint16_t>(out | (std::clamp(c, 0, 0x1F) << shift));
    }
    return out;
}

} // namespace

// For example 0xFF8040 gives channels 31, 16 and 8, packed as 0x7E08. Bit 15 is never set, which
// keeps real colours distinct from NoVertexColour.
std::uint16_t Rgb888To555(std::uint32_t rgb)
{
    const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

void ReadTriangleVertex(const TCompactReal *row, TTriangleVertex *vertex, int n)
{
    vertex->x = n > 0 ? row[0] : 0;
    vertex->y = n > 1 ? row[1] : 0;
    vertex->z = n > 2 ? row[2] : 0;
    if (n <= 2) {
        TBcdReal zero = RealZero;
        vertex->z = PackCompactReal(&zero);
    }
    vertex->colour = NoVertexColour;
    if (n >= 4) {
        const TBcdReal c = Unpack(row[3]);
        // A fraction, a negative or an oversized number leaves the vertex without a colour instead
        // of being clamped. The exponent test bounds the value before it is converted.
        if (c.kind == KindPositive && IsIntegerReal(&c) && (IsRealZero(&c) || c.exponent < 8)) {
            const std::int64_t value = RealToInt64(&c);
            if (value >= 0 && value <= kRgbLimit)
                vertex->colour = Rgb888To555(static_cast<std::uint32_t>(value));
        }
    }
    vertex->opacity = kOpacityLimit;
    if (n >= 5) {
        const TBcdReal o = Unpack(row[4]);
        // Fractions are cut off, and an undefined value becomes 0, unlike a missing one, which
        // leaves 255.
        const std::int32_t value = ToInt32(o);
        vertex->opacity = static_cast<std::uint8_t>(std::clamp(value, 0, kOpacityLimit));
    }
}

void ProjectVertex(TTriangleContext *context, TTriangleVertex *vertex)
{
    TBcdReal p[3] = {Unpack(vertex->x), Unpack(vertex->y), Unpack(vertex->z)};
    vertex->outcode = 0;
    vertex->clippedPlanes = 0;
    const std::uint32_t options = context->options;
    // The test runs before the transform, so the clip box is in the vertex's own coordinates. Bit
    // 2*axis means below the minimum and the next bit above the maximum, matching ClipEdge's plane
    // numbers: y above its maximum sets bit 3, plane 3. A point exactly on a bound counts as
    // inside.
    if (options & TriangleClipTest) {
        for (int axis = 0; axis < 3; ++axis) {
            if (LessReal(&p[axis], &context->clipMin[axis]))
                vertex->outcode |= static_cast<std::uint8_t>(1u << (2 * axis));
            else if (GreaterReal(&p[axis], &context->clipMax[axis]))
                vertex->outcode |= static_cast<std::uint8_t>(2u << (2 * axis));
        }
    }
    if (options & TriangleTransform) {
        // Every row needs the untransformed coordinates, so results gather in q and replace p only
        // at the end.
        TBcdReal q[3];
        for (int row = 0; row < 3; ++row) {
            const TBcdReal *m = context->transform[row];
            const TBcdReal xy = AddRounded(MulRounded(m[0], p[0]), MulRounded(m[1], p[1]));
            q[row] = AddRounded(AddRounded(xy, MulRounded(m[2], p[2])), m[3]);
        }
        std::copy(q, q + 3, p);
    }
    if (options & TrianglePerspective) {
        // Divides by the z left by the transform; p[2] itself stays as it is for the depth step.
        const TBcdReal k = DivRounded(context->focal, p[2]);
        p[0] = SubRounded(MulRounded(k, p[0]), context->centreX);
        p[1] = SubRounded(MulRounded(k, p[1]), context->centreY);
    }
    if (options & TriangleMapPixels) {
        p[0] = MulRounded(SubRounded(p[0], context->originX), context->scaleX);
        // y is negated before the origin is subtracted, so originY is measured on the flipped
        // axis. With origin -10 and scale 10, y = 3 maps to 70, while x = 3 maps to 130.
        p[1] = MulRounded(SubRounded(realv::Neg(p[1]), context->originY), context->scaleY);
    }
    TBcdReal depth = p[2];
    // This mode gathers the range of z over the projected vertices and stores the projected z in
    // the vertex.
    if ((options & TriangleMapDepth) && (options & TriangleAutoDepth)) {
        if (LessReal(&p[2], &context->depthLow))
            context->depthLow = p[2];
        if (GreaterReal(&p[2], &context->depthHigh))
            context->depthHigh = p[2];
        vertex->z = PackCompactReal(&p[2]);
    } else if (options & TriangleMapDepth) {
        // Here depthHigh is a multiplier, not an upper bound: depth is (z - depthLow) * depthHigh.
        depth = MulRounded(SubRounded(p[2], context->depthLow), context->depthHigh);
    }
    vertex->pixelX = ToInt32(p[0]);
    vertex->pixelY = ToInt32(p[1]);
    vertex->depth = ToInt32(depth);
}

int ClipEdge(TTriangleContext *context, int a, int b, int plane)
{
    // Copies, not references, because the push_back below may move the vertex storage.
    const TTriangleVertex va = context->vertices[static_cast<std::size_t>(a)];
    const TTriangleVertex vb = context->vertices[static_cast<std::size_t>(b)];
    const int axis = plane / 2;
    const TBcdReal bound = plane % 2 == 0 ? context->clipMin[axis] : context->clipMax[axis];
    const TBcdReal from = Coordinate(va, axis);
    // Fraction of the way from a to b: from 2 to 6 with the bound at 5, t is 0.75. The ends must
    // differ on this axis, which holds when only one of them is beyond the plane.
    const TBcdReal t = DivRounded(SubRounded(bound, from), SubRounded(Coordinate(vb, axis), from));
    TTriangleVertex v = va;
    TCompactReal *fields[3] = {&v.x, &v.y, &v.z};
    for (int k = 0; k < 3; ++k) {
        const TBcdReal start = Coordinate(va, k);
        // The clipped axis takes the bound itself, so rounding cannot leave the point just off the
        // plane.
        TBcdReal point = k == axis ? bound : AddRounded(start, MulRounded(t, SubRounded(Coordinate(vb, k), start)));
        *fields[k] = PackCompactReal(&point);
    }
    TBcdReal fixedOne;
    IntToReal(kFixedOne, &fixedOne);
    const std::int32_t t16 = std::clamp(ToInt32(MulRounded(t, fixedOne)), 0, kFixedOne);
    // Unless both ends have a colour of their own, the new vertex keeps that of a.
    if (va.colour != vb.colour && va.colour < NoVertexColour && vb.colour < NoVertexColour)
        v.colour = Blend(va.colour, vb.colour, t16);
    if (va.opacity != vb.opacity)
        v.opacity = static_cast<std::uint8_t>(
            va.opacity + static_cast<std::int32_t>((static_cast<std::int64_t>(vb.opacity - va.opacity) * t16) >> 16));
    ProjectVertex(context, &v);
    // Set after ProjectVertex, which resets both fields. Planes already settled for either end are
    // masked out of the outcode, so rounding in the other coordinates cannot bring one back and
    // keep the clipping loop going.
    const auto planes = static_cast<std::uint8_t>((1u << plane) | va.clippedPlanes | vb.clippedPlanes);
    v.clippedPlanes = planes;
    v.outcode = static_cast<std::uint8_t>(v.outcode & ~planes);
    context->vertices.push_back(v);
    return static_cast<int>(context->vertices.size()) - 1;
}

bool ClipSegment3D(TTriangleContext *context, void *window, TDrawLine3D draw, int a, int b, std::uint16_t fallbackColour,
                   int lineArgument, std::int32_t preferredColour, int extra)
{
    const int count = static_cast<int>(context->vertices.size());
    if (a < 0 || a >= count || b < 0 || b >= count)
        return false;
    // Each clip settles one plane of one end: twelve clips at most.
    bool visible = false;
    for (int step = 0; step <= 2 * kPlaneCount; ++step) {
        const std::uint8_t oa = context->vertices[static_cast<std::size_t>(a)].outcode;
        const std::uint8_t ob = context->vertices[static_cast<std::size_t>(b)].outcode;
        if ((oa | ob) == 0) {
            visible = true;
            break;
        }
        // Both ends lie beyond the same plane, so no part of the segment is inside.
        if (oa & ob)
            break;
        // Isolates the lowest plane bit. No bit is shared at this point, so exactly one end has it
        // and that end is replaced: outcodes 1 and 8 give bit 1, plane 0, and a moves.
        const auto bit = static_cast<std::uint8_t>((oa ^ ob) & -(oa ^ ob));
        const int made = ClipEdge(context, a, b, std::countr_zero(bit));
        if (oa & bit)
            a = made;
        else
            b = made;
    }
    if (visible && draw) {
        const TTriangleVertex &va = context->vertices[static_cast<std::size_t>(a)];
        const TTriangleVertex &vb = context->vertices[static_cast<std::size_t>(b)];
        std::uint16_t ca = fallbackColour, cb = fallbackColour;
        // A preferred colour within 15 bits paints both ends; otherwise a fallback of
        // NoVertexColour selects the ends' own colours.
        if (preferredColour >= 0 && preferredColour <= 0x7FFF) {
            ca = cb = static_cast<std::uint16_t>(preferredColour);
        } else if (fallbackColour == NoVertexColour) {
            ca = va.colour;
            cb = vb.colour;
        }
        draw(window, va, vb, ca, cb, lineArgument, extra);
    }
    // Must follow the draw call, since a and b may index vertices made here. The result is true
    // even when nothing was visible.
    context->vertices.resize(static_cast<std::size_t>(count));
    return true;
}
