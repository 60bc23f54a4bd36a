/*
 * Builds calculator objects and reads or rewrites some of their packed fields. A new heap object
 * starts with count 0 and belongs to nobody until someone retains it, while a constructor that
 * stores a child object retains that child itself. Most failures come back as error objects, but
 * the string constructors can also answer null, so callers have to check for both. Blocks that
 * come from malloc or NewMatrix are entered in the object registry here, and ReleaseObject takes
 * them out again.
 */
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/object_reuse.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Covers the low 56 bits of the mantissa, which is everything behind the leading digit.
constexpr std::uint64_t kLowDigitsMask = 0x00FFFFFFFFFFFFFFull;

char16_t DefaultQualifierMark() { return u'.'; }
// The mark is asked for through this pointer at each use, so a source whose answer changes takes
// effect at once.
char16_t (*g_qualifierMarkSource)() = DefaultQualifierMark;

template <typename T>
T *Allocate(std::size_t size)
{
    return static_cast<T *>(AllocObject(size));
}

TVexaObj *OutOfMemory() { return ErrorObject(ErrInsufficientMemory); }

// List slots never hold null: a missing item becomes the static zero, and a given one is retained
// for the list.
TVexaObj *HoldOrZero(TVexaObj *item)
{
    if (!item)
        return StaticZero();
    RetainObject(item);
    return item;
}

TVexaObj *NewItems(std::uint8_t type, TVexaObj *const *items, int n)
{
    // Too many items are answered like a lack of memory, and a negative count gives an empty list.
    if (n > ListItemLimit)
        return OutOfMemory();
    n = std::max(n, 0);
    auto *list = Allocate<TListObj>(ListItemsOffset + sizeof(TVexaObj *) * static_cast<std::size_t>(n));
    if (!list)
        return OutOfMemory();
    *list = {{0, type, 0}, static_cast<std::uint16_t>(n), 0};
    TVexaObj **slots = ListItems(Obj(list));
    // Without an item array all slots become zero, so NewList(3) is a usable {0,0,0} from the
    // start.
    for (int i = 0; i < n; ++i)
        slots[i] = items ? HoldOrZero(items[i]) : StaticZero();
    return Obj(list);
}

} // namespace

// Reals and complexes.

namespace {

// A plain value -9..9 is one of the static reals.
bool HasStaticReal(const TBcdReal *value)
{
    // 7 passes with exponent 0 and nothing behind its leading digit. 70 fails on the exponent, 7.5
    // on the low digits, and a value with flags set fails because the static reals could not show
    // them.
    return (value->type & ObjFlagMask) == 0 && value->exponent == 0 &&
           (value->kind == KindPositive || value->kind == KindNegative) && (value->mantissa & kLowDigitsMask) == 0 &&
           (value->mantissa & MantissaCarryMask) == 0;
}

// The count is a parameter because a new object starts at 0, while SetRealInPlace rewrites one
// that keeps its single holder.
void WriteRealObject(TRealObj *r, std::uint16_t refCount, const TBcdReal *value, bool sexagesimal)
{
    const auto flags = static_cast<std::uint8_t>((value->type & ObjFlagMask) | (sexagesimal ? RealSexagesimalFlag : 0));
    *r = {{refCount, static_cast<std::uint8_t>(ObjReal | ObjHeapBit | flags), static_cast<std::uint8_t>(value->kind)},
          value->exponent, value->mantissa};
}

} // namespace

TVexaObj *NewRealObject(const TBcdReal *value, int options, bool privateFlag)
{
    if (value->kind == KindUndefined)
        return ErrorObject(ErrUndefinedResult);
    const bool sexagesimal = (options & RealOptionSexagesimal) != 0;
    // A caller that sets privateFlag gets an object of its own even for a small whole number.
    // Otherwise -3, with leading digit 3 and KindNegative, is answered by StaticReal(-3) without
    // an allocation.
    if (!privateFlag && !sexagesimal && HasStaticReal(value)) {
        const int digit = static_cast<int>(value->mantissa >> 56);
        return StaticReal(value->kind == KindPositive ? digit : -digit);
    }
    auto *r = Allocate<TRealObj>(sizeof(TRealObj));
    if (!r)
        return OutOfMemory();
    WriteRealObject(r, 0, value, sexagesimal);
    return Obj(r);
}

// Overwrites a real that has exactly one holder and so saves an allocation. On false nothing was
// changed and the caller needs a new object: the target is shared, static or no real, or the value
// is undefined or has a static real. The sexagesimal flag is not carried over.
bool SetRealInPlace(TVexaObj *obj, const TBcdReal *value)
{
    if (!IsObjectOfType(obj, ObjReal) || !IsHeapObject(obj) || obj->refCount != 1 || value->kind == KindUndefined ||
        HasStaticReal(value))
        return false;
    WriteRealObject(As<TRealObj>(obj), 1, value, false);
    return true;
}

TVexaObj *NewRealFromValueRounded(const TBcdReal *value, bool privateFlag)
{
    // Rounding works on a local copy, so the caller's value keeps its digits.
    TBcdReal rounded = *value;
    RoundReal12(ErrNone, &rounded, true);
    return NewRealObject(&rounded, 0, privateFlag);
}

TVexaObj *NewRealFromCompact(TCompactReal word)
{
    TBcdReal value;
    UnpackCompactReal(word, &value);
    // HasStaticReal looks at the flag bits of type, so they are cleared before the value is passed
    // on.
    value.type = 0;
    return NewRealObject(&value, 0, false);
}

TVexaObj *NewRealFromInt(std::int32_t n, bool privateFlag)
{
    TBcdReal value;
    IntToReal(n, &value);
    value.type = 0;
    return NewRealObject(&value, 0, privateFlag);
}

void RealObjectValue(const TVexaObj *real, TBcdReal *out)
{
    // The kind is kept in the header's extra byte. The whole type byte goes into the value, so its
    // flags survive when a new real is made from it.
    const auto *r = As<TRealObj>(real);
    *out = {0, real->type, static_cast<std::int8_t>(real->extra), r->exponent, r->mantissa};
}

TVexaObj *NewComplexObject(const TBcdComplex *value, int options)
{
    // Both parts are rounded before they are stored, and the kind in the header is that of the
    // rounded real part.
    TBcdReal re = value->re, im = value->im;
    RoundReal12(ErrNone, &re, true);
    RoundReal12(ErrNone, &im, true);
    auto *c = static_cast<TComplexObj *>(std::malloc(sizeof(TComplexObj)));
    if (!c)
        return OutOfMemory();
    // Option bits 1 and 2 move up to bits 5 and 6 of the type byte: option 2 becomes 0x20 and
    // option 4 becomes 0x40.
    const auto type = static_cast<std::uint8_t>(ObjComplex | ObjHeapBit | ((options & 0x6) << 4));
    *c = {{0, type, static_cast<std::uint8_t>(re.kind)}, re.exponent, re.mantissa, im};
    ObjRegistryAdd(c);
    return Obj(c);
}

TVexaObj *NewComplexFromCompact(TCompactReal re, TCompactReal im)
{
    TBcdComplex value;
    UnpackCompactReal(re, &value.re);
    UnpackCompactReal(im, &value.im);
    return NewComplexObject(&value, 0);
}

void ComplexObjectValue(const TVexaObj *complex, TBcdComplex *out)
{
    const auto *c = As<TComplexObj>(complex);
    // The real part is spread over the header and the fields behind it and is put together here,
    // with only the flag bits of the type. The imaginary part is stored as a complete value and is
    // copied whole.
    out->re = {0, static_cast<std::uint8_t>(complex->type & ~ObjTypeMask), static_cast<std::int8_t>(complex->extra),
               c->exponent, c->mantissa};
    out->im = c->im;
}

// Integers.

TVexaObj *NewInteger(std::uint64_t value, int width, int base)
{
    // The sign of width chooses signed or unsigned and its size the number of bits. 0 and 65 both
    // become 64, and -64 becomes -63.
    if (width == 0 || width > 64)
        width = 64;
    if (width < -63)
        width = -63;
    auto *n = Allocate<TIntegerObj>(sizeof(TIntegerObj));
    if (!n)
        return OutOfMemory();
    const auto type = static_cast<std::uint8_t>(ObjInteger | ObjHeapBit | ((base & 7) << IntegerBaseShift));
    *n = {{0, type, static_cast<std::uint8_t>(static_cast<std::int8_t>(width))}, 0, 0};
    // The value goes in last because SetIntegerBits reads the width from the header just written.
    SetIntegerBits(Obj(n), value);
    return Obj(n);
}

int IntegerWidth(const TVexaObj *integer) { return static_cast<std::int8_t>(integer->extra); }

// There is no mask after the shift, so no flag may be placed above the base in the type byte.
int IntegerBase(const TVexaObj *integer) { return integer->type >> IntegerBaseShift; }

std::uint64_t IntegerWidthMask(const TVexaObj *integer)
{
    const int width = std::min(std::abs(IntegerWidth(integer)), 64);
    // Width 64 needs its own branch, since shifting a 64-bit word by 64 is undefined. Width -8
    // gives the mask 0xFF.
    return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

// A signed width keeps the value sign-extended from its top bit, so that the
// 64-bit word is the value the printer shows (#FF:-8h is -1).
void SetIntegerBits(TVexaObj *integer, std::uint64_t value)
{
    const std::uint64_t mask = IntegerWidthMask(integer);
    std::uint64_t stored = value & mask;
    // (mask >> 1) + 1 is the top bit of the width. For width -8 it is 0x80, so 0xFF gets all upper
    // bits set and reads as -1, while 0x7F stays 127.
    if (IntegerWidth(integer) < 0 && (stored & ((mask >> 1) + 1)))
        stored |= ~mask;
    As<TIntegerObj>(integer)->value = stored;
}

// Strings.

TVexaObj *NewString(int n)
{
    // Failure is null here, not an error object. On success only the terminator is written, and
    // the caller has to fill the n units before it.
    if (n < 0 || n > StringUnitLimit)
        return nullptr;
    auto *s = Allocate<TStringObj>(8 + 2 * static_cast<std::size_t>(n));
    if (!s)
        return nullptr;
    s->head = {0, ObjString | ObjHeapBit, 0};
    s->length = static_cast<std::uint16_t>(n);
    StringText(Obj(s))[n] = 0;
    return Obj(s);
}

TVexaObj *NewStringFromText(const char16_t *text, int length, bool undouble)
{
    // A null text counts as empty whatever length says, and a negative length is measured up to
    // the terminator.
    if (!text)
        length = 0;
    else if (length < 0)
        length = WStrLen(text);
    int units = length;
    // A first pass finds the final length, because the string is allocated at its exact size. The
    // text a""b has 4 units and needs 3; three quotes in a row need 2, since the third has no
    // partner.
    if (undouble) {
        for (int i = 0; i + 1 < length; ++i) {
            if (text[i] == u'"' && text[i + 1] == u'"') {
                --units;
                ++i;
            }
        }
    }
    TVexaObj *s = NewString(units);
    if (!s)
        return nullptr;
    char16_t *out = StringText(s);
    for (int i = 0; i < length; ++i) {
        *out++ = text[i];
        // Pairs are skipped from left to right just as in the counting pass. The two passes must
        // agree, or the text would not fit the allocated units.
        if (undouble && text[i] == u'"' && i + 1 < length && text[i + 1] == u'"')
            ++i;
    }
    return s;
}

TVexaObj *ConcatStrings(const char16_t *a, const char16_t *b)
{
    const int la = WStrLen(a), lb = WStrLen(b);
    // A result that is too long gives an error object, but a failed allocation below gives null,
    // so callers can meet either.
    if (la + lb > StringUnitLimit)
        return OutOfMemory();
    TVexaObj *s = NewString(la + lb);
    if (!s)
        return nullptr;
    if (la)
        std::memcpy(StringText(s), a, 2 * static_cast<std::size_t>(la));
    if (lb)
        std::memcpy(StringText(s) + la, b, 2 * static_cast<std::size_t>(lb));
    return s;
}

void *StringTrailer(TVexaObj *string)
{
    // Rounds the address behind the terminator up to a multiple of 8: 0x1012 becomes 0x1018 and
    // 0x1010 stays. This is only address arithmetic and reserves no room.
    const auto end = reinterpret_cast<std::uintptr_t>(StringText(string) + StringLength(string) + 1);
    return reinterpret_cast<void *>((end + 7) & ~std::uintptr_t{7});
}

// Identifiers.

void SetQualifierMarkSource(char16_t (*source)()) { g_qualifierMarkSource = source ? source : DefaultQualifierMark; }

char16_t CurrentQualifierMark() { return g_qualifierMarkSource(); }

TVexaObj *NewIdentifier(const char16_t *text, int length, char16_t mark)
{
    if (!mark)
        mark = CurrentQualifierMark();
    // A negative length reads up to the terminator but at most IdentifierReadLimit units. A given
    // length is an upper bound too, since a terminator inside it ends the text.
    const int limit = length < 0 ? IdentifierReadLimit : length;
    int total = 0;
    while (text && total < limit && text[total])
        ++total;
    int split = -1;
    // Only the first mark splits. With the mark '.', "ab.cd" gives a qualifier and a name of 2
    // units each, and "a.b.c" gives qualifier "a" and name "b.c". Without a mark the whole text is
    // the name.
    for (int i = 0; i < total && split < 0; ++i) {
        if (text[i] == mark)
            split = i;
    }
    const int q = split < 0 ? 0 : split;
    const int n = split < 0 ? total : total - split - 1;
    // The header keeps both lengths in a byte.
    if (q > 255 || n > 255)
        return ErrorObject(ErrInvalidInput);
    auto *id = Allocate<TIdentifierObj>(10 + 2 * static_cast<std::size_t>(q + n));
    if (!id)
        return OutOfMemory();
    *id = {{0, ObjIdentifier | ObjHeapBit, static_cast<std::uint8_t>(q)}, static_cast<std::uint8_t>(n), 0};
    auto *out = const_cast<char16_t *>(IdentifierQualifier(Obj(id)));
    std::copy_n(text, q, out);
    out[q] = 0;
    // The name is the last n units of the text, which holds with and without a qualifier. It is
    // stored behind the qualifier's own terminator, which is present even when the qualifier is
    // empty.
    std::copy_n(text + total - n, n, out + q + 1);
    out[q + 1 + n] = 0;
    return Obj(id);
}

// Lists and programs.

TVexaObj *NewList(int n) { return NewItems(ObjList | ObjHeapBit, nullptr, n); }

TVexaObj *NewListFromItems(TVexaObj *const *items, int n) { return NewItems(ObjList | ObjHeapBit, items, n); }

TVexaObj *NewList2(TVexaObj *a, TVexaObj *b)
{
    TVexaObj *const items[2] = {a, b};
    return NewListFromItems(items, 2);
}

TVexaObj *NewProgramFromItems(TVexaObj *const *items, int n) { return NewItems(ObjProgram | ObjHeapBit, items, n); }

// Call nodes.

namespace {

TVexaObj *NewNode(TVexaObj *leading, const TBuiltinDesc *desc, TVexaObj *const *args, int n)
{
    // A negative n is the bitwise complement of the argument count and asks for a spare slot: -3
    // means 2 arguments and one extra null slot that the stored count leaves out.
    const bool spare = n < 0;
    if (spare)
        n = ~n;
    // The header keeps the argument count in one byte.
    if (n > 255)
        return ErrorObject(ErrBadArgumentCount);
    const int slots = n + (spare ? 1 : 0);
    auto *node = Allocate<TCallObj>(CallArgsOffset + sizeof(TVexaObj *) * static_cast<std::size_t>(slots));
    if (!node)
        return OutOfMemory();
    const auto type = static_cast<std::uint8_t>(ObjCall | ObjHeapBit | (spare ? CallSpareSlotFlag : 0));
    *node = {{0, type, static_cast<std::uint8_t>(n)}, 0, leading, desc};
    RetainObject(leading);
    TVexaObj **out = CallArgs(Obj(node));
    for (int i = 0; i < n; ++i) {
        // Null arguments are allowed and stay null; RetainObject ignores them.
        out[i] = args ? args[i] : nullptr;
        RetainObject(out[i]);
    }
    if (spare)
        out[n] = nullptr;
    return Obj(node);
}

} // namespace

TVexaObj *NewFunctionNode(TVexaObj *leading, TVexaObj *const *args, int n) { return NewNode(leading, nullptr, args, n); }

TVexaObj *NewCallNode(const TBuiltinDesc *desc, TVexaObj *const *args, int n)
{
    // Decoded as in NewNode, so the spare slot does not count against the limits of the
    // descriptor. Without a descriptor no limits apply here.
    const int count = n < 0 ? ~n : n;
    if (desc && (count < desc->minArgs || count > desc->maxArgs))
        return ErrorObject(ErrBadArgumentCount);
    return NewNode(nullptr, desc, args, n);
}

TVexaObj *NewCallNode2(const TBuiltinDesc *desc, TVexaObj *first, TVexaObj *second)
{
    TVexaObj *const args[2] = {first, second};
    // The first null ends the arguments, so a null first gives a call without arguments even if
    // second is set.
    return NewCallNode(desc, args, !first ? 0 : !second ? 1 : 2);
}

// User functions.

TVexaObj *NewUserFunctionFromTexts(const char16_t *const *texts, int paramCount, const char16_t *extra,
                                   TVexaObj *body)
{
    if (paramCount < 0 || paramCount > 255)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *wrapped = nullptr;
    // The stored body is always a program: any other object becomes the single item of a new one,
    // and a null body becomes an empty program.
    if (!body || ObjectType(body) != ObjProgram) {
        wrapped = NewProgramFromItems(&body, body ? 1 : 0);
        if (IsErrorObject(wrapped))
            return wrapped;
        body = wrapped;
    }
    std::size_t units = 0;
    // texts must have paramCount + 1 entries. The sum includes a terminator for each text and has
    // to match what put writes below.
    for (int i = 0; i <= paramCount; ++i)
        units += static_cast<std::size_t>(WStrLen(texts[i])) + 1;
    if (extra)
        units += static_cast<std::size_t>(WStrLen(extra)) + 1;
    auto *f = Allocate<TUserFunctionObj>(UserFunctionTextOffset + 2 * units);
    if (!f) {
        // The wrapper has count 0 and is known only here, so it must be freed, which also drops
        // its reference to the body. It is null when the body already was a program.
        ReleaseObject(wrapped);
        return OutOfMemory();
    }
    const auto type = static_cast<std::uint8_t>(ObjUserFunction | ObjHeapBit | (extra ? UserFunctionExtraTextFlag : 0));
    *f = {{0, type, static_cast<std::uint8_t>(paramCount)}, 0, body};
    RetainObject(body);
    auto *out = const_cast<char16_t *>(UserFunctionTexts(Obj(f)));
    const auto put = [&out](const char16_t *text) {
        const int n = WStrLen(text);
        std::copy_n(text ? text : u"", n, out);
        out[n] = 0;
        out += n + 1;
    };
    for (int i = 0; i <= paramCount; ++i)
        put(texts[i]);
    if (extra)
        put(extra);
    return Obj(f);
}

TVexaObj *NewUserFunction(const char16_t *name, int count, const char16_t *texts, std::uint32_t mask, TVexaObj *body)
{
    // Entry 0 is the name. At most 32 texts can follow it, so the array cannot overflow.
    const char16_t *chosen[34] = {name};
    int params = 0;
    const char16_t *text = texts;
    // Bit i of mask selects text i, and count + 1 texts are walked, up to 32. Mask 5 over three
    // texts takes the first and the third as parameters. The pointer moves past unselected texts
    // too, since they lie one behind the other.
    for (int i = 0; i <= count && i < 32; ++i) {
        if (mask & (1u << i))
            chosen[1 + params++] = text;
        text += WStrLen(text) + 1;
    }
    return NewUserFunctionFromTexts(chosen, params, nullptr, body);
}

// The texts are packed without an index, so each lookup steps over the ones before it. The index
// is not checked and must be below the text count.
const char16_t *UserFunctionText(const TVexaObj *f, int index)
{
    const char16_t *text = UserFunctionTexts(f);
    for (int i = 0; i < index; ++i)
        text += WStrLen(text) + 1;
    return text;
}

// Terminators are counted too: the texts "f" and "x" make 4 units. CopyObject depends on this sum
// for the size of its copy.
std::size_t UserFunctionTextUnits(const TVexaObj *f)
{
    std::size_t units = 0;
    const char16_t *text = UserFunctionTexts(f);
    for (int i = UserFunctionTextCount(f); i > 0; --i) {
        const std::size_t n = static_cast<std::size_t>(WStrLen(text)) + 1;
        units += n;
        text += n;
    }
    return units;
}

std::uint32_t UserFunctionSize(const TVexaObj *f)
{
    // Uses a fixed 8 for the part ahead of the texts, where the allocation uses
    // UserFunctionTextOffset, so this size is not meant for allocating or copying the native
    // object.
    return static_cast<std::uint32_t>(8 + 2 * UserFunctionTextUnits(f));
}

// Matrices.

TVexaObj *AdoptMatrix(TVexaMatrice *block)
{
    if (!block)
        return OutOfMemory();
    // The block now belongs to this function. A matrix without rows or columns is freed and
    // replaced by a 1 by 1 zero matrix, so its dimensions are read before the free.
    if (block->rows == 0 || block->columns == 0) {
        const std::int32_t dimensions = block->dimensions;
        std::free(block);
        block = NewMatrix(dimensions, 1, 1, MatrixFillZero, false);
        if (!block)
            return OutOfMemory();
    }
    block->head.refCount = 0;
    block->head.type = static_cast<std::uint8_t>((block->head.type & ~ObjTypeMask) | ObjMatrix | ObjHeapBit);
    ObjRegistryAdd(block);
    return &block->head;
}

TVexaObj *NewVectorFromCompact(const TCompactReal *items, int n)
{
    // With n at 0 or below the vector has no columns, and AdoptMatrix turns it into a single zero.
    // A null block also goes there and comes back as the memory error.
    TVexaMatrice *m = NewMatrix(1, 1, static_cast<std::uint32_t>(std::max(n, 0)), MatrixFillNone, false);
    if (m && n > 0)
        std::copy_n(items, n, MatrixWords(m));
    return AdoptMatrix(m);
}

// The interpreter's records.

TVexaObj *NewListInProgress(TVexaObj *call, int count)
{
    TVexaObj *result = NewList(count);
    if (IsErrorObject(result))
        return result;
    auto *record = static_cast<TListInProgressObj *>(std::malloc(sizeof(TListInProgressObj)));
    if (!record) {
        // Nobody has retained the result list yet, so its count is 0 and ReleaseObject can free it
        // directly.
        ReleaseObject(result);
        return OutOfMemory();
    }
    ObjRegistryAdd(record);
    *record = {{0, ObjListInProgress | ObjHeapBit, 0}, 0, static_cast<std::uint16_t>(ListCount(result)), call, result};
    // The record holds both objects, and ReleaseChildren drops both references when the record is
    // freed.
    RetainObject(call);
    RetainObject(result);
    return Obj(record);
}

// Fills a record in the caller's own memory. Without the heap bit it is never freed by a release,
// and target is not retained, so target must stay alive as long as the record is used.
TVexaObj *SetEvaluateThis(TEvaluateThisObj *record, TVexaObj *target)
{
    *record = {{1, ObjEvaluateThis, 0}, 0, target};
    return Obj(record);
}

// CAS values.

TVexaObj *NewCasObject(const void *gen)
{
    auto *cas = Allocate<TCasObj>(sizeof(TCasObj));
    if (!cas)
        return OutOfMemory();
    // With a hook the object gets a handle with its own reference, which is given back through the
    // release hook. Without one it stores the given pointer itself.
    void *handle = CasHooks().acquire ? CasHooks().acquire(gen) : const_cast<void *>(gen);
    *cas = {{0, ObjCas | ObjHeapBit, 0}, 0, handle};
    return Obj(cas);
}

// Gives access to the slot itself, so a handle written through it replaces the old one without any
// hook being called.
void **CasObjectValue(TVexaObj *cas) { return &As<TCasObj>(cas)->gen; }

TVexaObj *NewBinaryCallByName(const char16_t *name, TVexaObj *a, TVexaObj *b)
{
    // An unknown name gives null, while a known one that cannot take 2 arguments gives an error
    // object. A null a or b still counts as an argument here, unlike in NewCallNode2.
    const TBuiltinDesc *desc = FindBuiltinByName(name, 0);
    if (!desc)
        return nullptr;
    if (desc->minArgs > 2 || desc->maxArgs < 2)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *const args[2] = {a, b};
    return NewCallNode(desc, args, 2);
}
