/*
 * Reads and writes calculator variables by running small expressions through the interpreter
 * instead of touching storage directly. A name is parsed into an object by NameObject, and both
 * reading and storing then go through Evaluate, which applies the same no-interaction flag and
 * time limit. TObjRef holders keep the intermediate objects for the length of a call.
 */
#include "Tamsk/apps/solve/solve_values.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"

namespace solveapp {

namespace {

// The separator setting whose marks are "." and ",".
constexpr std::uint32_t kDotSeparator = 3;

// A name as an object; false when the text is no single name.
bool NameObject(const std::u16string &name, TObjRef &out)
{
    if (name.empty() || !out.ParseText(name.c_str()))
        return false;
    // Text that parses to something else, such as a number, is refused here.
    return IsObjectOfType(out.Get(), ObjCall);
}

TVexaObj *Evaluate(TVexaObj *object) { return EvalObjectFor(object, EvalFlagNoInteraction, SystemEvalTimeLimit()); }

} // namespace

bool NameValue(const std::u16string &name, TBcdReal *value)
{
    TObjRef ref;
    if (!NameObject(name, ref))
        return false;
    TObjRef result(Evaluate(ref.Get()));
    if (IsErrorObject(result.Get()) || !IsObjectOfType(result.Get(), ObjReal))
        return false;
    return GetRealValue(result.Get(), value);
}

// Works in two steps that can fail separately: the assignment is first built as an object, then
// evaluated, and only the evaluation stores. Null values and unusable names give ErrInvalidInput.
int StoreValue(const std::u16string &name, TVexaObj *value)
{
    TObjRef ref;
    if (!value || !NameObject(name, ref))
        return ErrInvalidInput;
    TObjRef store(ApplyBinaryOp(ref.Get(), value, RowAssign));
    if (IsErrorObject(store.Get()))
        return ErrorObjectCode(store.Get());
    TObjRef result(Evaluate(store.Get()));
    return IsErrorObject(result.Get()) ? ErrorObjectCode(result.Get()) : 0;
}

int StoreReal(const std::u16string &name, const TBcdReal &value)
{
    TObjRef object(NewRealObject(&value, 0, false));
    return StoreValue(name, object.Get());
}

bool ReadNumber(const std::u16string &text, TObjRef &out)
{
    TObjRef parsed;
    if (text.empty() || !parsed.ParseText(text.c_str()))
        return false;
    // Reached only once the text has parsed, so unparsable text leaves out as it was, while a
    // result that is not a real leaves it cleared.
    out.Set(nullptr);
    TObjRef value(Evaluate(parsed.Get()));
    if (!IsObjectOfType(value.Get(), ObjReal))
        return false;
    out.Assign(value);
    return true;
}

TBcdReal ValueOrZero(const std::u16string &name)
{
    TBcdReal value{};
    if (NameValue(name, &value))
        return value;
    // The variable is written even though this is a read; the store's error code is ignored and 0
    // is returned either way.
    StoreReal(name, RealZero);
    return RealZero;
}

TDotMarkScope::TDotMarkScope()
{
    if (g_system) {
        m_saved = g_system->settings.separator;
        g_system->settings.separator = kDotSeparator;
    }
}

// Nested scopes unwind in reverse order, so the outermost one puts back the user's own setting.
TDotMarkScope::~TDotMarkScope()
{
    if (g_system)
        g_system->settings.separator = m_saved;
}

} // namespace solveapp
