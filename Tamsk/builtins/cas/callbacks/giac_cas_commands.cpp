#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"

#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"

#include "Tamsk/builtins/cas/core/giac_lexer.h"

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

const giac::unary_function_ptr *Served(const giac::unary_function_ptr &f)
{
    for (const TServed &entry : ServedTable()) {
        if (entry.giacFunction && *entry.giacFunction == f)
            return entry.served;
    }
    return nullptr;
}

std::size_t PartCount(const giac::gen &g)
{
    return g.type == giac::_SYMB ? 1 : g.type == giac::_VECT ? g._VECTptr->size() : 0;
}

const giac::gen &Part(const giac::gen &g, std::size_t i)
{
    return g.type == giac::_SYMB ? g._SYMBptr->feuille : (*g._VECTptr)[i];
}

// A value without parts with a served command in place; changed tells
// whether it was replaced.
giac::gen ServedLeaf(const giac::gen &g, bool *changed)
{
    if (g.type == giac::_FUNC) {
        if (const giac::unary_function_ptr *served = Served(*g._FUNCptr)) {
            *changed = true;
            return giac::gen(*served);
        }
    }
    return g;
}

// The value with served commands in place, without recursion: a frame per
// call or vector whose parts are being walked. A value that nothing was
// replaced in is shared, not copied. False for a value deeper than
// CasValueDepthLimit or of more than CasValuePartLimit parts.
bool Rewrite(const giac::gen &value, giac::gen *out)
{
    struct TFrame {
        const giac::gen *node;
        std::size_t next;
        giac::vecteur parts;
        bool changed;
    };
    if (PartCount(value) == 0) {
        bool changed = false;
        *out = ServedLeaf(value, &changed);
        return true;
    }
    std::vector<TFrame> frames;
    frames.push_back({&value, 0, {}, false});
    std::size_t visited = 1;
    for (;;) {
        TFrame &top = frames.back();
        const giac::gen &node = *top.node;
        if (top.next < PartCount(node)) {
            const giac::gen &part = Part(node, top.next++);
            if (++visited > CasValuePartLimit)
                return false;
            if (PartCount(part) > 0) {
                if (frames.size() >= CasValueDepthLimit)
                    return false;
                frames.push_back({&part, 0, {}, false});
            } else {
                top.parts.push_back(ServedLeaf(part, &top.changed));
            }
            continue;
        }
        giac::gen built = node;
        bool changed = top.changed;
        if (node.type == giac::_SYMB) {
            const giac::unary_function_ptr *served = Served(node._SYMBptr->sommet);
            changed = changed || served;
            if (changed)
                built = giac::symbolic(served ? *served : node._SYMBptr->sommet, top.parts.front());
        } else if (changed) {
            built = giac::gen(top.parts, node.subtype);
        }
        frames.pop_back();
        if (frames.empty()) {
            *out = built;
            return true;
        }
        frames.back().parts.push_back(built);
        frames.back().changed = frames.back().changed || changed;
    }
}

bool TakesNames(const char *name)
{
    for (const char *const *n = g_commandsOfNames; *n; ++n)
        if (std::strcmp(*n, name) == 0)
            return true;
    return false;
}

void Register(const TServedCommand *commands)
{
    for (const TServedCommand *c = commands; c->name; ++c) {
        // giac keeps pointers to both for the rest of the process.
        auto *eval = new giac::unary_function_eval(0, c->operation, c->name);
        auto *served = new giac::unary_function_ptr(eval, TakesNames(c->name) ? giac::_QUOTE_ARGUMENTS : 0, 0);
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
    giac::gen served;
    if (!Rewrite(value, &served))
        return ServedBadArgument(nullptr);
    return served;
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
        answer = CasStackEvaluation([&] { return giac::protecteval(served, level, ctx); });
    } catch (...) {
        giac::eval_level(ctx) = settingLevel;
        throw;
    }
    giac::eval_level(ctx) = settingLevel;
    return CasTimedResult(answer);
}

} // namespace casbind
