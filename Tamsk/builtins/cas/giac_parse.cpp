// Calculator-side text read as CAS syntax: bounded, checked for syntax
// errors and confined to the calculator's CAS commands.
#include "Tamsk/builtins/cas/giac_lib.h"

#include "Tamsk/builtins/cas/giac_confine.h"

namespace casbind {

bool SafeToParse(const std::string &text)
{
    if (text.size() > ParseLengthLimit || text.find('\0') != std::string::npos)
        return false;
    // The three kinds of bracket share one count, so "([{" is depth 3; whether they match is not
    // checked here.
    int depth = 0;
    for (const char c : text) {
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        if (depth > ParseNestingLimit)
            return false;
    }
    return true;
}

// On false, *out is left as it was. The error stays at its defaults when SafeToParse refuses the
// text, and holds token and column when giac reports a syntax error.
bool ParseCasText(const std::string &text, const giac::context *ctx, giac::gen *out, TCasParseError *error)
{
    if (error)
        *error = {};
    if (!SafeToParse(text))
        return false;
    // The error line is kept in the context: one left by an earlier parse could otherwise be taken
    // for this text's.
    giac::first_error_line(0, ctx);
    giac::error_token_name("", ctx);
    const giac::gen g(text, ctx);
    if (giac::first_error_line(ctx) > 0) {
        if (error) {
            error->token = giac::error_token_name(ctx);
            error->column = giac::lexer_column_number(ctx);
        }
        return false;
    }
    *out = ConfineCasValue(g);
    return true;
}

} // namespace casbind
