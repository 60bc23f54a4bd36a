// giac's commands that take their arguments unevaluated (diff, limit,
// product, seqsolve, rsolve, solve, the plots) evaluate them through one
// routine, with the names they work in held as names. giac's routine
// catches every error an argument's evaluation raises and keeps the
// argument as it was written: a refusal of the binding's guards met there
// (a list too long to nest, a precision too high) would leave the command
// working on its own question, and diff(poly2symb(long list,x),x) answer
// itself. The routine is replaced here by one that evaluates as giac's
// does, with two differences:
// - a refusal that ends an argument's evaluation ends the command's, raised
//   as it was, so that the command answers it and a program's IFERR sees
//   it; a refusal a program caught inside the argument never comes here.
// - the names are put back whatever leaves the evaluation, also the
//   time-limit stop (no std::runtime_error), so that a stopped command
//   leaves its variable its value.
// giac's diff (step_derive) catches every error of its work and answers it
// as an error value, which a program's IFERR does not see: it is replaced
// too, and raises again a refusal raised in its work that it answered.
#include "Tamsk/builtins/cas/guards/cas_quoted_arguments_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"

#include <cstdint>
#include <vector>

namespace {

using TCommand = giac::gen (*)(const giac::gen &, const giac::context *);

constexpr char kQuoteEval[] = "_ZN4giac10quote_evalERKNS_15dbgprint_vectorINS_3genEEES4_PKNS_7contextE";
constexpr char kDerive[] = "_ZN4giac11step_deriveERKNS_3genEPKNS_7contextE";

// Whether an answer is giac's error value of the text of a refusal raised
// since the count was before.
bool AnswersARefusal(const giac::gen &answer, std::uint64_t before)
{
    return answer.type == giac::_STRNG && answer.subtype == -1 && casbind::CasRefusalsRaised() != before &&
           *answer._STRNGptr == casbind::LastCasRefusal();
}

// The name a quoted entry holds: x, or x of x=a..b.
giac::gen QuotedName(const giac::gen &entry)
{
    if (entry.is_symb_of_sommet(giac::at_equal) && entry._SYMBptr->feuille.type == giac::_VECT &&
        !entry._SYMBptr->feuille._VECTptr->empty())
        return entry._SYMBptr->feuille._VECTptr->front();
    return entry;
}

// The names of a command held as names while its arguments are evaluated,
// and put back when it goes, however it goes.
class TQuotedNames {
public:
    TQuotedNames(const giac::vecteur &quoted, const giac::context *ctx) : m_quoted(quoted), m_ctx(ctx)
    {
        for (const giac::gen &entry : quoted) {
            const giac::gen name = QuotedName(entry);
            if (name.type != giac::_IDNT) {
                m_saved.push_back(-1);
            } else if (ctx && ctx->quoted_global_vars) {
                ctx->quoted_global_vars->push_back(name);
                m_saved.push_back(0);
            } else if (name._IDNTptr->quoted) {
                m_saved.push_back(*name._IDNTptr->quoted);
                *name._IDNTptr->quoted = 1;
            } else {
                m_saved.push_back(0);
            }
        }
    }
    ~TQuotedNames()
    {
        for (std::size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i] < 0)
                continue;
            if (m_ctx && m_ctx->quoted_global_vars) {
                if (!m_ctx->quoted_global_vars->empty())
                    m_ctx->quoted_global_vars->pop_back();
                continue;
            }
            const giac::gen name = QuotedName(m_quoted[i]);
            if (name.type == giac::_IDNT && name._IDNTptr->quoted)
                *name._IDNTptr->quoted = static_cast<short>(m_saved[i] > 0 ? m_saved[i] : 0);
        }
    }
    TQuotedNames(const TQuotedNames &) = delete;
    TQuotedNames &operator=(const TQuotedNames &) = delete;

private:
    const giac::vecteur &m_quoted;
    const giac::context *m_ctx;
    std::vector<int> m_saved;
};

// One argument evaluated as giac evaluates it, a product led by re(rho)
// (polar plots) with its factors evaluated and re kept.
giac::gen EvaluatedArgument(const giac::gen &argument, const giac::context *ctx)
{
    if (argument.is_symb_of_sommet(giac::at_prod) && argument._SYMBptr->feuille.type == giac::_VECT) {
        giac::vecteur factors = *argument._SYMBptr->feuille._VECTptr;
        if (!factors.empty() && factors.front().is_symb_of_sommet(giac::at_re)) {
            factors.front() = factors.front()._SYMBptr->feuille;
            const giac::gen evaluated = giac::eval(giac::gen(factors), ctx);
            if (evaluated.type == giac::_VECT) {
                factors = *evaluated._VECTptr;
                factors.front() = giac::symbolic(giac::at_re, factors.front());
                return giac::_prod(giac::gen(factors), ctx);
            }
        }
    }
    return giac::eval(argument, ctx);
}

} // namespace

bool InstallCasQuotedArgumentsGuard() { return casbind::AllFound({kQuoteEval, kDerive}); }

namespace giac {

// The arguments evaluated, the names quoted held as names. An argument
// whose evaluation fails is kept as written, as giac keeps it; one whose
// evaluation a refusal ends ends the whole with it.
vecteur quote_eval(const vecteur &arguments, const vecteur &quoted, const context *ctx)
{
    const TQuotedNames held(quoted, ctx);
    vecteur evaluated(arguments);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::uint64_t before = casbind::CasRefusalsRaised();
        try {
            evaluated[i] = EvaluatedArgument(arguments[i], ctx);
        } catch (const std::runtime_error &error) {
            // giac raises again a copy of what a command it evaluates
            // raised, no longer of the refusal's type: a refusal is known
            // by being the last one raised, and raised in this argument.
            if (casbind::CasRefusalsRaised() != before && casbind::LastCasRefusal() == error.what())
                throw casbind::TCasRefusal(error.what());
            last_evaled_argptr(ctx) = nullptr;
        }
    }
    return evaluated;
}

// diff's derivative; a refusal that ended its work raised again rather
// than answered as an error value.
gen step_derive(const gen &args, const context *ctx)
{
    static const auto library = casbind::Required<TCommand>(kDerive, kCasNestingRefusal);
    const std::uint64_t before = casbind::CasRefusalsRaised();
    gen answer = library(args, ctx);
    if (AnswersARefusal(answer, before))
        throw casbind::TCasRefusal(*answer._STRNGptr);
    return answer;
}

} // namespace giac
