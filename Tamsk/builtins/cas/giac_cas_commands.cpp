#include "Tamsk/builtins/cas/giac_cas_commands.h"

#include "Tamsk/builtins/cas/giac_calls.h"

#include "Tamsk/builtins/cas/giac_lexer.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace casbind {

namespace {

// giac's function and the binding's in its place.
struct TServed {
    const giac::unary_function_ptr *giacFunction;
    const giac::unary_function_ptr *served;
};

std::vector<TServed> &ServedTable()
{
    static auto *table = new std::vector<TServed>;
    return *table;
}

// The deepest a value is walked and the most nodes visited: a value past
// them is evaluated as it stands.
constexpr int kWalkDepth = 200;
constexpr int kWalkNodes = 200000;

const giac::unary_function_ptr *Served(const giac::unary_function_ptr &f)
{
    for (const TServed &entry : ServedTable()) {
        if (entry.giacFunction && *entry.giacFunction == f)
            return entry.served;
    }
    return nullptr;
}

// The value with served commands in place; changed tells whether anything
// was replaced (otherwise the value is shared, not copied).
giac::gen Rewrite(const giac::gen &g, int depth, int *budget, bool *changed)
{
    if (depth > kWalkDepth || --*budget < 0)
        return g;
    if (g.type == giac::_SYMB) {
        bool inner = false;
        const giac::gen operands = Rewrite(g._SYMBptr->feuille, depth + 1, budget, &inner);
        const giac::unary_function_ptr *served = Served(g._SYMBptr->sommet);
        if (!served && !inner)
            return g;
        *changed = true;
        return giac::symbolic(served ? *served : g._SYMBptr->sommet, operands);
    }
    if (g.type == giac::_FUNC) {
        if (const giac::unary_function_ptr *served = Served(*g._FUNCptr)) {
            *changed = true;
            return giac::gen(*served);
        }
        return g;
    }
    if (g.type == giac::_VECT) {
        giac::vecteur items;
        bool any = false;
        items.reserve(g._VECTptr->size());
        for (const giac::gen &e : *g._VECTptr) {
            bool inner = false;
            items.push_back(Rewrite(e, depth + 1, budget, &inner));
            any = any || inner;
        }
        if (!any)
            return g;
        *changed = true;
        return giac::gen(items, g.subtype);
    }
    return g;
}

void Register(const TServedCommand *commands)
{
    for (const TServedCommand *c = commands; c->name; ++c) {
        // giac keeps pointers to both for the rest of the process.
        auto *eval = new giac::unary_function_eval(0, c->operation, c->name);
        auto *served = new giac::unary_function_ptr(eval, 0, 0);
        ServedTable().push_back({c->giacFunction ? *c->giacFunction : nullptr, served});
        try {
            giac::lexer_functions_register(*served, c->name, T_UNARY_OP);
        } catch (const std::exception &) {
        }
    }
}

} // namespace

void RegisterServedCommands()
{
    TCasLock lock;
    static const bool done = [] {
        // giac fills its own table of names first.
        CasIdentifier("x");
        Register(g_graphicsCommands);
        Register(g_settingsCommands);
        Register(g_interactionCommands);
        Register(g_numberCommands);
        return true;
    }();
    (void)done;
}

giac::gen ServeCalculatorCommands(const giac::gen &value)
{
    RegisterServedCommands();
    int budget = kWalkNodes;
    bool changed = false;
    return Rewrite(value, 0, &budget, &changed);
}

bool IsServedCommand(const giac::unary_function_ptr &f)
{
    for (const TServed &entry : ServedTable())
        if (*entry.served == f || (entry.giacFunction && *entry.giacFunction == f))
            return true;
    return false;
}

bool IsServedCommandName(const char *name)
{
    for (const TServedCommand *commands : {g_graphicsCommands, g_settingsCommands, g_interactionCommands, g_numberCommands})
        for (const TServedCommand *c = commands; c->name; ++c)
            if (std::strcmp(c->name, name) == 0)
                return true;
    return false;
}

giac::gen ServedBadArgument(const giac::context *ctx) { return giac::gensizeerr(ctx); }

giac::gen CasEvalProtected(const giac::gen &value, int level, giac::context *ctx)
{
    const giac::gen served = ServeCalculatorCommands(value);
    const TCalculatorMode mode(ctx);
    // giac's protected evaluation runs at the level asked and does not put
    // the context's own level back on every failure: the calculator's CAS
    // setting stays as it was.
    const int settingLevel = giac::eval_level(ctx);
    giac::gen answer;
    try {
        answer = giac::protecteval(served, level, ctx);
    } catch (...) {
        giac::eval_level(ctx) = settingLevel;
        throw;
    }
    giac::eval_level(ctx) = settingLevel;
    return CasTimedResult(answer);
}

} // namespace casbind
