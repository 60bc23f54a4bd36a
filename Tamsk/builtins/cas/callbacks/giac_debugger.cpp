// The CAS debugger prompt on giac's debugger state of the current CAS
// context: the page data, its text on the terminal and the key wait.
#include "Tamsk/builtins/cas/callbacks/giac_debugger.h"

#include "Tamsk/builtins/cas/callbacks/cas_debugger.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/values/giac_value_walks.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace casbind {
namespace {

// The listing of the program being debugged and that program, kept between
// stops so that the listing is rebuilt only when another program runs.
struct TListing {
    std::vector<std::string> lines;
    giac::gen program = 0;
    giac::gen name = 0;
};

TListing &Listing()
{
    static auto *listing = new TListing;
    return *listing;
}

giac::context *Giac() { return &CurrentCasContext()->giac; }

std::string Printed(const giac::gen &g, const giac::context *ctx)
{
    try {
        std::string text;
        return CasPrintValue(g, ctx, &text) ? text : std::string();
    } catch (const std::exception &) {
        return std::string();
    }
}

bool Parse(const std::string &text, giac::gen *out)
{
    return CasParseText(text, Giac(), out);
}

// The names shown: the local variables, else the names of the context's
// symbol table and of its parent's.
giac::vecteur LocalNames(giac::debug_struct &state, giac::context *ctx)
{
    if (state.debug_localvars && state.debug_localvars->type == giac::_VECT && !state.debug_localvars->_VECTptr->empty())
        return *state.debug_localvars->_VECTptr;
    giac::vecteur names;
    for (const giac::context *c = ctx; c; c = c == ctx ? c->parent : nullptr)
        if (c->tabptr)
            for (const auto &entry : *c->tabptr)
                names.push_back(CasIdentifier(entry.first));
    return names;
}

giac::gen NameValue(const giac::gen &name, giac::debug_struct &state, giac::context *ctx)
{
    const bool allowed = state.debug_allowed;
    state.debug_allowed = false;
    giac::gen value;
    try {
        value = giac::protecteval(name, 1, ctx);
    } catch (const std::exception &e) {
        value = CasErrorValue(e.what());
    }
    state.debug_allowed = allowed;
    return value;
}

// Rebuilds the listing when the call runs another program than the last stop.
void FollowProgram(const giac::gen &call, giac::gen &program, giac::debug_struct &state, giac::context *ctx)
{
    const giac::gen name = call._VECTptr->front();
    // giac's state keeps the name when it has room for it; else the listing does.
    giac::gen *stored = state.debug_prog_name ? state.debug_prog_name : &Listing().name;
    if (name == *stored)
        return;
    *stored = name;
    giac::gen value = name;
    if (name.type == giac::_IDNT) {
        try {
            value = giac::eval(name, 1, ctx);
        } catch (const std::exception &) {
            value = giac::undef;
        }
    }
    if (value.is_symb_of_sommet(giac::at_program) && value._SYMBptr->feuille.type == giac::_VECT &&
        !value._SYMBptr->feuille._VECTptr->empty())
        value = value._SYMBptr->feuille._VECTptr->back();
    if (!giac::is_undef(value))
        program = value;
    TListing &listing = Listing();
    listing.program = program;
    listing.lines.clear();
    try {
        if (program.type == giac::_VECT)
            giac::debug_print(*program._VECTptr, listing.lines, ctx);
        else
            giac::debug_print(program, listing.lines, ctx);
    } catch (const std::exception &) {
        listing.lines.clear();
    }
}

// Step 2 onwards: the page data kept as the context's debug info, and the
// page in texts.
TCasDebugPage BuildPage(const giac::gen &result, giac::debug_struct &state, giac::context *ctx)
{
    const bool empty = state.args_stack.empty();
    giac::gen call = empty ? giac::undef : state.args_stack.back();
    giac::vecteur stops;
    for (int at : state.sst_at)
        stops.push_back(at);
    giac::gen program = Listing().program;
    const giac::vecteur names = LocalNames(state, ctx);
    giac::vecteur values;
    for (const giac::gen &name : names)
        values.push_back(NameValue(name, state, ctx));

    TCasDebugPage page;
    page.instruction = state.current_instruction;
    if (call.type == giac::_VECT && !call._VECTptr->empty()) {
        FollowProgram(call, program, state, ctx);
        page.inCall = true;
        page.name = Printed(call._VECTptr->front(), ctx);
        for (std::size_t i = 1; i < call._VECTptr->size(); ++i)
            page.arguments += (i > 1 ? "," : "") + Printed((*call._VECTptr)[i], ctx);
        page.listing = Listing().lines;
        if (!stops.empty())
            page.breakpoints = Printed(giac::gen(stops), ctx);
    } else {
        page.entry0 = Printed(call, ctx);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        page.localNames.push_back(Printed(names[i], ctx));
        page.localValues.push_back(Printed(values[i], ctx));
    }
    if (state.debug_info_ptr)
        *state.debug_info_ptr = giac::gen(giac::makevecteur(call, empty ? giac::undef : giac::gen(stops), program, result,
                                                            state.current_instruction, giac::gen(names),
                                                            giac::gen(values)));
    state.debug_refresh = false;
    return page;
}

giac::gen KillAnswer(giac::context *ctx)
{
    try {
        return giac::_kill(giac::gen(giac::vecteur(0), giac::_SEQ__VECT), ctx);
    } catch (const std::exception &e) {
        return CasErrorValue(e.what());
    }
}

} // namespace

bool CasDebuggerPrompt(giac::gen &result, giac::context *ctx, std::string *pageText)
{
    giac::debug_struct *state = giac::debug_ptr(ctx);
    if (!state || !state->debug_allowed)
        return false;
    if (!state->sst_mode &&
        std::find(state->sst_at.begin(), state->sst_at.end(), state->current_instruction) == state->sst_at.end())
        return false;
    const TCasDebugPage page = BuildPage(result, *state, ctx);
    const std::string text = CasDebugPageText(page);
    if (pageText)
        *pageText = text;
    CasDebugShowPage(text);
    TCasStepFlags flags;
    flags.singleStep = state->sst_mode;
    flags.stepIn = state->sst_in_mode;
    flags = CasDebugReadKeys(flags);
    state->sst_mode = flags.singleStep;
    state->sst_in_mode = flags.stepIn;
    if (flags.kill)
        result = KillAnswer(ctx);
    return true;
}

void AllowCasDebugger(giac::context *ctx) { giac::debug_ptr(ctx)->debug_allowed = true; }

} // namespace casbind

// giac calls its debugger loop before each statement of a program that runs
// under its debugger (debug(...), a breakpoint). This definition replaces
// giac's own loop, which talks to a console, in the whole process: the stop
// is the calculator's prompt.
namespace giac {
void debug_loop(gen &res, const context *ctx)
{
    const auto isError = [](const gen &g) { return g.type == _STRNG && g.subtype == -1; };
    const bool wasError = isError(res);
    try {
        casbind::CasDebuggerPrompt(res, const_cast<context *>(ctx), nullptr);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &) {
        // A stop that cannot be shown lets the program go on.
        return;
    }
    // Killed at the stop: the program ends with the kill's error.
    if (!wasError && isError(res))
        throw std::runtime_error(*res._STRNGptr);
}
} // namespace giac

using namespace casbind;

bool CasDebugSetState(const TCasDebugState &wanted)
{
    TCasLock lock;
    try {
        giac::context *ctx = Giac();
        giac::debug_struct *state = giac::debug_ptr(ctx);
        if (!state)
            return false;
        giac::vecteur call;
        if (!wanted.callName.empty()) {
            call.push_back(CasIdentifier(wanted.callName));
            for (const std::string &argument : wanted.callArguments) {
                giac::gen value;
                if (!Parse(argument, &value))
                    return false;
                call.push_back(value);
            }
        }
        giac::vecteur locals;
        for (const std::string &name : wanted.localNames)
            locals.push_back(CasIdentifier(name));
        state->debug_allowed = wanted.allowed;
        state->sst_mode = wanted.singleStep;
        state->sst_in_mode = wanted.stepIn;
        state->current_instruction = wanted.instruction;
        state->sst_at = wanted.breakpoints;
        state->args_stack.clear();
        if (!call.empty())
            state->args_stack.push_back(giac::gen(call));
        if (state->debug_localvars)
            *state->debug_localvars = giac::gen(locals);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

TCasDebugState CasDebugGetState()
{
    TCasLock lock;
    TCasDebugState out;
    giac::debug_struct *state = giac::debug_ptr(Giac());
    if (!state)
        return out;
    out.allowed = state->debug_allowed;
    out.singleStep = state->sst_mode;
    out.stepIn = state->sst_in_mode;
    out.instruction = state->current_instruction;
    out.breakpoints = state->sst_at;
    return out;
}

std::string CasDebuggerStop(const std::string &resultText, std::string *result)
{
    TCasLock lock;
    std::string page;
    try {
        giac::context *ctx = Giac();
        giac::gen value = 0;
        if (!resultText.empty() && !Parse(resultText, &value))
            value = giac::undef;
        CasDebuggerPrompt(value, ctx, &page);
        if (result)
            *result = Printed(value, ctx);
    } catch (const std::exception &) {
        if (result)
            result->clear();
    }
    return page;
}

bool CasDebuggerAllowed()
{
    TCasLock lock;
    const giac::debug_struct *state = giac::debug_ptr(Giac());
    return state && state->debug_allowed;
}
