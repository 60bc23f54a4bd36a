// giac's calculator hooks: while giac evaluates in the calculator's mode
// (38) for the calculator it asks here whether a name is the calculator's,
// reads, calls and stores such names, and applies calculator function
// references. The answers come from cas_calc_names.h; the values cross
// through the converters.
#include "Tamsk/builtins/cas/core/giac_calls.h"

#include "Tamsk/builtins/cas/callbacks/cas_calc_names.h"
#include "Tamsk/builtins/cas/conversion/giac_converter.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace casbind {

namespace {

// giac's mode number of the calculator configuration.
constexpr int kCalculatorMode = 38;

giac::gen BadArgument(const giac::context *ctx) { return giac::gensizeerr(ctx); }

bool IsErrorValue(const giac::gen &g) { return g.type == giac::_STRNG && g.subtype == -1; }

// The calculator's reserved Home names: the one-letter names A-Z and θ,
// L0-L9, M0-M9, Z0-Z9 and the graphics G0-G9. giac reads them as the
// calculator's when it parses, without asking. When giac holds no value of
// its own for one, reading and storing it reach the Home variable.
bool IsHomeReservedName(const char *name)
{
    const std::size_t n = std::strlen(name);
    if (n == 1)
        return name[0] >= 'A' && name[0] <= 'Z';
    if (std::strcmp(name, "θ") == 0)
        return true;
    return n == 2 && (name[0] == 'L' || name[0] == 'M' || name[0] == 'Z' || name[0] == 'G') && name[1] >= '0' &&
           name[1] <= '9';
}

std::u16string Wide(const char *utf8) { return utf8 ? Utf8ToWide(utf8) : std::u16string(); }

// A qualified name (App.Name, Program.Name, giac's App::Name) is the
// calculator's alone: one that names nothing of an app or a program is
// refused, never read or stored as a variable of one of giac's folders.
bool IsQualified(const char *qualifier) { return qualifier && *qualifier; }

// Calculator objects held for one call, released on every exit.
class TObjects {
public:
    TObjects() = default;
    ~TObjects()
    {
        for (TVexaObj *obj : m_items)
            DropObjectRef(obj);
    }
    TObjects(const TObjects &) = delete;
    TObjects &operator=(const TObjects &) = delete;
    bool Add(const giac::gen &value)
    {
        TVexaObj *obj = CasToObject(value);
        if (!obj)
            return false;
        HoldObject(obj);
        m_items.push_back(obj);
        return !IsErrorObject(obj);
    }
    TVexaObj *const *Data() const { return m_items.data(); }
    int Count() const { return static_cast<int>(m_items.size()); }

private:
    std::vector<TVexaObj *> m_items;
};

// The arguments of a call or an index: one per element of a sequence, else
// the value itself; false when there are too many or one does not convert.
bool ConvertArguments(const giac::gen &args, TObjects *out)
{
    if (args.type == giac::_VECT && args.subtype == giac::_SEQ__VECT) {
        if (args._VECTptr->size() > static_cast<std::size_t>(CalcCallArgLimit))
            return false;
        for (const giac::gen &e : *args._VECTptr) {
            if (!out->Add(e))
                return false;
        }
        return true;
    }
    return out->Add(args);
}

// A calculator answer as a CAS value; the reference is dropped.
giac::gen TakeValue(TVexaObj *obj)
{
    int code = ConvertFailed;
    giac::gen value = ObjectToCas(obj, &code);
    DropObjectRef(obj);
    return value;
}

// The CAS variable of a graphing definition's kind.
giac::gen GraphingVariable(int kind)
{
    switch (kind) {
    case 2:
        return CasIdentifier("T");
    case 3:
        return CasIdentifier("θ");
    case 4:
        return giac::makesequence(CasIdentifier("X"), CasIdentifier("Y"));
    default:
        return CasIdentifier("X");
    }
}

giac::gen ProgramOf(const giac::gen &parameters, const giac::gen &body)
{
    return giac::symbolic(giac::at_program, giac::makesequence(parameters, giac::gen(giac::makevecteur(0)), body));
}

// A Home user function of one expression as a CAS program of its
// parameters; false when the name is no such function.
bool HomeUserFunction(giac::gen &value, const std::u16string &name, const giac::gen &args, bool call,
                      const giac::context *ctx)
{
    std::vector<std::u16string> parameters;
    const TVexaObj *body = CalcHomeUserFunction(name.c_str(), &parameters);
    if (!body)
        return false;
    giac::vecteur names;
    for (const std::u16string &p : parameters)
        names.push_back(CasIdentifier(WideToUtf8(p)));
    int code = ConvertFailed;
    const giac::gen expression = ObjectToCas(body, &code);
    if (code != ConvertOk) {
        value = BadArgument(ctx);
        return true;
    }
    value = ProgramOf(names.size() == 1 ? names.front() : giac::gen(names, giac::_SEQ__VECT), expression);
    if (call)
        value = giac::protecteval(giac::symbolic(giac::at_of, giac::makesequence(value, args)), 1,
                                  const_cast<giac::context *>(ctx));
    return true;
}

// A Geometry construction object: a parameter reads as its current value
// (the fourth operand); an object is not a function.
bool RecallGeoObject(giac::gen &value, const std::u16string &qualifier, const char *name, bool call,
                     const giac::context *ctx)
{
    const auto *handle = static_cast<const TCasValue *>(CalcGeoObjectValue(qualifier.c_str(), name));
    if (!handle)
        return false;
    const giac::gen *object = &handle->value;
    if (call) {
        value = BadArgument(ctx);
        return true;
    }
    value = *object;
    if (object->is_symb_of_sommet(giac::at_parameter)) {
        const giac::gen &operands = object->_SYMBptr->feuille;
        if (operands.type == giac::_VECT && operands._VECTptr->size() >= 4)
            value = (*operands._VECTptr)[3];
    }
    return true;
}

// An index of giac's brackets, evaluated and counted from 1 as the
// calculator counts (giac counts its brackets from 0); a sequence of
// indexes element by element.
giac::gen CalculatorIndex(const giac::gen &index, const giac::context *ctx)
{
    giac::gen evaluated = giac::protecteval(index, giac::eval_level(ctx), const_cast<giac::context *>(ctx));
    if (evaluated.type == giac::_VECT && evaluated.subtype == giac::_SEQ__VECT) {
        giac::vecteur counted;
        for (const giac::gen &e : *evaluated._VECTptr)
            counted.push_back(e + giac::gen(1));
        return giac::gen(counted, giac::_SEQ__VECT);
    }
    return evaluated + giac::gen(1);
}

bool Recall(giac::gen &value, const char *qualifier, const char *name, const giac::gen &args, bool call,
            const giac::context *ctx)
{
    const std::u16string q = Wide(qualifier);
    const std::u16string n = Wide(name);
    if (RecallGeoObject(value, q, name, call, ctx))
        return true;
    if (q.empty() && HomeUserFunction(value, n, args, call, ctx))
        return true;
    const int kind = CalcGraphingKind(q.c_str(), n.c_str());
    // name[index] arrives with its index and no call: the calculator's
    // name(index), the index counted from 1.
    const bool indexed = !call && !giac::is_undef(args) && kind == 0;
    const bool callHere = (call || indexed) && kind == 0;
    TObjects converted;
    if (callHere && !ConvertArguments(indexed ? CalculatorIndex(args, ctx) : args, &converted)) {
        value = BadArgument(ctx);
        return true;
    }
    TVexaObj *result = nullptr;
    const int answer = CalcRecall(q.c_str(), n.c_str(), converted.Data(), converted.Count(), callHere, &result);
    if (answer == CalcNameUnknown && !IsQualified(qualifier))
        return false;
    if (answer == CalcNameRefused || !result) {
        value = BadArgument(ctx);
        return true;
    }
    value = TakeValue(result);
    if (kind != 0 && !IsErrorValue(value)) {
        value = ProgramOf(GraphingVariable(kind), value);
        if (call)
            value = giac::protecteval(giac::symbolic(giac::at_of, giac::makesequence(value, args)), 1,
                                      const_cast<giac::context *>(ctx));
    }
    return true;
}

// Whether a value converted for a store holds a real that is no number (an
// infinity, undefined), alone, as a part of a complex, or as an item of a
// list or a matrix: giac's floats reach infinity where the calculator's
// reals overflow (to their largest), and no calculator variable is given
// one: such a store is refused as out of bounds, as an app's variable
// refuses a value out of its range.
bool HoldsNonFiniteReal(const TVexaObj *value)
{
    std::vector<const TVexaObj *> pending{value};
    while (!pending.empty()) {
        const TVexaObj *obj = pending.back();
        pending.pop_back();
        TBcdReal x{};
        TBcdComplex z{};
        if (IsObjectOfType(obj, ObjReal) && GetRealValue(obj, &x) && !IsFiniteReal(&x))
            return true;
        if (IsObjectOfType(obj, ObjComplex) && GetComplexValue(obj, &z) &&
            (!IsFiniteReal(&z.re) || !IsFiniteReal(&z.im)))
            return true;
        if (IsObjectOfType(obj, ObjList)) {
            for (int i = 0; i < ListCount(obj); ++i)
                pending.push_back(ListItems(obj)[i]);
        }
        if (IsObjectOfType(obj, ObjMatrix)) {
            const TVexaMatrice *m = MatrixOf(obj);
            for (std::uint32_t i = 0; i < MatrixItemCount(m); ++i) {
                GetComplexMatrixItem(m, i, &z);
                if (!IsFiniteReal(&z.re) || (IsComplexMatrix(m) && !IsFiniteReal(&z.im)))
                    return true;
            }
        }
    }
    return false;
}

// The calculator's refusal of a value out of a variable's range.
giac::gen OutOfBounds()
{
    TVexaObj *refusal = ErrorObject(ErrOutOfBounds);
    HoldObject(refusal);
    return TakeValue(refusal);
}

bool Store(giac::gen &value, const char *qualifier, const char *name, const giac::gen &index, const giac::gen &stored,
           const giac::context *ctx)
{
    const std::u16string q = Wide(qualifier);
    const std::u16string n = Wide(name);
    // An indexed target arrives as the whole at or of expression.
    const bool indexed = index.type == giac::_SYMB &&
                         (index._SYMBptr->sommet == giac::at_of || index._SYMBptr->sommet == giac::at_at);
    // A Geometry construction object takes the value itself.
    if (auto *object = static_cast<TCasValue *>(CalcGeoObjectValue(q.c_str(), name))) {
        value = indexed ? BadArgument(ctx) : stored;
        if (!indexed) {
            object->value = stored;
            object->foreign = false;
            object->bytes.clear();
        }
        return true;
    }
    // Converting the value may evaluate it (a CAS function's block body
    // would run): only for a name the calculator stores into.
    if (!CalcStoresInto(q.c_str(), n.c_str())) {
        if (!IsQualified(qualifier))
            return false;
        value = BadArgument(ctx);
        return true;
    }
    TObjects converted;
    if (indexed) {
        const giac::gen &operands = index._SYMBptr->feuille;
        const giac::gen last = operands.type == giac::_VECT && !operands._VECTptr->empty() ? operands._VECTptr->back()
                                                                                          : operands;
        const giac::gen evaluated =
            index._SYMBptr->sommet == giac::at_at
                ? CalculatorIndex(last, ctx)
                : giac::protecteval(last, giac::eval_level(ctx), const_cast<giac::context *>(ctx));
        if (!ConvertArguments(evaluated, &converted)) {
            value = BadArgument(ctx);
            return true;
        }
    }
    TObjects object;
    if (!object.Add(giac::protecteval(stored, 1, const_cast<giac::context *>(ctx)))) {
        value = BadArgument(ctx);
        return true;
    }
    if (HoldsNonFiniteReal(object.Data()[0])) {
        value = OutOfBounds();
        return true;
    }
    TVexaObj *result = nullptr;
    const int answer = CalcStore(q.c_str(), n.c_str(), converted.Data(), converted.Count(), indexed,
                                 object.Data()[0], &result);
    if (answer == CalcNameUnknown && !IsQualified(qualifier))
        return false;
    if (answer == CalcNameRefused || !result) {
        value = BadArgument(ctx);
        return true;
    }
    if (IsErrorObject(result)) {
        value = TakeValue(result);
        return true;
    }
    DropObjectRef(result);
    value = stored;
    return true;
}

// giac's one hook for reading, calling and storing: sto non-null stores.
bool StoreOrRecall(giac::gen &value, const char *qualifier, const char *name, giac::gen index, bool atOf,
                   const giac::context *ctx, const giac::gen *sto, bool onlyLocal)
{
    // Program locals reach the CAS already replaced by their values.
    if (onlyLocal || !name || !*name)
        return false;
    bool answered = true;
    try {
        answered = sto ? Store(value, qualifier, name, index, *sto, ctx) : Recall(value, qualifier, name, index, atOf, ctx);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &) {
        value = BadArgument(ctx);
    }
    // A refusal or the calculator's error ends the CAS's computation, as
    // giac's own errors do (an error value would be computed with).
    if (answered && IsErrorValue(value))
        throw std::runtime_error(*value._STRNGptr);
    return answered;
}

int IsKnownName(const char *qualifier, const char *name)
{
    if (!name || !*name)
        return 0;
    if ((!qualifier || !*qualifier) && IsHomeReservedName(name))
        return 3;
    try {
        const std::u16string q = Wide(qualifier);
        return CalcNameKind(qualifier ? q.c_str() : nullptr, Wide(name).c_str());
    } catch (const std::exception &) {
        return 0;
    }
}

// Calculator function references applied to arguments: nothing to apply.
giac::gen ApplyReference(const void *, const void *, const giac::gen &) { return giac::gen(0); }

} // namespace

giac::gen CallCalculatorName(const char *name, const giac::gen &args, const giac::context *ctx)
{
    giac::gen value;
    if (!Recall(value, nullptr, name, args, true, ctx))
        return BadArgument(ctx);
    return value;
}

void InstallCalcHooks()
{
    giac::storcl_38 = StoreOrRecall;
    giac::is_known_name_38 = IsKnownName;
    giac::of_pointer_38 = ApplyReference;
}

TCalculatorMode::TCalculatorMode(giac::context *ctx) : m_context(ctx), m_saved(giac::calc_mode(ctx))
{
    giac::calc_mode(kCalculatorMode, ctx);
}

TCalculatorMode::~TCalculatorMode() { giac::calc_mode(m_saved, m_context); }

} // namespace casbind
