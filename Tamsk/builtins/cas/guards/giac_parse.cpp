// Calculator-side text read as CAS syntax: bounded, checked for syntax
// errors and confined to the calculator's CAS commands.
#include "Tamsk/builtins/cas/core/giac_lib.h"

#include "Tamsk/builtins/cas/guards/names/giac_confine.h"
#include "Tamsk/builtins/cas/guards/numbers/cas_text_marks.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"
#include "Tamsk/builtins/cas/guards/values/cas_operator_chain.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// giac's lexer entry points (input_lexer.h, which giac.h leaves out).
int giac_yyerror(void *scanner, const char *message);
const giac::context *giac_yyget_extra(void *scanner);

// giac's syntax-error routine, which its parser calls through the dynamic
// symbol table, replaced here. giac 1.9 points the context's record of the
// text being scanned (currently_scanned) at a string that set_lexer_string
// frees before the parser runs, and its routine quotes the offending line
// from there: freed memory. The pointer is cleared first, so that giac's own
// routine, called next, leaves the line out; everything else it records
// (the message, the first error line, the token) is its own.
int giac_yyerror(void *scanner, const char *message)
{
    using TErrorRoutine = int (*)(void *, const char *);
    static const auto giacRoutine =
        reinterpret_cast<TErrorRoutine>(dlsym(RTLD_NEXT, "_Z12giac_yyerrorPvPKc"));
    const giac::context *ctx = scanner ? giac_yyget_extra(scanner) : nullptr;
    if (scanner)
        giac::currently_scanned(ctx) = nullptr;
    if (giacRoutine)
        return giacRoutine(scanner, message);
    // Not reachable with giac linked dynamically; the error is still seen.
    if (giac::first_error_line(ctx) == 0)
        giac::first_error_line(1, ctx);
    return 1;
}

namespace casbind {

namespace {

// While it lives, giac reads text as written: by default its lexer closes
// brackets left open and drops closing ones in excess, with no more than a
// line in its log, so that "sin(" would read as sin() and "x)" as x.
class TStrictBrackets {
public:
    explicit TStrictBrackets(const giac::context *ctx)
        : m_context(ctx), m_saved(giac::lexer_close_parenthesis(ctx))
    {
        giac::lexer_close_parenthesis(false, ctx);
    }
    ~TStrictBrackets() { giac::lexer_close_parenthesis(m_saved, m_context); }
    TStrictBrackets(const TStrictBrackets &) = delete;
    TStrictBrackets &operator=(const TStrictBrackets &) = delete;

private:
    const giac::context *m_context;
    bool m_saved;
};

// The byte offset in text of the end of the token giac stopped at. giac
// counts columns from the start of the line it reports, and reports the end
// of input on a line of its own past the text.
int ErrorOffset(const std::string &text, int line, int column, bool atEnd)
{
    if (atEnd)
        return static_cast<int>(text.size());
    std::size_t start = 0;
    for (int l = 1; l < line; ++l) {
        const std::size_t next = text.find('\n', start);
        if (next == std::string::npos)
            return static_cast<int>(text.size());
        start = next + 1;
    }
    return static_cast<int>(std::min(text.size(), start + static_cast<std::size_t>(std::max(column, 0))));
}

} // namespace

bool SafeToParse(const std::string &text)
{
    if (text.size() > ParseLengthLimit || text.find('\0') != std::string::npos)
        return false;
    int depth = 0;
    for (const char c : text) {
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        if (depth > ParseNestingLimit)
            return false;
    }
    return CasOperatorChain(text) <= CasOperatorChainLimit;
}

bool CasParseText(const std::string &text, const giac::context *ctx, giac::gen *out, TCasParseError *error)
{
    if (error)
        *error = {};
    if (text.size() > ParseLengthLimit)
        return false;
    std::vector<std::uint32_t> origin;
    std::size_t refused = std::string::npos;
    const std::string read = CasTextForGiac(text, CasDecimalComma(), &origin, &refused);
    if (refused != std::string::npos) {
        // A point within a number, with a decimal comma: refused as Home
        // refuses it.
        if (error) {
            error->token = ".";
            error->column = static_cast<int>(refused) + 1;
        }
        return false;
    }
    if (CasParseGiacText(read, ctx, out, error))
        return true;
    // Where the read text failed, as a place in the text typed.
    if (error)
        error->column = static_cast<int>(origin[std::min(static_cast<std::size_t>(std::max(error->column, 0)), read.size())]);
    return false;
}

bool CasParseGiacText(const std::string &text, const giac::context *ctx, giac::gen *out, TCasParseError *error)
{
    if (error)
        *error = {};
    if (!SafeToParse(text))
        return false;
    ConfineCasLexer();
    giac::first_error_line(0, ctx);
    giac::error_token_name("", ctx);
    const TStrictBrackets strict(ctx);
    // giac's parser reads under a lock of its own, on the CAS stack, where
    // what it writes to the console (the warnings of its compiler of
    // function definitions) goes nowhere.
    const giac::gen g = OnCasStack([&] {
        const TCasStopHold hold;
        return giac::gen(text, ctx);
    });
    // giac's error routine records the line of the first error it reports
    // (a line count from 1); nothing else says that a text did not read.
    if (giac::first_error_line(ctx) > 0) {
        if (error) {
            error->token = giac::error_token_name(ctx);
            error->column = ErrorOffset(text, giac::first_error_line(ctx), giac::lexer_column_number(ctx),
                                        error->token == "end of input");
        }
        return false;
    }
    return ConfineCasValue(g, out);
}

} // namespace casbind
