#include "Tamsk/builtins/cas/calls/cas_calls.h"

#include "Tamsk/builtins/cas/calls/cas_locals.h"
#include "Tamsk/builtins/cas/conversion/giac_converter.h"
#include "Tamsk/builtins/cas/core/cas_system_view.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace casbind {

namespace {

// The CAS's level of evaluation for the CAS built-in.
constexpr int kBuiltinEvalLevel = 25;
// The most arguments of a CAS-qualified call.
constexpr int kMaxNameArgs = 16;
// Names the records of CAS names refer to; they are kept (like giac's own
// symbols) for the life of the process, at most this many.
constexpr std::size_t kNameTableLimit = 4096;
// App numbers whose variable becomes the CAS's default variable.
constexpr int kFunctionApp = 0;
constexpr int kParametricApp = 5;
constexpr int kPolarApp = 6;

// What the data word of a CAS name's record points to: the CAS value of the
// name, a command's function value or a variable's identifier. Records are
// freed without the binding knowing, so they own nothing: the names live in
// a table that is never destroyed (giac's own symbols outlive the
// process's destructors too).
struct TCasName {
    giac::gen value;
    bool command = false;
};

const TCasName *InternName(const std::string &utf8, const giac::gen &value, bool command)
{
    static auto *table = new std::unordered_map<std::string, std::unique_ptr<TCasName>>;
    const std::string key = (command ? "c" : "v") + utf8;
    if (const auto found = table->find(key); found != table->end())
        return found->second.get();
    if (table->size() >= kNameTableLimit)
        return nullptr;
    auto entry = std::make_unique<TCasName>();
    entry->value = value;
    entry->command = command;
    return table->emplace(key, std::move(entry)).first->second.get();
}

// The app variables as CAS identifiers. Made once and never destroyed:
// giac's own tables may be gone when the process's destructors run.
const giac::gen &AppVariable(int app)
{
    static const giac::gen *x = new giac::gen(giac::identificateur("X"));
    static const giac::gen *t = new giac::gen(giac::identificateur("T"));
    static const giac::gen *theta = new giac::gen(giac::identificateur("θ"));
    return app == kParametricApp ? *t : app == kPolarApp ? *theta : *x;
}

// While it lives, the CAS's default variable is the current app's variable
// (Function X, Parametric T, Polar θ; other apps leave it); the previous one
// is put back on every exit.
class TDefaultVariable {
public:
    TDefaultVariable() : m_saved(giac::vx_var)
    {
        const int app = SystemAppNumber();
        if (app == kFunctionApp || app == kParametricApp || app == kPolarApp)
            giac::vx_var = AppVariable(app);
    }
    ~TDefaultVariable() { giac::vx_var = m_saved; }
    TDefaultVariable(const TDefaultVariable &) = delete;
    TDefaultVariable &operator=(const TDefaultVariable &) = delete;

private:
    giac::gen m_saved;
};

// An argument with the running program's locals replaced, released on every
// exit when it is not the argument itself.
class TSubstituted {
public:
    TSubstituted(TVexaObj *arg, TEvalContext *context) : m_arg(arg), m_object(SubstituteLocals(arg, context)) {}
    ~TSubstituted()
    {
        if (m_object != m_arg)
            ReleaseObject(m_object);
    }
    TSubstituted(const TSubstituted &) = delete;
    TSubstituted &operator=(const TSubstituted &) = delete;
    TVexaObj *Get() const { return m_object; }

private:
    TVexaObj *m_arg;
    TVexaObj *m_object;
};

// A calculator argument as a CAS value: a string read as CAS syntax (false
// when it does not read), anything else converted.
bool ArgumentToCas(TVexaObj *arg, TEvalContext *context, giac::gen *out, TErrorCode *error)
{
    const TSubstituted object(arg, context);
    TVexaObj *value = object.Get();
    *error = ErrInvalidInput;
    if (IsErrorObject(value)) {
        *error = ErrorObjectCode(value);
        return false;
    }
    giac::context *ctx = &CurrentCasContext()->giac;
    if (IsObjectOfType(value, ObjString)) {
        const std::string text =
            WideToUtf8(std::u16string(StringText(value), static_cast<std::size_t>(StringLength(value))));
        return CasParseText(text, ctx, out);
    }
    int code = ConvertFailed;
    *out = ObjectToCas(value, &code);
    return code == ConvertOk;
}

// Runs a CAS call for a handler: the lock, the nesting limit and the default
// variable around it; a giac exception becomes an error object.
template <typename F>
TVexaObj *CasCall(F &&compute)
{
    TCasLock lock;
    const TCasNesting nesting;
    if (!nesting.Entered())
        return ErrorObject(ErrInsufficientMemory);
    try {
        const TDefaultVariable variable;
        TCasDeadline deadline;
        TVexaObj *answer = compute();
        if (!TCasDeadline::TimedOut())
            return answer;
        ReleaseObject(answer);
        return CasToObject(CasTimeoutValue());
    } catch (const std::bad_alloc &) {
        return ErrorObject(ErrInsufficientMemory);
    } catch (const std::exception &) {
        return TCasDeadline::TimedOut() ? CasToObject(CasTimeoutValue()) : ErrorObject(ErrInvalidInput);
    }
}

const TCasName *NameOf(const TBuiltinDesc *desc)
{
    return desc ? reinterpret_cast<const TCasName *>(desc->topic) : nullptr;
}

// The arguments converted in order; false with the error when one fails.
bool ConvertArguments(TVexaObj **args, int n, TEvalContext *context, giac::vecteur *out, TErrorCode *error)
{
    out->reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        giac::gen value;
        if (!ArgumentToCas(args[i], context, &value, error))
            return false;
        out->push_back(value);
    }
    return true;
}

giac::gen Sequence(const giac::vecteur &v) { return giac::gen(v, giac::_SEQ__VECT); }

bool IsEvalListCall(const TVexaObj *arg)
{
    return IsObjectOfType(arg, ObjCall) && As<TCallObj>(arg)->desc == BuiltinAt(RowEvalList);
}

// Arguments that are calls of EVALLIST are evaluated by the calculator
// first, one at a time: the handler asks for the evaluation and, called
// again, puts the value in that argument's place. Null once no such
// argument is left, else what the handler must return.
TVexaObj *EvaluateListArguments(TVexaObj **args, int argc)
{
    if (!args)
        return nullptr;
    EvalTeller teller(args, argc);
    const int count = teller.Count();
    const int pending = teller.Phase();
    if (pending > 0 && pending <= count) {
        TVexaObj **slot = teller.TakeSlot();
        TVexaObj *value = *slot;
        *slot = StaticZero();
        teller.SetArgument(pending - 1, value);
        teller.SetPhase(0);
        if (IsErrorObject(value))
            return value;
    }
    for (int i = 0; i < count; ++i) {
        if (IsEvalListCall(args[i])) {
            teller.SetPhase(i + 1);
            return teller.ClearSlot(args[i]);
        }
    }
    return nullptr;
}

} // namespace

} // namespace casbind

using namespace casbind;

TVexaObj *CasBuiltin(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return ErrorObject(ErrBadArgumentCount);
    if (TVexaObj *answer = EvaluateListArguments(args, argc))
        return answer;
    return CasCall([&]() -> TVexaObj * {
        giac::gen value;
        TErrorCode error = ErrInvalidInput;
        if (!ArgumentToCas(in[0], in.Context(), &value, &error))
            return ErrorObject(error);
        giac::context *ctx = &CurrentCasContext()->giac;
        return CasAnswerToObject(CasEvalProtected(value, kBuiltinEvalLevel, ctx));
    });
}

TVexaObj *CasNameCall(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    const TCasName *name = NameOf(desc);
    if (!name)
        return ErrorObject(ErrInvalidInput);
    if (in.Count() > kMaxNameArgs)
        return ErrorObject(ErrBadArgumentCount);
    if (TVexaObj *answer = EvaluateListArguments(args, argc))
        return answer;
    return CasCall([&]() -> TVexaObj * {
        giac::vecteur values;
        TErrorCode error = ErrInvalidInput;
        if (!ConvertArguments(args, in.Count(), in.Context(), &values, &error))
            return ErrorObject(error);
        giac::context *ctx = &CurrentCasContext()->giac;
        const int n = static_cast<int>(values.size());
        giac::gen expression;
        if (name->command) {
            const giac::gen &f = name->value;
            if (f.type != giac::_FUNC)
                return ErrorObject(ErrInvalidInput);
            if (!ApplyCasCommand(*f._FUNCptr, values, &expression))
                return ErrorObject(ErrBadArgumentType);
        } else {
            const giac::gen &id = name->value;
            expression = n == 0 ? id
                                : giac::gen(giac::symbolic(giac::at_of,
                                                           giac::makesequence(id, n == 1 ? values[0] : Sequence(values))));
        }
        return CasAnswerToObject(CasEvalProtected(expression, 1, ctx));
    });
}

TVexaObj *CasNameStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    const TCasName *name = NameOf(desc);
    if (!name || name->command)
        return ErrorObject(ErrInvalidInput);
    if (in.Count() > kMaxNameArgs)
        return ErrorObject(ErrBadArgumentCount);
    return CasCall([&]() -> TVexaObj * {
        giac::vecteur indexes;
        TErrorCode error = ErrInvalidInput;
        if (!ConvertArguments(args, in.Count(), nullptr, &indexes, &error))
            return ErrorObject(error);
        int code = ConvertFailed;
        const giac::gen stored = ObjectToCas(value, &code);
        if (code != ConvertOk)
            return ErrorObject(ErrInvalidInput);
        giac::context *ctx = &CurrentCasContext()->giac;
        const giac::gen &id = name->value;
        const int n = static_cast<int>(indexes.size());
        const giac::gen target =
            n == 0 ? id
                   : giac::gen(giac::symbolic(giac::at_of, giac::makesequence(id, n == 1 ? indexes[0] : Sequence(indexes))));
        giac::gen answer;
        {
            const TCalculatorMode mode(ctx);
            answer = giac::sto(stored, target, ctx);
        }
        if (IsGiacError(answer))
            return ErrorObject(ErrInvalidInput);
        return CasToObject(answer);
    });
}

const TBuiltinDesc *CasNameDescriptor(const TVexaObj *name, bool valueRequired)
{
    if (!IsObjectOfType(name, ObjIdentifier) || IdentifierNameLength(name) <= 0)
        return nullptr;
    const std::string utf8 =
        WideToUtf8(std::u16string(IdentifierName(name), static_cast<std::size_t>(IdentifierNameLength(name))));
    TCasLock lock;
    const TCasName *entry = nullptr;
    try {
        giac::gen command;
        // A qualified name is the command the CAS view reads for it (CAS.LU
        // the CAS's LU, CAS.Si the sine integral, not lu and si), or else
        // one spelt in capitals (CAS.EXPAND); a plain one must name it exactly,
        // so that the calculator's capital names are never taken for CAS
        // commands.
        const bool isCommand = FindCasCommandExact(utf8.c_str(), &command) ||
                               (!valueRequired && FindCasCommand(utf8.c_str(), &command));
        if (isCommand) {
            entry = InternName(utf8, command, true);
        } else {
            if (valueRequired) {
                // Looked up through a passing identifier: every unknown name
                // of the calculator's text comes here, and giac's table of
                // symbols keeps what it is given.
                giac::context *ctx = &CurrentCasContext()->giac;
                const giac::gen probe = giac::gen(giac::identificateur(utf8));
                const giac::gen value = OnCasStack([&] { return giac::eval(probe, 1, ctx); });
                if (value.type == giac::_IDNT && value == probe)
                    return nullptr;
            }
            entry = InternName(utf8, CasIdentifier(utf8), false);
        }
    } catch (const std::exception &) {
        return nullptr;
    }
    if (!entry)
        return nullptr;
    TBuiltinDesc *desc = NewDynamicDescriptor(u"", CasNameCall, entry->command ? nullptr : CasNameStore, 0,
                                              kMaxNameArgs, 0, reinterpret_cast<std::uintptr_t>(entry));
    if (desc)
        desc->evalMask = 0;
    return desc;
}
