/*
 * Builds, stores and draws three-dimensional scenes of points. BuildScene either reads a finished
 * scene back from a string or makes one from vertices and a transformation, projecting the points
 * as it goes; NewSceneObject writes a scene into a string that ReadScene accepts. Drawing works on
 * vertex indices: triangles are culled, outlined or cut against the clipping box and then filled.
 * Cutting appends temporary vertices behind the scene's own, and the drawing functions trim these
 * off again, so scene.count always marks the real ones.
 */
#include "Tamsk/builtins/graphics/scene3d.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/byte_io.h"

using tamsk::TByteReader;
using tamsk::TByteWriter;

namespace {

// Offsets in the string's character storage (the object's bytes from 6 on).
constexpr std::size_t TagAt = 2;
// The header holds 27 reals of 16 bytes each: 10 + 432 = 442, where the flags start. Flags and
// vertex count take 8 bytes more, which puts the vertices at 450. A change to HeaderReals or
// WriteReal moves these offsets.
constexpr std::size_t BoxAt = 10;
constexpr std::size_t FlagsAt = 442;
constexpr std::size_t VerticesAt = 450;
// In characters of two bytes. A vertex takes 48 bytes, hence 24 characters, and a scene of 3
// vertices needs 538 + 72 = 610. The fixed part is larger than the 450-byte header; the rest is a
// tail after the vertices.
constexpr int SceneUnitsFixed = 538;
constexpr int SceneUnitsPerVertex = 24;

int SceneUnits(int n) { return SceneUnitsPerVertex * n + SceneUnitsFixed; }

// Writes 16 bytes: three zeros, the kind, the exponent and the mantissa. ReadReal must mirror this
// order.
void WriteReal(TByteWriter &w, const TBcdReal &r)
{
    w.U16LE(0);
    w.U8(0);
    w.U8(static_cast<std::uint8_t>(r.kind));
    w.U32LE(static_cast<std::uint32_t>(r.exponent));
    w.U64LE(r.mantissa);
}

bool ReadReal(TByteReader &r, TBcdReal *out)
{
    *out = RealZero;
    r.Skip(3);
    out->kind = static_cast<std::int8_t>(r.U8());
    out->exponent = static_cast<std::int32_t>(r.U32LE());
    out->mantissa = r.U64LE();
    // These two fields are not stored, so they are set to zero here.
    out->spare = 0;
    out->type = 0;
    // The bytes come from a string that a user's program can change, so each number is checked
    // before any arithmetic sees it.
    return r.Ok() && IsValidReal(out);
}

bool ValidCompact(TCompactReal word)
{
    TBcdReal r;
    UnpackCompactReal(word, &r);
    return IsValidReal(&r);
}

// The real fields of the header in their stored order.
std::vector<TBcdReal *> HeaderReals(TTriangleContext &c)
{
    // Reading and writing both walk this one list, so its order is the storage format. The
    // pointers lead into c and are valid only while c lives.
    std::vector<TBcdReal *> reals;
    // The box is interleaved by axis: the minimum and maximum of x, then of y, then of z.
    for (int axis = 0; axis < 3; ++axis) {
        reals.push_back(&c.clipMin[axis]);
        reals.push_back(&c.clipMax[axis]);
    }
    reals.insert(reals.end(), {&c.centreX, &c.centreY, &c.focal});
    for (auto &row : c.transform)
        for (TBcdReal &r : row)
            reals.push_back(&r);
    reals.insert(reals.end(), {&c.originX, &c.scaleX, &c.originY, &c.scaleY, &c.depthLow, &c.depthHigh});
    return reals;
}

std::uint32_t ContextOptions(std::uint32_t flags)
{
    // Rebuilt from the flags, so the options themselves need not be stored. Back-face culling and
    // outlines have no option here, because DrawSceneTriangle tests their flags itself.
    std::uint32_t options = 0;
    if (flags & ScenePlotScaling)
        options |= TriangleMapPixels;
    if (flags & SceneClipBox)
        options |= TriangleClipTest;
    if (flags & SceneEye)
        options |= TrianglePerspective;
    if (flags & SceneTransform)
        options |= TriangleTransform;
    if (flags & SceneNormaliseDepth)
        options |= TriangleMapDepth;
    return options;
}

bool IsReal(const TVexaObj *obj) { return obj && (ObjectType(obj) == ObjReal || ObjectType(obj) == ObjInteger); }

TCompactReal Compact(const TBcdReal &r) { return PackCompactReal(&r); }

TCompactReal CompactOf(const TVexaObj *obj)
{
    TBcdReal r = RealZero;
    GetRealValue(obj, &r);
    return Compact(r);
}

// One vertex from a list item; false refuses the scene.
bool VertexFromItem(const TVexaObj *item, TTriangleVertex *v)
{
    TCompactReal row[6] = {};
    switch (ObjectType(item)) {
    case ObjComplex: {
        TBcdComplex z;
        ComplexObjectValue(item, &z);
        row[0] = Compact(z.re);
        row[1] = Compact(z.im);
        ReadTriangleVertex(row, v, 2);
        return true;
    }
    case ObjMatrix: {
        const TVexaMatrice *m = MatrixOf(item);
        // A complex element counts as two values, so a real matrix of 2 to 5 elements passes, and
        // a complex one of 1 or 2.
        const std::uint32_t values = MatrixItemCount(m) * MatrixElementWords(m);
        if (values < 2 || values > 5)
            return false;
        std::copy(MatrixWords(m), MatrixWords(m) + values, row);
        ReadTriangleVertex(row, v, static_cast<int>(values));
        return true;
    }
    case ObjList: {
        const int n = ListCount(item);
        TVexaObj *const *items = ListItems(item);
        // x and y are required. Up to three more items follow in fixed order: z, colour, opacity.
        if (n < 2 || n > 5 || !IsReal(items[0]) || !IsReal(items[1]))
            return false;
        row[0] = CompactOf(items[0]);
        row[1] = CompactOf(items[1]);
        ReadTriangleVertex(row, v, 2);
        int next = 2;
        // The type decides what the third item is: a real is z, while an integer is left to be
        // read as the colour and z keeps its starting value.
        if (n > next && ObjectType(items[next]) == ObjReal) {
            v->z = CompactOf(items[next]);
            ++next;
        }
        if (n > next) {
            std::int64_t c;
            if (!GetInt64Value(items[next], &c, true))
                return false;
            v->colour = Rgb888To555(static_cast<std::uint32_t>(c));
            ++next;
        }
        if (n > next) {
            std::int32_t a;
            if (!IsReal(items[next]) || !GetIntValue(items[next], &a, true))
                return false;
            v->opacity = static_cast<std::uint8_t>(std::clamp(a, 0, 255));
            ++next;
        }
        // Items left over refuse the vertex. With five items and an integer in third place, colour
        // and opacity use up four and the fifth remains.
        return next == n;
    }
    default:
        return true;  // passed over: a vertex at the origin without colour
    }
}

bool ReadVertices(const TVexaObj *obj, std::vector<TTriangleVertex> *out)
{
    if (ObjectType(obj) == ObjMatrix) {
        const TVexaMatrice *m = MatrixOf(obj);
        const bool complex = IsComplexMatrix(m);
        // One row is one vertex, with 2 to 5 real columns or 1 to 3 complex ones. Vectors are
        // refused.
        if (IsVectorMatrix(m) || (complex ? (m->columns < 1 || m->columns > 3) : (m->columns < 2 || m->columns > 5)))
            return false;
        if (m->rows == 0 || m->rows > SceneMaxVertices)
            return false;
        const unsigned words = m->columns * MatrixElementWords(m);
        for (std::uint32_t row = 0; row < m->rows; ++row) {
            TCompactReal values[6] = {};
            std::copy(MatrixWords(m) + row * words, MatrixWords(m) + (row + 1) * words, values);
            TTriangleVertex v;
            // Three complex columns give six values; the sixth is copied but not used.
            ReadTriangleVertex(values, &v, static_cast<int>(std::min(words, 5u)));
            out->push_back(v);
        }
        return true;
    }
    if (ObjectType(obj) != ObjList || ListCount(obj) < 1 || ListCount(obj) > SceneMaxVertices)
        return false;
    for (int i = 0; i < ListCount(obj); ++i) {
        TTriangleVertex v;
        // Each vertex starts as a plain point at the origin, so what an item does not give, and an
        // item that is passed over, has defined values.
        const TCompactReal origin[2] = {Compact(RealZero), Compact(RealZero)};
        ReadTriangleVertex(origin, &v, 2);
        if (!VertexFromItem(ListItems(obj)[i], &v))
            return false;
        out->push_back(v);
    }
    return true;
}

bool TakeMatrix(const TVexaObj *obj, TScene *scene)
{
    const TVexaMatrice *m = MatrixOf(obj);
    // At least 2 x 2 is needed. Rows past the third and columns past the fourth are ignored, and
    // places that a smaller matrix lacks keep the scene's initial values.
    if (IsVectorMatrix(m) || m->rows < 2 || m->columns < 2)
        return false;
    for (std::uint32_t row = 0; row < std::min(m->rows, 3u); ++row)
        for (std::uint32_t column = 0; column < std::min(m->columns, 4u); ++column) {
            TBcdComplex z;
            // Real and complex matrices are read through the same call, and only the real part is
            // kept.
            GetComplexMatrixItem(m, row * m->columns + column, &z);
            scene->context.transform[row][column] = z.re;
        }
    scene->flags |= SceneTransform;
    return true;
}

bool ReadTransformation(const TVexaObj *obj, TScene *scene)
{
    if (ObjectType(obj) == ObjMatrix)
        return TakeMatrix(obj, scene);
    if (ObjectType(obj) != ObjList)
        return false;
    const int n = ListCount(obj);
    TVexaObj *const *items = ListItems(obj);
    // A list must start with the matrix. An options string, an eye position and a clipping box may
    // follow in that order, with `at` moving past each one found.
    if (n < 1 || ObjectType(items[0]) != ObjMatrix || !TakeMatrix(items[0], scene))
        return false;
    int at = 1;
    if (at < n && ObjectType(items[at]) == ObjString) {
        const char16_t *text = StringText(items[at]);
        // There are three option letters, in any order. A repeated letter does no harm, since it
        // sets the same flag again.
        if (StringLength(items[at]) > 3)
            return false;
        for (int i = 0; i < StringLength(items[at]); ++i) {
            switch (text[i]) {
            case u'N': scene->flags |= SceneNormaliseDepth; break;
            case u'C': scene->flags |= SceneCullBackFaces; break;
            case u'L': scene->flags |= SceneOutlines; break;
            default: return false;
            }
        }
        ++at;
    }
    if (at < n) {
        const TVexaObj *eye = items[at];
        // A list gives the eye as three numbers. A plain number holds the place without setting an
        // eye, so that a box can still follow.
        if (ObjectType(eye) == ObjList) {
            if (ListCount(eye) != 3)
                return false;
            TBcdReal *out[3] = {&scene->context.centreX, &scene->context.centreY, &scene->context.focal};
            for (int i = 0; i < 3; ++i)
                if (!IsReal(ListItems(eye)[i]) || !GetRealValue(ListItems(eye)[i], out[i]))
                    return false;
            scene->flags |= SceneEye;
        } else if (!IsReal(eye)) {
            return false;
        }
        ++at;
    }
    if (at < n) {
        const TVexaObj *box = items[at];
        if (ObjectType(box) == ObjList) {
            if (ListCount(box) < 6)
                return false;
            for (int i = 0; i < 6; ++i) {
                // The bounds come in pairs per axis: item 3, for example, is the maximum of axis
                // 1, which is y. Items after the sixth are ignored.
                TBcdReal *bound = i % 2 == 0 ? &scene->context.clipMin[i / 2] : &scene->context.clipMax[i / 2];
                if (!IsReal(ListItems(box)[i]) || !GetRealValue(ListItems(box)[i], bound))
                    return false;
            }
            scene->flags |= SceneClipBox;
        }
        ++at;
    }
    // Anything left after the box refuses the transformation.
    return at == n;
}

TBcdReal RoundedQuotient(int numerator, const TBcdReal &denominator)
{
    TBcdReal n, out;
    IntToReal(numerator, &n);
    TErrorCode code = DivReal(&n, &denominator, &out);
    RoundReal12(code, &out, false);
    return out;
}

std::int32_t DepthOf(const TBcdReal &z, const TBcdReal &low, const TBcdReal &scale)
{
    TBcdReal offset, scaled;
    // The last argument of AddReal makes it subtract: the depth is (z - low) * scale. With low 0
    // and scale 0.5, a z of 100 gives 50.
    AddReal(&z, &low, &offset, true);
    MulReal(&offset, &scale, &scaled);
    // Results without a finite value go to the ends of the integer range, so that they still
    // compare as nearer or farther than any other depth.
    if (scaled.kind == KindUndefined || scaled.kind == KindMinusInfinity)
        return INT32_MIN;
    if (scaled.kind == KindPlusInfinity)
        return INT32_MAX;
    return RealToInt32(&scaled);
}

// Option N: depths spread over 0..253 from the range of projected z, cut to
// the projected clipping box when there is one.
void NormaliseDepths(TScene *scene)
{
    TTriangleContext &c = scene->context;
    std::vector<TBcdReal> projected;
    // During this pass ProjectVertex also gathers the range of projected z in depthLow and
    // depthHigh. The range starts reversed, so that the first depth replaces both ends.
    c.options |= TriangleMapDepth | TriangleAutoDepth;
    c.depthLow = RealMax;
    c.depthHigh = RealMaxNeg;
    for (TTriangleVertex &v : c.vertices) {
        // Projection overwrites v.z. The projected value is set aside for the second pass and the
        // model's own z is put back.
        const TCompactReal modelZ = v.z;
        ProjectVertex(&c, &v);
        TBcdReal z;
        UnpackCompactReal(v.z, &z);
        projected.push_back(z);
        v.z = modelZ;
    }
    if (scene->flags & SceneClipBox) {
        // The range of the points is saved, and the same two fields then gather the range of the
        // box corners.
        const TBcdReal low = c.depthLow, high = c.depthHigh;
        c.depthLow = RealMax;
        c.depthHigh = RealMaxNeg;
        // The three bits of corner choose between minimum and maximum on each axis: corner 5,
        // binary 101, has the largest x, the smallest y and the largest z.
        for (int corner = 0; corner < 8; ++corner) {
            TTriangleVertex v;
            v.x = Compact(corner & 1 ? c.clipMax[0] : c.clipMin[0]);
            v.y = Compact(corner & 2 ? c.clipMax[1] : c.clipMin[1]);
            v.z = Compact(corner & 4 ? c.clipMax[2] : c.clipMin[2]);
            ProjectVertex(&c, &v);
        }
        // The larger low and the smaller high are kept, which is the overlap of the two ranges.
        if (GreaterReal(&low, &c.depthLow))
            c.depthLow = low;
        if (LessReal(&high, &c.depthHigh))
            c.depthHigh = high;
    }
    TBcdReal range;
    AddReal(&c.depthHigh, &c.depthLow, &range, true);
    TBcdReal scale = RoundedQuotient(253, range);
    // Points that all lie at one depth give a range of zero and no usable quotient; a fixed scale
    // of 100 stands in.
    if (scale.kind == KindUndefined || scale.exponent > 100)
        IntToReal(100, &scale);
    // From here on depthHigh holds the scale and no longer a bound, and it is stored that way in
    // the scene string.
    c.depthHigh = scale;
    c.options &= ~TriangleAutoDepth;
    // The depths can be set only now, because low and scale depend on all the points. projected
    // runs parallel to the vertices.
    for (std::size_t i = 0; i < c.vertices.size(); ++i)
        c.vertices[i].depth = DepthOf(projected[i], c.depthLow, scale);
}

// The depth buffer of the segments being drawn (the handlers are not
// re-entrant).
std::uint8_t *g_lineDepth = nullptr;

// Called back by ClipSegment3D for the visible part of a segment. The callback has no parameter
// for a depth buffer, so it takes the one in g_lineDepth.
void DrawSegmentLine(void *window, const TTriangleVertex &a, const TTriangleVertex &b, std::uint16_t colourA,
                     std::uint16_t colourB, int alpha, int)
{
    static_cast<Cbitmap *>(window)->DrawLine3D(a.pixelX, a.pixelY, a.depth, b.pixelX, b.pixelY, b.depth, colourA,
                                               colourB, alpha, g_lineDepth);
}

bool InRange(const TScene &scene, int i) { return i >= 0 && i < static_cast<int>(scene.context.vertices.size()); }

// Cuts a triangle against the planes of the box, one plane per round, and fills what remains.
// Where a cut leaves four corners, one half goes through a recursive call and the loop carries on
// with the other. New corners are appended to the scene's vertex vector, and the caller trims
// them.
TSceneDraw ClipAndFill(TScene &scene, Cbitmap *bitmap, int i, int j, int k, std::uint16_t colour, int alpha,
                       std::int32_t itemColour, int itemAlpha, std::uint8_t *depth, int depthOfCall)
{
    std::vector<TTriangleVertex> &v = scene.context.vertices;
    for (int step = 0; step < 12; ++step) {
        const std::uint8_t oi = v[std::size_t(i)].outcode, oj = v[std::size_t(j)].outcode,
                           ok = v[std::size_t(k)].outcode;
        if ((oi | oj | ok) == 0)
            break;
        // All three corners lie outside the same plane, so nothing can be visible. That counts as
        // drawn, not as a failure.
        if (oi & oj & ok)
            return SceneDrawn;
        const std::uint8_t differing = static_cast<std::uint8_t>((oi | oj | ok) & ~(oi & oj & ok));
        // The lowest set bit picks the plane: 010100 gives 000100, which is plane 2.
        const std::uint8_t bit = static_cast<std::uint8_t>(differing & -differing);
        const int plane = __builtin_ctz(bit);
        // Each round adds two corners. It stops before the vector would outgrow the scene's count
        // plus the spare places.
        if (static_cast<int>(v.size()) + 2 > scene.count + SceneSpareVertices)
            return SceneOutOfSpare;
        // Rotate so that the lone vertex on its side of the plane comes first.
        int a = i, b = j, c = k;
        const bool outI = oi & bit, outJ = oj & bit, outK = ok & bit;
        // Two of the three corners always share a side of the plane, so exactly one is alone. If
        // only j is outside, j and i change places; if i is the lone one, nothing moves.
        if (outJ != outI && outJ != outK)
            std::swap(a, b);
        else if (outK != outI && outK != outJ)
            std::swap(a, c);
        const bool loneOutside = v[std::size_t(a)].outcode & bit;
        // p and q are the indices of the points where the two edges from the lone corner cross the
        // plane.
        const int p = ClipEdge(&scene.context, a, b, plane);
        const int q = ClipEdge(&scene.context, a, c, plane);
        // With the lone corner inside, the visible part is the single triangle a, p, q.
        if (!loneOutside) {
            i = a;
            j = p;
            k = q;
            continue;
        }
        // The inside part is the quadrilateral b, c, q, p: one half now.
        if (depthOfCall > 6)
            return SceneOutOfSpare;
        TSceneDraw half = ClipAndFill(scene, bitmap, b, c, q, colour, alpha, itemColour, itemAlpha, depth,
                                      depthOfCall + 1);
        if (half != SceneDrawn)
            return half;
        // The second half of the quadrilateral is b, q, p; together with b, c, q above it covers
        // the whole.
        i = b;
        j = q;
        k = p;
    }
    // References are taken only now that no more corners are added, since a growing vector may
    // move its elements.
    const TTriangleVertex &a = v[std::size_t(i)], &b = v[std::size_t(j)], &c = v[std::size_t(k)];
    // A triangle that still crosses a plane after the last round is left out.
    if ((a.outcode | b.outcode | c.outcode) != 0)
        return SceneDrawn;
    std::uint16_t ca = colour, cb = colour, cc = colour;
    // A colour given with the item wins, if it fits 15 bits. Next comes the colour of the call,
    // and NoVertexColour there means that each corner uses its own.
    if (itemColour >= 0 && itemColour <= 0x7FFF) {
        ca = cb = cc = static_cast<std::uint16_t>(itemColour);
    } else if (colour == NoVertexColour) {
        ca = a.colour;
        cb = b.colour;
        cc = c.colour;
    }
    // A negative itemAlpha means the item has none, and the opacity of the whole call applies.
    bitmap->FillTriangle(a.pixelX, a.pixelY, b.pixelX, b.pixelY, c.pixelX, c.pixelY, ca, cb, cc,
                         itemAlpha >= 0 ? itemAlpha : alpha, depth, a.depth, b.depth, c.depth);
    return SceneDrawn;
}

} // namespace

bool ReadScene(const TVexaObj *string, TScene *scene)
{
    if (!string || ObjectType(string) != ObjString)
        return false;
    const int units = StringLength(string);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(StringText(string));
    TByteReader r(bytes, 2 * static_cast<std::size_t>(units));
    r.Seek(TagAt);
    if (r.U32LE() != SceneTag)
        return false;
    r.Seek(FlagsAt);
    const std::uint32_t flags = r.U32LE();
    const std::uint32_t n = r.U32LE();
    // The vertex count is limited before it is used to work out the length, and the length must
    // then match exactly, so the reads below stay inside the string. Unknown flags and a scene
    // still marked as being built are refused.
    if (!r.Ok() || n > SceneMaxVertices || units != SceneUnits(static_cast<int>(n)) || (flags & ~SceneKnownFlags) ||
        (flags & SceneBuilding))
        return false;
    *scene = TScene{};
    scene->flags = flags;
    scene->count = static_cast<int>(n);
    TTriangleContext &c = scene->context;
    r.Seek(BoxAt);
    for (TBcdReal *real : HeaderReals(c))
        if (!ReadReal(r, real))
            return false;
    c.options = ContextOptions(flags);
    r.Seek(VerticesAt);
    // From here on a refusal leaves the scene partly filled, so callers must not use it after
    // false.
    c.vertices.resize(n);
    for (TTriangleVertex &v : c.vertices) {
        v.pixelX = r.I32LE();
        v.pixelY = r.I32LE();
        v.depth = r.I32LE();
        r.Skip(4);
        v.x = r.U64LE();
        v.y = r.U64LE();
        v.z = r.U64LE();
        v.colour = r.U16LE();
        v.outcode = r.U8();
        v.clippedPlanes = r.U8();
        v.opacity = r.U8();
        r.Skip(3);
        // Outcodes name the six planes of the box, and only with a box.
        const std::uint8_t planes = (flags & SceneClipBox) ? 0x3F : 0;
        // Clipping turns these bits into plane numbers, so a bit beyond the six planes must not
        // get through. The coordinates are checked as well, before they are unpacked for
        // arithmetic.
        if ((v.outcode & ~planes) || (v.clippedPlanes & ~planes) || !ValidCompact(v.x) || !ValidCompact(v.y) ||
            !ValidCompact(v.z))
            return false;
    }
    return r.Ok();
}

TVexaObj *NewSceneObject(const TScene &scene)
{
    TVexaObj *string = NewString(SceneUnits(scene.count));
    if (!string)
        return nullptr;
    auto *bytes = reinterpret_cast<std::uint8_t *>(StringText(string));
    const std::size_t size = 2 * static_cast<std::size_t>(SceneUnits(scene.count));
    // Clearing the whole string also defines the tail after the last vertex, which the writer
    // never reaches.
    std::memset(bytes, 0, size);
    TByteWriter w(bytes, size);
    w.U16LE(0);
    w.U32LE(SceneTag);
    w.U32LE(0);
    // HeaderReals hands out pointers that can be written through, so a copy is used and the
    // caller's scene stays const.
    TTriangleContext copy = scene.context;
    for (TBcdReal *real : HeaderReals(copy))
        WriteReal(w, *real);
    // ReadScene refuses a string with the building flag, so it is never stored.
    w.U32LE(scene.flags & ~SceneBuilding);
    w.U32LE(static_cast<std::uint32_t>(scene.count));
    // Only the first count vertices are written, not the temporary ones that clipping may have
    // added.
    for (int i = 0; i < scene.count; ++i) {
        const TTriangleVertex &v = scene.context.vertices[std::size_t(i)];
        w.U32LE(static_cast<std::uint32_t>(v.pixelX));
        w.U32LE(static_cast<std::uint32_t>(v.pixelY));
        w.U32LE(static_cast<std::uint32_t>(v.depth));
        w.U32LE(0);
        w.U64LE(v.x);
        w.U64LE(v.y);
        w.U64LE(v.z);
        w.U16LE(v.colour);
        w.U8(v.outcode);
        w.U8(v.clippedPlanes);
        w.U8(v.opacity);
        w.Zeros(3);
    }
    return string;
}

bool BuildScene(const TVexaObj *vertices, const TVexaObj *transformation, bool plot, TScene *scene)
{
    // A finished scene is used as it is and the transformation argument is not looked at. It must
    // have been made for the same kind of coordinates, plot or pixel, as this call.
    if (ObjectType(vertices) == ObjString)
        return ReadScene(vertices, scene) && ((scene->flags & ScenePlotScaling) != 0) == plot;
    *scene = TScene{};
    // The building flag stays set until the points are projected, so a scene abandoned on an error
    // remains marked as unfinished.
    scene->flags = SceneBuilding;
    if (!ReadVertices(vertices, &scene->context.vertices) || !ReadTransformation(transformation, scene))
        return false;
    scene->count = static_cast<int>(scene->context.vertices.size());
    TTriangleContext &c = scene->context;
    if (plot) {
        const TPlotWindow window = CurrentPlotWindow();
        TBcdReal width, height;
        AddReal(&window.xMax, &window.xMin, &width, true);
        AddReal(&window.yMax, &window.yMin, &height, true);
        c.originX = window.xMin;
        // Pixels per plot unit: a span of 320 pixels over a window from -10 to 10 gives 16.
        c.scaleX = RoundedQuotient(PlotSpanX(), width);
        // y is measured from the top of the window, so its origin is the negated yMax where x uses
        // xMin.
        NegReal(&window.yMax, &c.originY);
        c.scaleY = RoundedQuotient(PlotSpanY(), height);
        scene->flags |= ScenePlotScaling;
    }
    // Depth mapping is held back while projecting, because its bounds are not known yet.
    // NormaliseDepths switches it on itself for option N.
    c.options = ContextOptions(scene->flags) & ~TriangleMapDepth;
    if (scene->flags & SceneNormaliseDepth) {
        NormaliseDepths(scene);
    } else {
        c.depthLow = RealMax;
        c.depthHigh = RealMaxNeg;
        for (TTriangleVertex &v : c.vertices)
            ProjectVertex(&c, &v);
    }
    scene->flags &= ~SceneBuilding;
    // Rebuilt from the final flags, so that clipping later maps depths in the same way as the
    // stored vertices.
    c.options = ContextOptions(scene->flags);
    return true;
}

TSceneDraw DrawSceneTriangle(TScene &scene, Cbitmap *bitmap, int i, int j, int k, std::uint16_t colour, int alpha,
                             std::int32_t itemColour, int itemAlpha, std::uint8_t *depth)
{
    // Indices count from 0 and are tested against count, not the vector's size, so temporary
    // corners can never be named.
    if (i < 0 || j < 0 || k < 0 || i >= scene.count || j >= scene.count || k >= scene.count)
        return SceneBadVertex;
    std::vector<TTriangleVertex> &v = scene.context.vertices;
    if (scene.flags & SceneCullBackFaces) {
        // Screen coordinates span 33 bits, so their products need more than
        // 64: the sign is taken from doubles.
        const double xi = v[std::size_t(i)].pixelX, yi = v[std::size_t(i)].pixelY;
        // The sign tells which way round the corners run on screen. (0,0), (10,0), (0,10) gives
        // 100 and is drawn; with the last two exchanged it gives -100 and is culled. A triangle
        // seen edge-on gives 0 and is kept.
        const double cross = (v[std::size_t(j)].pixelX - xi) * (v[std::size_t(k)].pixelY - yi) -
                             (v[std::size_t(k)].pixelX - xi) * (v[std::size_t(j)].pixelY - yi);
        if (cross < 0)
            return SceneDrawn;
    }
    // Outlines replace the filling: the three edges are drawn as separate segments, and the first
    // one that fails ends the triangle.
    if (scene.flags & SceneOutlines) {
        for (auto [a, b] : {std::pair{i, j}, std::pair{i, k}, std::pair{j, k}}) {
            TSceneDraw drawn = DrawSceneSegment(scene, bitmap, a, b, colour, alpha, itemColour, depth);
            if (drawn != SceneDrawn)
                return drawn;
        }
        return SceneDrawn;
    }
    TSceneDraw drawn = ClipAndFill(scene, bitmap, i, j, k, colour, alpha, itemColour, itemAlpha, depth, 0);
    // Trims the corners added by clipping, also after a failure, so that the next triangle has the
    // full spare space again.
    v.resize(std::size_t(scene.count));
    return drawn;
}

TSceneDraw DrawSceneSegment(TScene &scene, Cbitmap *bitmap, int i, int j, std::uint16_t colour, int alpha,
                            std::int32_t itemColour, std::uint8_t *depth)
{
    if (i < 0 || j < 0 || i >= scene.count || j >= scene.count || !InRange(scene, i) || !InRange(scene, j))
        return SceneBadVertex;
    // Set just for this call and cleared afterwards, so that no later segment draws with an old
    // buffer. A null depth is passed on like any other.
    g_lineDepth = depth;
    ClipSegment3D(&scene.context, bitmap, DrawSegmentLine, i, j, colour, alpha, itemColour, 0);
    g_lineDepth = nullptr;
    // Clipping may have appended end points; they are removed so that count and the vector agree
    // again.
    scene.context.vertices.resize(std::size_t(scene.count));
    return SceneDrawn;
}
