// giac's commands that take their arguments unevaluated (diff, limit,
// product, seqsolve, rsolve, the plots) evaluate them through one routine,
// with the names they work in held as names. That routine catches every
// error an argument's evaluation raises and keeps the argument as it was
// written: a refusal of the binding's guards met there (a list too long to
// nest, a precision too high) would leave the command working on its own
// question, and diff(poly2symb(long list,x),x) answer itself. The routine
// is replaced here: giac's own runs, and when a refusal was raised in it,
// that refusal is raised again once giac has put its names back, so the
// command answers it as any other command answers its refusals.
#include "Tamsk/builtins/cas/guards/cas_quoted_arguments_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/cas_size_guard.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"

namespace {

using TQuoteEval = giac::vecteur (*)(const giac::vecteur &, const giac::vecteur &, const giac::context *);

constexpr char kQuoteEval[] = "_ZN4giac10quote_evalERKNS_15dbgprint_vectorINS_3genEEES4_PKNS_7contextE";

} // namespace

bool InstallCasQuotedArgumentsGuard() { return casbind::AllFound({kQuoteEval}); }

namespace giac {

// The arguments evaluated, the names quoted held as names.
vecteur quote_eval(const vecteur &arguments, const vecteur &quoted, const context *ctx)
{
    static const auto library = casbind::Required<TQuoteEval>(kQuoteEval, kCasNestingRefusal);
    const std::uint64_t before = casbind::CasRefusalsRaised();
    vecteur evaluated = library(arguments, quoted, ctx);
    if (casbind::CasRefusalsRaised() != before)
        throw casbind::TCasRefusal(casbind::LastCasRefusal());
    return evaluated;
}

} // namespace giac
