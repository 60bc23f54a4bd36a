// Test fixture for the CAS binding: the built-in fixture with the binding's
// hooks installed (and the previous ones put back afterwards), and helpers that move
// values across: calculator text parsed (not evaluated) to a CAS value shown
// as giac prints it, and giac text to the calculator object it converts to.
#pragma once

#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include <string>

class CasFixture : public BuiltinFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The parsed calculator text (list literals evaluated) converted to the CAS, as CasValueTree shows
    // it; "null" when nothing converts.
    std::string ToCas(const char16_t *text);
    // giac's text (evaluated when asked) converted to an object and shown as
    // the calculator writes it; "error N" for an error object.
    std::string FromCas(const char *text, bool evaluate = true);
    // A handle's printed text ("null" for none); the handle is released.
    static std::string TextOf(void *handle);
    // A handle's structure (CasValueTree); the handle is released.
    static std::string TreeOf(void *handle);
};
