/*
 * Checks the flat byte form of language objects in both directions: the bytes written for known
 * objects, the objects rebuilt from them, and the records the reader turns down. Tests either send
 * an object through Flat and Read or assemble a record by hand to reach shapes that no writer call
 * here yields. A refusal means the shared ErrInvalidObject object comes back and the remaining
 * count is unchanged. Samples() feeds both the round-trip and the truncation test. The fixture
 * installs fake CAS hooks before each body and expects no CAS value alive afterwards, so a test
 * must release what it makes and what it reads.
 */
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/real/real_convert.h"

#include "tests/Tamsk/language/interpreter/builtin_by_name.h"
#include "tests/Tamsk/language/objects/cas_test_hooks.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The type is cleared after the conversion, so whatever DoubleToReal stores in that field does not
// reach the object. The caller owns the result and either releases it or hands it to a
// constructor.
TVexaObj *PrivateReal(double v)
{
    TBcdReal r;
    DoubleToReal(v, &r);
    r.type = 0;
    return NewRealObject(&r, 0, true);
}

// Measures first, adds 8 guard bytes of 0xEE, writes, then trims the guard away. The end pointer
// proves that measuring and writing agree, and the first guard byte shows a write past the size.
// Pass only objects within the nesting limit, because the size is used here as an allocation
// length.
Bytes Flat(const TVexaObj *obj)
{
    Bytes out(ObjectFlatSize(obj) + 8, 0xEE);
    const std::uint8_t *end = FlattenObject(obj, out.data());
    EXPECT_EQ(end - out.data(), static_cast<std::ptrdiff_t>(ObjectFlatSize(obj))) << "size equals bytes written";
    EXPECT_EQ(out[ObjectFlatSize(obj)], 0xEE) << "nothing written past the size";
    out.resize(ObjectFlatSize(obj));
    return out;
}

// Reads one record from the start of bytes. left, when given, receives the count of bytes not
// consumed: 0 after a complete read, the full length after a refusal. The returned object is the
// caller's to release.
TVexaObj *Read(const Bytes &bytes, std::int32_t *left = nullptr)
{
    std::int32_t remaining = static_cast<std::int32_t>(bytes.size());
    const std::uint8_t *cursor = bytes.data();
    TVexaObj *obj = UnflattenObject(&remaining, &cursor);
    if (left)
        *left = remaining;
    return obj;
}

// Compares identity, not type. An error object that was itself flattened reads back as a heap
// object of its own, so the two error samples are not mistaken for refusals.
bool IsReadFailure(const TVexaObj *obj) { return obj == ErrorObject(ErrInvalidObject); }

// Depth 0 is the bare real; each pass wraps the previous object in a one-item list. Releasing the
// outermost list is enough, as it takes over what it holds.
TVexaObj *Nested(int depth)
{
    TVexaObj *obj = PrivateReal(1.5);
    for (int i = 0; i < depth; ++i)
        obj = NewListFromItems(&obj, 1);
    return obj;
}

struct Sample {
    const char *name;
    // A factory instead of a ready object, so that each test makes its own copy while the
    // fixture's CAS hooks are in place.
    std::function<TVexaObj *()> make;
    // Set where a child is static: its count and heap bit change on reading, so the bytes of the
    // second writing differ from the first in places the top-level correction does not reach.
    bool staticChildren = false;  // read back as heap objects with count 1
};

// Objects come into being only when make is called, after SetUp has run, which the cas entry
// needs. The static string in that entry keeps the pointer given to NewCasObject valid after the
// lambda has returned.
std::vector<Sample> Samples()
{
    return {
        {"real", [] { return PrivateReal(-2.5e-300); }},
        {"static real", [] { return StaticReal(7); }},
        {"integer", [] { return NewInteger(0xFFFFFFFFFFFFFF80ull, -12, 4); }},
        {"string", [] { return NewStringFromText(u"héllo \"x\"", -1, false); }},
        {"empty string", [] { return NewStringFromText(u"", -1, false); }},
        {"complex", [] { TBcdComplex z; DoubleToReal(1.5, &z.re); DoubleToReal(-2, &z.im); return NewComplexObject(&z, 0x2); }},
        {"real matrix", [] { return AdoptMatrix(NewMatrix(2, 3, 4, MatrixFillIdentity, false)); }},
        {"complex vector", [] { return AdoptMatrix(NewMatrix(1, 1, 5, MatrixFillIdentity, true)); }},
        {"error", [] { return NewErrorObject(ErrUser, 0); }},
        {"static error", [] { return ErrorObject(ErrSyntax); }},
        {"list", [] { return NewList2(PrivateReal(1.25), NewStringFromText(u"x", -1, false)); }},
        {"empty list", [] { return NewList(0); }},
        {"identifier", [] { return NewIdentifier(u"App.Name", -1, u'.'); }},
        {"call with descriptor", [] { TVexaObj *a = PrivateReal(0.5); return NewCallNode(Builtin(u"SIN"), &a, 1); }},
        {"call with leading", [] { TVexaObj *a[2] = {PrivateReal(1), NewList(2)}; return NewFunctionNode(NewIdentifier(u"F", -1, u'.'), a, 2); }, true},
        {"call of an alternate name", [] { TVexaObj *a = PrivateReal(2); return NewCallNode(Builtin(u"e^"), &a, 1); }},
        {"unit", [] { const TUnitItem it[2] = {{7, UnitRowMeter, 1}, {NoUnitPrefix, UnitRowSecond, -2}}; return NewUnitObject(u"km/s²", 5, it, 6, PrivateReal(9.5)); }},
        {"program", [] { TVexaObj *a[2] = {PrivateReal(4.5), StaticReal(1)}; return NewProgramFromItems(a, 2); }, true},
        {"user function", [] { const char16_t *t[3] = {u"F", u"X", u"Y"}; return NewUserFunctionFromTexts(t, 2, u"Title", PrivateReal(6.5)); }},
        {"cas", [] { static const std::string v = cas_test::Value("x^2+1"); return NewCasObject(v.data()); }},
        {"nested", [] { return Nested(40); }},
    };
}

class FlatObject : public ObjectLeakGuard {
protected:
    // The base guard starts first and the fake CAS second; TearDown undoes them in the reverse
    // order.
    void SetUp() override
    {
        ObjectLeakGuard::SetUp();
        m_fakeCas.emplace(cas_test::Hooks());
    }
    void TearDown() override
    {
        // The hooks are removed before the live count is read, and the base guard finishes last. A
        // CAS value that a test forgot to release shows up here as a count other than 0.
        m_fakeCas.reset();
        EXPECT_EQ(cas_test::g_live, 0);
        ObjectLeakGuard::TearDown();
    }

private:
    std::optional<cas_test::ScopedFakeCas> m_fakeCas;
};

} // namespace

// Goes from object to bytes, to a second object, to bytes again, and to a third object. Two things
// are compared: the third object's bytes with the second's, for every sample, and the second's
// bytes with the first's, where no static child stands in the way.
TEST_F(FlatObject, EveryTypeRoundTrips)
{
    for (const Sample &s : Samples()) {
        TVexaObj *obj = s.make();
        ASSERT_FALSE(IsErrorObject(obj) && ObjectType(obj) != ObjError) << s.name;
        const Bytes bytes = Flat(obj);
        // Starting at -1 shows that Read really stored a count, since a complete read must leave
        // exactly 0.
        std::int32_t left = -1;
        TVexaObj *back = Read(bytes, &left);
        ASSERT_NE(back, nullptr) << s.name;
        ASSERT_FALSE(IsReadFailure(back)) << s.name;
        EXPECT_EQ(left, 0) << s.name;
        // A record just read has no owner yet, whatever count the stream carried, and it is a heap
        // object even if a static one was written.
        EXPECT_EQ(back->refCount, 0) << s.name;
        EXPECT_TRUE(IsHeapObject(back)) << s.name;
        EXPECT_EQ(ObjectType(back), ObjectType(obj)) << s.name;
        // The same stream again, except the top count, which the reader zeroes
        // (a static object holds 0 or 1 there), and the heap bit it sets.
        Bytes again = Flat(back);
        // What the reader built must write the same bytes once it is read again. This holds for
        // static children too, because by now they have become heap objects.
        TVexaObj *third = Read(again);
        EXPECT_EQ(Flat(third), again) << s.name;
        ReleaseObject(third);
        // The byte comparison with the first stream cannot hold for these, so both objects are
        // released here and the loop moves on.
        if (s.staticChildren) {
            ReleaseObject(back);
            ReleaseObject(obj);
            continue;
        }
        // Bytes 0 and 1 hold the count and byte 2 the type with its heap bit. The original stream
        // is corrected in those places only, so any other difference fails. A matrix gets no added
        // bit: its byte 2 must return just as it was first written.
        Bytes want = bytes;
        want[0] = want[1] = 0;
        if (ObjectType(obj) != ObjMatrix)
            want[2] |= ObjHeapBit;
        EXPECT_EQ(again, want) << s.name;
        ReleaseObject(back);
        ReleaseObject(obj);
    }
}

// Exact sizes near the limits. In the list, every third index from 0 to 9999 holds a string, which
// makes 3334 strings of 12 bytes and 6666 reals of 16. With the 8-byte header and 4 bytes a slot
// the total is 186,672. Matrices take 16 bytes plus 8 a cell, or 16 a cell when complex. Each
// nesting level adds 12 bytes, a list header with one slot, around a 16-byte real.
TEST_F(FlatObject, LargeObjects)
{
    struct Case {
        const char *name;
        std::function<TVexaObj *()> make;
        std::uint32_t size;
    } const cases[] = {
        {"10,000-item list",
         [] {
             TVexaObj *list = NewList(10000);
             for (int i = 0; i < 10000; ++i)
                 ListReplaceItem(list, i, i % 3 ? PrivateReal(i + 0.5) : NewStringFromText(u"ab", -1, false));
             return list;
         },
         8 + 4 * 10000 + 16 * 6666 + 12 * 3334},
        {"141x141 real matrix", [] { return AdoptMatrix(NewMatrix(2, 141, 141, MatrixFillIdentity, false)); }, 16 + 8 * 141 * 141},
        {"141x141 complex matrix", [] { return AdoptMatrix(NewMatrix(2, 141, 141, MatrixFillIdentity, true)); }, 16 + 16 * 141 * 141},
        {"nesting at the limit", [] { return Nested(FlatNestingLimit); }, 8 * 16 * 0 + 12 * FlatNestingLimit + 16},
    };
    for (const Case &c : cases) {
        TVexaObj *obj = c.make();
        EXPECT_EQ(ObjectFlatSize(obj), c.size) << c.name;
        std::uint32_t size = 0;
        std::uint8_t *buffer = nullptr;
        ASSERT_EQ(FlattenObjectToNew(obj, &size, &buffer), 2) << c.name;
        EXPECT_EQ(size, c.size);
        TVexaObj *back = Read(Bytes(buffer, buffer + size));
        ASSERT_FALSE(IsReadFailure(back)) << c.name;
        EXPECT_EQ(Flat(back), Flat(obj)) << c.name;
        // FlattenObjectToNew hands over a buffer that the caller releases with std::free.
        std::free(buffer);
        ReleaseObject(back);
        ReleaseObject(obj);
    }
    // One level deeper is never written (it could not be read back), and a
    // stream that nests so deep from elsewhere is refused.
    TVexaObj *deeper = Nested(FlatNestingLimit + 1);
    EXPECT_EQ(ObjectFlatSize(deeper), FlatSizeTooBig) << "nesting beyond the limit";
    // Starts at 1 so that the 0 expected after the refusal must have been stored by the call.
    std::uint32_t size = 1;
    std::uint8_t *buffer = nullptr;
    EXPECT_EQ(FlattenObjectChecked(deeper, &size, &buffer), ErrInsufficientMemory);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(buffer, nullptr);
    // The writer refuses this depth, so the stream is joined by hand. A one-item list flattens to
    // 28 bytes; cutting off its 16-byte real leaves the 12-byte list record, and a child nested
    // exactly to the limit goes behind it. The sum is one level too deep.
    TVexaObj *single = Nested(1);
    Bytes stream = Flat(single);
    stream.resize(stream.size() - Flat(ListItems(single)[0]).size());  // the list record alone
    const Bytes atLimit = Flat(ListItems(deeper)[0]);
    stream.insert(stream.end(), atLimit.begin(), atLimit.end());
    EXPECT_TRUE(IsReadFailure(Read(stream))) << "nesting beyond the limit";
    ReleaseObject(single);
    ReleaseObject(deeper);
}

// Fixes the layouts byte by byte, because a round trip alone would still pass if writer and reader
// changed together. Null is written as four 0xFF bytes, and both that marker and an empty input
// read as nullptr, which is not a refusal.
TEST_F(FlatObject, ByteLayouts)
{
    EXPECT_EQ(Flat(nullptr), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Read(Bytes{0xFF, 0xFF, 0xFF, 0xFF}), nullptr);
    EXPECT_EQ(Read(Bytes{}), nullptr);

    // {1, 2}: the list record, then 2, then 1.
    TVexaObj *list = NewList2(StaticReal(1), StaticReal(2));
    const Bytes listBytes = Flat(list);
    const Bytes one = Flat(StaticReal(1)), two = Flat(StaticReal(2));
    Bytes want = {0, 0, 0x16, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    want.insert(want.end(), two.begin(), two.end());
    want.insert(want.end(), one.begin(), one.end());
    EXPECT_EQ(listBytes, want);
    // A real is 16 bytes: count, type, kind, a 4-byte exponent and an 8-byte mantissa, all
    // little-endian. The leading digit therefore sits in the last byte, here 2.
    EXPECT_EQ(two, (Bytes{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    TVexaObj *back = Read(listBytes);
    // Children are stored last first, yet the reader must put them back in their own order: item 0
    // is 1 and item 1 is 2.
    std::int32_t first = 0, second = 0;
    GetIntValue(ListItems(back)[0], &first, false);
    GetIntValue(ListItems(back)[1], &second, false);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ReleaseObject(back);
    ReleaseObject(list);

    // SIN(x): header, leading 0, descriptor word set, one slot, "SIN\0", x.
    TVexaObj *x = StaticReal(3);
    TVexaObj *call = NewCallNode(Builtin(u"SIN"), &x, 1);
    // The descriptor word is just 1, not an address. The name that follows the slot is what ties
    // the record to its descriptor when it is read.
    Bytes callWant = {0, 0, 0x18, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 'S', 0, 'I', 0, 'N', 0, 0, 0};
    const Bytes three = Flat(x);
    callWant.insert(callWant.end(), three.begin(), three.end());
    EXPECT_EQ(Flat(call), callWant);
    ReleaseObject(call);

    // The interpreter's records stand as an error record of code 0.
    TListInProgressObj *progress = As<TListInProgressObj>(NewListInProgress(nullptr, 2));
    // Lives on the stack, so only progress is released at the end. Both objects must give the same
    // 8 bytes, with a count of 1 and type 5.
    TEvaluateThisObj evaluate;
    for (TVexaObj *obj : {Obj(progress), SetEvaluateThis(&evaluate, StaticZero())}) {
        EXPECT_EQ(ObjectFlatSize(obj), 8u);
        EXPECT_EQ(Flat(obj), (Bytes{1, 0, 5, 0, 0, 0, 0, 0}));
    }
    ReleaseObject(Obj(progress));
}

// Call records are built by hand here so that the spelling of the name is free. The node must end
// up with the descriptor the table names, lower case included, and an unknown name still gives a
// call node, only with a null descriptor.
TEST_F(FlatObject, DescriptorNames)
{
    struct Case {
        std::u16string name;
        const TBuiltinDesc *want;
    } const cases[] = {
        {u"sin", Builtin(u"SIN")},
        {u"SIN", Builtin(u"SIN")},
        {u"e", Builtin(u"e")},
        {u"E", FindBuiltinByName(u"E", 0)},  // the exact name of e does not match E
        {u"then", Builtin(u"THEN")},
        {u"FastVar", Builtin(u"FastVar")},
        {u"NOSUCH", nullptr},                // kept as a node without descriptor
    };
    const Bytes one = Flat(StaticReal(1));
    for (const Case &c : cases) {
        // As many arguments as the descriptor asks for at least.
        const std::uint8_t n = c.want ? c.want->minArgs : 0;
        // Byte 3 is the argument count; then come the leading word, the descriptor word and one
        // 4-byte slot for each argument. The slots may be zero in the stream, as the arguments are
        // found by their order after the name.
        Bytes bytes = {0, 0, 0x18, n, 0, 0, 0, 0, 1, 0, 0, 0};
        bytes.insert(bytes.end(), 4u * n, 0);
        for (char16_t u : c.name) {
            bytes.push_back(static_cast<std::uint8_t>(u));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        bytes.insert(bytes.end(), {0, 0});
        for (int i = 0; i < n; ++i)
            bytes.insert(bytes.end(), one.begin(), one.end());
        TVexaObj *node = Read(bytes);
        ASSERT_EQ(ObjectType(node), ObjCall);
        EXPECT_EQ(As<TCallObj>(node)->desc, c.want);
        ReleaseObject(node);
    }
    // A name that does not fit the reader's 32 units is refused.
    Bytes longName = {0, 0, 0x18, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    // 32 letters and the closing zero make 33 units.
    for (int i = 0; i < 32; ++i)
        longName.insert(longName.end(), {'A', 0});
    longName.insert(longName.end(), {0, 0});
    EXPECT_TRUE(IsReadFailure(Read(longName)));
}

// Cuts each sample after every byte short of its full length. The loop starts at 1 because an
// empty input is no failure but reads as nullptr. Parts the reader has already built when it meets
// the end must not stay behind, which the fixture's count checks for CAS values.
TEST_F(FlatObject, EveryTruncationFailsCleanly)
{
    for (const Sample &s : Samples()) {
        TVexaObj *obj = s.make();
        const Bytes bytes = Flat(obj);
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            const Bytes shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            std::int32_t left = -1;
            TVexaObj *back = Read(shorter, &left);
            ASSERT_TRUE(IsReadFailure(back)) << s.name << " cut to " << cut;
            EXPECT_EQ(left, static_cast<std::int32_t>(cut)) << "the cursor stays";
        }
        ReleaseObject(obj);
    }
}

// Each record breaks one rule that the reader has to check before relying on the value. The low
// four bits of byte 2 are the type, so 0x1C is type 12 and 0x0D type 13. The null marker that
// reads as nullptr alone is refused as a list item. 0x2711 is 10001, one item more than the list
// that LargeObjects reads back. In the 2^64 case both dimensions are 0xFFFFFFFF: multiplied in 32
// bits they give 1, a single cell, so the size has to be computed without wrapping.
TEST_F(FlatObject, InconsistentRecords)
{
    struct Case {
        const char *name;
        Bytes bytes;
    } const cases[] = {
        {"type 12", {0, 0, 0x1C, 0, 0, 0, 0, 0}},
        {"type 13", {0, 0, 0x0D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"type 15", {0, 0, 0x0F, 0, 0, 0, 0, 0}},
        {"null marker inside", {0, 0, 0x06, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"null list item at the end", {0, 0, 0x06, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"real with a non-decimal digit", {0, 0, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A}},
        {"real of an unknown kind", {0, 0, 0x10, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
        {"integer of width 0", {0, 0, 0x11, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}},
        {"integer of width 65", {0, 0, 0x11, 65, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}},
        {"string without its zero", {0, 0, 0x12, 0, 1, 0, 'a', 0, 'b', 0}},
        {"string longer than the input", {0, 0, 0x12, 0, 0xFF, 0xFF, 'a', 0, 0, 0}},
        {"error code 68", {0, 0, 0x15, 68, 0, 0, 0, 0}},
        {"list of 10001 items", {0, 0, 0x16, 0, 0x11, 0x27, 0, 0}},
        {"identifier without its zero", {0, 0, 0x17, 0, 1, 0, 0, 0, 'X', 0}},
        {"matrix bigger than the input", {0, 0, 0x14, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0}},
        {"matrix of 2^64 bytes", {0, 0, 0x14, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"vector with two rows", {0, 0, 0x14, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"unit row 167", {0, 0, 0x19, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0xFF, 167, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
        {"unit prefix 20", {0, 0, 0x19, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 20, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
        {"unit exponent 0", {0, 0, 0x19, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
        {"unit items not in threes", {0, 0, 0x19, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
        {"user function with a real body", {0, 0, 0x1B, 0, 0, 0, 0, 0, 'F', 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
        {"user function texts past the end", {0, 0, 0x1B, 3, 0, 0, 0, 0, 'F', 0, 0, 0}},
        {"cas archive past the end", {0, 0, 0x1E, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 'x'}},
        {"call with a leading null", {0, 0, 0x18, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case &c : cases) {
        // The start value differs from every record length, so the second check fails unless the
        // refusal reports the whole input as still unread.
        std::int32_t left = -1;
        EXPECT_TRUE(IsReadFailure(Read(c.bytes, &left))) << c.name;
        EXPECT_EQ(left, static_cast<std::int32_t>(c.bytes.size())) << c.name;
    }
    // A negative count must be refused before the cursor is touched, as it is null here. Only a
    // count of 0 gives nullptr.
    std::int32_t negative = -4;
    const std::uint8_t *cursor = nullptr;
    EXPECT_TRUE(IsReadFailure(UnflattenObject(&negative, &cursor)));
}

// A call record of the named built-in over n arguments (each the real 1).
Bytes CallRecord(const std::u16string &name, int n)
{
    // n has to fit the single count byte. For IF with 2 arguments the record is 12 bytes of
    // header, 8 of slots, 6 for the name with its zero and 32 for the two reals, 58 in all.
    Bytes bytes = {0, 0, 0x18, static_cast<std::uint8_t>(n), 0, 0, 0, 0, 1, 0, 0, 0};
    bytes.insert(bytes.end(), 4u * static_cast<std::size_t>(n), 0);
    for (char16_t u : name)
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8)});
    bytes.insert(bytes.end(), {0, 0});
    const Bytes one = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < n; ++i)
        bytes.insert(bytes.end(), one.begin(), one.end());
    return bytes;
}

TEST_F(FlatObject, ShapesNoConstructorMakes)
{
    // Call nodes outside their descriptor's argument counts, matrices of
    // another dimension count and names with a 0 inside are refused: the
    // interpreter and the printer rely on all three.
    struct Case {
        // Names the case in failure messages. The exponents in the table are little-endian: 0xED,
        // 0x0B is 3053, and 0x0C, 0xFE, 0xFF, 0xFF is -500.
        const char *name;
        Bytes bytes;
    } const cases[] = {
        {"IF of 0", CallRecord(u"IF", 0)},
        {"WHILE of 1", CallRecord(u"WHILE", 1)},
        {"NEG of 0", CallRecord(u"NEG", 0)},
        {"FOR of 2", CallRecord(u"FOR", 2)},
        {"( of 0", CallRecord(u"(", 0)},
        {"QUOTE of 0", CallRecord(u"QUOTE", 0)},
        {"CASE of 0", CallRecord(u"CASE", 0)},
        {"SIN of 2", CallRecord(u"sin", 2)},
        {"matrix of 0 dimensions", {0, 0, 0x14, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"matrix of 3 dimensions", {0, 0, 0x14, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"matrix of -1 dimensions", {0, 0, 0x14, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"name with a 0 inside", {0, 0, 0x17, 0, 2, 0, 0, 0, 'A', 0, 0, 0, 0, 0}},
        {"qualifier with a 0 inside", {0, 0, 0x17, 2, 1, 0, 0, 0, 0, 0, 0, 0, 'B', 0, 0, 0}},
        {"real of exponent 3053", {0, 0, 0, 1, 0xED, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"real of exponent -500", {0, 0, 0, 1, 0x0C, 0xFE, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x01}},
        {"real of exponent 500", {0, 0, 0, 1, 0xF4, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
    };
    for (const Case &c : cases) {
        std::int32_t left = -1;
        EXPECT_TRUE(IsReadFailure(Read(c.bytes, &left))) << c.name;
        EXPECT_EQ(left, static_cast<std::int32_t>(c.bytes.size())) << c.name;
    }
    // A name read back ends where its length says, for every reader of
    // the text: the stream's terminating zeros are stored with it.
    TVexaObj *id = Read({0, 0, 0x17, 1, 2, 0, 'Q', 0, 0, 0, 'A', 0, 'B', 0, 0, 0});
    ASSERT_EQ(ObjectType(id), ObjIdentifier);
    // In that record byte 3 is the qualifier length, 1, and bytes 4 and 5 the name length, 2. Q
    // with its zero comes first, then AB with its own.
    EXPECT_EQ(std::u16string(IdentifierQualifier(id)), u"Q");
    EXPECT_EQ(std::u16string(IdentifierName(id)), u"AB");
    ReleaseObject(id);
    // The largest exponents a finished real has read back.
    for (const Bytes &good : {Bytes{0, 0, 0, 1, 0xF3, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01},
                              Bytes{0, 0, 0, 0xFF, 0x0D, 0xFE, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x99, 0x99, 0x09}}) {
        // The two exponents are 499 and -499, one step inside the 500 and -500 refused above. The
        // second real is negative: its kind byte 0xFF is -1.
        TVexaObj *real = Read(good);
        EXPECT_EQ(ObjectType(real), ObjReal);
        ReleaseObject(real);
    }
    // The same records with counts the descriptors accept read back.
    for (const Bytes &good : {CallRecord(u"IF", 2), CallRecord(u"WHILE", 2), CallRecord(u"NEG", 1), CallRecord(u"FOR", 5)}) {
        // These show that the refusals above come from the argument counts and not from the way
        // CallRecord builds its bytes.
        TVexaObj *node = Read(good);
        EXPECT_EQ(ObjectType(node), ObjCall);
        ReleaseObject(node);
    }
}

// The archive follows a 16-byte header whose byte 8 holds its length, so "abc" takes 19 bytes.
TEST_F(FlatObject, CasValuesNeedTheBinding)
{
    static const std::string v = cas_test::Value("abc");
    TVexaObj *cas = NewCasObject(v.data());
    const Bytes bytes = Flat(cas);
    EXPECT_EQ(bytes.size(), 16u + 3);
    EXPECT_EQ(bytes[8], 3);
    {
        // Replaces the fixture's hooks with empty ones for this block only. The braces end it
        // before the value made under the fixture's hooks is released.
        cas_test::ScopedFakeCas noCas({});
        EXPECT_TRUE(IsReadFailure(Read(bytes))) << "no CAS library to read the archive";
    }
    ReleaseObject(cas);
}

TEST_F(FlatObject, ConsecutiveRecords)
{
    // A stream of several records reads one after the other.
    Bytes stream = Flat(StaticReal(4));
    TVexaObj *s = NewStringFromText(u"z", -1, false);
    const Bytes second = Flat(s);
    stream.insert(stream.end(), second.begin(), second.end());
    std::int32_t remaining = static_cast<std::int32_t>(stream.size());
    const std::uint8_t *cursor = stream.data();
    TVexaObj *a = UnflattenObject(&remaining, &cursor);
    // The first read consumes only its own 16 bytes. The 10 left are the string: 6 of header, then
    // "z" and its zero at 2 bytes each.
    EXPECT_EQ(remaining, static_cast<std::int32_t>(second.size()));
    TVexaObj *b = UnflattenObject(&remaining, &cursor);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(ObjectType(a), ObjReal);
    EXPECT_EQ(ObjectType(b), ObjString);
    // Null marks the end of the stream, so a caller can read in a loop until it appears.
    EXPECT_EQ(UnflattenObject(&remaining, &cursor), nullptr);
    ReleaseObject(a);
    ReleaseObject(b);
    ReleaseObject(s);

    // Size helpers on a record's own header.
    const std::uint8_t str[] = {0, 0, 0x12, 0, 3, 0};
    // The size follows from the length field alone, though the characters are absent: 6 + 2 * (3 +
    // 1) = 14. The list header works likewise, 8 + 4 * 2 = 16.
    EXPECT_EQ(FlatStringSize(str), 14u);
    const std::uint8_t list[] = {0, 0, 0x16, 0, 2, 0};
    EXPECT_EQ(FlatListHeaderSize(list), 16u);
    const std::uint8_t ufn[] = {0, 0, 0x9B, 1, 0, 0, 0, 0, 'F', 0, 0, 0, 'X', 0, 0, 0, 0, 0};
    // Unlike the other two, this size needs the texts themselves: 8 bytes of header, 4 for F, 4
    // for the one parameter X and 2 for an empty last text make 18. Cut to 12 bytes, the later
    // texts are missing and the answer is 0.
    EXPECT_EQ(FlatUserFunctionSize(ufn), 18u);
    EXPECT_EQ(FlatUserFunctionSize(std::span(ufn, 12)), 0u);
}
