#include "Tamsk/builtins/cas/callbacks/cas_calc_names.h"

#include "Tamsk/builtins/cas/core/cas_system_view.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// App numbers of the apps whose names the CAS reaches.
constexpr int kFunctionApp = 0;
constexpr int kParametricApp = 5;
constexpr int kPolarApp = 6;
constexpr int kSequenceApp = 17;
constexpr int kGeometryApp = 15;
// The longest construction object name, in UTF-8 bytes.
constexpr std::size_t kGeoNameLimit = 31;

TGeoObjectLookup g_geoObjectLookup = nullptr;

// A qualifier "n" or "num" stands for no qualifier.
std::u16string_view EffectiveQualifier(const char16_t *qualifier)
{
    const std::u16string_view q = WStrView(qualifier);
    return q == u"n" || q == u"num" ? std::u16string_view() : q;
}

// Whether the app that the hook works on exists: the app of the qualifier
// when one is given, else the current app, and it has that number.
bool AppOfNumber(std::u16string_view qualifier, int number)
{
    if (qualifier.empty())
        return SystemAppNumber() == number;
    return SystemAppNumberNamed(std::u16string(qualifier).c_str()) == number;
}

bool HasAppName(TAppHandle *app, const char16_t *name)
{
    const TEvalServices &services = EvalServices();
    return app && services.appFunction && services.appFunction(app, name, 0);
}

// The calculator identifier of a qualified name; null when it does not fit.
// Without a qualifier the name may carry one itself, written with the
// current qualifier mark (App.Name), as the calculator's own names reach
// the CAS.
TVexaObj *QualifiedIdentifier(std::u16string_view qualifier, std::u16string_view name)
{
    if (qualifier.empty()) {
        TVexaObj *id = NewIdentifier(std::u16string(name).c_str(), static_cast<int>(name.size()), 0);
        return id && !IsErrorObject(id) ? id : nullptr;
    }
    const std::u16string text = std::u16string(qualifier) + u'.' + std::u16string(name);
    TVexaObj *id = NewIdentifier(text.c_str(), static_cast<int>(text.size()), u'.');
    if (!id || IsErrorObject(id))
        return nullptr;
    if (IdentifierNameLength(id) != static_cast<int>(name.size()) || QualifierLength(id) != static_cast<int>(qualifier.size())) {
        ReleaseObject(id);
        return nullptr;
    }
    return id;
}

bool TooLong(std::u16string_view qualifier, std::u16string_view name)
{
    return qualifier.size() + name.size() + 1 >= static_cast<std::size_t>(CalcQualifiedNameLimit);
}

// What a name reaches: a built-in of the table (unqualified names only),
// else what the calculator's name resolution finds (never the CAS's own
// names). The node is built with the built-in's record, or leads with the
// identifier.
struct TTarget {
    const TBuiltinDesc *builtin = nullptr;
    TVexaObj *identifier = nullptr;   // held
};

// The built-ins that read a string as code: EXPR (calculator text) and CAS
// (CAS text again). CAS text reads no string as code, as giac's own such
// commands are not in its table: reached from the CAS, their names are no
// calculator names.
bool ReadsTextAsCode(const TBuiltinDesc *builtin)
{
    const std::u16string_view name = builtin->name;
    return name == u"EXPR" || name == u"CAS";
}

bool FindTarget(std::u16string_view qualifier, std::u16string_view name, TTarget *out)
{
    if (qualifier.empty()) {
        const std::u16string text(name);
        const TBuiltinDesc *builtin = FindBuiltinByName(text.c_str(), static_cast<int>(text.size()));
        if (builtin && ReadsTextAsCode(builtin))
            return false;
        if (builtin && builtin->handler) {
            out->builtin = builtin;
            return true;
        }
    }
    TVexaObj *id = QualifiedIdentifier(qualifier, name);
    if (!id)
        return false;
    HoldObject(id);
    const TBuiltinDesc *desc = nullptr;
    const bool found = ResolveName(nullptr, id, &desc, false, true) && desc;
    if (desc && (desc->flags & BuiltinDynamic))
        FreeDescriptor(desc);
    if (!found) {
        DropObjectRef(id);
        return false;
    }
    out->identifier = id;
    return true;
}

bool CountFits(const TTarget &target, int argc)
{
    if (argc > CalcCallArgLimit)
        return false;
    return !target.builtin || (argc >= target.builtin->minArgs && argc <= target.builtin->maxArgs);
}

TVexaObj *TargetNode(const TTarget &target, TVexaObj *const *args, int argc)
{
    return target.builtin ? NewCallNode(target.builtin, args, argc) : NewFunctionNode(target.identifier, args, argc);
}

// Evaluates a node built for the CAS; a new reference to its value.
TVexaObj *EvaluateNode(TVexaObj *node)
{
    HoldObject(node);
    TVexaObj *value = EvalObject(node);
    HoldObject(value);
    DropObjectRef(node);
    return value;
}

} // namespace

int CalcNameKind(const char16_t *qualifier, const char16_t *name)
{
    if (!name || !*name)
        return 0;
    const TEvalServices &services = EvalServices();
    const std::u16string_view q = WStrView(qualifier);
    if (!q.empty()) {
        TAppHandle *app = services.findApp ? services.findApp(std::u16string(q).c_str()) : nullptr;
        return HasAppName(app, name) ? 1 : 0;
    }
    if (services.findApp && services.findApp(name))
        return 2;
    if (services.currentApp && HasAppName(services.currentApp(), name))
        return 1;
    const int count = services.appCount ? services.appCount() : 0;
    for (int i = 0; i < count && services.appAt; ++i) {
        TAppHandle *app = services.appAt(i);
        if (app && services.appIsBuiltIn && services.appIsBuiltIn(app) && HasAppName(app, name))
            return 1;
    }
    return 0;
}

int CalcGraphingKind(const char16_t *qualifier, const char16_t *name)
{
    if (!name || !name[0] || name[1] < u'0' || name[1] > u'9')
        return 0;
    const std::u16string_view q = EffectiveQualifier(qualifier);
    switch (name[0]) {
    case u'F':
        return AppOfNumber(q, kFunctionApp) ? 1 : 0;
    case u'X':
    case u'Y':
        return AppOfNumber(q, kParametricApp) ? 2 : 0;
    case u'R':
        return AppOfNumber(q, kPolarApp) ? 3 : 0;
    case u'V':
        return AppOfNumber(q, kSequenceApp) ? 4 : 0;
    default:
        return 0;
    }
}

int CalcRecall(const char16_t *qualifier, const char16_t *name, TVexaObj *const *args, int argc, bool call,
               TVexaObj **result)
{
    *result = nullptr;
    const std::u16string_view q = EffectiveQualifier(qualifier);
    std::u16string_view n = WStrView(name);
    if (n.size() >= 2 && n.front() == u'\'' && n.back() == u'\'')
        n = n.substr(1, n.size() - 2);
    if (n.empty())
        return CalcNameUnknown;
    if (TooLong(WStrView(qualifier), WStrView(name)))
        return CalcNameRefused;
    TTarget target;
    if (!FindTarget(q, n, &target))
        return CalcNameUnknown;
    if (!call)
        argc = 0;
    int answer = CalcNameRefused;
    if (CountFits(target, argc)) {
        TVexaObj *node = TargetNode(target, args, argc);
        if (!node || IsErrorObject(node)) {
            *result = node ? node : ErrorObject(ErrInsufficientMemory);
            HoldObject(*result);
        } else {
            *result = EvaluateNode(node);
        }
        answer = CalcNameDone;
    }
    DropObjectRef(target.identifier);
    return answer;
}

int CalcStore(const char16_t *qualifier, const char16_t *name, TVexaObj *const *args, int argc, bool indexed,
              TVexaObj *value, TVexaObj **result)
{
    *result = nullptr;
    const std::u16string_view q = EffectiveQualifier(qualifier);
    const std::u16string_view n = WStrView(name);
    if (n.empty() || !value)
        return CalcNameUnknown;
    if (TooLong(WStrView(qualifier), n))
        return CalcNameRefused;
    TTarget target;
    if (!FindTarget(q, n, &target))
        return CalcNameUnknown;
    if (!indexed)
        argc = 0;
    int answer = CalcNameRefused;
    if (CountFits(target, argc)) {
        answer = CalcNameDone;
        TVexaObj *node = TargetNode(target, args, argc);
        if (!node || IsErrorObject(node)) {
            *result = node ? node : ErrorObject(ErrInsufficientMemory);
            HoldObject(*result);
        } else {
            TVexaObj *assignment = NewCallNode2(BuiltinAt(RowAssign), node, value);
            if (!assignment || IsErrorObject(assignment)) {
                ReleaseObject(node);
                *result = assignment ? assignment : ErrorObject(ErrInsufficientMemory);
                HoldObject(*result);
            } else {
                *result = EvaluateNode(assignment);
                // The store coming back unevaluated wrote nothing: the
                // variable cannot hold a value of that kind.
                if (*result && IsObjectOfType(*result, ObjCall) &&
                    As<TCallObj>(*result)->desc == BuiltinAt(RowAssign)) {
                    DropObjectRef(*result);
                    *result = ErrorObject(ErrBadArgumentType);
                    HoldObject(*result);
                }
            }
        }
    }
    DropObjectRef(target.identifier);
    return answer;
}

bool CalcStoresInto(const char16_t *qualifier, const char16_t *name)
{
    const std::u16string_view n = WStrView(name);
    if (n.empty())
        return false;
    if (TooLong(WStrView(qualifier), n))
        return true;
    TTarget target;
    if (!FindTarget(EffectiveQualifier(qualifier), n, &target))
        return false;
    DropObjectRef(target.identifier);
    return true;
}

const TVexaObj *CalcHomeUserFunction(const char16_t *name, std::vector<std::u16string> *parameters)
{
    if (!g_system || !name || !*name)
        return nullptr;
    const int index = g_system->FindUserVar(name);
    if (index < 0)
        return nullptr;
    const TVexaObj *f = g_system->userVars[index].value;
    if (!IsObjectOfType(f, ObjUserFunction))
        return nullptr;
    const TVexaObj *program = As<TUserFunctionObj>(f)->body;
    if (!IsObjectOfType(program, ObjProgram) || ListCount(program) != 1)
        return nullptr;
    parameters->clear();
    for (int i = 1; i <= UserFunctionParamCount(f); ++i)
        parameters->emplace_back(UserFunctionText(f, i));
    return ListItems(program)[0];
}

void SetGeoObjectLookup(TGeoObjectLookup lookup) { g_geoObjectLookup = lookup; }

void *CalcGeoObjectValue(const char16_t *qualifier, const char *name)
{
    if (!g_geoObjectLookup || !name || !*name || std::strlen(name) > kGeoNameLimit)
        return nullptr;
    const std::u16string q(EffectiveQualifier(qualifier));
    if (!AppOfNumber(q, kGeometryApp))
        return nullptr;
    return g_geoObjectLookup(q.c_str(), name);
}
