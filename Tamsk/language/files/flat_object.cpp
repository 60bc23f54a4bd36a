/*
 * Turns an object tree into a byte stream and builds the tree again from such a stream. Writing
 * makes two passes over the same kind of work list: Size measures and enforces the limits, then
 * Write emits each record through WriteRecord, with QueueChildren fixing the order for both.
 * Reading is recursive: CFlatReader takes a header, picks the reader for its type and fetches the
 * children in exactly the order in which they were written. A change to a record's layout
 * therefore has to be made in RecordSize, WriteRecord and the matching reader together. The last
 * functions measure single raw records without building anything.
 */
#include "Tamsk/language/files/flat_object.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using tamsk::TByteReader;
using tamsk::TByteWriter;

namespace {

constexpr std::uint8_t kNullMarker[4] = {0xFF, 0xFF, 0xFF, 0xFF};
// Stands in for the records of the interpreter's own objects.
constexpr std::uint8_t kPlaceholderRecord[8] = {0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00};

// Measuring.

std::uint32_t CasArchiveSize(const TVexaObj *cas)
{
    const void *handle = As<TCasObj>(cas)->gen;
    return handle && CasHooks().archiveSize ? CasHooks().archiveSize(handle) : 0;
}

// Bytes of an object's own record, without children (and without a call
// node's descriptor name, which the walk counts as a step of its own).
std::uint32_t RecordSize(const TVexaObj *obj)
{
    if (!obj)
        return 4;
    // Each size must equal what WriteRecord emits for the type, since FlattenObjectChecked refuses
    // a stream whose length differs from the measured one.
    switch (ObjectType(obj)) {
    case ObjReal:
    case ObjInteger:
        return 16;
    case ObjString:
        return 8 + 2 * static_cast<std::uint32_t>(StringLength(obj));
    case ObjComplex:
        return 32;
    case ObjMatrix:
        return MatrixByteSize(MatrixOf(obj));
    case ObjError:
        return 8;
    case ObjIdentifier:
        // Six bytes of header and lengths plus two terminating zeros make the 10: a qualifier of 4
        // units and a name of 1 take 10 + 2 * 5 = 20 bytes.
        return 10 + 2 * static_cast<std::uint32_t>(QualifierLength(obj) + IdentifierNameLength(obj));
    case ObjList:
    case ObjProgram:
        // A list counts 4 bytes for each item's pointer slot; the items themselves are counted as
        // steps of their own.
        return 8 + 4 * static_cast<std::uint32_t>(ListCount(obj));
    case ObjCall:
        return 12 + 4 * static_cast<std::uint32_t>(CallArgCount(obj));
    case ObjUnit:
        return 14 + 2 * static_cast<std::uint32_t>(UnitObjectTextLength(obj)) + UnitItemBytes(obj);
    case ObjUserFunction:
        return UserFunctionSize(obj);
    case ObjCas:
        // The cap keeps the sum from wrapping around 32 bits, while 16 more than the limit is
        // still recognised as too big.
        return 16 + std::min<std::uint32_t>(CasArchiveSize(obj), ObjectByteLimit);
    default:
        return sizeof kPlaceholderRecord;
    }
}

// The stream is walked without recursion: a work list holds what is still
// to be written, the next entry last. An entry is an object's record (with
// its children queued behind it) or, between a call node's leading object
// and its arguments, the node's descriptor name.
struct TFlatStep {
    const TVexaObj *obj;
    const char16_t *name;  // set: this step writes a descriptor name
    int depth = 0;         // the record's nesting level, 0 for the root
};

void QueueChildren(const TFlatStep &parent, std::vector<TFlatStep> &work)
{
    const TVexaObj *obj = parent.obj;
    const int depth = parent.depth + 1;
    switch (ObjectType(obj)) {
    case ObjList:
    case ObjProgram:
        // Items last first: item 0 is queued first and so written last.
        for (int i = 0; i < ListCount(obj); ++i)
            work.push_back({ListItems(obj)[i], nullptr, depth});
        break;
    case ObjCall: {
        const auto *node = As<TCallObj>(obj);
        // The list is taken from its end, so queueing arguments, name and leading object gives the
        // reverse in the stream. A call with arguments a and b comes out as record, leading
        // object, name, b, a, each object followed directly by its own children.
        for (int i = 0; i < CallArgCount(obj); ++i)
            work.push_back({CallArgs(obj)[i], nullptr, depth});
        if (node->desc)
            work.push_back({nullptr, node->desc->name, depth});
        if (node->leading)
            work.push_back({node->leading, nullptr, depth});
        break;
    }
    case ObjUnit:
        work.push_back({As<TUnitObj>(obj)->value, nullptr, depth});
        break;
    case ObjUserFunction:
        work.push_back({As<TUserFunctionObj>(obj)->body, nullptr, depth});
        break;
    default:
        break;
    }
}

// The stream's size, or ObjectByteLimit + 1 as soon as it passes the limit:
// every record counts at least 4 bytes, so a tree that shares its parts
// (small in memory, exponential as a stream) stops the count early. A tree
// nested deeper than the reader accepts counts as too big too, so that no
// stream is written that could not be read back.
std::uint32_t Size(const TVexaObj *obj)
{
    constexpr std::uint32_t kTooBig = ObjectByteLimit + 1;
    std::vector<TFlatStep> work{{obj, nullptr}};
    std::uint32_t total = 0;
    while (!work.empty()) {
        const TFlatStep step = work.back();
        work.pop_back();
        // A descriptor name counts with its terminating 0, so "abs" takes 2 * (3 + 1) = 8 bytes.
        const std::uint32_t bytes =
            step.name ? 2 * (static_cast<std::uint32_t>(WStrLen(step.name)) + 1) : RecordSize(step.obj);
        // Comparing with the room left, not with the sum, avoids overflow: total never exceeds
        // kTooBig, so the subtraction cannot wrap.
        if (bytes > kTooBig - total || step.depth > FlatNestingLimit)
            return kTooBig;
        total += bytes;
        if (!step.name && step.obj)
            QueueChildren(step, work);
    }
    return total;
}

// Writing.

void Header(TByteWriter &w, const TVexaObj *obj)
{
    // The count is written only to keep the 4-byte header layout; the reader skips it and starts
    // new objects at 0.
    w.U16LE(obj->refCount);
    w.U8(obj->type);
    w.U8(obj->extra);
}

// Writes n units and a terminating 0, which makes 2 * n + 2 bytes; ReadUnits expects that 0.
void Units(TByteWriter &w, const char16_t *text, int n)
{
    for (int i = 0; i < n; ++i)
        w.U16LE(text[i]);
    w.U16LE(0);
}

void RealTail(TByteWriter &w, std::int32_t exponent, std::uint64_t mantissa)
{
    w.U32LE(static_cast<std::uint32_t>(exponent));
    w.U64LE(mantissa);
}

// The object's own record; its children are queued by QueueChildren.
bool WriteRecord(const TVexaObj *obj, TByteWriter &w)
{
    if (!obj)
        return w.Bytes(kNullMarker, 4);
    switch (ObjectType(obj)) {
    case ObjReal:
        Header(w, obj);
        RealTail(w, As<TRealObj>(obj)->exponent, As<TRealObj>(obj)->mantissa);
        break;
    case ObjInteger:
        Header(w, obj);
        // These four bytes stand where a real has its exponent, which keeps both records at 16
        // bytes; the reader ignores them.
        w.U32LE(0);
        w.U64LE(As<TIntegerObj>(obj)->value);
        break;
    case ObjString:
        Header(w, obj);
        w.U16LE(static_cast<std::uint16_t>(StringLength(obj)));
        Units(w, StringText(obj), StringLength(obj));
        break;
    case ObjComplex: {
        const auto *c = As<TComplexObj>(obj);
        Header(w, obj);
        RealTail(w, c->exponent, c->mantissa);
        // The imaginary part is stored as a complete real with its own small header, whereas the
        // real part shares the header of the object.
        w.U16LE(c->im.spare);
        w.U8(c->im.type);
        w.U8(static_cast<std::uint8_t>(c->im.kind));
        RealTail(w, c->im.exponent, c->im.mantissa);
        break;
    }
    case ObjMatrix: {
        const TVexaMatrice *m = MatrixOf(obj);
        Header(w, obj);
        w.U32LE(static_cast<std::uint32_t>(m->dimensions));
        w.U32LE(m->rows);
        w.U32LE(m->columns);
        const std::size_t words = static_cast<std::size_t>(MatrixItemCount(m)) * MatrixElementWords(m);
        for (std::size_t i = 0; i < words; ++i)
            w.U64LE(MatrixWords(m)[i]);
        break;
    }
    case ObjError:
        Header(w, obj);
        w.U32LE(static_cast<std::uint32_t>(As<TErrorObj>(obj)->payload));
        break;
    case ObjList:
    case ObjProgram: {
        Header(w, obj);
        w.U16LE(static_cast<std::uint16_t>(ListCount(obj)));
        w.U16LE(0);
        // The slots only hold places, because the items follow later in the stream; the reader
        // skips them.
        for (int i = 0; i < ListCount(obj); ++i)
            w.WritePointerSlot();
        break;
    }
    case ObjIdentifier:
        Header(w, obj);
        // Only the name's length is written here; the reader takes the qualifier's length from the
        // extra byte of the header.
        w.U8(static_cast<std::uint8_t>(IdentifierNameLength(obj)));
        w.U8(0);
        Units(w, IdentifierQualifier(obj), QualifierLength(obj));
        Units(w, IdentifierName(obj), IdentifierNameLength(obj));
        break;
    case ObjCall: {
        const auto *node = As<TCallObj>(obj);
        Header(w, obj);
        // Pointers mean nothing in a stream, so these two fields only say whether a leading object
        // and a descriptor name follow.
        w.U32LE(node->leading ? 1 : 0);
        w.U32LE(node->desc ? 1 : 0);
        for (int i = 0; i < CallArgCount(obj); ++i)
            w.WritePointerSlot();
        break;
    }
    case ObjUnit:
        Header(w, obj);
        w.WritePointerSlot();
        w.U8(static_cast<std::uint8_t>(UnitItemBytes(obj)));
        w.Zeros(3);
        Units(w, UnitObjectText(obj), UnitObjectTextLength(obj));
        w.Bytes(UnitObjectItems(obj), static_cast<std::size_t>(UnitItemBytes(obj)));
        break;
    case ObjUserFunction: {
        Header(w, obj);
        w.WritePointerSlot();
        const char16_t *text = UserFunctionTexts(obj);
        // The texts lie one behind another, each ended by its own 0, so n + 1 units lead to the
        // next.
        for (int i = UserFunctionTextCount(obj); i > 0; --i) {
            const int n = WStrLen(text);
            Units(w, text, n);
            text += n + 1;
        }
        break;
    }
    case ObjCas: {
        const std::uint32_t length = CasArchiveSize(obj);
        // Tested before the buffer is allocated, so an oversized archive costs no memory.
        if (length > ObjectByteLimit)
            return w.Fail();
        std::vector<std::uint8_t> archive(length);
        // The archive is fetched into a buffer of its own before the header is written, so a
        // failure here leaves no half-written CAS record in the stream.
        if (length && !CasHooks().archiveWrite(As<TCasObj>(obj)->gen, archive.data(), length))
            return w.Fail();
        Header(w, obj);
        w.U32LE(0);
        w.U32LE(length);
        w.U32LE(0);
        w.Bytes(archive.data(), archive.size());
        break;
    }
    default:
        w.Bytes(kPlaceholderRecord, sizeof kPlaceholderRecord);
        break;
    }
    return w.Ok();
}

// The whole stream; fails (and stops) at the first write that does not fit.
bool Write(const TVexaObj *obj, TByteWriter &w)
{
    // This must take the steps in the same order as Size, from the end of the list, or the stream
    // would not match what the reader expects.
    std::vector<TFlatStep> work{{obj, nullptr}};
    while (!work.empty()) {
        const TFlatStep step = work.back();
        work.pop_back();
        if (step.name) {
            Units(w, step.name, WStrLen(step.name));
            if (!w.Ok())
                return false;
            continue;
        }
        if (!WriteRecord(step.obj, w))
            return false;
        if (step.obj)
            QueueChildren(step, work);
    }
    return w.Ok();
}

// Reading. Every read goes through the bounded reader; a failed read of
// any field fails the record, and everything built so far is released.

struct THeader {
    std::uint8_t type;
    std::uint8_t extra;
};

// Gives a zeroed block that is already entered in the object registry, or null when memory runs
// out. The size is passed in because many records carry text or slots behind their fixed fields.
template <typename T>
T *NewRecord(std::size_t size)
{
    void *block = std::calloc(1, size);
    if (block)
        ObjRegistryAdd(block);
    return static_cast<T *>(block);
}

// Read handles the null marker, the nesting limit and the header, then leaves the rest to one
// method per type. Each method checks its lengths against the bytes left before it allocates, and
// on failure releases what it built and leaves null in out. Methods with children pass depth + 1
// down through Child.
class CFlatReader {
public:
    explicit CFlatReader(TByteReader &in) : m_in(in) {}

    // False on failure; a null marker gives true and null.
    bool Read(int depth, TVexaObj **out);

private:
    // A child that must exist: null markers and failures both fail.
    TVexaObj *Child(int depth)
    {
        TVexaObj *child = nullptr;
        if (m_in.AtEnd() || !Read(depth, &child) || !child)
            return nullptr;
        // New objects start with a count of 0, so this gives the parent its one reference;
        // releasing the parent then releases the child as well.
        RetainObject(child);
        return child;
    }
    // n units and the stream's terminating 0, which is stored too: every
    // record that holds text has room for it, and its readers rely on it.
    bool ReadUnits(char16_t *out, int n)
    {
        // The caller must have room for n + 1 units. The stream must also hold a 0 after them, so
        // n = 3 consumes 8 bytes.
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<char16_t>(m_in.U16LE());
        out[n] = 0;
        return m_in.U16LE() == 0 && m_in.Ok();
    }
    bool Real(THeader h, TVexaObj **out);
    bool Integer(THeader h, TVexaObj **out);
    bool String(THeader h, TVexaObj **out);
    bool Complex(THeader h, TVexaObj **out);
    bool Matrix(THeader h, TVexaObj **out);
    bool Error(THeader h, TVexaObj **out);
    bool Items(THeader h, int depth, TVexaObj **out);
    bool Identifier(THeader h, TVexaObj **out);
    bool Call(THeader h, int depth, TVexaObj **out);
    bool Unit(THeader h, int depth, TVexaObj **out);
    bool UserFunction(THeader h, int depth, TVexaObj **out);
    bool Cas(THeader h, TVexaObj **out);

    TByteReader &m_in;
};

// Sets the heap bit whatever the stream says, because the rebuilt object lives in an allocated
// block even if the written one did not.
std::uint8_t HeapType(THeader h) { return static_cast<std::uint8_t>(h.type | ObjHeapBit); }

bool CFlatReader::Read(int depth, TVexaObj **out)
{
    *out = nullptr;
    // Four FF bytes count as a null marker only when they are the last four bytes left; otherwise
    // they are read as the start of a header.
    if (m_in.Remaining() == 4) {
        std::uint8_t bytes[4];
        const std::size_t at = m_in.Position();
        if (m_in.Bytes(bytes, 4) && std::equal(bytes, bytes + 4, kNullMarker))
            return true;
        // Not a marker, so the reader goes back and the same bytes are read again as a header.
        m_in.Seek(at);
    }
    // Reading is recursive, so this bounds the native stack that a deeply nested stream can use.
    // Size refuses deeper trees for the same limit.
    if (depth > FlatNestingLimit)
        return false;
    m_in.U16LE();  // the count means nothing in a stream
    // The braces matter: their initialisers run from left to right, so the type byte is read
    // before the extra byte.
    const THeader h{m_in.U8(), m_in.U8()};
    if (!m_in.Ok())
        return false;
    // The mask strips the flag bits, which stay in h.type for the readers that need them.
    switch (h.type & ObjTypeMask) {
    case ObjReal: return Real(h, out);
    case ObjInteger: return Integer(h, out);
    case ObjString: return String(h, out);
    case ObjComplex: return Complex(h, out);
    case ObjMatrix: return Matrix(h, out);
    case ObjError: return Error(h, out);
    case ObjList:
    case ObjProgram: return Items(h, depth, out);
    case ObjIdentifier: return Identifier(h, out);
    case ObjCall: return Call(h, depth, out);
    case ObjUnit: return Unit(h, depth, out);
    case ObjUserFunction: return UserFunction(h, depth, out);
    case ObjCas: return Cas(h, out);
    default: return false;  // the interpreter's records and type 15
    }
}

// A stored real is a finished value: valid digits and an exponent within
// the 12-digit range, which is all the formatter and printer expect. A zero
// within that range reads with exponent 0, as the library makes it, whatever
// exponent it was written with. Digits past the twelfth are rounded away as
// every finished value has them: otherwise a value would show its twelve
// digits and become another once that text is read back.
bool ReadRealTail(TByteReader &in, std::uint8_t type, std::int8_t kind, TBcdReal *value)
{
    *value = {0, type, kind, in.I32LE(), in.U64LE()};
    // Exponents exactly at plus or minus RealMaxExponent are still accepted; only those beyond it
    // fail.
    if (!in.Ok() || !IsValidReal(value) || value->exponent < -RealMaxExponent || value->exponent > RealMaxExponent)
        return false;
    if (value->mantissa == 0)
        value->exponent = 0;
    RoundReal12(ErrNone, value, true);
    return true;
}

bool CFlatReader::Real(THeader h, TVexaObj **out)
{
    TBcdReal value;
    if (!ReadRealTail(m_in, h.type, static_cast<std::int8_t>(h.extra), &value))
        return false;
    // The value is complete and checked before memory is taken, so no failure after this point
    // needs a release.
    auto *r = NewRecord<TRealObj>(sizeof(TRealObj));
    if (!r)
        return false;
    *r = {{0, HeapType(h), h.extra}, value.exponent, value.mantissa};
    *out = Obj(r);
    return true;
}

bool CFlatReader::Integer(THeader h, TVexaObj **out)
{
    const auto width = static_cast<std::int8_t>(h.extra);
    m_in.U32LE();
    const std::uint64_t value = m_in.U64LE();
    // The extra byte is a signed width: 1 to 64 or -1 to -63 pass, so 0xC1 (-63) is accepted while
    // 0xC0 (-64) and 0 are not.
    if (!m_in.Ok() || width == 0 || width > 64 || width < -63)
        return false;
    auto *n = NewRecord<TIntegerObj>(sizeof(TIntegerObj));
    if (!n)
        return false;
    *n = {{0, HeapType(h), h.extra}, 0, 0};
    SetIntegerBits(Obj(n), value);
    *out = Obj(n);
    return true;
}

bool CFlatReader::String(THeader h, TVexaObj **out)
{
    const int n = m_in.U16LE();
    // Asking for the text and its 0 first keeps a false length from causing a large allocation: n
    // = 5 needs 12 bytes in the stream.
    if (!m_in.Ok() || !m_in.Has(2 * static_cast<std::size_t>(n) + 2))
        return false;
    // Six bytes of header and count plus n + 1 units give 8 + 2 * n, so the terminating 0 has its
    // place.
    auto *s = NewRecord<TStringObj>(8 + 2 * static_cast<std::size_t>(n));
    if (!s)
        return false;
    *s = {{0, HeapType(h), h.extra}, static_cast<std::uint16_t>(n)};
    *out = Obj(s);
    if (ReadUnits(StringText(*out), n))
        return true;
    ReleaseObject(*out);
    *out = nullptr;
    return false;
}

bool CFlatReader::Complex(THeader h, TVexaObj **out)
{
    TBcdReal re, im;
    if (!ReadRealTail(m_in, h.type, static_cast<std::int8_t>(h.extra), &re))
        return false;
    const std::uint16_t spare = m_in.U16LE();
    const std::uint8_t type = m_in.U8();
    const auto kind = static_cast<std::int8_t>(m_in.U8());
    if (!ReadRealTail(m_in, type, kind, &im))
        return false;
    // ReadRealTail sets this field to 0, so the stored value is put back afterwards.
    im.spare = spare;
    auto *c = NewRecord<TComplexObj>(sizeof(TComplexObj));
    if (!c)
        return false;
    *c = {{0, HeapType(h), h.extra}, re.exponent, re.mantissa, im};
    *out = Obj(c);
    return true;
}

bool CFlatReader::Matrix(THeader h, TVexaObj **out)
{
    const auto dimensions = static_cast<std::int32_t>(m_in.U32LE());
    const std::uint32_t rows = m_in.U32LE();
    const std::uint32_t columns = m_in.U32LE();
    // A one-dimensional matrix must have a single row, unless it has no columns at all.
    if (!m_in.Ok() || (dimensions != 1 && dimensions != 2) || (dimensions == 1 && rows != 1 && columns != 0))
        return false;
    const bool complex = (h.type & MatrixComplexBit) != 0;
    const bool empty = rows == 0 || columns == 0;
    // A matrix without rows or columns is its header alone, so the word loop below runs zero times
    // for it.
    const std::uint32_t size = empty ? sizeof(TVexaMatrice) : MatrixShapeByteSize(rows, columns, complex);
    if (size == 0 || !m_in.Has(size - sizeof(TVexaMatrice)))
        return false;
    // Allocated directly and not through NewRecord, because AdoptMatrix makes the object from the
    // finished block.
    auto *m = static_cast<TVexaMatrice *>(std::malloc(size));
    if (!m)
        return false;
    *m = {{0, HeapType(h), h.extra}, dimensions, rows, columns};
    const std::size_t words = (size - sizeof(TVexaMatrice)) / 8;
    for (std::size_t i = 0; i < words; ++i)
        MatrixWords(m)[i] = m_in.U64LE();
    *out = AdoptMatrix(m);
    // AdoptMatrix can answer an error object. It must not pass for a matrix that was read, so it
    // becomes an ordinary failure.
    if (IsErrorObject(*out)) {
        *out = nullptr;
        return false;
    }
    return true;
}

bool CFlatReader::Error(THeader h, TVexaObj **out)
{
    const auto payload = static_cast<std::int32_t>(m_in.U32LE());
    // For an error object the extra byte is the error code, which has to lie below ErrorCodeCount.
    if (!m_in.Ok() || h.extra >= ErrorCodeCount)
        return false;
    auto *e = NewRecord<TErrorObj>(sizeof(TErrorObj));
    if (!e)
        return false;
    *e = {{0, HeapType(h), h.extra}, payload};
    *out = Obj(e);
    return true;
}

bool CFlatReader::Items(THeader h, int depth, TVexaObj **out)
{
    const int n = m_in.U16LE();
    m_in.U16LE();
    // The slots carry no data and are skipped, 12 bytes for three items. Skipping them before the
    // allocation also ties the count to bytes that really exist.
    if (!m_in.Ok() || n > ListItemLimit || !m_in.Skip(4 * static_cast<std::size_t>(n)))
        return false;
    auto *list = NewRecord<TListObj>(ListItemsOffset + sizeof(TVexaObj *) * static_cast<std::size_t>(n));
    if (!list)
        return false;
    *list = {{0, HeapType(h), h.extra}, static_cast<std::uint16_t>(n), 0};
    TVexaObj **slots = ListItems(Obj(list));
    // Filling the slots first lets a half-built list be released at any point, since each slot
    // then holds a valid object.
    std::fill_n(slots, n, StaticZero());
    *out = Obj(list);
    // Runs from the last item to the first, the order in which QueueChildren makes the writer emit
    // them.
    for (int i = n; i-- > 0;) {
        TVexaObj *item = Child(depth + 1);
        if (!item) {
            ReleaseObject(*out);
            *out = nullptr;
            return false;
        }
        slots[i] = item;
    }
    return true;
}

bool CFlatReader::Identifier(THeader h, TVexaObj **out)
{
    const int q = h.extra;
    const int n = m_in.U8();
    m_in.U8();
    // Both texts come with their own 0, which makes the 4: a qualifier of 4 units and a name of 1
    // need 14 bytes.
    if (!m_in.Ok() || !m_in.Has(2 * static_cast<std::size_t>(q + n) + 4))
        return false;
    auto *id = NewRecord<TIdentifierObj>(10 + 2 * static_cast<std::size_t>(q + n));
    if (!id)
        return false;
    *id = {{0, HeapType(h), h.extra}, static_cast<std::uint8_t>(n), 0};
    *out = Obj(id);
    // The qualifier starts here and the name follows its 0, at unit q + 1.
    auto *text = const_cast<char16_t *>(IdentifierQualifier(*out));
    // A 0 inside the qualifier or the name would cut it short for every
    // reader of the text, while its length says otherwise.
    if (ReadUnits(text, q) && ReadUnits(text + q + 1, n) && std::find(text, text + q, 0) == text + q &&
        std::find(text + q + 1, text + q + 1 + n, 0) == text + q + 1 + n)
        return true;
    ReleaseObject(*out);
    *out = nullptr;
    return false;
}

bool CFlatReader::Call(THeader h, int depth, TVexaObj **out)
{
    const int n = h.extra;
    const bool hasLeading = m_in.U32LE() != 0;
    const bool hasDesc = m_in.U32LE() != 0;
    if (!m_in.Ok() || !m_in.Skip(4 * static_cast<std::size_t>(n)))
        return false;
    // The type flag asks for one slot beyond the arguments, so the block is made larger although
    // the stream holds only n of them.
    const int slots = n + ((h.type & CallSpareSlotFlag) ? 1 : 0);
    auto *node = NewRecord<TCallObj>(CallArgsOffset + sizeof(TVexaObj *) * static_cast<std::size_t>(slots));
    if (!node)
        return false;
    *node = {{0, HeapType(h), h.extra}, 0, nullptr, nullptr};
    TVexaObj **args = CallArgs(Obj(node));
    // The spare slot, which a stream does not carry, holds a value too.
    std::fill_n(args, slots, StaticZero());
    *out = Obj(node);
    const auto fail = [out] {
        ReleaseObject(*out);
        *out = nullptr;
        return false;
    };
    // The leading object comes first in the stream, before the name and the arguments. Until it is
    // read the field is null.
    if (hasLeading && !(node->leading = Child(depth + 1)))
        return fail();
    if (hasDesc) {
        char16_t name[FlatDescriptorNameUnits];
        int length = 0;
        for (;; ++length) {
            // The terminating 0 must fall within the buffer; a name that fills it without one
            // fails the record.
            if (length == FlatDescriptorNameUnits)
                return fail();
            name[length] = static_cast<char16_t>(m_in.U16LE());
            if (!m_in.Ok())
                return fail();
            if (!name[length])
                break;
        }
        // A name that is not found leaves desc null and the call is still read, without a check of
        // its argument count.
        node->desc = FindBuiltin(name, g_builtinTable, 2);
        // The handlers and the printer rely on the counts of their descriptor.
        if (node->desc && (n < node->desc->minArgs || n > node->desc->maxArgs))
            return fail();
    }
    for (int i = n; i-- > 0;) {
        if (!(args[i] = Child(depth + 1))) {
            // The failed read has put null into the slot, so the static zero goes back in before
            // the node is released.
            args[i] = StaticZero();
            return fail();
        }
    }
    return true;
}

bool CFlatReader::Unit(THeader h, int depth, TVexaObj **out)
{
    const int t = h.extra;
    m_in.U32LE();
    const int u = m_in.U8();
    m_in.Skip(3);
    // Each unit item takes three bytes, so u has to be a multiple of 3: two items give u = 6. The
    // text, its 0 and the items must all still be in the stream.
    if (!m_in.Ok() || u % 3 != 0 || !m_in.Has(2 * static_cast<std::size_t>(t) + 2 + u))
        return false;
    auto *unit = NewRecord<TUnitObj>(UnitTextOffset + 2 * static_cast<std::size_t>(t + 1) + u);
    if (!unit)
        return false;
    *unit = {{0, HeapType(h), h.extra}, static_cast<std::uint8_t>(u), {0, 0, 0}, nullptr};
    *out = Obj(unit);
    const auto fail = [out] {
        ReleaseObject(*out);
        *out = nullptr;
        return false;
    };
    if (!ReadUnits(const_cast<char16_t *>(UnitObjectText(*out)), t))
        return fail();
    auto *items = const_cast<std::uint8_t *>(UnitObjectItems(*out));
    if (!m_in.Bytes(items, static_cast<std::size_t>(u)))
        return fail();
    for (int i = 0; i < u; i += 3) {
        // An item is a prefix index, a unit index and a signed exponent. Both indexes must lie
        // inside their tables, except that NoUnitPrefix is allowed, and an exponent of 0 is
        // refused.
        const TUnitItem item{items[i], items[i + 1], static_cast<std::int8_t>(items[i + 2])};
        if ((item.prefix >= UnitPrefixCount && item.prefix != NoUnitPrefix) || item.unit >= UnitTableCount ||
            item.exponent == 0)
            return fail();
    }
    unit->value = Child(depth + 1);
    // The value of a unit object may not be a unit object itself. A refused one already belongs to
    // the record and goes with it in fail.
    if (!unit->value || ObjectType(unit->value) == ObjUnit)
        return fail();
    return true;
}

bool CFlatReader::UserFunction(THeader h, int depth, TVexaObj **out)
{
    m_in.U32LE();
    if (!m_in.Ok())
        return false;
    // The texts end at their zeros: count the units first.
    const std::size_t start = m_in.Position();
    // The number of texts is the extra byte plus one, and one more with the flag: extra 2 with the
    // flag set means 4 texts.
    const int texts = h.extra + 1 + ((h.type & UserFunctionExtraTextFlag) ? 1 : 0);
    std::size_t units = 0;
    for (int i = 0; i < texts; ++i) {
        // Counts the terminating zeros too, so the block has room for them. A failed read also
        // ends the loop, so a text without its 0 cannot run on.
        do {
            ++units;
        } while (m_in.U16LE() != 0 && m_in.Ok());
        if (!m_in.Ok())
            return false;
    }
    // Back to the first text: the pass above only counted, this one stores the units.
    m_in.Seek(start);
    auto *f = NewRecord<TUserFunctionObj>(UserFunctionTextOffset + 2 * units);
    if (!f)
        return false;
    *f = {{0, HeapType(h), h.extra}, 0, nullptr};
    *out = Obj(f);
    auto *text = const_cast<char16_t *>(UserFunctionTexts(*out));
    for (std::size_t i = 0; i < units; ++i)
        text[i] = static_cast<char16_t>(m_in.U16LE());
    f->body = Child(depth + 1);
    // Only a program can be a body. One of another type has already been attached, so releasing
    // the function releases it too.
    if (!f->body || ObjectType(f->body) != ObjProgram) {
        ReleaseObject(*out);
        *out = nullptr;
        return false;
    }
    return true;
}

bool CFlatReader::Cas(THeader h, TVexaObj **out)
{
    m_in.U32LE();
    const std::uint32_t length = m_in.U32LE();
    m_in.U32LE();
    // Without the archiveRead hook a CAS object cannot be rebuilt, so its record fails.
    if (!m_in.Ok() || !CasHooks().archiveRead)
        return false;
    const std::span<const std::uint8_t> archive = m_in.Take(length);
    if (!m_in.Ok())
        return false;
    void *handle = CasHooks().archiveRead(archive.data(), length);
    if (!handle)
        return false;
    auto *cas = NewRecord<TCasObj>(sizeof(TCasObj));
    if (!cas) {
        // No object owns the handle yet, so releasing it is left to this path.
        if (CasHooks().release)
            CasHooks().release(handle);
        return false;
    }
    *cas = {{0, static_cast<std::uint8_t>((h.type & ObjFlagMask) | ObjCas | ObjHeapBit), h.extra}, 0, handle};
    *out = Obj(cas);
    return true;
}

// Low byte first: 34 12 gives 0x1234. The caller must make sure that both bytes lie inside the
// record.
std::uint16_t U16At(std::span<const std::uint8_t> record, std::size_t at)
{
    return static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8));
}

} // namespace

// Turns any count above the limit into the one value FlatSizeTooBig that callers test for.
std::uint32_t ObjectFlatSize(const TVexaObj *obj)
{
    const std::uint32_t size = Size(obj);
    return size > ObjectByteLimit ? FlatSizeTooBig : size;
}

// Measuring comes first, so a tree that is too big or too deep leaves the writer untouched.
bool FlattenObjectInto(const TVexaObj *obj, TByteWriter &out)
{
    return Size(obj) <= ObjectByteLimit && Write(obj, out);
}

// Answers the position just behind the written bytes, or destination itself when the object is too
// big. The buffer must hold at least ObjectFlatSize bytes.
std::uint8_t *FlattenObject(const TVexaObj *obj, std::uint8_t *destination)
{
    const std::uint32_t size = ObjectFlatSize(obj);
    if (size == FlatSizeTooBig)
        return destination;
    TByteWriter w(destination, size);
    Write(obj, w);
    return destination + w.Position();
}

// On success the caller owns the malloc'ed buffer; on any failure size is 0 and buffer is null. A
// tree past the size or nesting limit gives the same error as a lack of memory.
TErrorCode FlattenObjectChecked(const TVexaObj *obj, std::uint32_t *size, std::uint8_t **buffer)
{
    *size = 0;
    *buffer = nullptr;
    const std::uint32_t bytes = Size(obj);
    if (bytes > ObjectByteLimit)
        return ErrInsufficientMemory;
    auto *block = static_cast<std::uint8_t *>(std::malloc(bytes));
    if (!block)
        return ErrInsufficientMemory;
    TByteWriter w(block, bytes);
    // A stream shorter than measured is refused as well, so size always describes bytes that were
    // really written.
    if (!Write(obj, w) || w.Position() != bytes) {
        std::free(block);
        return ErrInsufficientMemory;
    }
    *size = bytes;
    *buffer = block;
    return ErrNone;
}

int FlattenObjectToNew(const TVexaObj *obj, std::uint32_t *size, std::uint8_t **buffer)
{
    // The 2 equals ChunkWriteAndFree, which lets FlatObjectChunk pass it on unchanged as its own
    // answer; 0 means that there is no stream.
    return FlattenObjectChecked(obj, size, buffer) == ErrNone ? 2 : 0;
}

TVexaObj *UnflattenObject(TByteReader &in)
{
    // Null is also the answer for a null marker, but then the reader has moved on by 4 bytes.
    if (in.AtEnd())
        return nullptr;
    // A failed record leaves the caller's reader where it was.
    TByteReader work = in;
    TVexaObj *obj = nullptr;
    if (!CFlatReader(work).Read(0, &obj))
        return ErrorObject(ErrInvalidObject);
    in = work;
    return obj;
}

TVexaObj *UnflattenObject(std::int32_t *remaining, const std::uint8_t **cursor)
{
    if (*remaining < 0)
        return ErrorObject(ErrInvalidObject);
    TByteReader in(*cursor, static_cast<std::size_t>(*remaining));
    TVexaObj *obj = UnflattenObject(in);
    // A failure answers an error object outside the heap and leaves cursor and remaining alone. An
    // error object that was itself stored in the stream is on the heap, so it counts as read and
    // both move on.
    if (IsErrorObject(obj) && !IsHeapObject(obj))
        return obj;
    *cursor += in.Position();
    *remaining -= static_cast<std::int32_t>(in.Position());
    return obj;
}

// The character count lies at byte 4, so a count of 5 gives 8 + 2 * 5 = 18 bytes. A record too
// short to show its count gives 0.
std::uint32_t FlatStringSize(std::span<const std::uint8_t> record)
{
    return record.size() < 6 ? 0 : 8 + 2u * U16At(record, 4);
}

// Covers the header and the pointer slots but not the items behind them: three items give 8 + 4 *
// 3 = 20 bytes.
std::uint32_t FlatListHeaderSize(std::span<const std::uint8_t> record)
{
    return record.size() < 6 ? 0 : 8 + 4u * U16At(record, 4);
}

std::uint32_t FlatUserFunctionSize(std::span<const std::uint8_t> record)
{
    if (record.size() < 8)
        return 0;
    int texts = record[3] + 1 + ((record[2] & UserFunctionExtraTextFlag) ? 1 : 0);
    // The texts begin after the 4-byte header and the body's pointer slot. With a single text "ab"
    // the walk goes 8, 10, 12, finds the 0 there and ends at 14.
    std::size_t at = 8;
    while (texts > 0) {
        // A record that ends before its last terminating 0 gives 0, the same answer as for one
        // without a complete header.
        if (at + 2 > record.size())
            return 0;
        if (U16At(record, at) == 0)
            --texts;
        at += 2;
    }
    return static_cast<std::uint32_t>(at);
}
