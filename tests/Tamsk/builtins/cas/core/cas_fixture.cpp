/*
 * Swaps the CAS binding's hooks in around each test and turns values into strings that tests can
 * compare. The three hook tables are saved before the binding is installed and put back before the
 * base fixture is torn down. Conversions go through those tables, so the helpers need SetUp to
 * have run. Handles are released once their text has been taken, and calculator objects are held
 * by a reference while they are read.
 */
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/system/core/system_object.h"
#include "tests/support/utf16_text.h"

#include <cstdlib>

namespace {

// The hooks in place before the test, put back after it.
TCasHooks g_savedHooks;
TCasServices g_savedServices;
TCasContextHooks g_savedContextHooks;

} // namespace

void CasFixture::SetUp()
{
    BuiltinFixture::SetUp();
    g_savedHooks = CasHooks();
    g_savedServices = CasServices();
    g_savedContextHooks = CasContextHooks();
    InstallCasBinding();
    // The tests start from exact integers; TearDown sets this again in case a test switched it
    // off.
    SetCasExactIntegers(true);
}

void CasFixture::TearDown()
{
    SetCasExactIntegers(true);
    SetCasHooks(g_savedHooks);
    SetCasServices(g_savedServices);
    SetCasContextHooks(g_savedContextHooks);
    BuiltinFixture::TearDown();
}

std::string CasFixture::TreeOf(void *handle)
{
    std::string tree = CasValueTree(handle);
    if (handle)
        CasHooks().release(handle);
    return tree;
}

// Consumes the handle, so a caller must not use it afterwards. The text is a separate allocation,
// freed here once Narrow has copied it.
std::string CasFixture::TextOf(void *handle)
{
    if (!handle)
        return "null";
    char16_t *text = CasServices().casValueToText(handle);
    CasHooks().release(handle);
    if (!text)
        return "null";
    std::string shown = Narrow(text);
    std::free(text);
    return shown;
}

std::string CasFixture::ToCas(const char16_t *text)
{
    const char16_t *position = nullptr;
    TVexaObj *tree = ParseAndEvalIfCall(text, &position, nullptr, nullptr, nullptr, false);
    if (IsErrorObject(tree))
        return "parse error";
    RetainObject(tree);
    // TreeOf releases the new handle, so only the parsed tree is left to let go.
    std::string shown = TreeOf(CasServices().objectToCas(tree));
    ReleaseObjectRef(tree);
    return shown;
}

std::string CasFixture::FromCas(const char *text, bool evaluate)
{
    void *handle = CasHandleFromText(text, evaluate);
    if (!handle)
        return "null";
    TVexaObj *obj = CasServices().casToObject(handle);
    CasHooks().release(handle);
    RetainObject(obj);
    std::string shown = Shown(obj);
    ReleaseObjectRef(obj);
    return shown;
}
