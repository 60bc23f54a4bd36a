/*
 * Gives the calculator access to the variable table of the current giac context: listing names,
 * reading a value as text, type or size, storing, and purging. The reads go straight to the table
 * through one lookup, without evaluating the name, while changes go through giac's own store and
 * purge commands. The CAS lock is held around each table access, and a std::exception ends as an
 * empty or negative result instead of reaching the caller.
 */
#include "Tamsk/builtins/cas/calls/cas_variables.h"

#include "Tamsk/builtins/cas/conversion/giac_converter.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/values/giac_value_walks.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/cas_handle.h"

#include <cstdlib>

using namespace casbind;

namespace {

// The value a name holds in the context's own table; false when none.
bool Lookup(const std::u16string &name, giac::gen *out)
{
    const giac::context *ctx = CurrentGiac();
    // A context may have no table of its own; that counts as holding no variables.
    if (!ctx->tabptr)
        return false;
    const std::string utf8 = WideToUtf8(name);
    const auto found = ctx->tabptr->find(utf8.c_str());
    if (found == ctx->tabptr->end())
        return false;
    *out = found->second;
    return true;
}

// A name the CAS may hold a value under: a plain identifier of giac's.
bool IsCasName(const std::string &utf8)
{
    if (utf8.empty())
        return false;
    giac::gen f;
    // Both tests are needed: a command's name is refused, and so is text that giac turns into
    // something other than an identifier.
    return !FindCasCommandExact(utf8.c_str(), &f) && CasIdentifier(utf8).type == giac::_IDNT;
}

} // namespace

std::vector<std::u16string> CasVariableNameList(bool programsOnly)
{
    std::vector<std::u16string> names;
    TCasLock lock;
    try {
        const giac::context *ctx = CurrentGiac();
        if (!ctx->tabptr)
            return names;
        for (const auto &[name, value] : *ctx->tabptr)
            if (!programsOnly || value.is_symb_of_sommet(giac::at_program))
                names.push_back(Utf8ToWide(name));
    } catch (const std::exception &) {
        // A listing that broke off is dropped, so callers get the full list or an empty one.
        names.clear();
    }
    return names;
}

std::u16string CasVariableValueText(const std::u16string &name)
{
    TCasLock lock;
    std::u16string text;
    try {
        giac::gen value;
        if (!Lookup(name, &value))
            return text;
        TCasValue *handle = NewCasValue(value);
        const auto print = CasServices().casValueToText;
        // Either the handle or the print service may be null, which leaves the text empty. The
        // printed buffer is released with std::free once copied.
        if (char16_t *printed = handle && print ? print(handle) : nullptr) {
            text = printed;
            std::free(printed);
        }
        // Released even when nothing was printed.
        if (handle)
            CasHooks().release(handle);
    } catch (const std::exception &) {
        text.clear();
    }
    return text;
}

int CasVariableType(const std::u16string &name)
{
    TCasLock lock;
    try {
        giac::gen value;
        // The result is giac's own type number. Since 0 is a valid type there (_INT_), a missing
        // name needs -1.
        return Lookup(name, &value) ? value.type : -1;
    } catch (const std::exception &) {
        return -1;
    }
}

std::uint32_t CasVariableSize(const std::u16string &name)
{
    TCasLock lock;
    try {
        giac::gen value;
        return Lookup(name, &value) ? static_cast<std::uint32_t>(CasValueBytes(value)) : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

bool CasVariableStore(const std::u16string &name, const std::u16string &text)
{
    TCasLock lock;
    try {
        const std::string utf8 = WideToUtf8(name);
        const std::string source = WideToUtf8(text);
        const giac::context *ctx = CurrentGiac();
        giac::gen value;
        // The name is checked before the text is parsed, and nothing is stored unless both
        // succeed.
        if (!IsCasName(utf8) || !CasParseText(source, ctx, &value))
            return false;
        giac::sto(value, CasIdentifier(utf8), const_cast<giac::context *>(ctx));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void CasVariablePurge(const std::u16string &name)
{
    TCasLock lock;
    try {
        const std::string utf8 = WideToUtf8(name);
        giac::context *ctx = const_cast<giac::context *>(CurrentGiac());
        if (ctx->tabptr)
            giac::_purge(CasIdentifier(utf8), ctx);
    } catch (const std::exception &) {
    }
}

void CasVariablesClear()
{
    // The loop runs over a copy of the names, so purging entries cannot disturb the iteration.
    for (const std::u16string &name : CasVariableNameList(false))
        CasVariablePurge(name);
}
