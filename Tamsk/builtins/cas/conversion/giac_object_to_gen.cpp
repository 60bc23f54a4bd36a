// The object-to-CAS half of the converter.
#include "Tamsk/builtins/cas/conversion/giac_converter.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/core/giac_kept_names.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <gmp.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

namespace casbind {

namespace {

// Relies on the order of giac's type codes: machine integers, doubles, big integers,
// multi-precision reals and complex numbers come first, up to _CPLX. Fractions and giac's own
// floats lie outside that run and are named one by one.
bool IsCasNumber(const giac::gen &g)
{
    return g.type <= giac::_CPLX || g.type == giac::_FRAC || g.type == giac::_FLOAT_;
}

bool IsCasInteger(const giac::gen &g) { return g.type == giac::_INT_ || g.type == giac::_ZINT; }

// 2^63 and above as a positive GMP integer.
giac::gen UnsignedToGen(std::uint64_t value)
{
    // A cast to the signed longlong would turn 2^63 into -2^63, so the eight bytes are imported as
    // one unsigned word in the machine's byte order. The gen keeps its own copy of the number, so
    // z is cleared here.
    mpz_t z;
    mpz_init(z);
    mpz_import(z, 1, -1, sizeof value, 0, 0, &value);
    giac::gen g(z);
    mpz_clear(z);
    return g;
}

// Builds the call as a node and evaluates nothing, so plus(5, neg(3)) stays in that form until the
// CAS evaluates it.
giac::gen Symbolic(const giac::unary_function_ptr *f, const giac::gen &argument)
{
    return giac::symbolic(*f, argument);
}

// The bare identifier is giac's unsigned infinity. The signed ones are made by wrapping it in
// at_plus or at_neg.
giac::gen Infinity() { return giac::gen(giac::identificateur("infinity")); }

// A finite real beyond the range of normal doubles (the calculator's
// exponents reach 499): giac's multi-precision float of the exact value
// (mantissa x 10^(exponent - 14)) rounded once to ExtendedRealBits bits.
constexpr int ExtendedRealBits = 53;

giac::gen ExtendedRealToGen(const TBcdReal *x)
{
    std::int64_t mantissa = 0;
    for (int i = 1; i <= RealDigits; ++i)
        mantissa = mantissa * 10 + RealDigit(x, i);
    if (IsNegativeKind(x->kind))
        mantissa = -mantissa;
    // The digits are read as one whole number, which moves the decimal point RealDigits - 1
    // places. With 15 digits, 1.5E400 becomes 150000000000000 x 10^386.
    const int shift = x->exponent - (RealDigits - 1);
    const giac::gen digits(static_cast<::longlong>(mantissa));
    // The power of ten is taken with a non-negative exponent, and a negative shift divides by it
    // instead. Both ways stay exact (an integer or a fraction), so the only rounding is the one in
    // accurate_evalf.
    const giac::gen scale = giac::pow(giac::gen(10), shift < 0 ? -shift : shift);
    const giac::gen exact = shift < 0 ? giac::rdiv(digits, scale, nullptr) : digits * scale;
    return giac::accurate_evalf(exact, ExtendedRealBits);
}

// The name comes without its qualifier. CallToGen puts the qualifier in front itself when a call
// has one.
std::u16string IdentifierBareName(const TVexaObj *id)
{
    return std::u16string(IdentifierName(id), static_cast<std::size_t>(IdentifierNameLength(id)));
}

// The calculator's names of the operators that the CAS spells differently.
std::string CasNameOf(const std::u16string &name)
{
    if (name == u"√")
        return "sqrt";
    if (name == u"\xE004")
        return "inv";
    if (name == u"²")
        return "sq";
    // Negation shares its CAS name with subtraction, so CallToGen tells the two apart by the
    // number of arguments.
    if (name == u"NEG")
        return "-";
    return WideToUtf8(name);
}

// A definite integral's variable, in its integrand, becomes a name of that
// integral's own, which nothing holds a value in and which no integral
// around it or inside it shares (the depth of the node tells them apart):
// the CAS takes a variable that holds a value (a Home variable) out of the
// way under one fixed name of its own, the same for an inner and an outer
// integral, which would make the two one variable. The name cannot be typed
// (it begins with a space).
void OwnIntegralVariable(giac::vecteur *arguments, int depth, const giac::context *ctx)
{
    giac::vecteur &v = *arguments;
    const giac::gen own = casbind::KeptName(" integral" + std::to_string(depth), ctx);
    // This must come before v[1] is overwritten, because v[1] is the name being looked for. The
    // bounds in v[2] and v[3] lie outside the variable's scope and keep their names.
    v[0] = casbind::WithNameReplaced(v[0], v[1], own, ctx);
    v[1] = own;
}

// Whether an expression stores into a name anywhere in it (:=, =<, ▶ and
// the +=, -=, *=, /= forms), or is too deep or too large to tell.
bool StoresSomething(const giac::gen &expression)
{
    static const giac::unary_function_ptr *const kStores[] = {
        giac::at_sto, giac::at_array_sto, giac::at_increment, giac::at_decrement, giac::at_multcrement,
        giac::at_divcrement,
    };
    // The carry is not used. Since passDeepParts is false, a part too deep to enter ends the walk
    // as Cut, and the test below counts that as a store, just like a store that was found.
    const TValueWalkEnd end = WalkValueParts(expression, 0, false, [](const giac::gen &part, int &) {
        if (part.type == giac::_SYMB)
            for (const giac::unary_function_ptr *store : kStores)
                if (part._SYMBptr->sommet == *store)
                    return TPartVisit::Stop;
        return TPartVisit::Enter;
    });
    return end != TValueWalkEnd::Finished;
}

} // namespace

// Builds the call of f on the arguments without evaluating it: a single argument stands alone, any
// other number goes in as a sequence. A command that takes its arguments unevaluated would see a
// quote as part of the expression, so one outer quote is taken off. If the quoted expression
// stores into a name, the result is false and *out is not touched. The arguments are a copy, so
// the caller's vector keeps its quotes.
bool ApplyCasCommand(const giac::unary_function_ptr &f, giac::vecteur arguments, giac::gen *out)
{
    if (f.quoted())
        for (giac::gen &a : arguments)
            if (a.is_symb_of_sommet(giac::at_quote)) {
                if (StoresSomething(a._SYMBptr->feuille))
                    return false;
                // The inner expression is copied first, because assigning to a may release the
                // node that holds it.
                a = giac::gen(a._SYMBptr->feuille);
            }
    *out = giac::symbolic(f, arguments.size() == 1 ? arguments.front() : giac::gen(arguments, giac::_SEQ__VECT));
    return true;
}

giac::gen CGenToObject::RealToGen(const TBcdReal *x) const
{
    // An integral real with an exponent up to 13 becomes an exact integer: 3 goes over as the
    // integer 3, while 1E14 goes over as a double.
    if (m_context->exactIntegers && IsFiniteReal(x) && x->exponent < 14 && IsIntegerReal(x))
        return giac::gen(static_cast<::longlong>(RealToInt64(x)));
    const double d = RealToDouble(x);
    // Catches values that a double would turn into infinity, zero or a subnormal, such as 1E400 or
    // 1E-310. Zero is let through because a double holds it exactly. A real of a non-finite kind
    // skips both tests and becomes whatever double RealToDouble gives.
    if (IsFiniteReal(x) && !IsRealZero(x) && !(std::isfinite(d) && std::fabs(d) >= DBL_MIN))
        return ExtendedRealToGen(x);
    return giac::gen(d);
}

giac::gen CGenToObject::CompactRealToGen(TCompactReal word) const
{
    TBcdReal x;
    UnpackCompactReal(word, &x);
    return RealToGen(&x);
}

// The real part is in words[0] and the imaginary part in words[1]. Each is converted by itself, so
// one may become an exact integer and the other a double.
giac::gen CGenToObject::CompactComplexToGen(const TCompactReal *words) const
{
    return giac::gen(CompactRealToGen(words[0]), CompactRealToGen(words[1]));
}

// Converts by the object's type and recurses for lists, calls and units with depth + 1, so nesting
// beyond ConvertDepthLimit fails instead of exhausting the stack. A null object fails as well.
// Callers must look at the code before using *out, which a failure can leave unset.
int CGenToObject::ObjectToGen(giac::gen *out, const TVexaObj *obj, int depth)
{
    if (!obj || depth > ConvertDepthLimit)
        return ConvertFailed;
    switch (ObjectType(obj)) {
    case ObjReal: {
        TBcdReal x;
        RealObjectValue(obj, &x);
        if (x.kind == KindPlusInfinity)
            *out = Symbolic(giac::at_plus, Infinity());
        else if (x.kind == KindMinusInfinity)
            *out = Symbolic(giac::at_neg, Infinity());
        else
            *out = RealToGen(&x);
        return ConvertOk;
    }
    case ObjInteger: {
        const std::uint64_t value = As<TIntegerObj>(obj)->value;
        // At 64 bits a set top bit belongs to the magnitude: sixty-four one bits mean 2^64 - 1,
        // not -1.
        if (IntegerWidth(obj) == 64 && (value >> 63))
            *out = UnsignedToGen(value);
        else
            *out = giac::gen(static_cast<::longlong>(value));
        return ConvertOk;
    }
    case ObjString:
        *out = giac::string2gen(WideToUtf8(std::u16string(StringText(obj), StringLength(obj))), false);
        return ConvertOk;
    case ObjComplex: {
        TBcdComplex z;
        ComplexObjectValue(obj, &z);
        *out = giac::gen(RealToGen(&z.re), RealToGen(&z.im));
        return ConvertOk;
    }
    case ObjMatrix: {
        const TVexaMatrice *m = MatrixOf(obj);
        const bool complex = IsComplexMatrix(m);
        const TCompactReal *words = MatrixWords(m);
        // Elements are stored row by row, and a complex one takes two words. In a complex matrix
        // of 2 rows and 3 columns, row 1, column 2 (from 0) has index 5 and sits in words 10 and
        // 11.
        auto element = [&](std::uint32_t index) {
            return complex ? CompactComplexToGen(&words[2 * index]) : CompactRealToGen(words[index]);
        };
        if (IsVectorMatrix(m)) {
            giac::vecteur v;
            v.reserve(m->columns);
            for (std::uint32_t i = 0; i < m->columns; ++i)
                v.push_back(element(i));
            *out = giac::gen(v, 0);
            return ConvertOk;
        }
        giac::vecteur rows;
        rows.reserve(m->rows);
        for (std::uint32_t r = 0; r < m->rows; ++r) {
            giac::vecteur row;
            row.reserve(m->columns);
            for (std::uint32_t c = 0; c < m->columns; ++c)
                row.push_back(element(r * m->columns + c));
            rows.push_back(giac::gen(row, 0));
        }
        *out = giac::gen(rows, 0);
        return ConvertOk;
    }
    case ObjError: {
        const char16_t *text = ErrorMessageText(ErrorObjectCode(obj));
        // giac's error value: a string of subtype -1.
        *out = giac::string2gen(WideToUtf8(text ? text : u""), false);
        out->subtype = -1;
        return ConvertOk;
    }
    // The list subtype set at the end tells a list from the plain vectors (subtype 0) made for
    // matrices. The first item that fails ends the conversion with its code.
    case ObjList: {
        giac::vecteur v;
        v.reserve(static_cast<std::size_t>(ListCount(obj)));
        for (int i = 0; i < ListCount(obj); ++i) {
            giac::gen item;
            const int code = ObjectToGen(&item, ListItems(obj)[i], depth + 1);
            if (code != ConvertOk)
                return code;
            v.push_back(item);
        }
        *out = giac::gen(v, giac::_LIST__VECT);
        return ConvertOk;
    }
    case ObjIdentifier:
        *out = CasIdentifier(WideToUtf8(IdentifierBareName(obj)));
        return ConvertOk;
    case ObjCall:
        return CallToGen(out, obj, depth);
    case ObjUnit:
        return UnitToGen(out, obj, depth);
    case ObjCas: {
        // The value it carries; a kept foreign archive is no value.
        const auto *handle = static_cast<const TCasValue *>(As<TCasObj>(obj)->gen);
        if (!handle || handle->foreign)
            return ConvertFailed;
        *out = handle->value;
        return ConvertOk;
    }
    // Leaves *out as the caller made it. For a list item or a call's argument that is a default
    // gen, the integer 0.
    case ObjEvaluateThis:
        return ConvertOk;
    default:
        return ConvertFailed;
    }
}

// Names with a fixed meaning are settled first, then the arguments are converted, and what is left
// is tried as a store, as a CAS command and last as a function the CAS does not know. The order
// matters: a name handled early does not reach the command lookup.
int CGenToObject::CallToGen(giac::gen *out, const TVexaObj *call, int depth)
{
    const TBuiltinDesc *desc = As<TCallObj>(call)->desc;
    const int n = CallArgCount(call);
    TVexaObj *const *args = CallArgs(call);
    std::u16string name;
    if (desc && desc->name) {
        name = desc->name;
        // Parentheses leave no node behind, since the tree already holds the grouping.
        if (name == u"(" && n == 1)
            return ObjectToGen(out, args[0], depth + 1);
        if (name == u"i" || name == u"\xE003") {
            *out = ImaginaryUnit();
            return ConvertOk;
        }
        if (name == u"π") {
            *out = giac::gen(giac::identificateur("pi"));
            return ConvertOk;
        }
        if (name == u"e" && n == 0) {
            *out = Symbolic(giac::at_exp, giac::gen(1));
            return ConvertOk;
        }
        if (name == u"e^" && n == 1) {
            giac::gen a;
            const int code = ObjectToGen(&a, args[0], depth + 1);
            if (code == ConvertOk)
                *out = Symbolic(giac::at_exp, a);
            return code;
        }
    } else {
        // A call without a named descriptor is known by its leading identifier. A qualifier goes
        // in front of the name, joined by the current qualifier mark, so the lookup below sees the
        // full name.
        const TVexaObj *leading = As<TCallObj>(call)->leading;
        if (!IsObjectOfType(leading, ObjIdentifier))
            return ConvertFailed;
        name = IdentifierBareName(leading);
        if (QualifierLength(leading) > 0)
            name = std::u16string(IdentifierQualifier(leading), static_cast<std::size_t>(QualifierLength(leading))) +
                   CurrentQualifierMark() + name;
    }
    // The calculator's infinities (and the names the CAS's own come back
    // as) are the CAS's infinities.
    if (n == 0 && (name == u"∞" || name == u"±∞" || name == u"-∞")) {
        *out = name == u"±∞" ? Infinity() : Symbolic(name == u"∞" ? giac::at_plus : giac::at_neg, Infinity());
        return ConvertOk;
    }
    giac::vecteur v;
    v.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        giac::gen a;
        const int code = ObjectToGen(&a, args[i], depth + 1);
        if (code != ConvertOk)
            return code;
        v.push_back(a);
    }
    // Stores: target := value and value ▶ target are giac's sto(value, target).
    if (n == 2 && (name == u":=" || name == u"▶")) {
        // A := 5 arrives as (A, 5) and 5 ▶ A as (5, A). Swapping the first form makes both sto(5,
        // A).
        const bool assign = name == u":=";
        *out = Symbolic(giac::at_sto, giac::makesequence(assign ? v[1] : v[0], assign ? v[0] : v[1]));
        return ConvertOk;
    }
    const std::string casName = CasNameOf(name);
    giac::gen f;
    // IFTE is the CAS's when, which keeps a test it cannot decide yet (as in
    // an integrand, whose variable is unknown) instead of taking a branch.
    if ((name == u"IFTE" && n == 3 && FindCasCommandExact("when", &f)) || FindCasCommand(casName.c_str(), &f)) {
        const giac::unary_function_ptr &fn = *f._FUNCptr;
        if (fn == *giac::at_neg && n == 2) {
            const giac::gen &b = v[1];
            // Subtraction is written as a sum. A number that is not strictly positive is negated
            // at once, so 5 - (-3) becomes plus(5, 3), while 5 - 3 becomes plus(5, neg(3)).
            if (IsCasNumber(b) && !giac::is_strictly_positive(b, &m_context->giac))
                *out = Symbolic(giac::at_plus, giac::makesequence(v[0], -b));
            else
                *out = Symbolic(giac::at_plus, giac::makesequence(v[0], Symbolic(giac::at_neg, b)));
            return ConvertOk;
        }
        // Two integers are divided here into an exact value, so 6/4 becomes the fraction 3/2. A
        // zero divisor stays an unevaluated division for the CAS to judge.
        if (fn == *giac::at_division && n == 2 && IsCasInteger(v[0]) && IsCasInteger(v[1])) {
            if (giac::is_zero(v[1], &m_context->giac))
                *out = Symbolic(giac::at_division, giac::makesequence(v[0], v[1]));
            else
                *out = giac::rdiv(v[0], v[1], &m_context->giac);
            return ConvertOk;
        }
        // Four arguments are the definite form: integrand, variable and two bounds. The variable
        // has to be a plain identifier, as a name is what gets replaced.
        if ((fn == *giac::at_integrate || fn == *giac::at_int) && n == 4 && v[1].type == giac::_IDNT)
            OwnIntegralVariable(&v, depth, &m_context->giac);
        return ApplyCasCommand(fn, std::move(v), out) ? ConvertOk : ConvertFailed;
    }
    // A name the CAS has no command for becomes an identifier. With arguments it is an
    // application: f(x) gives of(f, x), and f(x, y) gives of(f, (x, y)) with the arguments in one
    // sequence.
    const giac::gen id = CasIdentifier(casName);
    if (n == 0)
        *out = id;
    else
        *out = Symbolic(giac::at_of, giac::makesequence(id, n == 1 ? v[0] : giac::gen(v, giac::_SEQ__VECT)));
    return ConvertOk;
}

// Makes unit([value, expression]), where the expression is a product of unit names raised to
// powers. A value of 5 with kilometre to the power 1 and second to the power -1 gives the pair 5
// and _km * _s^-1.
int CGenToObject::UnitToGen(giac::gen *out, const TVexaObj *unit, int depth)
{
    giac::gen value;
    const int code = ObjectToGen(&value, As<TUnitObj>(unit)->value, depth + 1);
    if (code != ConvertOk)
        return code;
    giac::gen expression(0);
    const TUnitItem *items = UnitItems(unit);
    for (int i = 0; i < UnitItemCount(unit); ++i) {
        const TUnitItem &item = items[i];
        // The index is checked before it is used on g_unitTable.
        if (item.unit >= UnitTableCount)
            return ConvertFailed;
        std::u16string name = u"_";
        // A prefix index at or above UnitPrefixCount means that the unit has no prefix letter.
        if (item.prefix < UnitPrefixCount)
            name += UnitPrefixLetters[item.prefix];
        name += g_unitTable[item.unit].name;
        giac::gen factor(giac::identificateur(WideToUtf8(name)));
        if (item.exponent != 1)
            factor = Symbolic(giac::at_pow, giac::makesequence(factor, giac::gen(static_cast<int>(item.exponent))));
        // The first factor replaces the starting 0, which would otherwise stay in the product.
        // Later ones nest to the left: (a * b) * c.
        expression = i == 0 ? factor : Symbolic(giac::at_prod, giac::makesequence(expression, factor));
    }
    // giac's own unit values hold a plain pair.
    *out = Symbolic(giac::at_unit, giac::gen(giac::makevecteur(value, expression), 0));
    return ConvertOk;
}

} // namespace casbind
