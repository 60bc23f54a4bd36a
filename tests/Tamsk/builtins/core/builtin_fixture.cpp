#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/core/call_modes.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "tests/support/utf16_text.h"

#include <algorithm>
#include <cstdlib>

namespace {

BuiltinFixture *g_fixture = nullptr;
TVexaObj *g_home[27];

bool Disabled(int feature)
{
    const auto &d = g_fixture->disabledFeatures;
    return std::find(d.begin(), d.end(), feature) != d.end();
}

} // namespace

void BuiltinFixture::SetUp()
{
    ObjectLeakGuard::SetUp();
    g_fixture = this;
    m_savedEval = EvalServices();
    m_savedLanguage = LanguageSettingsSource();
    TEvalServices services;
    services.isExamDisabled = [](int feature) { return Disabled(feature); };
    services.homeVarSlot = [](int i) { return &g_home[i]; };
    SetEvalServices(services);
    SetComplexResultsSource([] { return g_fixture->complexResults; });
    // Settings are built afresh on each request, so a test may change angleMode or homeBits
    // between two evaluations.
    SetLanguageSettingsSource([] {
        TLanguageSettings settings = DefaultLanguageSettings;
        settings.angleMode = static_cast<std::uint8_t>(g_fixture->angleMode);
        settings.integerWidth = static_cast<std::int8_t>(g_fixture->homeBits);
        return settings;
    });
}

void BuiltinFixture::TearDown()
{
    // Values left in home variables must go before the base TearDown looks for leaked objects.
    for (TVexaObj *&slot : g_home) {
        ReleaseObjectRef(slot);
        slot = nullptr;
    }
    // The services the firmware installed at load are back for the tests after.
    SetComplexResultsSource(nullptr);
    SetLanguageSettingsSource(m_savedLanguage);
    SetEvalServices(m_savedEval);
    // Cleared only after the sources are replaced, since their lambdas dereference it.
    g_fixture = nullptr;
    ObjectLeakGuard::TearDown();
}

TVexaObj *BuiltinFixture::EvalValue(const char16_t *text)
{
    const char16_t *position = nullptr;
    TVexaObj *tree = ParseText(text, &position);
    if (IsErrorObject(tree))
        return tree;
    RetainObject(tree);
    TVexaObj *value = EvalObjectWith(tree, EvalFlagNoInteraction, 100000);
    // Held before the tree is released: a value that is itself part of the tree would otherwise be
    // freed with it.
    RetainObject(value);
    ReleaseObjectRef(tree);
    return value;
}

std::string BuiltinFixture::Shown(const TVexaObj *value)
{
    if (IsErrorObject(value))
        return "error " + std::to_string(ErrorObjectCode(value));
    char16_t *text = ObjectToNewTextStd(value);
    std::string shown = Narrow(text);
    std::free(text);
    return shown;
}

std::string BuiltinFixture::Eval(const char16_t *text)
{
    TVexaObj *value = EvalValue(text);
    const std::string shown = Shown(value);
    ReleaseObjectRef(value);
    return shown;
}

void BuiltinFixture::CheckTable(std::initializer_list<TEvalCase> cases)
{
    for (const TEvalCase &c : cases) {
        // Counted anew for each row, so a leak is reported against the text that caused it.
        const int live = ObjRegistryLiveCount();
        const int free = ObjectPoolFreeCount();
        EXPECT_EQ(Eval(c.text), c.shown) << Narrow(c.text);
        EXPECT_EQ(ObjRegistryLiveCount(), live) << "objects left behind by " << Narrow(c.text);
        EXPECT_EQ(ObjectPoolFreeCount(), free) << "pool blocks left behind by " << Narrow(c.text);
    }
}

std::string BuiltinFixture::Call(const char16_t *name, std::initializer_list<TVexaObj *> args)
{
    // Room for eight arguments at most; the count is not checked.
    TVexaObj *slots[8] = {};
    int n = 0;
    for (TVexaObj *arg : args) {
        // An argument arriving with count 0 goes to 1 here and back to 0 in the last loop, which
        // frees it. If the handler returns that same argument, the count reaches 2 and the value's
        // release leaves 1 for the loop.
        RetainObject(arg);
        slots[n++] = arg;
    }
    const TBuiltinDesc *desc = RecordNamed(name);
    TVexaObj *value = desc->handler(desc, slots, n);
    RetainObject(value);
    const std::string shown = Shown(value);
    ReleaseObjectRef(value);
    for (int i = 0; i < n; ++i)
        ReleaseObjectRef(slots[i]);
    return shown;
}
