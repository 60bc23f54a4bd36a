// Program text from outside read, printed and read again: whatever the
// parser takes in statements mode must print as text that reads back to a
// tree of the same meaning, and printing that tree gives the same text
// again. The tree is also flattened and read back and evaluated as the
// desktop evaluates. Input bytes are UTF-8 (a byte that starts no valid
// sequence stands for itself), so seed files stay readable.
#include "fuzz/object_consumers.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The back-quote form (RowBackQuote) prints as `x`, which only stack entry
// reads; in statements mode "`(x)" is a call of it by name. No text reads
// back in both modes, so trees holding one are left out.
// A vector or matrix literal is built while parsing, and an element whose
// value overflows (10^10^10) is an infinity, printed "+Inf" or "-Inf", which
// only stack entry reads; such trees are left out too.
// The printer refuses deeper trees; a long flat sum such as 1+1+...+1 makes
// one without any bracket.
constexpr int kPrintableDepth = 2048;
constexpr int kFirstSexagesimalExponent = -8;
constexpr int kLastSexagesimalExponent = 10;

std::vector<char16_t> DecodeText(const std::uint8_t *data, std::size_t size)
{
    std::vector<char16_t> text;
    for (std::size_t i = 0; i < size;) {
        const unsigned b = data[i];
        const auto follows = [&](std::size_t k) { return i + k < size && (data[i + k] & 0xC0) == 0x80; };
        if (b >= 0xC2 && b < 0xE0 && follows(1)) {
            text.push_back(static_cast<char16_t>((b & 0x1F) << 6 | (data[i + 1] & 0x3F)));
            i += 2;
        } else if (b >= 0xE0 && b < 0xF0 && follows(1) && follows(2) && (b > 0xE0 || data[i + 1] >= 0xA0)) {
            text.push_back(static_cast<char16_t>((b & 0x0F) << 12 | (data[i + 1] & 0x3F) << 6 | (data[i + 2] & 0x3F)));
            i += 3;
        } else {
            text.push_back(static_cast<char16_t>(b));
            ++i;
        }
    }
    text.push_back(0);
    return text;
}

// Parentheses change the layout of a tree, not its meaning.
const TVexaObj *Unwrap(const TVexaObj *obj)
{
    while (IsObjectOfType(obj, ObjCall) && As<TCallObj>(obj)->desc == BuiltinAt(RowParenthesis) &&
           CallArgCount(obj) == 1)
        obj = CallArgs(obj)[0];
    return obj;
}

bool SameUnits(const char16_t *a, const char16_t *b, std::size_t n)
{
    return n == 0 || std::memcmp(a, b, 2 * n) == 0;
}

bool SameReal(const TBcdReal &p, const TBcdReal &q)
{
    return p.kind == q.kind && p.exponent == q.exponent && p.mantissa == q.mantissa;
}

bool IsNegativeReal(const TVexaObj *obj)
{
    TBcdReal value;
    if (!IsObjectOfType(obj, ObjReal))
        return false;
    RealObjectValue(obj, &value);
    return value.kind == KindNegative;
}

// A negative real means the same as NEG of its magnitude.
bool SameSignedReal(const TVexaObj *real, const TVexaObj *negation)
{
    if (!IsObjectOfType(negation, ObjCall) || As<TCallObj>(negation)->desc != BuiltinAt(RowNeg) ||
        CallArgCount(negation) != 1 || !IsObjectOfType(CallArgs(negation)[0], ObjReal))
        return false;
    TBcdReal x, y;
    RealObjectValue(real, &x);
    RealObjectValue(CallArgs(negation)[0], &y);
    return y.kind == KindPositive && x.exponent == y.exponent && x.mantissa == y.mantissa;
}

// An integer in the Home base prints with that base's letter and so reads
// back with an explicit base.
int ShownBase(const TVexaObj *integer)
{
    const int code = IntegerBase(integer);
    return code >= 1 && code <= 4 ? code : (CurrentLanguageSettings().integerBase & 3) + 1;
}

// The degrees-minutes-seconds mark of a real only changes how it is shown;
// the formatter writes such a real plainly beyond the exponents it shows in
// that form, and the plain text reads back without the mark.
std::uint8_t ShownType(const TVexaObj *obj)
{
    const std::uint8_t type = obj->type & ~ObjHeapBit;
    if (ObjectType(obj) != ObjReal || !(type & RealSexagesimalFlag))
        return type;
    TBcdReal value;
    RealObjectValue(obj, &value);
    const bool shownSexagesimal = value.exponent >= kFirstSexagesimalExponent && value.exponent <= kLastSexagesimalExponent;
    return shownSexagesimal ? type : static_cast<std::uint8_t>(type & ~RealSexagesimalFlag);
}

bool SameMeaning(const TVexaObj *a, const TVexaObj *b);

// Whether every number of a matrix is finite.
bool FiniteElements(const TVexaObj *matrix)
{
    const TVexaMatrice *m = MatrixOf(matrix);
    for (std::uint32_t i = 0; i < MatrixItemCount(m); ++i) {
        TBcdComplex z{};
        GetComplexMatrixItem(m, i, &z);
        if (!IsFiniteReal(&z.re) || (IsComplexMatrix(m) && !IsFiniteReal(&z.im)))
            return false;
    }
    return true;
}

// Whether the tree under obj is nested less than limit deep and holds no
// back-quote node and no matrix with an infinite or undefined number.
bool Printable(const TVexaObj *obj, int limit)
{
    if (limit <= 0)
        return false;
    if (IsObjectOfType(obj, ObjMatrix))
        return FiniteElements(obj);
    if (IsObjectOfType(obj, ObjCall)) {
        if (As<TCallObj>(obj)->desc == BuiltinAt(RowBackQuote))
            return false;
        if (!As<TCallObj>(obj)->desc && !Printable(As<TCallObj>(obj)->leading, limit - 1))
            return false;
        for (int i = 0; i < CallArgCount(obj); ++i)
            if (!Printable(CallArgs(obj)[i], limit - 1))
                return false;
    } else if (IsObjectOfType(obj, ObjList) || IsObjectOfType(obj, ObjProgram)) {
        for (int i = 0; i < ListCount(obj); ++i)
            if (!Printable(ListItems(obj)[i], limit - 1))
                return false;
    } else if (IsObjectOfType(obj, ObjUnit)) {
        return Printable(As<TUnitObj>(obj)->value, limit - 1);
    } else if (IsObjectOfType(obj, ObjUserFunction)) {
        return Printable(As<TUserFunctionObj>(obj)->body, limit - 1);
    }
    return true;
}

bool SameChildren(TVexaObj *const *a, TVexaObj *const *b, int n)
{
    for (int i = 0; i < n; ++i)
        if (!SameMeaning(a[i], b[i]))
            return false;
    return true;
}

bool SameMeaning(const TVexaObj *a, const TVexaObj *b)
{
    a = Unwrap(a);
    b = Unwrap(b);
    if (!a || !b)
        return a == b;
    if (IsNegativeReal(a) != IsNegativeReal(b))
        return IsNegativeReal(a) ? SameSignedReal(a, b) : SameSignedReal(b, a);
    if (ObjectType(a) != ObjectType(b) ||
        (ObjectType(a) != ObjInteger && ShownType(a) != ShownType(b)))
        return false;
    switch (ObjectType(a)) {
    case ObjReal:
    case ObjComplex: {
        TBcdComplex x{}, y{};
        if (ObjectType(a) == ObjReal) {
            RealObjectValue(a, &x.re);
            RealObjectValue(b, &y.re);
        } else {
            ComplexObjectValue(a, &x);
            ComplexObjectValue(b, &y);
        }
        return SameReal(x.re, y.re) && SameReal(x.im, y.im);
    }
    case ObjInteger:
        return IntegerWidth(a) == IntegerWidth(b) && ShownBase(a) == ShownBase(b) &&
               (As<TIntegerObj>(a)->value & IntegerWidthMask(a)) == (As<TIntegerObj>(b)->value & IntegerWidthMask(b));
    case ObjString:
        return StringLength(a) == StringLength(b) &&
               SameUnits(StringText(a), StringText(b), static_cast<std::size_t>(StringLength(a)));
    case ObjMatrix: {
        const TVexaMatrice *p = MatrixOf(a);
        const TVexaMatrice *q = MatrixOf(b);
        return p->dimensions == q->dimensions && p->rows == q->rows && p->columns == q->columns &&
               std::memcmp(MatrixWords(p), MatrixWords(q),
                           sizeof(TCompactReal) * MatrixItemCount(p) * MatrixElementWords(p)) == 0;
    }
    case ObjError:
        return a->extra == b->extra;
    case ObjList:
    case ObjProgram:
        return ListCount(a) == ListCount(b) && SameChildren(ListItems(a), ListItems(b), ListCount(a));
    case ObjIdentifier:
        return a->extra == b->extra && IdentifierNameLength(a) == IdentifierNameLength(b) &&
               SameUnits(IdentifierQualifier(a), IdentifierQualifier(b),
                         static_cast<std::size_t>(QualifierLength(a) + 1 + IdentifierNameLength(a)));
    case ObjCall: {
        const auto *p = As<TCallObj>(a);
        const auto *q = As<TCallObj>(b);
        const bool sameHead = p->desc ? p->desc == q->desc : (!q->desc && SameMeaning(p->leading, q->leading));
        return sameHead && a->extra == b->extra && CallArgCount(a) == CallArgCount(b) &&
               SameChildren(CallArgs(a), CallArgs(b), CallArgCount(a));
    }
    case ObjUnit:
        return UnitItemBytes(a) == UnitItemBytes(b) &&
               std::memcmp(UnitObjectItems(a), UnitObjectItems(b), static_cast<std::size_t>(UnitItemBytes(a))) == 0 &&
               SameMeaning(As<TUnitObj>(a)->value, As<TUnitObj>(b)->value);
    case ObjUserFunction:
        return a->extra == b->extra && UserFunctionTextUnits(a) == UserFunctionTextUnits(b) &&
               SameUnits(UserFunctionTexts(a), UserFunctionTexts(b), UserFunctionTextUnits(a)) &&
               SameMeaning(As<TUserFunctionObj>(a)->body, As<TUserFunctionObj>(b)->body);
    default:
        return a == b;
    }
}

void PutText(const char *label, const char16_t *text)
{
    std::fprintf(stderr, "%s: ", label);
    for (; *text; ++text)
        if (*text < 0x80)
            std::fputc(*text, stderr);
        else
            std::fprintf(stderr, "\\u%04X", static_cast<unsigned>(*text));
    std::fputc('\n', stderr);
}

[[noreturn]] void Fail(const char *what, const char16_t *input, const char16_t *printed)
{
    std::fprintf(stderr, "print round trip: %s\n", what);
    PutText("input  ", input);
    PutText("printed", printed);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<char16_t> text = DecodeText(data, size);
    const char16_t *position = nullptr;
    TVexaObj *first = ParseText(text.data(), &position);
    if (IsErrorObject(first)) {
        ReleaseObject(first);
        return 0;
    }
    RetainObject(first);
    fuzz::ConsumeObject(first, true);
    if (!Printable(first, kPrintableDepth)) {
        ReleaseObjectRef(first);
        return 0;
    }
    char16_t *printed = ObjectToNewTextStd(first);
    if (!printed)
        Fail("no text", text.data(), u"");
    TVexaObj *second = ParseText(printed, &position);
    if (IsErrorObject(second))
        Fail("the text does not read back", text.data(), printed);
    RetainObject(second);
    if (!SameMeaning(first, second))
        Fail("the text reads back to another tree", text.data(), printed);
    // Reading and printing again must not change the text: otherwise it
    // drifts a little with every save and load.
    char16_t *again = ObjectToNewTextStd(second);
    if (!again || std::char_traits<char16_t>::compare(printed, again, std::char_traits<char16_t>::length(printed) + 1) != 0) {
        PutText("again  ", again ? again : u"");
        Fail("the text changes when printed again", text.data(), printed);
    }
    std::free(again);
    ReleaseObjectRef(second);
    ReleaseObjectRef(first);
    std::free(printed);
    return 0;
}
