// The CAS-to-object half of the converter.
#include "Tamsk/builtins/cas/conversion/giac_converter.h"

#include "Tamsk/builtins/cas/callbacks/cas_messages.h"
#include "Tamsk/builtins/cas/conversion/cas_numbers.h"
#include "Tamsk/builtins/cas/conversion/giac_approximate.h"
#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/geometry/giac_geo_parts.h"
#include "Tamsk/builtins/cas/guards/values/giac_value_walks.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <gmp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace casbind {

namespace {

// These bits are or-ed into the type of a finished list, so that a list made from a CAS vector or
// sequence can be told from one that was a list in the CAS, which gets neither.
inline constexpr std::uint8_t ListFromVectorFlag = 0x20;
inline constexpr std::uint8_t ListFromSequenceFlag = 0x40;

// Objects made during one conversion step, released unless handed on.
class TMadeObjects {
public:
    // This runs on each early return, so a step that fails halfway through its items needs no
    // cleanup of its own. A step that succeeds must call Clear first, or it would release objects
    // its new node now holds.
    ~TMadeObjects()
    {
        for (TVexaObj *obj : m_items)
            ReleaseObject(obj);
    }
    void Add(TVexaObj *obj) { m_items.push_back(obj); }
    TVexaObj *const *Data() const { return m_items.data(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    // Returns the slot by reference so that GeneralCall can set it to null once the object has
    // moved into a node; otherwise the destructor would release that object a second time.
    TVexaObj *&operator[](int i) { return m_items[static_cast<std::size_t>(i)]; }
    // The objects now belong to a node that retained them: the node is
    // released by the caller when it fails, which frees them.
    void Clear() { m_items.clear(); }

private:
    std::vector<TVexaObj *> m_items;
};

// A fresh object or error object: the code it stands for.
int CodeOf(TVexaObj *obj)
{
    // A null pointer counts as out of memory, as does the error object for insufficient memory; an
    // error object with another code means that the value cannot be converted.
    if (!obj)
        return ConvertNoMemory;
    if (IsErrorObject(obj))
        return ErrorObjectCode(obj) == ErrInsufficientMemory ? ConvertNoMemory : ConvertFailed;
    return ConvertOk;
}

// Once a part was approximated the whole stays approximated. A failing part would leave code
// unchanged, so callers test the part with ConvertSucceeded before they merge it.
int Worse(int code, int part) { return part == ConvertApproximated ? ConvertApproximated : code; }

// The numeric value of g, as far as it has one (ApproximatedParts): what g
// holds besides numbers and functions of them is never evaluated, so that
// showing a value runs nothing it holds. Each approximation still counts as
// a CAS evaluation entered, and past the nesting limit there is none
// (false).
bool Approximated(const giac::gen &g, bool toDouble, giac::gen *out, const giac::context *ctx)
{
    const TCasNesting nesting;
    // On a refusal out is left as it was, so callers must test the answer before they read the
    // value.
    if (!nesting.Entered())
        return false;
    *out = ApproximatedParts(g, toDouble, ctx);
    return true;
}

// Decimal digits (most significant first, at least one) of a magnitude
// whose first digit stands for 10^exponent, with their sign, as a real of
// 12 digits: beyond the largest finished value it saturates with its sign,
// as the calculator's arithmetic does, and below the smallest it is zero.
void DigitsToReal(const char *digits, std::size_t count, std::int64_t exponent, bool negative, TBcdReal *out)
{
    // Both range tests come before the exponent is narrowed to 32 bits. One exponent below the
    // smallest is still let through, because rounding a run of nines up can carry such a value
    // into range.
    if (exponent > RealMaxExponent) {
        *out = negative ? RealMaxNeg : RealMax;
        return;
    }
    if (exponent < -RealMaxExponent - 1) {
        *out = RealZero;
        return;
    }
    TBcdReal r = RealZero;
    r.kind = negative ? KindNegative : KindPositive;
    r.exponent = static_cast<std::int32_t>(exponent);
    r.mantissa = 0;
    // Each digit takes four bits, and missing digits are filled with zeros: "123" becomes 123
    // followed by twelve zero digits. Without the padding a short number would sit too low in the
    // mantissa.
    for (std::size_t i = 0; i < static_cast<std::size_t>(RealDigits); ++i)
        r.mantissa = (r.mantissa << 4) | static_cast<std::uint64_t>(i < count ? digits[i] - '0' : 0);
    // Any non-zero digit past the 15 kept ones lifts a half of the 12-digit
    // rounding; rounding the 16th into the 15 first would round twice.
    bool dropped = false;
    // Take the digits 100000000000 followed by 5001. The 15 kept ones end in 500, which looks like
    // an exact half of the twelfth digit; only the dropped 1 tells the rounding that the value
    // lies above the half.
    for (std::size_t i = static_cast<std::size_t>(RealDigits); i < count; ++i)
        dropped = dropped || digits[i] != '0';
    RoundReal12(dropped ? ErrInexact : ErrNone, &r, false);
    // Rounding up a run of nines can raise the exponent by one, past the limit tested at the top,
    // so the limit is tested again on the rounded value.
    if (r.exponent > RealMaxExponent)
        r = negative ? RealMaxNeg : RealMax;
    *out = r;
}

// A GMP integer as a decimal real of 12 digits (BigIntToReal): its 28-bit
// digits, of a value first shifted down when it is so long that it
// saturates anyway, so that no more than that is copied.
void BigToReal(const giac::gen &g, TBcdReal *out)
{
    const mpz_t &z = *g._ZINTptr;
    const std::size_t bits = mpz_sizeinbase(z, 2);
    // One bit more than the saturating length is kept, so a value that was shifted down still
    // saturates and its lost low bits do not matter.
    constexpr std::size_t kKeptBits = BigIntSaturatingBits + 1;
    mpz_t shifted;
    mpz_init(shifted);
    if (bits > kKeptBits)
        mpz_tdiv_q_2exp(shifted, z, bits - kKeptBits);
    else
        mpz_set(shifted, z);
    // The division rounds up, so the array has room for kKeptBits bits even when they do not fill
    // the last digit. The shift above is what makes this fixed size enough for an integer of any
    // length.
    std::uint32_t digits[(kKeptBits + BigIntDigitBits - 1) / BigIntDigitBits];
    std::size_t used = 0;
    // The order of -1 writes the least significant digit first, and the skipped top bits leave 28
    // used bits in each 32-bit word: 2^28 comes out as the digits 0 and 1. The export ignores the
    // sign, which is therefore read from z below.
    mpz_export(digits, &used, -1, sizeof digits[0], 0, 8 * sizeof digits[0] - BigIntDigitBits, shifted);
    mpz_clear(shifted);
    const TBigIntDigits big{static_cast<int>(used), mpz_sgn(z) < 0 ? 1 : 0, digits};
    BigIntToReal(&big, out);
}

// giac's multi-precision float (whose exponent range is far beyond the
// calculator's) as a decimal real of 12 digits: false for a NaN. The value
// is scaled by a power of ten at a precision well above its own, so that
// the 18 or so digits of the integer part taken are its own digits.
bool ExtendedToReal(const giac::gen &g, TBcdReal *out, const giac::context *ctx)
{
#ifdef HAVE_LIBMPFR
    const mpfr_t &x = g._REALptr->inf;
    if (mpfr_nan_p(x))
        return false;
    const bool negative = MPFR_SIGN(x) < 0;
    if (mpfr_inf_p(x)) {
        *out = negative ? RealMinusInfinity : RealPlusInfinity;
        return true;
    }
    // With NaN and infinity already handled, a value that is not regular is zero, and zero has no
    // exponent that could be read below.
    if (!mpfr_regular_p(x)) {
        *out = RealZero;
        return true;
    }
    // x = m x 2^e with 1/2 <= m < 1: its first digit stands for about
    // 10^((e - 1) log10 2), one power of ten either way.
    const auto binaryExponent = static_cast<double>(mpfr_get_exp(x));
    const double estimate = std::floor((binaryExponent - 1) * 0.30102999566398120);
    // The estimate can be one power of ten off, so this cut and the next leave some slack and let
    // DigitsToReal decide the borderline. They also bound shift, so the power of ten computed
    // below stays moderate.
    if (estimate > RealMaxExponent + 2) {
        *out = negative ? RealMaxNeg : RealMax;
        return true;
    }
    if (estimate < -RealMaxExponent - 3) {
        *out = RealZero;
        return true;
    }
    // For x = 1000 the binary exponent is 10, so the estimate is floor(9 x 0.30103) = 2 and shift
    // is 15. The scaled value 10^18 has 19 digits, and the decimal exponent passed on is 19 - 1 -
    // 15 = 3, which corrects the low estimate.
    const int shift = 17 - static_cast<int>(estimate);
    const giac::gen precise = giac::accurate_evalf(negative ? -g : g, static_cast<int>(mpfr_get_prec(x)) + 128);
    const giac::gen scale = giac::pow(giac::gen(10), shift < 0 ? -shift : shift);
    const giac::gen scaled = shift < 0 ? precise / scale : precise * scale;
    const giac::gen whole = giac::real2int(scaled, const_cast<giac::context *>(ctx));
    std::string digits;
    if (whole.type == giac::_INT_ && whole.val > 0) {
        digits = std::to_string(whole.val);
    } else if (whole.type == giac::_ZINT && mpz_sgn(*whole._ZINTptr) > 0) {
        // GMP allocated this text, so it goes back through the release function GMP has installed,
        // with its size including the terminating zero. A plain free would be wrong under a
        // replaced allocator.
        char *text = mpz_get_str(nullptr, 10, *whole._ZINTptr);
        digits = text;
        void (*release)(void *, std::size_t);
        mp_get_memory_functions(nullptr, nullptr, &release);
        release(text, std::strlen(text) + 1);
    } else {
        return false;
    }
    // A fraction below the integer taken still lifts a half of the rounding.
    const std::size_t integerDigits = digits.size();
    // The digit count was taken before this, so the extra digit marks a remainder without shifting
    // the decimal exponent.
    if (giac::is_strictly_greater(scaled, whole, ctx))
        digits += '1';
    DigitsToReal(digits.c_str(), digits.size(), static_cast<std::int64_t>(integerDigits) - 1 - shift, negative, out);
    return true;
#else
    (void)g;
    (void)out;
    (void)ctx;
    return false;
#endif
}

// A CAS number as a calculator complex; false for anything else.
bool NumberToComplex(const giac::gen &g, TBcdComplex *out, const giac::context *ctx)
{
    // Converts one real part: numbers are read directly, and anything else is approximated first.
    // NaN is refused. On a refusal out may already be partly written, so callers use it only when
    // the whole function returns true.
    auto part = [&](const giac::gen &p, TBcdReal *r) {
        switch (p.type) {
        case giac::_INT_:
            IntToReal(p.val, r);
            return true;
        case giac::_DOUBLE_:
            if (std::isnan(p._DOUBLE_val))
                return false;
            CasDoubleToReal(p._DOUBLE_val, r);
            return true;
        case giac::_ZINT:
            BigToReal(p, r);
            return true;
        case giac::_REAL:
            return ExtendedToReal(p, r, ctx);
        default: {
            giac::gen d;
            if (!Approximated(p, true, &d, ctx))
                return false;
            // Beyond giac's doubles the value is an extended float, or an
            // integer beyond the reals.
            if (d.type == giac::_REAL)
                return ExtendedToReal(d, r, ctx);
            if (d.type == giac::_ZINT) {
                BigToReal(d, r);
                return true;
            }
            if (d.type != giac::_DOUBLE_ || std::isnan(d._DOUBLE_val))
                return false;
            CasDoubleToReal(d._DOUBLE_val, r);
            return true;
        }
        }
    };
    // Set before anything else, so that a real number leaves a true zero as its imaginary part;
    // VectorToObject relies on this to tell real matrices from complex ones.
    out->im = RealZero;
    if (g.type == giac::_CPLX)
        return part(g._CPLXptr[0], &out->re) && part(g._CPLXptr[1], &out->im);
    return part(g, &out->re);
}

bool IsPlainMatrix(const giac::vecteur &v)
{
    if (v.empty())
        return false;
    // Zero stands for a width not yet known, which works because an empty row is refused before it
    // is compared. [[1,2],[3]] fails on the second width, and a vector among the entries also
    // rules out a matrix.
    std::size_t columns = 0;
    for (const giac::gen &row : v) {
        if (row.type != giac::_VECT || row._VECTptr->empty())
            return false;
        if (columns == 0)
            columns = row._VECTptr->size();
        if (row._VECTptr->size() != columns)
            return false;
        for (const giac::gen &e : *row._VECTptr)
            if (e.type == giac::_VECT)
                return false;
    }
    return true;
}

// The largest magnitude of an integer that the calculator's reals hold is
// below 10^500, about 2^1661: an integer of this many bits or more may lie
// beyond them.
constexpr std::size_t kBeyondRealsBits = 1660;

bool IntegerBeyondReals(const giac::gen &g)
{
    // The size counts bits whatever the sign. The test errs on the early side: a 1660-bit integer
    // starts at 2^1659, about 10^499.4, which the reals still hold, so a flagged integer may be in
    // range while an unflagged one is not beyond it.
    return g.type == giac::_ZINT && mpz_sizeinbase(*g._ZINTptr, 2) >= kBeyondRealsBits;
}

// Whether a number in g is an integer beyond the calculator's reals: one
// the converter could only saturate, which would change the value of the
// function it is an argument of (sin(2^2000) is no sine of the largest
// real).
bool HoldsIntegerBeyondReals(const giac::gen &g)
{
    // Fractions and complex numbers have their direct parts tested here and are then passed over;
    // other values are entered. The first hit stops the walk, and a stopped walk is the positive
    // answer. The carried int is not used.
    const auto visit = [](const giac::gen &part, int &) {
        if (IntegerBeyondReals(part))
            return TPartVisit::Stop;
        if (part.type == giac::_FRAC)
            return IntegerBeyondReals(part._FRACptr->num) || IntegerBeyondReals(part._FRACptr->den)
                       ? TPartVisit::Stop
                       : TPartVisit::Pass;
        if (part.type == giac::_CPLX)
            return IntegerBeyondReals(part._CPLXptr[0]) || IntegerBeyondReals(part._CPLXptr[1]) ? TPartVisit::Stop
                                                                                                : TPartVisit::Pass;
        return TPartVisit::Enter;
    };
    return WalkValueParts(g, 0, false, visit) == TValueWalkEnd::Stopped;
}

// A number that holds an integer beyond the calculator's reals: such an
// integer itself, or a fraction or complex number with one as a part.
bool IsNumberBeyondReals(const giac::gen &g)
{
    if (g.type == giac::_FRAC)
        return HoldsIntegerBeyondReals(g._FRACptr->num) || HoldsIntegerBeyondReals(g._FRACptr->den);
    if (g.type == giac::_CPLX)
        return HoldsIntegerBeyondReals(g);
    return IntegerBeyondReals(g);
}

// Whether converting g would change its meaning at a number beyond the
// calculator's reals, which the converter could only saturate or flush:
// 2^2000*x is no multiple of the largest real. A number that stands alone
// (g itself, an item of a vector that does, a term of a sum that does) and
// a numeric part are converted to their own values, saturated as the
// calculator's arithmetic saturates them.
bool BeyondRealsChangesMeaning(const giac::gen &g)
{
    // The carry tells whether the part stands alone.
    const auto visit = [](const giac::gen &part, bool &alone) {
        // In x + 2^2000 the sum keeps its terms standing alone, so the integer is passed over; in
        // 2^2000*x the product does not, so the same integer stops the walk.
        if (IsNumberBeyondReals(part))
            return alone ? TPartVisit::Pass : TPartVisit::Stop;
        if (part.type == giac::_SYMB) {
            // The converter writes the argument of a reciprocal or a
            // negation inside an expression as a divisor or a subtrahend,
            // not as a value of its own.
            const giac::unary_function_ptr &f = part._SYMBptr->sommet;
            // A numeric part such as sin(2^2000) in x*sin(2^2000) has a value of its own and is
            // not entered. In x*inv(2^2000) the reciprocal is entered instead, its argument no
            // longer stands alone, and the walk stops.
            if ((alone || (f != *giac::at_inv && f != *giac::at_neg)) && IsNumericExpression(part))
                return TPartVisit::Pass;
            alone = alone && f == *giac::at_plus;
        }
        return TPartVisit::Enter;
    };
    return WalkValueParts(g, true, false, visit) == TValueWalkEnd::Stopped;
}

bool IsInfinity(const giac::gen &g)
{
    // giac names its unsigned infinity this way; the signed ones are a unary plus or minus over
    // this identifier, which SymbolicToObject tests for.
    return g.type == giac::_IDNT && std::strcmp(g._IDNTptr->id_name, "infinity") == 0;
}

TVexaObj *RealObject(const TBcdReal &r) { return NewRealObject(&r, 0, false); }

// The row of the unit table named name (without a prefix); -1 when none
// is. Composite rows, expressions of other units, are never found by name.
int LookupUnitName(const std::u16string &name)
{
    for (int row = 0; row < UnitTableCount; ++row) {
        const TUnitDef &unit = g_unitTable[row];
        if (!(unit.flags & UnitComposite) && name == unit.name)
            return row;
    }
    return -1;
}

const TBuiltinDesc *Record(const char16_t *name) { return RecordNamed(name); }

TVexaObj *SymbolicName(const std::u16string &name)
{
    TVexaObj *id = NewIdentifier(name.c_str(), static_cast<int>(name.size()), 0xFFFF);
    // Only a real identifier gets the flag; an error object is returned unchanged for the caller
    // to judge.
    if (!IsErrorObject(id))
        id->type |= IdentifierSymbolicFlag;
    return id;
}

// A user-function node of that name over the objects (which it retains).
TVexaObj *UserCall(const std::u16string &name, TVexaObj *const *args, int n)
{
    TVexaObj *id = SymbolicName(name);
    if (IsErrorObject(id))
        return id;
    TVexaObj *node = NewFunctionNode(id, args, n);
    // On success the identifier belongs to the node. On failure it is released here, while the
    // arguments stay with the caller, whose TMadeObjects releases them.
    if (IsErrorObject(node))
        ReleaseObject(id);
    return node;
}

// The node of desc over the objects; the objects are released on failure.
int MakeNode(TVexaObj **out, TVexaObj *node)
{
    // Only the finished node is judged: on failure out is not written and nothing is released, so
    // the node's intended children remain the caller's to release.
    const int code = CodeOf(node);
    if (code != ConvertOk)
        return code;
    *out = node;
    return ConvertOk;
}

} // namespace

int CGenToObject::TextObject(TVexaObj **out, const giac::gen &g)
{
    std::string utf8;
    // Printing fails when the value nests too deeply. Recording that lets CasAnswerToObject show
    // the nesting error in place of the general one.
    if (!CasPrintValue(g, &m_context->giac, &utf8)) {
        m_tooDeep = true;
        return ConvertFailed;
    }
    const std::u16string text = Utf8ToWide(utf8);
    TVexaObj *s = NewStringFromText(text.c_str(), static_cast<int>(text.size()), false);
    const int code = MakeNode(out, s ? s : ErrorObject(ErrInsufficientMemory));
    // Text stands in for a value that has no object of its own, so even a full success is reported
    // as approximated.
    return code == ConvertOk ? ConvertApproximated : code;
}

// Chooses the conversion by giac type; compound values come back here for their parts with a
// greater depth. The code starts as ConvertFailed, so a branch that breaks off without making
// anything is a refusal. On return out is non-null only with a success code, which callers rely on
// when they clean up.
int CGenToObject::GenToObject(TVexaObj **out, const giac::gen &g, int flags, int depth)
{
    *out = nullptr;
    if (depth > ConvertDepthLimit) {
        m_tooDeep = true;
        return ConvertFailed;
    }
    const bool keep = m_keepCasValues && !(flags & NumberPartFlag);
    // The deadline is polled at vectors and symbolic values, since these are where the walk can
    // grow large, and not at every single number.
    if (g.type == giac::_VECT || g.type == giac::_SYMB)
        TCasDeadline::StopPoint();
    int code = ConvertFailed;
    switch (g.type) {
    case giac::_INT_:
        if (keep) {
            TCasValue carried;
            carried.value = g;
            code = MakeNode(out, NewCasObject(&carried));
        } else {
            code = MakeNode(out, NewRealFromInt(g.val, false));
        }
        break;
    case giac::_DOUBLE_: {
        // The calculator has no real for NaN, so the preset failure code stands.
        if (std::isnan(g._DOUBLE_val))
            break;
        TBcdReal r;
        CasDoubleToReal(g._DOUBLE_val, &r);
        code = MakeNode(out, RealObject(r));
        break;
    }
    case giac::_ZINT:
        if (keep) {
            TCasValue carried;
            carried.value = g;
            code = MakeNode(out, NewCasObject(&carried));
        } else {
            TBcdReal r;
            BigToReal(g, &r);
            code = MakeNode(out, RealObject(r));
        }
        break;
    case giac::_REAL: {
        // Kept whole, like a big integer, where CAS values are kept.
        TBcdReal r;
        if (keep) {
            TCasValue carried;
            carried.value = g;
            code = MakeNode(out, NewCasObject(&carried));
        } else if (ExtendedToReal(g, &r, &m_context->giac)) {
            code = MakeNode(out, RealObject(r));
        }
        break;
    }
    case giac::_CPLX:
        code = ComplexToObject(out, g, flags, depth);
        break;
    case giac::_IDNT:
        code = IdentifierToObject(out, g);
        break;
    case giac::_VECT:
        code = VectorToObject(out, g, flags, depth);
        break;
    case giac::_SYMB:
        // Where CAS values are kept, integers travel whole and need no range test. Otherwise there
        // are three ways: sin(2^2000) is numeric and is approximated in the CAS, 2^2000*x is
        // written as text, and an expression without such integers is converted operand by
        // operand.
        if (keep)
            code = SymbolicToObject(out, g, flags, depth);
        else if (IsNumericExpression(g))
            code = HoldsIntegerBeyondReals(g) ? BeyondRealsToObject(out, g, depth)
                                              : SymbolicToObject(out, g, flags, depth);
        else
            // Kept exact, as the CAS writes it.
            code = BeyondRealsChangesMeaning(g) ? TextObject(out, g) : SymbolicToObject(out, g, flags, depth);
        break;
    case giac::_FRAC: {
        // A fraction of integers beyond the reals is its own value, not a
        // quotient of two saturated reals.
        if (!keep && IsNumberBeyondReals(g)) {
            code = BeyondRealsToObject(out, g, depth);
            break;
        }
        // The two parts are held by hand, so until the quotient node takes them over each failing
        // exit has to release whatever has been made so far.
        TVexaObj *num = nullptr, *den = nullptr;
        code = GenToObject(&num, g._FRACptr->num, TopLevelFlag, depth + 1);
        if (!ConvertSucceeded(code))
            break;
        const int second = GenToObject(&den, g._FRACptr->den, TopLevelFlag, depth + 1);
        if (!ConvertSucceeded(second)) {
            ReleaseObject(num);
            code = second;
            break;
        }
        TVexaObj *node = NewCallNode2(Record(u"/"), num, den);
        const int made = MakeNode(out, node);
        if (made != ConvertOk) {
            ReleaseObject(num);
            ReleaseObject(den);
            code = made;
        } else {
            code = Worse(code, second);
        }
        break;
    }
    case giac::_STRNG: {
        // An error's message comes in the calculator's language.
        const std::u16string text =
            Utf8ToWide(g.subtype == -1 ? std::string(CasTranslate(g._STRNGptr->c_str())) : *g._STRNGptr);
        TVexaObj *s = NewStringFromText(text.c_str(), static_cast<int>(text.size()), false);
        code = MakeNode(out, s ? s : ErrorObject(ErrInsufficientMemory));
        break;
    }
    case giac::_FUNC: {
        const std::u16string name = Utf8ToWide(g._FUNCptr->ptr()->s);
        // A function without arguments becomes a bare symbolic name, not a call.
        code = MakeNode(out, SymbolicName(name));
        break;
    }
    default:
        // A type without a branch above has no calculator form: it is carried whole where CAS
        // values are kept, and otherwise printed as text.
        if (keep) {
            TCasValue carried;
            carried.value = g;
            code = MakeNode(out, NewCasObject(&carried));
        } else {
            code = TextObject(out, g);
        }
        break;
    }
    m_qualifier.clear();
    if (!ConvertSucceeded(code))
        *out = nullptr;
    return code;
}

int CGenToObject::BeyondRealsToObject(TVexaObj **out, const giac::gen &g, int depth)
{
    giac::gen value;
    // The refusal of a too large computation and the stop of the deadline can both arrive as a
    // runtime_error. While the deadline is stopping the work the exception is passed on, or the
    // conversion would continue with an error text as its value.
    try {
        if (!Approximated(g, false, &value, &m_context->giac))
            return ConvertFailed;
    } catch (const std::runtime_error &refusal) {
        // A value whose approximation the CAS refuses (too many digits)
        // answers the refusal.
        if (TCasDeadline::Stopping())
            throw;
        value = CasErrorValue(refusal.what());
    }
    // Only a finished number or an error value goes on. A value that is still symbolic could lead
    // from GenToObject straight back to this method, so it is refused.
    const bool number = value.type == giac::_INT_ || value.type == giac::_ZINT || value.type == giac::_REAL ||
                        (value.type == giac::_DOUBLE_ && !std::isnan(value._DOUBLE_val)) ||
                        value.type == giac::_CPLX || IsGiacError(value);
    if (!number)
        return ConvertFailed;
    // The top-level flag is left out because the value has already been approximated. A clean
    // conversion is still reported as approximated, since the exact form is lost.
    const int code = GenToObject(out, value, 0, depth + 1);
    return code == ConvertOk ? ConvertApproximated : code;
}

int CGenToObject::ComplexToObject(TVexaObj **out, const giac::gen &g, int flags, int depth)
{
    const giac::gen &re = g._CPLXptr[0];
    const giac::gen &im = g._CPLXptr[1];
    TBcdComplex z;
    auto number = [](const giac::gen &part) {
        return part.type == giac::_INT_ || part.type == giac::_DOUBLE_ || part.type == giac::_ZINT ||
               part.type == giac::_REAL;
    };
    // Only when both parts are plain numbers can they be packed into one complex object. With a
    // fraction or a symbolic part, as in 1/2 + 3i, the value is rebuilt below as the sum re + im*i
    // and converted as an expression.
    const bool plain = number(re) && number(im);
    if (plain && NumberToComplex(g, &z, &m_context->giac)) {
        TCompactReal words[2] = {PackCompactReal(&z.re), PackCompactReal(&z.im)};
        return MakeNode(out, NewComplexFromCompact(words[0], words[1]));
    }
    const giac::gen sum = giac::symbolic(*giac::at_plus,
                                         giac::makesequence(re, giac::symbolic(*giac::at_prod,
                                                                               giac::makesequence(im, ImaginaryUnit()))));
    return SymbolicToObject(out, sum, TopLevelFlag, depth + 1);
}

int CGenToObject::IdentifierToObject(TVexaObj **out, const giac::gen &g)
{
    const char *name = g._IDNTptr->id_name;
    if (std::strcmp(name, "pi") == 0)
        return MakeNode(out, NewCallNode(Record(u"π"), nullptr, 0));
    if (std::strcmp(name, "infinity") == 0) {
        // Where CAS values are kept the missing sign stays visible in the name; a real has no
        // unsigned infinity, so the other mode shows the positive one.
        if (m_keepCasValues)
            return MakeNode(out, UserCall(u"±∞", nullptr, 0));
        return MakeNode(out, RealObject(RealPlusInfinityShown));
    }
    const std::u16string wide = Utf8ToWide(name);
    const TBuiltinDesc *desc = FindBuiltinByName(wide.c_str(), 0);
    // Only a builtin whose store entry is set is written as that builtin. An identifier that
    // merely shares its name with another builtin stays a user name, as does one the table does
    // not know.
    if (desc && desc->store)
        return MakeNode(out, NewCallNode(desc, nullptr, 0));
    return MakeNode(out, UserCall(wide, nullptr, 0));
}

int CGenToObject::VectorToObject(TVexaObj **out, const giac::gen &g, int flags, int depth)
{
    const giac::vecteur &v = *g._VECTptr;
    const int subtype = g.subtype;
    // A sequence of one item is the item itself. It keeps the flags, so a vector inside still gets
    // its own numeric try.
    if (subtype == giac::_SEQ__VECT && v.size() == 1)
        return GenToObject(out, v[0], flags, depth + 1);
    const bool isList = subtype == giac::_LIST__VECT;
    const bool isSequence = subtype == giac::_SEQ__VECT;
    const bool isMatrix = !isList && !isSequence && IsPlainMatrix(v);
    bool numeric = false;
    if (!m_keepCasValues) {
        if (isMatrix) {
            numeric = true;
            for (const giac::gen &row : v)
                numeric = numeric && giac::is_numericv(*row._VECTptr);
        } else if (!isList && !v.empty()) {
            // A flat vector or sequence of numbers also qualifies. An empty one does not, and ends
            // up as an empty list further down.
            numeric = giac::is_numericv(v);
        }
    }
    if (numeric && !isList) {
        // [[1,2],[3,4]] becomes two rows of two with two dimensions; [1,2,3] becomes one row of
        // three with one dimension.
        const std::uint32_t rows = isMatrix ? static_cast<std::uint32_t>(v.size()) : 1;
        const std::uint32_t columns =
            isMatrix ? static_cast<std::uint32_t>(v[0]._VECTptr->size()) : static_cast<std::uint32_t>(v.size());
        std::vector<TBcdComplex> values;
        values.reserve(static_cast<std::size_t>(rows) * columns);
        // The items are all converted before the matrix is made, because one non-zero imaginary
        // part makes the whole matrix complex: in [1, 2+3i] the 1 is then stored as 1+0i.
        bool complex = false;
        for (std::uint32_t r = 0; r < rows; ++r) {
            const giac::vecteur &row = isMatrix ? *v[r]._VECTptr : v;
            for (const giac::gen &e : row) {
                TBcdComplex z;
                if (!NumberToComplex(e, &z, &m_context->giac))
                    return ConvertFailed;
                complex = complex || !IsRealZero(&z.im);
                values.push_back(z);
            }
        }
        TVexaMatrice *m = NewMatrixChecked(rows, columns, isMatrix ? 2 : 1, MatrixFillNone, complex);
        if (!m)
            return ConvertNoMemory;
        for (std::uint32_t i = 0; i < rows * columns; ++i) {
            const TErrorCode status =
                complex ? SetComplexMatrixItem(m, i, &values[i]) : SetRealMatrixItem(m, i, &values[i].re);
            if (status != ErrNone) {
                // The matrix is still a bare record here, so it is freed directly; AdoptMatrix
                // takes it over only once each item is in place.
                std::free(m);
                return ConvertFailed;
            }
        }
        return MakeNode(out, AdoptMatrix(m));
    }
    // [1/2, √2] holds no plain numbers, so it is approximated once and then converts as a numeric
    // vector, while a vector with an unknown x stays a list. The flag is removed for the second
    // pass; with it still set, such a vector would be approximated again and again.
    if (!m_keepCasValues && (flags & TopLevelFlag) && !isList) {
        giac::gen approximate;
        if (BeyondRealsChangesMeaning(g)) {
            // Items that hold a number beyond the reals are kept exact.
            giac::vecteur items;
            items.reserve(v.size());
            for (const giac::gen &e : v) {
                items.push_back(e);
                // The item is copied in first and then overwritten in place, so an item that must
                // stay exact keeps its position unchanged.
                if (!BeyondRealsChangesMeaning(e) && !Approximated(e, false, &items.back(), &m_context->giac))
                    return ConvertFailed;
            }
            approximate = giac::gen(items, g.subtype);
        } else if (!Approximated(g, false, &approximate, &m_context->giac)) {
            return ConvertFailed;
        }
        // The approximated vector may come back with another subtype. The original is restored, or
        // a sequence would later be marked as a vector.
        if (approximate.type == giac::_VECT && approximate.subtype != subtype)
            approximate.subtype = static_cast<signed char>(subtype);
        return GenToObject(out, approximate, flags & ~TopLevelFlag, depth + 1);
    }
    // The length is tested before any item is converted, and a vector that is too long is reported
    // as out of memory.
    if (v.size() > static_cast<std::size_t>(ListItemLimit))
        return ConvertNoMemory;
    // The items of a list each get their own numeric try. Those of a vector that was just
    // approximated do not, because the flag was removed for that pass.
    const int itemFlags = isList || (flags & TopLevelFlag) ? TopLevelFlag : 0;
    TMadeObjects items;
    int code = ConvertOk;
    for (const giac::gen &e : v) {
        TVexaObj *item = nullptr;
        const int c = GenToObject(&item, e, itemFlags, depth + 1);
        if (!ConvertSucceeded(c))
            return c;
        items.Add(item);
        code = Worse(code, c);
    }
    TVexaObj *list = NewListFromItems(items.Data(), items.Count());
    const int made = MakeNode(out, list);
    if (made != ConvertOk)
        return made;
    items.Clear();
    if (!isList)
        list->type |= isSequence ? ListFromSequenceFlag : ListFromVectorFlag;
    return code;
}

// Splits an expression into operator name and arguments, then rewrites the forms that the
// calculator spells differently. Some branches build the object and return; the others only adjust
// name, args and n and fall through to GeneralCall. A branch that changes args must keep n in
// step, because GeneralCall reads n items from the array.
int CGenToObject::SymbolicToObject(TVexaObj **out, const giac::gen &g, int flags, int depth)
{
    const giac::unary_function_ptr &f = g._SYMBptr->sommet;
    const giac::gen &a = g._SYMBptr->feuille;
    std::vector<giac::gen> args;
    if (a.type == giac::_VECT) {
        const int s = a.subtype;
        // Vectors of these subtypes are spread into separate arguments. Any other vector is one
        // argument, so f([1,2]) keeps its single vector.
        if (s == 1 || (s >= 5 && s <= 9) || s == 19 || s == 20)
            args.assign(a._VECTptr->begin(), a._VECTptr->end());
        else
            args.push_back(a);
    } else {
        args.push_back(a);
    }
    int n = static_cast<int>(args.size());
    std::u16string name = Utf8ToWide(f.ptr()->s);
    if (!m_qualifier.empty()) {
        name = m_qualifier + u"." + name;
        m_qualifier.clear();
    }
    // True only for a sequence of exactly two, which is what allows the branches below to read
    // args[0] and args[1].
    const bool pair = a.type == giac::_VECT && a.subtype == giac::_SEQ__VECT && a._VECTptr->size() == 2;
    // Ans(0) is written as plain Ans; with another argument it keeps that argument.
    if (name == u"Ans" && a.type == giac::_INT_ && a.val == 0) {
        name = std::u16string(u"Ans");
        args.clear();
        n = 0;
    } else if (name == u"_" && a.type == giac::_VECT && a._VECTptr->size() == 2) {
        const int code = CasUnitToObject(out, *a._VECTptr, depth + 1);
        if (ConvertSucceeded(code))
            return code;
        // A unit that CasUnitToObject refuses is not an error: the whole value is carried along or
        // printed, and either way the result counts as approximated.
        if (m_keepCasValues) {
            TCasValue carried;
            carried.value = g;
            const int made = MakeNode(out, NewCasObject(&carried));
            return made == ConvertOk ? ConvertApproximated : made;
        }
        return TextObject(out, g);
    } else if (name == u"sto" && pair) {
        // giac's sto has the value first and the target second, while := takes the target first:
        // sto(5,a) becomes a:=5.
        std::swap(args[0], args[1]);
        name = std::u16string(u":=");
    } else if (name == u"of" && pair) {
        // of(f, (x,y)) is a call of f: the printed form of the first operand becomes the name, and
        // a sequence as second operand is spread into its arguments.
        std::string called;
        if (!CasPrintValue(args[0], &m_context->giac, &called)) {
            m_tooDeep = true;
            return ConvertFailed;
        }
        name = Utf8ToWide(called);
        // Copied because clearing args destroys the element it comes from.
        const giac::gen second = args[1];
        args.clear();
        if (second.type == giac::_VECT && second.subtype == giac::_SEQ__VECT)
            args.assign(second._VECTptr->begin(), second._VECTptr->end());
        else
            args.push_back(second);
        n = static_cast<int>(args.size());
    } else if (name == u"^" && pair && args[1] == giac::fraction(1, 2)) {
        name = std::u16string(u"√");
        // The exponent 1/2 is dropped, since the root takes only the base.
        args.resize(1);
        n = 1;
    } else if (name == u"sqrt") {
        name = std::u16string(u"√");
    } else if (name == u"when" && n == 3 && !m_keepCasValues) {
        name = std::u16string(u"IFTE");
    } else if (name == u"exp") {
        // exp(1) is written as the constant e, which takes no argument; any other exponent uses
        // e^.
        if (n == 1 && giac::is_one(args[0])) {
            name = std::u16string(u"e");
            args.clear();
            n = 0;
        } else {
            name = std::u16string(u"e^");
        }
    } else if (name == u"factorial" && n == 1) {
        name = std::u16string(u"!");
    } else if (name == u"<=" || name == u">=") {
        name = std::u16string(name == u"<=" ? u"≤" : u"≥");
    } else if (name == u"inv" && n == 1) {
        // inv(x) is written as 1/x. The 1 is made in the same form as other integers of this mode,
        // a carried CAS value or a real. It is released by hand on each failure, and the code
        // returned is that of x, since the 1 is exact.
        TVexaObj *one = nullptr;
        if (m_keepCasValues) {
            TCasValue carried;
            carried.value = giac::gen(1);
            one = NewCasObject(&carried);
        } else {
            one = NewRealFromInt(1, false);
        }
        const int oneCode = CodeOf(one);
        if (oneCode != ConvertOk)
            return oneCode;
        TVexaObj *x = nullptr;
        const int code = GenToObject(&x, args[0], TopLevelFlag, depth + 1);
        if (!ConvertSucceeded(code)) {
            ReleaseObject(one);
            return code;
        }
        TVexaObj *node = NewCallNode2(Record(u"/"), one, x);
        const int made = MakeNode(out, node);
        if (made != ConvertOk) {
            ReleaseObject(one);
            ReleaseObject(x);
            return made;
        }
        return code;
    } else if ((name == u"+" || name == u"-") && n == 1 && IsInfinity(args[0])) {
        // This case must come before the unary minus below, which would otherwise write minus
        // infinity as the negation of an infinity that has no sign.
        if (m_keepCasValues)
            return MakeNode(out, UserCall(name == u"+" ? u"∞" : u"-∞", nullptr, 0));
        return MakeNode(out, RealObject(name == u"+" ? RealPlusInfinityShown : RealMinusInfinityShown));
    } else if (name == u"-" && n == 1) {
        TVexaObj *x = nullptr;
        const int code = GenToObject(&x, args[0], TopLevelFlag, depth + 1);
        if (!ConvertSucceeded(code))
            return code;
        TVexaObj *node = NewCallNode(Record(u"NEG"), &x, 1);
        const int made = MakeNode(out, node);
        if (made != ConvertOk) {
            ReleaseObject(x);
            return made;
        }
        return code;
    } else if (m_keepCasValues && (name == u".+" || name == u".-") && pair) {
        name = std::u16string(name == u".+" ? u"+" : u"-");
    } else if (name == u"pnt" && n >= 1 && !giac::is3d(g) &&
               !(m_keepCasValues && args[0].is_symb_of_sommet(giac::at_curve))) {
        // The attributes that follow the data (colour, name) are the
        // drawing's, not the value's. Where CAS values are kept, a curve
        // stays whole for the equation writer's picture of it.
        return GeometryToObject(out, g, args[0], depth + 1);
    }
    return GeneralCall(out, name, args.data(), n, depth);
}

int CGenToObject::PointToObject(TVexaObj **out, const giac::gen &z, int depth)
{
    // giac orders its type codes so that the plain number types come first; a fraction lies beyond
    // them and is named separately.
    const bool number = z.type <= giac::_POLY || z.type == giac::_FRAC;
    TMadeObjects made;
    int code = ConvertOk;
    // In real mode the affix 1+2i becomes point(1,2), with each coordinate converted on its own.
    // In complex mode, or for a symbolic affix, the point keeps one argument.
    if (number && !giac::complex_mode(&m_context->giac)) {
        for (const giac::gen &part : {giac::re(z, &m_context->giac), giac::im(z, &m_context->giac)}) {
            TVexaObj *obj = nullptr;
            const int c = GenToObject(&obj, part, TopLevelFlag, depth + 1);
            if (!ConvertSucceeded(c))
                return c;
            made.Add(obj);
            code = Worse(code, c);
        }
    } else {
        TVexaObj *obj = nullptr;
        code = GenToObject(&obj, z, TopLevelFlag, depth + 1);
        if (!ConvertSucceeded(code))
            return code;
        made.Add(obj);
    }
    const int result = MakeNode(out, UserCall(u"point", made.Data(), made.Count()));
    if (result != ConvertOk)
        return result;
    made.Clear();
    return code;
}

int CGenToObject::GeometryToObject(TVexaObj **out, const giac::gen &pnt, const giac::gen &data, int depth)
{
    if (depth > ConvertDepthLimit) {
        m_tooDeep = true;
        return ConvertFailed;
    }
    const giac::context *ctx = &m_context->giac;
    TMadeObjects made;
    std::u16string name;
    int code = ConvertOk;
    // Hands a converted object to made and merges its code. A false answer means there is nothing
    // to keep, and the caller then returns the failing code itself.
    auto add = [&](int c, TVexaObj *obj) {
        if (ConvertSucceeded(c)) {
            made.Add(obj);
            code = Worse(code, c);
        }
        return ConvertSucceeded(c);
    };
    if (data.is_symb_of_sommet(giac::at_curve)) {
        // curve([expression, parameter, start, end, ...], plotted points):
        // the curve is its parametric form; the points are the drawing's.
        const giac::gen &parts = data._SYMBptr->feuille;
        const giac::gen *form = parts.type == giac::_VECT && !parts._VECTptr->empty() ? &parts._VECTptr->front()
                                                                                      : nullptr;
        if (!form || form->type != giac::_VECT || form->_VECTptr->size() < 4)
            return ConvertFailed;
        name = u"plotparam";
        // Only the first four entries are used, in the order expression, parameter, start and end;
        // later ones are dropped.
        for (std::size_t i = 0; i < 4; ++i) {
            TVexaObj *obj = nullptr;
            const int c = GenToObject(&obj, (*form->_VECTptr)[i], TopLevelFlag, depth + 1);
            if (!add(c, obj))
                return c;
        }
    } else if (data.is_symb_of_sommet(giac::at_cercle) && data._SYMBptr->feuille.type == giac::_VECT) {
        giac::gen centre, radius;
        if (!CircleCentreRadius(data, &centre, &radius, ctx)) {
            // A circle whose centre and radius cannot be found is answered with this text as an
            // ordinary string, so the conversion itself counts as a success.
            const std::u16string text = u"circle_error";
            TVexaObj *s = NewStringFromText(text.c_str(), static_cast<int>(text.size()), false);
            return MakeNode(out, s ? s : ErrorObject(ErrInsufficientMemory));
        }
        name = u"circle";
        TVexaObj *obj = nullptr;
        const int c = PointToObject(&obj, centre, depth + 1);
        if (!add(c, obj))
            return c;
        obj = nullptr;
        const int r = GenToObject(&obj, radius, TopLevelFlag, depth + 1);
        if (!add(r, obj))
            return r;
    } else if (data.type == giac::_VECT && data.subtype != giac::_POINT__VECT) {
        const giac::vecteur &vertices = *data._VECTptr;
        name = u"polygon";
        // Only a pair of vertices can be a segment, line or half line, as told by the subtype. A
        // pair of another subtype, or any other number of vertices, stays a polygon.
        if (vertices.size() == 2) {
            if (data.subtype == giac::_GROUP__VECT)
                name = u"segment";
            else if (data.subtype == giac::_LINE__VECT)
                name = u"line";
            else if (data.subtype == giac::_HALFLINE__VECT)
                name = u"half_line";
        }
        // A line is written by its equation; by its two points when the
        // CAS gives none.
        giac::gen equation;
        // If this is skipped or gives no equation, the test below fails and the two points are
        // written instead. Vertices that are themselves vectors are not given to LineEquation.
        if (name == u"line" && vertices.front().type != giac::_VECT)
            equation = LineEquation(pnt, ctx);
        if (equation.is_symb_of_sommet(giac::at_equal)) {
            TVexaObj *obj = nullptr;
            const int c = GenToObject(&obj, equation, TopLevelFlag, depth + 1);
            if (!add(c, obj))
                return c;
        } else {
            if (vertices.size() > static_cast<std::size_t>(ListItemLimit))
                return ConvertNoMemory;
            for (const giac::gen &vertex : vertices) {
                TVexaObj *obj = nullptr;
                const int c = PointToObject(&obj, vertex, depth + 1);
                if (!add(c, obj))
                    return c;
            }
        }
    } else {
        return PointToObject(out, data, depth + 1);
    }
    const int result = MakeNode(out, UserCall(name, made.Data(), made.Count()));
    if (result != ConvertOk)
        return result;
    made.Clear();
    return code;
}

// Writes a named operation over n arguments. An unknown name becomes a user function, a builtin
// that accepts n arguments becomes one node, and a two-argument builtin with more arguments is
// folded into nested pairs. Negated terms and reciprocal factors are unwrapped first and marked,
// so that a sum or product comes out with - and / where possible.
int CGenToObject::GeneralCall(TVexaObj **out, const std::u16string &name, const giac::gen *args, int n, int depth)
{
    const bool isSum = name == u"+";
    const bool isProduct = name == u"*";
    TMadeObjects made;
    std::vector<bool> marked(static_cast<std::size_t>(n), false);
    int code = ConvertOk;
    for (int i = 0; i < n; ++i) {
        giac::gen arg = args[i];
        // a + neg(b) keeps b and marks it, which later gives a - b; a * inv(b) gives a / b in the
        // same way. The first operand has nothing to its left to be subtracted from or divided, so
        // it is left alone.
        if (i > 0 && (isSum || isProduct) && arg.type == giac::_SYMB && arg._SYMBptr->feuille.type != giac::_VECT) {
            const giac::unary_function_ptr &op = arg._SYMBptr->sommet;
            if ((isSum && op == *giac::at_neg) || (isProduct && op == *giac::at_inv)) {
                arg = arg._SYMBptr->feuille;
                marked[static_cast<std::size_t>(i)] = true;
            }
        }
        // x + (-3) becomes x - 3. A term that is already marked must be left out: in x + neg(-3)
        // the mark belongs to -3, and negating again would give x - 3 instead of x - (-3).
        if (i > 0 && isSum && !marked[static_cast<std::size_t>(i)] &&
            (arg.type <= giac::_CPLX || arg.type == giac::_FRAC || arg.type == giac::_FLOAT_) &&
            !IsNonNegativeGen(arg, &m_context->giac)) {
            arg = -arg;
            marked[static_cast<std::size_t>(i)] = true;
        }
        TVexaObj *obj = nullptr;
        const int c = GenToObject(&obj, arg, TopLevelFlag, depth + 1);
        if (!ConvertSucceeded(c))
            return c;
        made.Add(obj);
        code = Worse(code, c);
    }
    const TBuiltinDesc *desc = FindBuiltinByName(name.c_str(), 0);
    if (!desc) {
        if (name == u" .. ")
            desc = Record(u" .. ");
        else if (name == u"!=")
            desc = Record(u"≠");
        else if (name == u"exp")
            desc = Record(u"e^");
    }
    if (!desc) {
        const int result = MakeNode(out, UserCall(name, made.Data(), n));
        if (result != ConvertOk)
            return result;
        made.Clear();
        return code;
    }
    const bool anyMarked = std::find(marked.begin(), marked.end(), true) != marked.end();
    // A marked operand rules out the direct node even when the count fits, because a + neg(b) has
    // two arguments but must become a - b, not a + b.
    if (n >= desc->minArgs && n <= desc->maxArgs && !anyMarked) {
        const int result = MakeNode(out, NewCallNode(desc, made.Data(), n));
        if (result != ConvertOk)
            return result;
        made.Clear();
        return code;
    }
    // A builtin that neither accepts this count nor works on pairs is written as a user function
    // of the same name, so that no argument is lost.
    if (!(desc->minArgs == 2 && desc->maxArgs == 2 && n >= 2)) {
        const int result = MakeNode(out, UserCall(name, made.Data(), n));
        if (result != ConvertOk)
            return result;
        made.Clear();
        return code;
    }
    // Folded from the left: ((a op b) op c) ...
    const TBuiltinDesc *inverse = isSum ? Record(u"-") : isProduct ? Record(u"/") : desc;
    TVexaObj *node = made[0];
    // From here on node holds this object, so its slot is emptied; the same happens to each later
    // operand once it has joined the tree.
    made[0] = nullptr;
    for (int i = 1; i < n; ++i) {
        // For a, marked b and c in a sum this gives (a - b) + c. Where the name is neither a sum
        // nor a product the inverse is the operation itself.
        const TBuiltinDesc *joint = marked[static_cast<std::size_t>(i)] ? inverse : desc;
        TVexaObj *next = NewCallNode2(joint, node, made[i]);
        const int c = CodeOf(next);
        if (c != ConvertOk) {
            // The tree built so far is no longer in made and must be released here; the operand
            // that failed to join and those after it still are, and go with made.
            ReleaseObject(node);
            return c;
        }
        made[i] = nullptr;
        node = next;
    }
    made.Clear();
    *out = node;
    return code;
}

int CGenToObject::CasUnitToObject(TVexaObj **out, const giac::vecteur &pair, int depth)
{
    // A part of the unit expression still to be read; negate is set when it stands in a divisor,
    // so that its powers change sign.
    struct TPending {
        giac::gen g;
        bool negate;
    };
    std::vector<TPending> stack{{pair[1], false}};
    std::vector<TUnitItem> items;
    while (!stack.empty()) {
        // A copy, since the entry is popped at once and later pushes may move the stack's storage
        // while u still refers to this value.
        const TPending top = stack.back();
        stack.pop_back();
        // Pending parts and finished items are counted together, which stops an overlong
        // expression early and keeps the unit within its item limit.
        if (stack.size() + items.size() > static_cast<std::size_t>(UnitItemsMax))
            return ConvertFailed;
        const giac::gen &u = top.g;
        giac::gen id;
        int power = 1;
        if (u.type == giac::_SYMB) {
            const giac::unary_function_ptr &op = u._SYMBptr->sommet;
            const giac::gen &arg = u._SYMBptr->feuille;
            if (op == *giac::at_prod || op == *giac::at_division) {
                if (arg.type != giac::_VECT)
                    return ConvertFailed;
                const giac::vecteur &operands = *arg._VECTptr;
                // Pushed from last to first so that the operands are popped in the order in which
                // they are written.
                for (std::size_t i = operands.size(); i-- > 0;) {
                    // A quotient divides by its second operand only.
                    const bool divisor = op == *giac::at_division && i > 0;
                    // The comparison works as an exclusive or: a divisor inside a divisor returns
                    // to the numerator. In _m/(_s/_kg) the powers become 1 for _m, -1 for _s and 1
                    // for _kg.
                    stack.push_back({operands[i], top.negate != divisor});
                }
                continue;
            }
            if (op == *giac::at_pow && arg.type == giac::_VECT && arg._VECTptr->size() == 2 &&
                (*arg._VECTptr)[0].type == giac::_IDNT) {
                // Only a power of a single unit is read; a power of a product, such as (_m*_s)^2,
                // matches no branch and is refused.
                id = (*arg._VECTptr)[0];
                const giac::gen &e = (*arg._VECTptr)[1];
                if (e.type == giac::_INT_) {
                    power = e.val;
                } else {
                    // A whole power written otherwise; a non-whole one has no
                    // unit item and is refused rather than truncated.
                    giac::gen d;
                    // The negated comparison also refuses NaN, which fails every comparison. A
                    // power of 2.0 passes as 2, while 1/2 becomes 0.5 and is refused.
                    if (!Approximated(e, true, &d, &m_context->giac) || d.type != giac::_DOUBLE_ ||
                        !(std::fabs(d._DOUBLE_val) <= 127) || d._DOUBLE_val != std::trunc(d._DOUBLE_val))
                        return ConvertFailed;
                    power = static_cast<int>(d._DOUBLE_val);
                }
            } else if (op == *giac::at_inv && arg.type == giac::_IDNT) {
                id = arg;
                power = -1;
            } else if (op == *giac::at_inv) {
                stack.push_back({arg, !top.negate});
                continue;
            } else {
                return ConvertFailed;
            }
        } else if (u.type == giac::_IDNT) {
            id = u;
        } else {
            return ConvertFailed;
        }
        if (top.negate)
            power = -power;
        // The power is stored in a signed byte below, and these limits keep that cast exact.
        if (power < -127 || power > 127)
            return ConvertFailed;
        const std::u16string name = Utf8ToWide(id._IDNTptr->id_name);
        if (name.size() < 2 || name[0] != u'_')
            return ConvertFailed;
        const std::u16string rest = name.substr(1);
        // The whole name is tried before any prefix, or a unit spelled min could be read as the
        // prefix m and the unit in. A prefix counts only when the rest of the name is itself a row
        // of the table.
        int row = LookupUnitName(rest);
        std::uint8_t prefix = NoUnitPrefix;
        if (row < 0) {
            const char16_t *cursor = rest.c_str();
            prefix = ReadSiPrefix(&cursor);
            if (prefix != NoUnitPrefix)
                row = LookupUnitName(std::u16string(cursor));
        }
        if (row < 0)
            return ConvertFailed;
        items.push_back({prefix, static_cast<std::uint8_t>(row), static_cast<std::int8_t>(power)});
    }
    // The number is converted only after the units have been accepted, so the refusals above have
    // no object to release.
    TVexaObj *value = nullptr;
    const int code = GenToObject(&value, pair[0], TopLevelFlag, depth + 1);
    if (!ConvertSucceeded(code))
        return code;
    // The length is given in bytes, and each item has three: prefix, table row and power.
    TVexaObj *unit = NewUnitObject(u"", 0, items.data(), static_cast<int>(3 * items.size()), value);
    const int made = MakeNode(out, unit);
    return made == ConvertOk ? code : made;
}

// GeneralCall uses this to choose between + and -. For -3i the real part is zero and -3 decides,
// so x + (-3i) becomes x - 3i; 1-2i has two non-zero parts, counts as non-negative and stays an
// added term. The recursion is on a part and both parts being zero gives true.
bool IsNonNegativeGen(const giac::gen &g, const giac::context *ctx)
{
    if (g.type == giac::_CPLX) {
        const giac::gen &re = g._CPLXptr[0];
        const giac::gen &im = g._CPLXptr[1];
        const bool reZero = giac::is_zero(re, ctx);
        const bool imZero = giac::is_zero(im, ctx);
        if (reZero)
            return IsNonNegativeGen(im, ctx);
        if (imZero)
            return IsNonNegativeGen(re, ctx);
        return true;
    }
    return giac::is_zero(g, ctx) || giac::is_positive(g, ctx);
}

} // namespace casbind
