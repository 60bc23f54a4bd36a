/*
 * Backs the evaluator's service table with plain test data, so that a test can parse and run text
 * and look at what it leaves behind. SetUp installs callbacks that read programs, apps and
 * disabled features through g_fixture, and variables from globals. Parse builds a tree, and Eval
 * runs it and answers text. Stored values stay in the variables from one Eval to the next, until
 * TearDown drops them ahead of the leak check.
 */
#include "tests/Tamsk/language/interpreter/eval_fixture.h"

#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "tests/support/tree_text.h"

#include <algorithm>

namespace {

// The service lambdas capture nothing and reach the running test through this pointer, which is
// set only between SetUp and TearDown.
EvalFixture *g_fixture = nullptr;
TVexaObj *g_evalHome[27];
std::vector<std::u16string> g_evalUserNames;
std::vector<TVexaObj *> g_evalUserValues;

struct Access {
    static std::vector<TFakeProgram> &Programs() { return g_fixture->programs; }
    static std::vector<TFakeApp> &Apps() { return g_fixture->apps; }
    static int Current() { return g_fixture->currentApp; }
    static std::vector<int> &Disabled() { return g_fixture->disabledFeatures; }
};

// Names starting with a to z answer 0x200, which declares them with 0 to 2 arguments; any other
// name, also an empty one, answers -1.
int LowerCaseArity(const char16_t *name, int, void *) { return name[0] >= u'a' && name[0] <= u'z' ? 0x200 : -1; }

TFakeProgram *AsProgram(TProgramHandle *p) { return reinterpret_cast<TFakeProgram *>(p); }
TFakeApp *AsApp(TAppHandle *a) { return reinterpret_cast<TFakeApp *>(a); }
// Handles are addresses of vector elements, so programs and apps must not grow or shrink while an
// evaluation may hold one.
TProgramHandle *Handle(TFakeProgram *p) { return reinterpret_cast<TProgramHandle *>(p); }
TAppHandle *Handle(TFakeApp *a) { return reinterpret_cast<TAppHandle *>(a); }

TEvalServices FakeServices()
{
    TEvalServices s;
    s.isExamDisabled = [](int feature) {
        const auto &d = Access::Disabled();
        return std::find(d.begin(), d.end(), feature) != d.end();
    };
    s.homeVarSlot = [](int i) { return &g_evalHome[i]; };
    s.userVarCount = [] { return static_cast<int>(g_evalUserNames.size()); };
    s.userVarName = [](int i) { return g_evalUserNames[static_cast<std::size_t>(i)].c_str(); };
    s.userVarSlot = [](int i) { return &g_evalUserValues[static_cast<std::size_t>(i)]; };
    s.programCount = [] { return static_cast<int>(Access::Programs().size()); };
    s.programAt = [](int i) { return Handle(&Access::Programs()[static_cast<std::size_t>(i)]); };
    s.programByName = [](const char16_t *name) -> TProgramHandle * {
        for (auto &p : Access::Programs())
            if (p.name == name)
                return Handle(&p);
        return nullptr;
    };
    s.programFunction = [](TProgramHandle *p, const char16_t *name) -> TVexaObj * {
        for (TVexaObj *f : AsProgram(p)->functions)
            if (std::u16string(UserFunctionText(f, 0)) == name)
                return f;
        return nullptr;
    };
    // The index answered here is the one programValueSlot takes, so varNames, varMarkers and
    // values must run in step. The marker is written only when the name is found.
    s.programExport = [](TProgramHandle *p, const char16_t *name, char16_t *marker) {
        const auto &names = AsProgram(p)->varNames;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) {
                *marker = AsProgram(p)->varMarkers[i];
                return static_cast<int>(i);
            }
        return -1;
    };
    s.programValueSlot = [](TProgramHandle *p, int i) { return &AsProgram(p)->values[static_cast<std::size_t>(i)]; };
    s.currentApp = []() -> TAppHandle * {
        return Access::Current() >= 0 ? Handle(&Access::Apps()[static_cast<std::size_t>(Access::Current())]) : nullptr;
    };
    s.appCount = [] { return static_cast<int>(Access::Apps().size()); };
    s.appAt = [](int i) { return Handle(&Access::Apps()[static_cast<std::size_t>(i)]); };
    s.findApp = [](const char16_t *name) -> TAppHandle * {
        for (auto &a : Access::Apps())
            if (a.name == name)
                return Handle(&a);
        return nullptr;
    };
    s.appIsBuiltIn = [](TAppHandle *a) { return AsApp(a)->builtIn; };
    s.appFeature = [](TAppHandle *a) { return AsApp(a)->feature; };
    // Mode 1 passes over descriptors without BuiltinAppFunction, even when the name matches; other
    // modes take the first match.
    s.appFunction = [](TAppHandle *a, const char16_t *name, int mode) -> const TBuiltinDesc * {
        for (const TBuiltinDesc &d : AsApp(a)->descs)
            if (std::u16string(d.name) == name && (mode != 1 || (d.flags & BuiltinAppFunction)))
                return &d;
        return nullptr;
    };
    return s;
}

void ReleaseSlot(TVexaObj *&slot)
{
    ReleaseObjectRef(slot);
    slot = nullptr;
}

} // namespace

void EvalFixture::SetUp()
{
    ObjectLeakGuard::SetUp();
    g_fixture = this;
    SetEvalServices(FakeServices());
}

void EvalFixture::TearDown()
{
    // Every reference held by the tables must go before ObjectLeakGuard::TearDown, or it would
    // show up as a leak.
    for (TVexaObj *&slot : g_evalHome)
        ReleaseSlot(slot);
    for (TVexaObj *&value : g_evalUserValues)
        ReleaseSlot(value);
    g_evalUserNames.clear();
    g_evalUserValues.clear();
    for (TFakeProgram &p : programs) {
        // Functions and values in programs are released here, so a test must retain what it puts
        // there.
        for (TVexaObj *&f : p.functions)
            ReleaseSlot(f);
        for (TVexaObj *&v : p.values)
            ReleaseSlot(v);
    }
    programs.clear();
    SetEvalServices(TEvalServices{});
    g_fixture = nullptr;
    ObjectLeakGuard::TearDown();
}

TVexaObj *EvalFixture::Parse(const char16_t *text)
{
    const char16_t *position = nullptr;
    TVexaObj *tree = ParseText(text, &position, nullptr, LowerCaseArity, nullptr);
    // A failed parse is reported but does not stop the test: the caller goes on with the error
    // object.
    EXPECT_FALSE(IsErrorObject(tree)) << Narrow(text) << " does not parse";
    return tree;
}

std::string EvalFixture::Eval(const char16_t *text, std::uint32_t flags, std::uint64_t budget)
{
    TVexaObj *tree = Parse(text);
    RetainObject(tree);
    TVexaObj *value = EvalObjectWith(tree, flags, budget);
    // The value can be the tree itself, as when a plain real is evaluated, so it is held before
    // the tree is let go.
    RetainObject(value);
    ReleaseObjectRef(tree);
    const std::string shown = TreeText(value);
    ReleaseObjectRef(value);
    return shown;
}

std::string EvalFixture::Home(char letter)
{
    TVexaObj *value = g_evalHome[letter - 'A'];
    return value ? TreeText(value) : "unset";
}

// Takes a reference of its own, so an unowned function from NewFunction can be passed straight in.
// A repeated name adds a second entry instead of replacing the first.
void EvalFixture::SetUserVar(const char16_t *name, TVexaObj *value)
{
    RetainObject(value);
    g_evalUserNames.emplace_back(name);
    g_evalUserValues.push_back(value);
}

TVexaObj *EvalFixture::NewFunction(const char16_t *name, const char16_t *param, const char16_t *body, bool exported)
{
    TVexaObj *parsed = Parse(body);
    const char16_t *texts[2] = {name, param};
    TVexaObj *f = NewUserFunctionFromTexts(texts, param ? 1 : 0, nullptr, parsed);
    if (exported)
        f->type |= UserFunctionExportedFlag;
    return f;
}
