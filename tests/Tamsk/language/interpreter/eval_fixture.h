// Test fixture for evaluation: a small stand-in system (home variables,
// user variables, programs with functions and variables, apps with their
// descriptors) installed as the evaluation services, text evaluated through
// the parser, and the leak guard's pool and registry check at the end.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"

#include <string>
#include <vector>

struct TFakeProgram {
    std::u16string name;
    std::vector<TVexaObj *> functions;          // user functions (UserFunctionExportedFlag: exported)
    std::vector<std::u16string> varNames;
    std::vector<char16_t> varMarkers;           // '1' exported, '0' private
    std::vector<TVexaObj *> values;
};

struct TFakeApp {
    std::u16string name;
    bool builtIn = true;
    int feature = 0;
    std::vector<TBuiltinDesc> descs;
};

// The handler of an app's constant: the descriptor's parameter as a real.
inline TVexaObj *AppConstant(const TBuiltinDesc *desc, TVexaObj **, int)
{
    return StaticReal(static_cast<int>(desc->parameter));
}

// A break key that isKeyHeld reports down once it has been polled more than
// g_keyHeldAfter times; -1: never. g_keyPolls counts the polls.
inline int g_keyPolls = 0;
inline int g_keyHeldAfter = -1;

class EvalFixture : public ObjectLeakGuard {
protected:
    void SetUp() override;
    void TearDown() override;

    // Parses text (statements; lower-case names are declared variables of
    // 0-2 arguments) and evaluates it; the value as tree text.
    std::string Eval(const char16_t *text, std::uint32_t flags = 0, std::uint64_t budget = 0);
    TVexaObj *Parse(const char16_t *text);
    // Home variable by letter, as tree text.
    std::string Home(char letter);
    void SetUserVar(const char16_t *name, TVexaObj *value);
    // An unowned user function of one parameter (or none).
    TVexaObj *NewFunction(const char16_t *name, const char16_t *param, const char16_t *body, bool exported);

public:
    std::vector<TFakeProgram> programs;
    std::vector<TFakeApp> apps;
    int currentApp = -1;
    std::vector<int> disabledFeatures;
};
