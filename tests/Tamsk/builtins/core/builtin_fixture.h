// Test fixture for the built-in handlers: text parsed and evaluated through
// the interpreter with a stand-in system (home variables A-Z and θ, exam
// features that a test disables, the complex-results setting), the value
// shown as the printer writes it ("error N" for an error), and the leak
// guard's check that every object made was freed.
#pragma once

#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/toolboxes/object_header.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"

#include <initializer_list>
#include <string>
#include <vector>

class BuiltinFixture : public ObjectLeakGuard {
protected:
    void SetUp() override;
    void TearDown() override;

    // The value of text as the calculator writes it, or "error N".
    std::string Eval(const char16_t *text);
    // The value of text itself (held by the caller: release it).
    TVexaObj *EvalValue(const char16_t *text);
    static std::string Shown(const TVexaObj *value);
    // The handler of the record of that name called directly on objects
    // (count 0 objects are taken over), without a frame, as the value shows.
    std::string Call(const char16_t *name, std::initializer_list<TVexaObj *> args);
    // Every row shows what it must, and leaves no object behind.
    void CheckTable(std::initializer_list<struct TEvalCase> cases);

public:
    std::vector<int> disabledFeatures;
    bool complexResults = false;
    // The angle mode (0 radians, 1 degrees, 2 grads, 3 sexagesimal) and the
    // Home integer width that the language settings report.
    int angleMode = 0;
    int homeBits = DefaultLanguageSettings.integerWidth;

private:
    TEvalServices m_savedEval;
    TLanguageSettingsSource m_savedLanguage = nullptr;
};

// One row of a table of evaluations: the text and what it must show.
struct TEvalCase {
    const char16_t *text;
    const char *shown;
};
