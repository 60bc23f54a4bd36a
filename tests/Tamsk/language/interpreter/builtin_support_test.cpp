// The support routines of the built-ins: re-entrant matrix fetching through
// the interpreter (nothing left behind on any path), EXPR's local-name
// question over a stack of frames, TRIANGLE's vertices, projection and
// clipping, and the small packers and callbacks.
#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/interpreter/builtin_support.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/interpreter/triangle_support.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Home variable slots 0 to 26, handed out by address through the homeVarSlot service. Whatever a
// test leaves in them is released in TearDown.
TVexaObj *g_supportHome[27];

// Answers the element count of its one argument, fetched as a matrix.
TVexaObj *ElementCountHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    // On failure FetchMatrixArg leaves an error object in the same variable. The handler returns
    // it as its own result, so 1/0 as the argument answers a divide error and not a general one.
    TVexaObj *matrix = nullptr;
    if (!FetchMatrixArg(args, argc, 0, &matrix))
        return matrix;
    const TVexaMatrice *m = MatrixOf(matrix);
    // The count is built before the matrix is released, because m points into the matrix object
    // and must not be read afterwards.
    TVexaObj *count = NewRealFromInt(static_cast<std::int32_t>(m->rows * m->columns), false);
    ReleaseObject(matrix);
    return count;
}

// Value initialisation leaves evalMask at 0, the mask QUOTE has in the table, so the handler
// itself has the argument evaluated through FetchMatrixArg.
TBuiltinDesc CountDesc()
{
    TBuiltinDesc d{};
    d.name = u"COUNTOF";
    d.handler = ElementCountHandler;
    d.minArgs = d.maxArgs = 1;
    return d;
}
// Call nodes keep a pointer to their descriptor, so this one has static storage and outlives every
// node built on it.
const TBuiltinDesc g_countDesc = CountDesc();

// Gives each test a home variable service over g_supportHome inside the object leak check. The
// services are global state, so TearDown puts default ones back for whatever test runs next.
class BuiltinSupport : public ObjectLeakGuard {
protected:
    void SetUp() override
    {
        ObjectLeakGuard::SetUp();
        TEvalServices services;
        // The index is not checked here; only 0 to 26 name a slot.
        services.homeVarSlot = [](int i) { return &g_supportHome[i]; };
        SetEvalServices(services);
    }
    void TearDown() override
    {
        // The slots are emptied before the base TearDown runs, or a value still held by a variable
        // would be alive when the leak guard finishes. Setting each slot to null keeps the next
        // test from releasing it a second time.
        for (TVexaObj *&slot : g_supportHome) {
            ReleaseObjectRef(slot);
            slot = nullptr;
        }
        SetEvalServices(TEvalServices{});
        ObjectLeakGuard::TearDown();
    }
};

// Runs COUNTOF through the interpreter, so the handler's fetch evaluates its argument while the
// outer evaluation is still in progress. The product [[1,2,3]]*2 is still 1 by 3 and counts 3. A
// real such as 2+3 is invalid input, while an argument that fails by itself keeps its own error
// code.
TEST_F(BuiltinSupport, FetchMatrixArgEvaluatesOnceAndKeepsNothing)
{
    const struct {
        const char16_t *argument;
        int count;   // -1: an error of that code follows
        int error;
    } cases[] = {
        {u"[[1,2],[3,4]]", 4, 0},
        {u"[[1,2,3]]*2", 3, 0},
        {u"2+3", -1, ErrInvalidInput},
        {u"\"text\"", -1, ErrInvalidInput},
        {u"1/0", -1, ErrDivideByZero},
    };
    for (const auto &c : cases) {
        // The baseline is taken before parsing, so the tree, the call node, the result and
        // anything the nested evaluation made must all be gone at the end of the round.
        const int live = ObjRegistryLiveCount();
        const char16_t *position = nullptr;
        TVexaObj *argument = ParseText(c.argument, &position);
        // The node takes over the parsed argument. Releasing the call later frees both, which is
        // why argument has no release of its own.
        TVexaObj *call = NewCallNode(&g_countDesc, &argument, 1);
        RetainObject(call);
        TVexaObj *value = EvalObjectWith(call, EvalFlagNoInteraction, 10000);
        RetainObject(value);
        if (c.count >= 0) {
            TBcdReal n;
            ASSERT_TRUE(GetRealValue(value, &n)) << static_cast<int>(ObjectType(value));
            EXPECT_EQ(RealToInt32(&n), c.count);
        } else {
            ASSERT_TRUE(IsErrorObject(value));
            EXPECT_EQ(ErrorObjectCode(value), c.error);
        }
        ReleaseObjectRef(value);
        ReleaseObjectRef(call);
        EXPECT_EQ(ObjRegistryLiveCount(), live) << "objects left behind";
    }
}

// Two references to one matrix stand for an argument slot that shares its value. Detaching must
// swap the slot to an equal copy with a count of 1 and give up the slot's old reference, since
// shared is released just once below.
TEST_F(BuiltinSupport, DetachMatrixArgGivesTheSlotItsOwnCopy)
{
    const char16_t *position = nullptr;
    TVexaObj *tree = ParseText(u"[[1,2]]", &position);
    RetainObject(tree);
    TVexaObj *shared = EvalObject(tree);
    RetainObject(shared);
    TVexaObj *slot = shared;
    RetainObject(slot);
    ASSERT_EQ(DetachMatrixArg(&slot), ErrNone);
    EXPECT_NE(slot, shared);
    EXPECT_EQ(slot->refCount, 1);
    EXPECT_EQ(ObjectsDiffer(slot, shared), 0);
    // A value that is not a matrix is refused with an error code; the static zero needs no
    // release.
    TVexaObj *notMatrix = StaticZero();
    EXPECT_EQ(DetachMatrixArg(&notMatrix), ErrInvalidInput);
    ReleaseObjectRef(slot);
    ReleaseObjectRef(shared);
    ReleaseObjectRef(tree);
}

// A block of local variables as the interpreter keeps it: count value
// pointers, then the names, in one heap block.
void PushProgramFrame(TEvalContext *context, std::initializer_list<const char16_t *> locals, bool stored)
{
    // One static statement is enough, as the program is never run and only its frame matters. The
    // ASSERT lines need a function returning void, and a failure leaves this helper but not the
    // calling test.
    TVexaObj *statement = StaticZero();
    TVexaObj *program = NewProgramFromItems(&statement, 1);
    ASSERT_EQ(ObjectType(program), ObjProgram);
    ASSERT_TRUE(context->PushFrame(program, LocalBlockWords, nullptr));
    const int frame = context->top;
    // Each name keeps its own terminator, so the names lie back to back: "mine" and "other" take 5
    // + 6 = 11 characters.
    std::u16string names;
    for (const char16_t *name : locals) {
        names += name;
        names += u'\0';
    }
    const std::size_t count = locals.size();
    // With two locals the block holds two pointers followed by those 11 characters. Ownership
    // passes to the context through the frame words set below, so this helper does not free it.
    auto *block = static_cast<TVexaObj **>(std::malloc(count * sizeof(TVexaObj *) + names.size() * sizeof(char16_t)));
    for (std::size_t i = 0; i < count; ++i)
        block[i] = StaticZero();
    std::memcpy(block + count, names.data(), names.size() * sizeof(char16_t));
    // The words after the fixed frame slots describe the block in this order: number of locals,
    // start of the names, start of the values. The names pointer is simply the end of the value
    // array.
    const int at = frame + FrameSlots;
    context->SetBits(at, count);
    context->Word(at + 1) = reinterpret_cast<TVexaObj *>(block + count);
    context->Word(at + 2) = reinterpret_cast<TVexaObj *>(block);
    // Records one block of locals in the frame's state word. Without it the three words above
    // would not be counted as a block.
    context->SetBits(frame + FrameState, std::uintptr_t{1} << ProgramBlocksShift);
    if (stored)
        context->SetBits(frame + FrameOwner, 1);
}

// From the bottom up the stack is an unstored program, a stored one, a plain call to X and an
// unstored program. The search starts at the top, passes over the call frame, still looks at the
// stored program's own locals and ends there, so "caller" is not found.
TEST_F(BuiltinSupport, ExprNameKindStopsAtAStoredProgram)
{
    TEvalContext context;
    PushProgramFrame(&context, {u"caller"}, false);
    PushProgramFrame(&context, {u"mine", u"other"}, true);
    TVexaObj *call = NewCallNode(FindBuiltinByName(u"X", 0), nullptr, 0);
    ASSERT_TRUE(context.PushFrame(call, 0, nullptr));
    // Names are matched over the given length: "innerX" with length 5 finds "inner", but the
    // prefix "inn" does not. The 31-character local is found, and a name of 40 characters is not
    // cut down to match it.
    const std::u16string longest(31, u'q');
    const std::u16string longName(40, u'q');
    PushProgramFrame(&context, {u"inner", longest.c_str()}, false);
    const struct {
        const char16_t *name;
        int length;
        int kind;
    } cases[] = {
        {u"inner", 5, ExprLocalKind},
        {u"other", 5, ExprLocalKind},
        {u"mine", 4, ExprLocalKind},
        {u"caller", 6, -1},
        {u"innerX", 5, ExprLocalKind},
        {u"inn", 3, -1},
        {u"none", 4, -1},
        {longName.c_str(), 40, -1},
        {longest.c_str(), 31, ExprLocalKind},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExprNameKind(c.name, c.length, &context), c.kind) << static_cast<int>(c.length);
    EXPECT_EQ(ExprNameKind(u"inner", 5, nullptr), -1);
    // The context's frames release their records and blocks when it goes.
}

TEST_F(BuiltinSupport, ColoursAndVertices)
{
    EXPECT_EQ(Rgb888To555(0xFFFFFF), 0x7FFF);
    // Each channel keeps its top five bits: 8 >> 3 is 1, giving 1 << 10 | 1 << 5 | 1 = 0x0421.
    EXPECT_EQ(Rgb888To555(0x080808), 0x0421);
    EXPECT_EQ(Rgb888To555(0xFF0000), 0x7C00);
    // Goes through a 32-bit integer, so the rows below must hold whole numbers in that range.
    const auto compact = [](double v) {
        TBcdReal r;
        const std::int32_t scaled = static_cast<std::int32_t>(v);
        IntToReal(scaled, &r);
        return PackCompactReal(&r);
    };
    // The fourth item is the colour and the fifth the opacity. A colour outside 0 to 0xFFFFFF
    // counts as none, while an opacity is clamped: 300 becomes 255 and -5 becomes 0. A missing
    // opacity means 255.
    const struct {
        std::vector<double> row;
        std::uint16_t colour;
        std::uint8_t opacity;
    } cases[] = {
        {{1, 2, 3}, NoVertexColour, 255},
        {{1, 2, 3, 0xFF0000}, 0x7C00, 255},
        {{1, 2, 3, -1}, NoVertexColour, 255},
        {{1, 2, 3, 0x1000000}, NoVertexColour, 255},
        {{1, 2, 3, 0, 100}, 0, 100},
        {{1, 2, 3, 0, 300}, 0, 255},
        {{1, 2, 3, 0, -5}, 0, 0},
    };
    for (const auto &c : cases) {
        std::vector<TCompactReal> row;
        for (double v : c.row)
            row.push_back(compact(v));
        TTriangleVertex vertex;
        ReadTriangleVertex(row.data(), &vertex, static_cast<int>(row.size()));
        EXPECT_EQ(vertex.colour, c.colour) << c.row.size();
        EXPECT_EQ(vertex.opacity, c.opacity) << c.row.size();
        EXPECT_EQ(vertex.x, row[0]);
    }
    // With only two items there is no z to read, and the vertex must get zero for it.
    TTriangleVertex flat;
    const TCompactReal two[2] = {compact(4), compact(5)};
    ReadTriangleVertex(two, &flat, 2);
    TBcdReal z;
    UnpackCompactReal(flat.z, &z);
    EXPECT_TRUE(IsRealZero(&z));
}

TCompactReal Compact(std::int32_t n)
{
    TBcdReal r;
    IntToReal(n, &r);
    return PackCompactReal(&r);
}

// What the drawing callback saw. Only the last line is kept, so tests look at count before they
// trust the coordinates.
struct TDrawn {
    int count = 0;
    std::int32_t ax = 0, ay = 0, bx = 0, by = 0;
    std::uint16_t ca = 0, cb = 0;
};

// ClipSegment3D hands its window argument through untouched, which lets a TDrawn travel in its
// place.
void RecordLine(void *window, const TTriangleVertex &a, const TTriangleVertex &b, std::uint16_t ca, std::uint16_t cb, int,
                int)
{
    auto *drawn = static_cast<TDrawn *>(window);
    ++drawn->count;
    drawn->ax = a.pixelX;
    drawn->ay = a.pixelY;
    drawn->bx = b.pixelX;
    drawn->by = b.pixelY;
    drawn->ca = ca;
    drawn->cb = cb;
}

// A box 0..10 on every axis, points mapped to pixels as (x, -y).
TTriangleContext BoxContext()
{
    TTriangleContext context;
    for (int axis = 0; axis < 3; ++axis) {
        IntToReal(0, &context.clipMin[axis]);
        IntToReal(10, &context.clipMax[axis]);
    }
    IntToReal(0, &context.originX);
    IntToReal(0, &context.originY);
    IntToReal(1, &context.scaleX);
    IntToReal(1, &context.scaleY);
    context.options = TriangleClipTest | TriangleMapPixels;
    return context;
}

// Projects the vertex before storing it, so its pixel position is ready when a segment names it by
// the index returned here.
int AddVertex(TTriangleContext *context, std::int32_t x, std::int32_t y, std::int32_t z, std::uint16_t colour)
{
    TTriangleVertex v;
    v.x = Compact(x);
    v.y = Compact(y);
    v.z = Compact(z);
    v.colour = colour;
    ProjectVertex(context, &v);
    context->vertices.push_back(v);
    return static_cast<int>(context->vertices.size()) - 1;
}

// The ends carry different colours, pure blue 0x001F and pure red 0x7C00, so a test can tell which
// colour rule was applied. The vertex list must be back at two entries afterwards: ends made by
// clipping may not stay in it.
TDrawn Draw(const std::int32_t (&a)[3], const std::int32_t (&b)[3], std::uint16_t fallback = 0x1234,
            std::int32_t preferred = -1)
{
    TTriangleContext context = BoxContext();
    const int ia = AddVertex(&context, a[0], a[1], a[2], 0x001F);
    const int ib = AddVertex(&context, b[0], b[1], b[2], 0x7C00);
    TDrawn drawn;
    EXPECT_TRUE(ClipSegment3D(&context, &drawn, RecordLine, ia, ib, fallback, 0, preferred, 0));
    EXPECT_EQ(context.vertices.size(), 2u);
    return drawn;
}

// The expected pixels come from drawing the visible part directly, so no pixel numbers are written
// down. The rows cut the first end, the second end, both ends on two axes at once, both ends in
// depth, and nothing at all.
TEST_F(BuiltinSupport, ClippedSegmentsMatchTheirVisiblePart)
{
    const struct {
        std::int32_t a[3], b[3];        // the segment
        std::int32_t ra[3], rb[3];      // its part inside the box
    } cases[] = {
        {{-5, 5, 5}, {5, 5, 5}, {0, 5, 5}, {5, 5, 5}},
        {{5, 5, 5}, {15, 5, 5}, {5, 5, 5}, {10, 5, 5}},
        {{-5, -5, 5}, {15, 15, 5}, {0, 0, 5}, {10, 10, 5}},
        {{5, 5, -10}, {5, 5, 20}, {5, 5, 0}, {5, 5, 10}},
        {{2, 3, 4}, {6, 7, 8}, {2, 3, 4}, {6, 7, 8}},
    };
    for (const auto &c : cases) {
        const TDrawn clipped = Draw(c.a, c.b);
        const TDrawn reference = Draw(c.ra, c.rb);
        ASSERT_EQ(clipped.count, 1);
        ASSERT_EQ(reference.count, 1);
        EXPECT_EQ(clipped.ax, reference.ax);
        EXPECT_EQ(clipped.ay, reference.ay);
        EXPECT_EQ(clipped.bx, reference.bx);
        EXPECT_EQ(clipped.by, reference.by);
    }
    // Wholly outside: nothing drawn, still an answer of true.
    EXPECT_EQ(Draw({-5, 1, 1}, {-1, 9, 9}).count, 0);
    // Here y runs from 11 to 12, above the box, while x and z lie inside.
    EXPECT_EQ(Draw({1, 11, 1}, {9, 12, 9}).count, 0);
    // Not a vertex.
    TTriangleContext context = BoxContext();
    // Only index 0 exists, so a segment to index 1 answers false, unlike an invisible segment,
    // which answers true.
    AddVertex(&context, 1, 1, 1, 0);
    TDrawn drawn;
    EXPECT_FALSE(ClipSegment3D(&context, &drawn, RecordLine, 0, 1, 0, 0, -1, 0));
    EXPECT_EQ(drawn.count, 0);
}

// The preferred colour wins, then the fallback, then the vertices' own. A preferred value of
// 0x8000 does not fit in 15 bits and is passed over in favour of the fallback, as -1 is.
TEST_F(BuiltinSupport, SegmentColours)
{
    const TDrawn preferred = Draw({1, 1, 1}, {2, 2, 2}, 0x1234, 0x0042);
    EXPECT_EQ(preferred.ca, 0x0042);
    EXPECT_EQ(preferred.cb, 0x0042);
    const TDrawn own = Draw({1, 1, 1}, {2, 2, 2}, NoVertexColour, -1);
    EXPECT_EQ(own.ca, 0x001F);
    EXPECT_EQ(own.cb, 0x7C00);
    const TDrawn fallback = Draw({1, 1, 1}, {2, 2, 2}, 0x1234, 0x8000);
    EXPECT_EQ(fallback.ca, 0x1234);
    EXPECT_EQ(fallback.cb, 0x1234);
    // A clipped end takes the colour between the two, channel by channel.
    const TDrawn blended = Draw({-10, 5, 5}, {10, 5, 5}, NoVertexColour, -1);
    // The cut at x = 0 is halfway from -10 to 10. Red goes from 0 to 31 and blue from 31 to 0, so
    // both are 15.5 there and come out as 15.
    EXPECT_EQ(blended.ca, (0x0F << 10) | 0x0F);
}

TEST_F(BuiltinSupport, ShapesAndCallbacks)
{
    const char16_t *position = nullptr;
    // Lists pass with four items but not with none or five; a real matrix and a plain number pass
    // too.
    const struct {
        const char16_t *text;
        bool shape;
    } shapes[] = {{u"{}", false}, {u"{1,2,3,4}", true}, {u"{1,2,3,4,5}", false}, {u"[[1,2]]", true},
                  {u"5", true}};
    for (const auto &c : shapes) {
        TVexaObj *tree = ParseText(c.text, &position);
        RetainObject(tree);
        TVexaObj *value = EvalObject(tree);
        RetainObject(value);
        EXPECT_EQ(IsTriangleShapeArg(value), c.shape) << static_cast<int>(ObjectType(value));
        ReleaseObjectRef(value);
        ReleaseObjectRef(tree);
    }

    TVexaObj *complex = AdoptMatrix(NewMatrixChecked(1, 2, 2, MatrixFillNone, true));
    ASSERT_EQ(ObjectType(complex), ObjMatrix);
    EXPECT_FALSE(IsTriangleShapeArg(complex));
    // This object was never retained, so it goes through ReleaseObject; ReleaseObjectRef gives
    // back a reference somebody took.
    ReleaseObject(complex);

    TMsgBoxResult result;
    // The result keeps 7 from 0x107: the bit above the low byte is dropped.
    MsgBoxDone(nullptr, 0x107, &result);
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.value, 7);

    std::uint8_t image[20] = {};
    image[0] = 1;
    image[8] = 2;
    image[16] = 0xFF;
    image[7] = 0xFF;   // top digit masked away
    EXPECT_EQ(RandSeedFromState(image, sizeof image), 0x0700000000000102ull);
    // The size limits what is read: with a length of 1 only image[0] counts, and the seed is 1.
    EXPECT_EQ(RandSeedFromState(image, 1), 1u);
}

TEST_F(BuiltinSupport, InputSpreadsAListArgumentIntoItems)
{
    // x is used both inside the list and as an argument of its own. It gets its own reference so
    // that it survives the release of the list.
    TVexaObj *x = NewCallNode(FindBuiltinByName(u"X", 0), nullptr, 0);
    TVexaObj *inList = NewList2(x, StaticReal(3));
    RetainObject(x);
    RetainObject(inList);
    TVexaObj *args[3] = {inList, x, nullptr};
    // Starts at -1 so that the final 0, for the empty third argument, is seen to be written and
    // not left over. A list yields its elements, and any other argument yields itself as a single
    // item.
    int count = -1;
    TVexaObj *const *items = nullptr;
    InputSpreadArg(0, &count, args, &items, 2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(items[0], x);
    InputSpreadArg(1, &count, args, &items, 2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(items[0], x);
    InputSpreadArg(2, &count, args, &items, 2);
    EXPECT_EQ(count, 0);
    ReleaseObjectRef(inList);
    ReleaseObjectRef(x);
}

TEST_F(BuiltinSupport, TransferBlocksCheckTheirLengths)
{
    // A length of 3 and 6 payload bytes make 9 bytes: the first three hold the length, high byte
    // first, and the payload follows zeroed.
    TTransferBlock block = NewTransferBlock(3, 6);
    ASSERT_NE(block.bytes, nullptr);
    EXPECT_EQ(block.size, 9u);
    EXPECT_EQ(block.bytes[0], 0);
    EXPECT_EQ(block.bytes[2], 3);
    EXPECT_EQ(block.bytes[3], 0);
    std::uint32_t length = 0;
    const std::uint8_t *payload = nullptr;
    EXPECT_TRUE(ReadTransferBlock(block.bytes, block.size, 2, &length, &payload));
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(payload, block.bytes + 3);
    // A length the block cannot hold is refused.
    EXPECT_FALSE(ReadTransferBlock(block.bytes, block.size - 1, 2, &length, &payload));
    // Changing the high byte turns the length into 0xFF0003, far beyond the 9 bytes present.
    block.bytes[0] = 0xFF;
    EXPECT_FALSE(ReadTransferBlock(block.bytes, block.size, 2, &length, &payload));
    // Two bytes cannot even hold the length field.
    EXPECT_FALSE(ReadTransferBlock(block.bytes, 2, 2, &length, &payload));
    // The block belongs to the caller and is given back with free. The refused requests below
    // return null, so they leave nothing to free.
    std::free(block.bytes);
    EXPECT_EQ(NewTransferBlock(0, 0).bytes, nullptr);
    EXPECT_EQ(NewTransferBlock(TransferLengthLimit + 1, 4).bytes, nullptr);
    // In this mode a length of 8 needs both bytes after the header, so 5 bytes pass and 4 do not.
    const std::uint8_t bitmap[5] = {0, 0, 8, 0xAA, 0xBB};
    EXPECT_TRUE(ReadTransferBlock(bitmap, sizeof bitmap, 0, &length, &payload));
    EXPECT_FALSE(ReadTransferBlock(bitmap, 4, 0, &length, &payload));
}

} // namespace
