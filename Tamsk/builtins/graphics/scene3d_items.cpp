// The 3D forms of LINE and TRIANGLE after their target: the scene, then
// the items of a list or a matrix drawn over it.
#include "Tamsk/builtins/graphics/scene3d.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"

namespace {

// A whole number, read without truncation.
bool WholeValue(const TVexaObj *obj, std::int32_t *out)
{
    // The first call stores nothing and refuses truncation, so it only tests; the second stores
    // the value. A number such as 2.5 fails the test and leaves *out untouched.
    return IsRealOrInteger(obj) && GetIntValue(obj, nullptr, false) && GetIntValue(obj, out, true);
}

// Fractions are cut rather than refused here, so an index of 2.7 reads as 2; anything but a real
// or an integer fails.
bool Truncated(const TVexaObj *obj, std::int32_t *out) { return IsRealOrInteger(obj) && GetIntValue(obj, out, true); }

// The pointers are borrowed for one drawing call. The scene is not const because clipping may
// append vertices to it.
struct TItemDrawing {
    TScene *scene;
    Cbitmap *target;
    std::uint8_t *depth;
    bool triangle;
};

// A triangle item holds three to five elements and a segment item two to four: the vertex numbers,
// then an optional colour, then an optional alpha.
TSceneDraw DrawListItem(const TItemDrawing &d, const TVexaObj *item, std::uint16_t colour, int alpha)
{
    if (ObjectType(item) != ObjList)
        return SceneBadVertex;
    const int n = ListCount(item);
    TVexaObj *const *values = ListItems(item);
    const int vertices = d.triangle ? 3 : 2;
    if (n < vertices || n > vertices + 2)
        return SceneBadVertex;
    std::int32_t index[3] = {0, 0, 0};
    for (int i = 0; i < vertices; ++i)
        if (!Truncated(values[i], &index[i]))
            return SceneBadVertex;
    // 0x8000 is passed on when the item brings no colour of its own.
    std::int32_t itemColour = 0x8000, itemAlpha = 255, value;
    if (n > vertices) {
        if (!Truncated(values[vertices], &value))
            return SceneBadVertex;
        // A negative triangle colour selects the colour given at the head of the list; for a
        // segment the value is converted whatever its sign.
        itemColour = d.triangle && value < 0 ? colour : Rgb888To555(static_cast<std::uint32_t>(value));
    }
    if (n > vertices + 1) {
        if (!Truncated(values[vertices + 1], &itemAlpha))
            return SceneBadVertex;
    }
    // Programs number vertices from 1 and the scene from 0. No range is checked here, so a written
    // 0 is passed on as -1.
    if (d.triangle)
        return DrawSceneTriangle(*d.scene, d.target, index[0] - 1, index[1] - 1, index[2] - 1, colour, alpha,
                                 itemColour, itemAlpha, d.depth);
    return DrawSceneSegment(*d.scene, d.target, index[0] - 1, index[1] - 1, colour, alpha, itemColour, d.depth);
}

TSceneDraw DrawItems(const TItemDrawing &d, const TVexaObj *items)
{
    if (ObjectType(items) == ObjList) {
        const int n = ListCount(items);
        TVexaObj *const *list = ListItems(items);
        int at = 0;
        std::uint16_t colour = NoVertexColour;
        std::int32_t alpha = 255, value;
        // Up to two leading whole numbers set the defaults: in {255, 128, {1,2,3}} the colour
        // comes from 255 and alpha is 128. A leading 2.5 is not consumed and then fails as an
        // item, because it is no list.
        if (at < n && WholeValue(list[at], &value)) {
            colour = Rgb888To555(static_cast<std::uint32_t>(value));
            ++at;
            if (at < n && WholeValue(list[at], &value)) {
                alpha = value;
                ++at;
            }
        }
        for (; at < n; ++at) {
            // The first bad item ends the drawing, but the items before it stay on the bitmap.
            TSceneDraw drawn = DrawListItem(d, list[at], colour, alpha);
            if (drawn != SceneDrawn)
                return drawn;
        }
        return SceneDrawn;
    }
    // DrawSceneForm lets only lists and matrices through, so whatever is no list must be a matrix.
    const TVexaMatrice *m = MatrixOf(items);
    if (IsComplexMatrix(m) || m->columns < 3 || m->columns > 5)
        return SceneBadVertex;
    for (std::uint32_t row = 0; row < m->rows; ++row) {
        // Missing columns keep these defaults: no item colour and full alpha.
        std::int32_t cell[5] = {0, 0, 0, -1, 255};
        for (std::uint32_t column = 0; column < m->columns; ++column) {
            TBcdReal r;
            GetRealMatrixElement(m, row, column, &r);
            cell[column] = RealToInt32(&r);
        }
        TSceneDraw drawn;
        if (d.triangle) {
            // With no list head to fall back on, a negative or absent colour gives 0x8000.
            const std::int32_t itemColour = m->columns > 3 && cell[3] >= 0
                                                ? Rgb888To555(static_cast<std::uint32_t>(cell[3]))
                                                : 0x8000;
            drawn = DrawSceneTriangle(*d.scene, d.target, cell[0] - 1, cell[1] - 1, cell[2] - 1, NoVertexColour,
                                      255, itemColour, m->columns > 4 ? cell[4] : 255, d.depth);
        } else {
            // For segments the third column is the colour, which is why three columns are needed
            // in both forms.
            drawn = DrawSceneSegment(*d.scene, d.target, cell[0] - 1, cell[1] - 1, NoVertexColour, 255,
                                     Rgb888To555(static_cast<std::uint32_t>(cell[2])), d.depth);
        }
        if (drawn != SceneDrawn)
            return drawn;
    }
    return SceneDrawn;
}

} // namespace

TVexaObj *DrawSceneForm(TGraphicsArgs &in, Cbitmap *target, bool triangle, bool *fallBack)
{
    *fallBack = false;
    const int left = in.Left();
    if (left < 3)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *vertices = in.Peek(0);
    TVexaObj *items = in.Peek(1);
    TVexaObj *transformation = in.Peek(2);
    TVexaObj *last = in.Peek(left - 1);
    std::uint8_t *depth = nullptr;
    if (left > 3 && ObjectType(last) == ObjString) {
        // Depth takes one byte per pixel, packed two to a 16-bit string unit and rounded up: a 3
        // by 3 target needs (9 + 1) / 2 = 5 units. The length must match exactly, since drawing
        // works directly in the string's own text.
        const std::int64_t units = (std::int64_t(target->width) * target->height + 1) / 2;
        if (StringLength(last) != units)
            return ErrorObject(ErrInvalidInput);
        depth = reinterpret_cast<std::uint8_t *>(StringText(last));
    }
    // LINE may still be another form, so the caller is told to go on; for TRIANGLE the error is
    // final.
    if (ObjectType(items) != ObjList && ObjectType(items) != ObjMatrix) {
        *fallBack = !triangle;
        return ErrorObject(ErrInvalidInput);
    }
    TScene scene;
    if (!BuildScene(vertices, transformation, !in.Pixel(), &scene)) {
        *fallBack = !triangle;
        return ErrorObject(ErrInvalidInput);
    }
    // A scene passed back is the result itself; a new one is made now so
    // that drawing goes on from the same bytes a program would keep.
    const bool reused = ObjectType(vertices) == ObjString;
    TVexaObj *result = reused ? vertices : NewSceneObject(scene);
    if (!result)
        return ErrorObject(ErrInsufficientMemory);
    TSceneDraw drawn;
    {
        // The block ends the detachment as soon as drawing is over, before the result is dealt
        // with.
        TDetachedChildren detached(target);
        drawn = DrawItems({&scene, target, depth, triangle}, items);
    }
    // A reused scene is the caller's own argument and must not be released here; only one made
    // above is.
    if (drawn != SceneDrawn) {
        if (!reused)
            ReleaseObject(result);
        return ErrorObject(ErrInvalidInput);
    }
    return result;
}
