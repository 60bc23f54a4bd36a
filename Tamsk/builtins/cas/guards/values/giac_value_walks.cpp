/*
 * Runs each giac walk in a lambda passed to OnCasStack and hands the result out through a captured
 * local, whose starting value stays as the answer when CasValueTooDeep turns the value down.
 */
#include "Tamsk/builtins/cas/guards/values/giac_value_walks.h"

#include "Tamsk/builtins/cas/guards/time/giac_stack.h"

namespace casbind {

bool CasPrintValue(const giac::gen &value, const giac::context *ctx, std::string *out)
{
    bool printed = false;
    OnCasStack([&] {
        if (CasValueTooDeep(value))
            return;
        *out = value.print(ctx);
        printed = true;
    });
    return printed;
}

std::size_t CasValueBytes(const giac::gen &value)
{
    std::size_t bytes = 0;
    OnCasStack([&] {
        if (!CasValueTooDeep(value))
            bytes = static_cast<std::size_t>(giac::bytesize(value));
    });
    return bytes;
}

bool CasValuesEqual(const giac::gen &a, const giac::gen &b)
{
    bool equal = false;
    OnCasStack([&] {
        if (!CasValueTooDeep(a) && !CasValueTooDeep(b))
            equal = a == b;
    });
    return equal;
}

} // namespace casbind
