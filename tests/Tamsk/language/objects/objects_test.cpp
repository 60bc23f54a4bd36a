/*
 * Takes the object types through their life: made with a count of 0, retained, read as numbers,
 * copied and released. The tests also fix the limits of lists, strings, names and integer widths,
 * and which objects are shared instead of allocated. ReleaseObject disposes of an object that
 * nobody retained, while ReleaseObjectRef gives back one reference and frees at zero.
 * ObjectLeakGuard compares pool and registry counts around each fixture test, so a test must
 * release what it makes, and a container releases its children.
 */
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/real/real_convert.h"

#include "tests/Tamsk/language/objects/cas_test_hooks.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The type byte is cleared so that a test decides itself which flags a value carries.
TBcdReal D(double v)
{
    TBcdReal r;
    DoubleToReal(v, &r);
    r.type = 0;
    return r;
}

// The temporary vector lives until the call returns, long enough to pass a pointer to its element.
// Whole numbers from -9 to 9 come back as shared objects, so tests that need an allocated real use
// fractions such as 2.5.
TVexaObj *PlainReal(double v) { return NewRealObject(std::vector<TBcdReal>{D(v)}.data(), 0, false); }

double AsDouble(const TBcdReal &r) { return RealToDouble(&r); }

std::u16string Text16(const char16_t *t, int n = -1)
{
    // A negative length reads up to the terminator; otherwise exactly n units are taken,
    // terminator or not.
    return n < 0 ? std::u16string(t) : std::u16string(t, static_cast<std::size_t>(n));
}

// Fields not named here stay zero, which is enough because these tests build and inspect nodes but
// never evaluate them.
TBuiltinDesc Descriptor(const char16_t *name, std::uint8_t minArgs, std::uint8_t maxArgs, std::uint16_t evalMask,
                        TStoreHandler store)
{
    TBuiltinDesc d{};
    d.name = name;
    d.minArgs = minArgs;
    d.maxArgs = maxArgs;
    d.evalMask = evalMask;
    d.store = store;
    return d;
}

const TBuiltinDesc kSin = Descriptor(u"SIN", 1, 1, 1, nullptr);
TVexaObj *StoreHandler(const TBuiltinDesc *, TVexaObj *value, TVexaObj **, int) { return value; }
// The store handler is what sets this descriptor apart from kPi: both take no arguments, but
// TreeQueries expects only the one with a handler to count as an operand.
const TBuiltinDesc kVariable = Descriptor(u"A", 0, 0, 0, StoreHandler);
const TBuiltinDesc kPi = Descriptor(u"π", 0, 0, 0, nullptr);

// CAS hooks that count the references they hand out.
int g_casRefs = 0;
// Hands back the same pointer instead of a copy, which works because the values used here are
// static integers. Drop therefore has only the count to lower.
void *Acquire(const void *gen)
{
    ++g_casRefs;
    return const_cast<void *>(gen);
}
void Drop(void *) { --g_casRefs; }

class Objects : public ObjectLeakGuard {};

} // namespace

TEST_F(Objects, EveryTypeIsMadeCopiedReadRetainedAndReleased)
{
    // Being static, it can be used by the lambda below without a capture.
    static int casValue = 7;
    cas_test::ScopedFakeCas fakeCas({.acquire = Acquire, .release = Drop});
    struct Case {
        const char *name;
        std::function<TVexaObj *()> make;
        TObjType type;
        bool readsAsReal;
        double real;
        // Where this is false, CopyObject must answer with the shared invalid-input error, which
        // needs no release.
        bool copies;
    } const cases[] = {
        {"real", [] { return PlainReal(2.5); }, ObjReal, true, 2.5, true},
        {"integer", [] { return NewInteger(0xFF, 8, 4); }, ObjInteger, true, 255, true},
        {"string", [] { return NewStringFromText(u"abc", -1, false); }, ObjString, false, 0, true},
        {"complex", [] { const TBcdComplex z{D(1.5), D(0)}; return NewComplexObject(&z, 0); }, ObjComplex, true, 1.5, true},
        {"matrix", [] { return AdoptMatrix(NewMatrix(2, 2, 2, MatrixFillIdentity, false)); }, ObjMatrix, false, 0, true},
        {"error", [] { return NewErrorObject(ErrUser, 0); }, ObjError, false, 0, true},
        {"list", [] { return NewList2(PlainReal(1.25), NewStringFromText(u"x", -1, false)); }, ObjList, false, 0, true},
        {"identifier", [] { return NewIdentifier(u"App.Name", -1, u'.'); }, ObjIdentifier, false, 0, true},
        {"call", [] { TVexaObj *a = PlainReal(0.5); return NewCallNode(&kSin, &a, 1); }, ObjCall, false, 0, true},
        {"unit", [] { const TUnitItem m{NoUnitPrefix, UnitRowMeter, 1}; return NewUnitObject(u"m", 1, &m, 3, PlainReal(3.5)); },
         ObjUnit, false, 0, true},
        {"program", [] { TVexaObj *a = PlainReal(4.5); return NewProgramFromItems(&a, 1); }, ObjProgram, false, 0, true},
        {"user function",
         [] { const char16_t texts[] = u"X\0Y"; return NewUserFunction(u"F", 1, texts, 3, PlainReal(6.5)); },
         ObjUserFunction, false, 0, true},
        {"list in progress", [] { return NewListInProgress(NewFunctionNode(nullptr, nullptr, 0), 3); },
         ObjListInProgress, false, 0, false},
        {"cas", [] { return NewCasObject(&casValue); }, ObjCas, false, 0, false},
    };
    for (const Case &c : cases) {
        TVexaObj *obj = c.make();
        ASSERT_NE(obj, nullptr) << c.name;
        ASSERT_EQ(ObjectType(obj), c.type) << c.name;
        EXPECT_TRUE(IsHeapObject(obj)) << c.name;
        // Creation gives no reference to the caller, so an object is either handed to an owner
        // that retains it or released directly.
        EXPECT_EQ(obj->refCount, 0) << c.name;
        EXPECT_EQ(RetainObject(obj), 1) << c.name;
        EXPECT_EQ(RetainObject(obj), 2) << c.name;

        TBcdReal value;
        EXPECT_EQ(GetRealValue(obj, &value), c.readsAsReal) << c.name;
        // A null output only asks whether the object reads as a real, and must give the same
        // answer as a real read.
        EXPECT_EQ(GetRealValue(obj, nullptr), c.readsAsReal) << c.name;
        if (c.readsAsReal) {
            EXPECT_EQ(AsDouble(value), c.real) << c.name;
        }

        TVexaObj *copy = CopyObject(obj);
        if (c.copies) {
            ASSERT_EQ(ObjectType(copy), c.type) << c.name;
            EXPECT_NE(copy, obj) << c.name;
            EXPECT_EQ(copy->refCount, 0) << c.name;
            EXPECT_TRUE(IsHeapObject(copy)) << c.name;
            ReleaseObject(copy);
        } else {
            EXPECT_EQ(copy, ErrorObject(ErrInvalidInput)) << c.name;
        }
        ReleaseObjectRef(obj);
        EXPECT_EQ(obj->refCount, 1) << c.name;
        ReleaseObjectRef(obj);  // frees it and its children
    }
    // The CAS object must have dropped the reference it acquired when it was made, which brings
    // the count back to zero.
    EXPECT_EQ(g_casRefs, 0);
}

// The record lives on the stack, so no release may try to free it: its count reads 1 whatever is
// done to it. It does not own its target either, which the test frees at the end.
TEST_F(Objects, EvaluateThisRecordIsNeverCounted)
{
    TEvaluateThisObj record;
    TVexaObj *target = PlainReal(1.5);
    TVexaObj *e = SetEvaluateThis(&record, target);
    EXPECT_EQ(ObjectType(e), ObjEvaluateThis);
    EXPECT_EQ(RetainObject(e), 1);
    ReleaseObjectRef(e);
    ReleaseObject(e);
    EXPECT_EQ(e->refCount, 1);
    EXPECT_EQ(CopyObject(e), ErrorObject(ErrInvalidInput));
    EXPECT_FALSE(GetRealValue(e, nullptr));
    ReleaseObject(target);
}

// A real is shared when it is a whole number from -9 to 9 with no options, no private flag and a
// type byte of 0. So 3 is shared, but 10, 3.5, a private 3 and a sexagesimal 3 are allocated.
TEST_F(Objects, StaticRealsAreShared)
{
    struct Case {
        double value;
        int options;
        bool privateFlag;
        std::uint8_t type;
        bool shared;
    } const cases[] = {
        {3, 0, false, 0, true},    {-3, 0, false, 0, true},   {0, 0, false, 0, true},
        {9, 0, false, 0, true},    {-9, 0, false, 0, true},   {3, 0, true, 0, false},
        {10, 0, false, 0, false},  {3.5, 0, false, 0, false}, {3, RealOptionSexagesimal, false, 0, false},
        {3, 0, false, 0x20, false},
    };
    for (const Case &c : cases) {
        TBcdReal v = D(c.value);
        v.type = c.type;
        TVexaObj *a = NewRealObject(&v, c.options, c.privateFlag);
        // Two objects from the same input are the same pointer exactly when the value is shared.
        TVexaObj *b = NewRealObject(&v, c.options, c.privateFlag);
        EXPECT_EQ(a == b, c.shared) << c.value;
        EXPECT_EQ(!IsHeapObject(a), c.shared) << c.value;
        if (c.shared) {
            EXPECT_EQ(a, StaticReal(static_cast<int>(c.value)));
        } else if (c.options || c.type) {
            // The flag must show up in the object whether it came through the options or through
            // the value's own type byte.
            EXPECT_EQ(a->type & RealSexagesimalFlag, RealSexagesimalFlag) << c.value;
        }
        TBcdReal back;
        ASSERT_TRUE(GetRealValue(a, &back));
        EXPECT_EQ(AsDouble(back), c.value);
        ReleaseObject(a);
        ReleaseObject(b);
    }
    // A static real is untouched by counting.
    TVexaObj *seven = StaticReal(7);
    // RetainObject reports 1 for a shared real without storing it, so the field still reads 0
    // below.
    EXPECT_EQ(RetainObject(seven), 1);
    ReleaseObjectRef(seven);
    ReleaseObject(seven);
    EXPECT_EQ(seven->refCount, 0);
    EXPECT_EQ(NewRealObject(&RealUndefined, 0, false), ErrorObject(ErrUndefinedResult));

    const TBcdReal longer = D(1.234567890123456);
    TVexaObj *rounded = NewRealFromValueRounded(&longer, false);
    TBcdReal back;
    GetRealValue(rounded, &back);
    // The mask covers the three lowest four-bit digits of the mantissa.
    EXPECT_EQ(back.mantissa & 0xFFF, 0u) << "rounded to 12 digits";
    ReleaseObject(rounded);
    EXPECT_EQ(NewRealFromInt(-4, false), StaticReal(-4));
    EXPECT_EQ(NewRealFromCompact(PackCompactReal(&RealOne)), StaticReal(1));
}

TEST_F(Objects, ListAndStringLimits)
{
    // A list holds at most 10000 items. Going past that gives a shared error object, while a
    // negative count simply gives an empty list.
    EXPECT_EQ(NewList(10001), ErrorObject(ErrInsufficientMemory));
    TVexaObj *empty = NewList(-5);
    EXPECT_EQ(ListCount(empty), 0);
    ReleaseObject(empty);
    TVexaObj *full = NewList(10000);
    ASSERT_EQ(ListCount(full), 10000);
    EXPECT_EQ(ListItems(full)[9999], StaticZero());
    std::vector<TVexaObj *> many(10001, StaticReal(1));
    EXPECT_EQ(NewListFromItems(many.data(), 10001), ErrorObject(ErrInsufficientMemory));
    // An end of 0 asks for one item appended, which would make 10001.
    EXPECT_EQ(ListInsertItems(full, 1, 0), ErrorObject(ErrInsufficientMemory));
    ReleaseObject(full);

    // 65535 units is the longest string. One more gives null from the string makers, whether the
    // length is passed or measured, so their callers must check for null.
    std::u16string big(65535, u'a');
    TVexaObj *s = NewStringFromText(big.c_str(), -1, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(StringLength(s), 65535);
    ReleaseObject(s);
    big += u'b';
    EXPECT_EQ(NewStringFromText(big.c_str(), 65536, false), nullptr);
    EXPECT_EQ(NewStringFromText(big.c_str(), -1, false), nullptr);
    EXPECT_EQ(NewString(65536), nullptr);
    // big now has 65536 units, so skipping the first leaves 65535 and the added x passes the
    // limit. Unlike the makers above, joining reports this with an error object.
    EXPECT_EQ(ConcatStrings(big.c_str() + 1, u"x"), ErrorObject(ErrInsufficientMemory));
    TVexaObj *joined = ConcatStrings(u"ab", u"cd");
    EXPECT_EQ(Text16(StringText(joined)), u"abcd");
    ReleaseObject(joined);

    // Each pair of quotes becomes one and a quote left without a partner is kept: the closing run
    // of three turns into two.
    TVexaObj *undoubled = NewStringFromText(u"a\"\"b\"\"\"", -1, true);
    EXPECT_EQ(Text16(StringText(undoubled)), u"a\"b\"\"");
    ReleaseObject(undoubled);
    // A null text gives an empty string even with a length of 4, so nothing is read through the
    // pointer.
    TVexaObj *none = NewStringFromText(nullptr, 4, false);
    EXPECT_EQ(StringLength(none), 0);
    ReleaseObject(none);
}

// Only the first mark splits, so A.B.C has the qualifier A and the name B.C. A length cuts the
// text before the split: five units of App.Name leave App and N. The last case passes 78 letters
// and keeps 65 of them.
TEST_F(Objects, IdentifiersSplitAtTheMark)
{
    struct Case {
        const char16_t *text;
        int length;
        char16_t mark;
        const char16_t *qualifier;
        const char16_t *name;
    } const cases[] = {
        {u"App.Name", -1, u'.', u"App", u"Name"},
        {u"X", -1, u'.', u"", u"X"},
        {u"App.Name", -1, u',', u"", u"App.Name"},
        {u"App,Name", -1, u',', u"App", u"Name"},
        {u"A.B.C", -1, u'.', u"A", u"B.C"},
        {u"Name.", -1, u'.', u"Name", u""},
        {u"App.Name", 5, u'.', u"App", u"N"},
        {u"App.Name", -1, 0, u"App", u"Name"},  // the current decimal mark
        {u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", -1, u'.', u"",
         u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklm"},
    };
    for (const Case &c : cases) {
        TVexaObj *id = NewIdentifier(c.text, c.length, c.mark);
        ASSERT_EQ(ObjectType(id), ObjIdentifier);
        EXPECT_EQ(id->type, 0x17);
        EXPECT_EQ(Text16(IdentifierQualifier(id)), c.qualifier);
        EXPECT_EQ(Text16(IdentifierName(id)), c.name);
        EXPECT_EQ(QualifierLength(id), static_cast<int>(Text16(c.qualifier).size()));
        ReleaseObject(id);
    }
}

// A negative width means signed. Widths 0 and 100 become 64, and -64 becomes -63. Bits above the
// width are dropped before the sign is looked at: 0x17F at width -8 leaves 0x7F, while 0x1FF
// leaves 0xFF, whose top bit then fills the upper bits.
TEST_F(Objects, IntegerWidthsAndBits)
{
    struct Case {
        std::uint64_t value;
        int width;
        int storedWidth;
        std::uint64_t stored;
    } const cases[] = {
        {5, 0, 64, 5},
        {5, 100, 64, 5},
        {0x1FF, -64, -63, 0x1FF},
        {0x1FF, 8, 8, 0xFF},
        {0x17F, -8, -8, 0x7F},                                   // sign bit clear: masked only
        {0x1FF, -8, -8, 0xFFFFFFFFFFFFFFFFull},                  // sign bit set: extended
        {0xFFFFFFFFFFFFFF80ull, -8, -8, 0xFFFFFFFFFFFFFF80ull},  // negative stays extended
        {0xFFFFFFFFFFFFFFFFull, 64, 64, 0xFFFFFFFFFFFFFFFFull},
    };
    for (const Case &c : cases) {
        TVexaObj *n = NewInteger(c.value, c.width, 4);
        EXPECT_EQ(IntegerWidth(n), c.storedWidth) << c.width;
        EXPECT_EQ(As<TIntegerObj>(n)->value, c.stored) << c.width;
        EXPECT_EQ(IntegerBase(n), 4);
        EXPECT_EQ(n->type, 0x91);
        ReleaseObject(n);
    }
}

// The readers differ in strictness: for 2.5 the 64-bit one refuses without force, while the 32-bit
// one truncates to 2. An unsigned integer with all 64 bits set reads as a large real but as -1 in
// the integer readers, which take the bits as signed. A complex number reads as real only when its
// imaginary part is zero.
TEST_F(Objects, Readers)
{
    struct Case {
        const char *name;
        std::function<TVexaObj *()> make;
        bool real;
        double realValue;
        bool int64;
        std::int64_t int64Value;
        bool int32;
        std::int32_t int32Value;
        bool complex;
    } const cases[] = {
        {"7", [] { return StaticReal(7); }, true, 7, true, 7, true, 7, true},
        {"2.5", [] { return PlainReal(2.5); }, true, 2.5, false, 0, true, 2, true},
        {"1e20", [] { return PlainReal(1e20); }, true, 1e20, false, 0, false, 0x7FFFFFFF, true},
        {"signed -1", [] { return NewInteger(~0ull, -16, 0); }, true, -1, true, -1, true, -1, true},
        {"unsigned 2^64-1", [] { return NewInteger(~0ull, 64, 0); }, true, 1.84467440737096e19, true, -1, true, -1, true},
        {"unsigned 2^40", [] { return NewInteger(1ull << 40, 64, 0); }, true, 1099511627776.0, true, 1ll << 40, false, 0, true},
        {"complex 3+0i", [] { const TBcdComplex z{D(3), D(0)}; return NewComplexObject(&z, 0); }, true, 3, true, 3, true, 3, true},
        {"complex 3+1i", [] { const TBcdComplex z{D(3), D(1)}; return NewComplexObject(&z, 0); }, false, 0, false, 0, false, 0, true},
        {"string", [] { return NewStringFromText(u"7", -1, false); }, false, 0, false, 0, false, 0, false},
    };
    for (const Case &c : cases) {
        TVexaObj *obj = c.make();
        TBcdReal r;
        EXPECT_EQ(GetRealValue(obj, &r), c.real) << c.name;
        if (c.real) {
            // The ratio is compared rather than the difference, since the values reach 1e20; no
            // readable case is zero, so the division holds.
            EXPECT_NEAR(AsDouble(r) / c.realValue, 1.0, 1e-13) << c.name;  // 14 digits kept
        }
        std::int64_t n64 = 0;
        EXPECT_EQ(GetInt64Value(obj, &n64, false), c.int64) << c.name;
        if (c.int64) {
            EXPECT_EQ(n64, c.int64Value) << c.name;
        }
        std::int32_t n32 = 0;
        EXPECT_EQ(GetIntValue(obj, &n32, false), c.int32) << c.name;
        // A failed read can still store a value: 1e20 is refused but leaves the largest 32-bit
        // integer, which is checked here as well.
        if (c.int32 || c.int32Value) {
            EXPECT_EQ(n32, c.int32Value) << c.name;
        }
        EXPECT_EQ(GetComplexValue(obj, nullptr), c.complex) << c.name;
        ReleaseObject(obj);
    }
    // Forcing accepts a fraction (truncated), never a saturated value.
    TVexaObj *x = PlainReal(-2.75);
    std::int64_t n = 0;
    EXPECT_TRUE(GetInt64Value(x, &n, true));
    // Truncation goes towards zero, so -2.75 gives -2 and not -3.
    EXPECT_EQ(n, -2);
    EXPECT_FALSE(GetInt64Value(x, nullptr, false));
    ReleaseObject(x);
    // A signed integer reads as a signed complex even when its width is not.
    TVexaObj *u = NewInteger(~0ull, 64, 0);
    TBcdComplex z;
    ASSERT_TRUE(GetComplexValue(u, &z));
    EXPECT_EQ(AsDouble(z.re), -1);
    ReleaseObject(u);
}

TEST_F(Objects, CopyIsDeepAndSharesDescriptors)
{
    TVexaObj *args[1] = {PlainReal(0.5)};
    TVexaObj *node = NewFunctionNode(NewIdentifier(u"F", -1, u'.'), args, 1);
    // The descriptor is set by hand so that the copy can be checked for the same pointer.
    // Descriptors are shared and never owned by a node, whereas the leading identifier and the
    // arguments are copied.
    As<TCallObj>(node)->desc = &kSin;
    TVexaObj *copy = CopyObject(node);
    ASSERT_EQ(ObjectType(copy), ObjCall);
    EXPECT_EQ(As<TCallObj>(copy)->desc, &kSin);
    EXPECT_NE(As<TCallObj>(copy)->leading, As<TCallObj>(node)->leading);
    EXPECT_EQ(As<TCallObj>(copy)->leading->refCount, 1);
    EXPECT_NE(CallArgs(copy)[0], args[0]);
    // Each child has one reference, held by its own parent, so copying added none to the
    // original's argument.
    EXPECT_EQ(CallArgs(copy)[0]->refCount, 1);
    EXPECT_EQ(args[0]->refCount, 1);
    ReleaseObject(copy);
    ReleaseObject(node);

    // A list holding something that cannot be copied fails whole.
    cas_test::ScopedFakeCas noCas({});
    static int gen = 1;
    TVexaObj *list = NewList2(PlainReal(1.5), NewCasObject(&gen));
    // Whatever was copied before the failure must be freed as well, or the leak guard would count
    // it.
    EXPECT_EQ(CopyObject(list), ErrorObject(ErrInvalidInput));
    ReleaseObject(list);
}

TEST_F(Objects, CallNodesCheckArgumentCounts)
{
    // Shared reals need no release, so the refused call leaves nothing to free.
    TVexaObj *two[2] = {StaticReal(1), StaticReal(2)};
    EXPECT_EQ(NewCallNode(&kSin, two, 2), ErrorObject(ErrBadArgumentCount));
    // A complemented count asks for a spare slot: ~1 means one argument plus room for another. The
    // spare is not part of CallArgCount, which is why the limit of one for SIN still holds.
    TVexaObj *spare = NewCallNode(&kSin, two, ~1);
    ASSERT_EQ(ObjectType(spare), ObjCall);
    EXPECT_EQ(CallArgCount(spare), 1);
    EXPECT_TRUE(CallHasSpareSlot(spare));
    CallArgs(spare)[1] = PlainReal(2.5);  // the interpreter fills the spare slot
    // The node releases a filled spare slot with its arguments, so the slot must hold a reference
    // of its own.
    RetainObject(CallArgs(spare)[1]);
    ReleaseObject(spare);
    // The arguments end at the first null, so the 3 after it is not taken and the call has none.
    TVexaObj *none = NewCallNode2(&kPi, nullptr, StaticReal(3));
    EXPECT_EQ(CallArgCount(none), 0);
    ReleaseObject(none);
}

TEST_F(Objects, TreeQueries)
{
    TVexaObj *pi = NewCallNode(&kPi, nullptr, 0);
    TVexaObj *variable = NewCallNode(&kVariable, nullptr, 0);
    // pi sits here twice, directly and as the argument of SIN, and later in withNumber too. The
    // nodes are shared by count and go when the last list holding them is released.
    TVexaObj *inner = NewList2(pi, NewCallNode2(&kSin, pi, nullptr));
    TVexaObj *constant = NewList2(inner, NewList(0));
    // Constants, a call on a constant and an empty list hold no operand; a storable variable or a
    // plain number below is enough to make one.
    EXPECT_FALSE(TreeHasOperand(constant));
    TVexaObj *withVariable = NewList2(inner, variable);
    EXPECT_TRUE(TreeHasOperand(withVariable));
    TVexaObj *withNumber = NewList2(pi, StaticReal(2));
    EXPECT_TRUE(TreeHasOperand(withNumber));

    EXPECT_TRUE(TreeContains(constant, pi));
    EXPECT_TRUE(TreeContains(constant, constant));
    EXPECT_FALSE(TreeContains(constant, variable));
    ReleaseObject(constant);
    ReleaseObject(withVariable);
    ReleaseObject(withNumber);
}

TEST_F(Objects, ListEdits)
{
    std::vector<TVexaObj *> items;
    for (int i = 1; i <= 5; ++i)
        items.push_back(StaticReal(i));
    TVexaObj *list = NewListFromItems(items.data(), 5);
    struct Case {
        bool insert;
        // from counts from 0 and to is the first position past the range: deleting 1 to 3 removes
        // 2 and 3 and leaves {1,4,5}. With to at 0, from is a number of items at the tail instead:
        // deleting 2, 0 drops the last two, and inserting 2, 0 appends two zeros. Ranges past the
        // end are cut, and an insertion beyond it appends.
        int from, to;
        std::vector<int> want;
    } const cases[] = {
        {false, 2, 0, {1, 2, 3}},
        {false, 1, 3, {1, 4, 5}},
        {false, 3, 99, {1, 2, 3}},
        {false, 9, 0, {}},
        {true, 1, 3, {1, 0, 0, 2, 3, 4, 5}},
        {true, 2, 0, {1, 2, 3, 4, 5, 0, 0}},
        {true, 7, 8, {1, 2, 3, 4, 5, 0}},
    };
    for (const Case &c : cases) {
        // Both edits return a new list, so each case starts again from 1 to 5.
        TVexaObj *out = c.insert ? ListInsertItems(list, c.from, c.to) : ListDeleteItems(list, c.from, c.to);
        std::vector<int> got;
        for (int i = 0; i < ListCount(out); ++i) {
            // The preset -1 would show up in the comparison if an item could not be read.
            std::int32_t v = -1;
            GetIntValue(ListItems(out)[i], &v, false);
            got.push_back(v);
        }
        EXPECT_EQ(got, c.want) << (c.insert ? "insert " : "delete ") << c.from << " " << c.to;
        ReleaseObject(out);
    }
    TVexaObj *heap = PlainReal(0.5);
    ListReplaceItem(list, 4, heap);
    EXPECT_EQ(heap->refCount, 1);
    ListReplaceItem(list, 4, StaticReal(9));  // frees 0.5
    // Index 4 is the last of the five, so 5 stores nothing and takes no reference. The new real
    // stays with the test, which releases it next.
    ListReplaceItem(list, 5, heap = PlainReal(0.25)); // outside: nothing stored
    ReleaseObject(heap);
    EXPECT_EQ(ListCount(list), 5);
    ReleaseObject(list);
}

TEST_F(Objects, DeepTreeReleaseLeavesNothing)
{
    // {1.5, "ab", {F(0.5, [[1,0],[0,1]]), 3_m}, program, user function} and
    // enough small objects to spill from the pool to the heap.
    std::vector<TVexaObj *> many;
    for (int i = 0; i < 400; ++i)
        many.push_back(PlainReal(i + 0.5));
    TVexaObj *big = NewListFromItems(many.data(), static_cast<int>(many.size()));
    TVexaObj *args[2] = {PlainReal(0.5), AdoptMatrix(NewMatrix(2, 2, 2, MatrixFillIdentity, false))};
    const TUnitItem m{NoUnitPrefix, UnitRowMeter, 1};
    TVexaObj *inner = NewList2(NewFunctionNode(NewIdentifier(u"F", -1, u'.'), args, 2),
                               NewUnitObject(u"m", 1, &m, 3, PlainReal(3.5)));
    const char16_t params[] = u"X";
    // inner is used twice, as a list item and inside the body of G, so it has two owners and must
    // be freed only when the second lets go.
    TVexaObj *parts[5] = {PlainReal(1.5), NewStringFromText(u"ab", -1, false), inner, big,
                          NewUserFunction(u"G", 0, params, 1, inner)};
    TVexaObj *tree = NewListFromItems(parts, 5);
    TVexaObj *copy = CopyObject(tree);
    // The original goes first, so the copy has to be released without leaning on any node of it.
    ReleaseObject(tree);
    ReleaseObject(copy);
}

// The count stops at 65535 and then no longer moves in either direction, because the true number
// of owners is lost. Setting it to 0 by hand lets the object be freed for the leak guard.
TEST_F(Objects, CountsSaturate)
{
    TVexaObj *x = PlainReal(1.5);
    x->refCount = 65534;
    EXPECT_EQ(RetainObject(x), 65535);
    EXPECT_EQ(RetainObject(x), 65535);
    ReleaseObjectRef(x);
    EXPECT_EQ(x->refCount, 65535);  // never freed
    x->refCount = 0;
    ReleaseObject(x);
}

TEST_F(Objects, UserFunctionTexts)
{
    // The texts lie one after another, each with its terminator, and bit i of the mask keeps text
    // i. With 0b101, A and C are stored and B is dropped; index 0 of the result is the function's
    // name.
    const char16_t texts[] = u"A\0B\0C";
    TVexaObj *f = NewUserFunction(u"FN", 2, texts, 0b101, StaticReal(3));
    EXPECT_EQ(f->type, 0x1B);
    EXPECT_EQ(UserFunctionParamCount(f), 2);
    EXPECT_EQ(Text16(UserFunctionText(f, 0)), u"FN");
    EXPECT_EQ(Text16(UserFunctionText(f, 1)), u"A");
    EXPECT_EQ(Text16(UserFunctionText(f, 2)), u"C");
    // Eight bytes come before the texts, and each text takes two bytes per unit with its
    // terminator: FN, A and C need 3 + 2 + 2 units, 22 bytes in all.
    EXPECT_EQ(UserFunctionSize(f), 8u + 2 * (3 + 2 + 2));
    TVexaObj *body = As<TUserFunctionObj>(f)->body;
    EXPECT_EQ(ObjectType(body), ObjProgram) << "a plain body is wrapped";
    EXPECT_EQ(ListItems(body)[0], StaticReal(3));

    const char16_t *names[2] = {u"V", u"P"};
    TVexaObj *view = NewUserFunctionFromTexts(names, 1, u"Title", body);
    EXPECT_EQ(view->type, 0x9B);
    EXPECT_EQ(As<TUserFunctionObj>(view)->body, body) << "a program body is used as is";
    EXPECT_EQ(Text16(UserFunctionText(view, 2)), u"Title");
    EXPECT_EQ(UserFunctionSize(view), 8u + 2 * (2 + 2 + 6));
    // view holds its own reference to the shared body, so the body outlives f.
    ReleaseObject(f);
    ReleaseObject(view);
}

TEST_F(Objects, MatricesAsObjects)
{
    // A null block becomes an error object, which is why the result of NewMatrix can be passed
    // straight in, as other tests here do.
    EXPECT_EQ(AdoptMatrix(nullptr), ErrorObject(ErrInsufficientMemory));
    TVexaMatrice *block = NewMatrix(2, 3, 3, MatrixFillZero, true);
    // Adopting a block with no rows reduces it to 1 by 1, although it was made with three columns.
    block->rows = 0;  // no empty matrix
    TVexaObj *m = AdoptMatrix(block);
    EXPECT_EQ(MatrixOf(m)->rows, 1u);
    EXPECT_EQ(MatrixOf(m)->columns, 1u);
    EXPECT_EQ(m->type, 0x14);
    ReleaseObject(m);
    const TCompactReal items[3] = {PackCompactReal(&RealOne), 0, PackCompactReal(&RealMinusOne)};
    TVexaObj *v = NewVectorFromCompact(items, 3);
    EXPECT_EQ(MatrixOf(v)->dimensions, 1);
    TBcdReal back;
    // The item index counts from 0, so 2 is the last of the three values, -1.
    GetRealMatrixItem(MatrixOf(v), 2, &back);
    EXPECT_EQ(AsDouble(back), -1);
    ReleaseObject(v);
}
