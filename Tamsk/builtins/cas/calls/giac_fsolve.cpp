/*
 * Parses a command written in giac's syntax, evaluates it under the CAS time limit and prints the
 * result as text. The return code separates text that cannot be parsed from a failure in
 * evaluating or printing.
 */
#include "Tamsk/builtins/cas/calls/cas_fsolve.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/values/giac_value_walks.h"

using namespace casbind;

int CasSolveText(const std::string &utf8, std::string *answer)
{
    if (!answer)
        return CasSolveFailed;
    answer->clear();
    TCasLock lock;
    const TCasNesting nesting;
    if (!nesting.Entered())
        return CasSolveFailed;
    try {
        giac::context *ctx = &CurrentCasContext()->giac;
        giac::gen command;
        if (!CasParseGiacText(utf8, ctx, &command))
            return CasSolveUnreadable;
        const giac::gen value =
            CasTimedEvaluation([&] { return CasEvalProtected(command, giac::eval_level(ctx), ctx); });
        if (!CasPrintValue(value, ctx, answer))
            return CasSolveFailed;
        return CasSolveAnswered;
    } catch (const std::exception &) {
        // Printing may have written part of the answer before the exception.
        answer->clear();
        return CasSolveFailed;
    }
}
