#include "Tamsk/builtins/cas/core/giac_lib.h"

#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"

#include "Tamsk/builtins/cas/callbacks/giac_debugger.h"
#include "Tamsk/builtins/cas/core/cas_system_view.h"
#include "Tamsk/builtins/cas/guards/names/giac_confine.h"
#include "Tamsk/builtins/cas/guards/time/cas_thread_guard.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>

namespace casbind {

namespace {

std::recursive_mutex g_casMutex;

// giac writes parser complaints and evaluation chatter to its log stream;
// nothing of it belongs on the desktop program's console.
class TNullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

std::ostream &NullStream()
{
    static TNullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

// giac's messages go nowhere; a program run under the debugger stops at the
// calculator's prompt.
void Quiet(giac::context *ctx)
{
    giac::logptr(&NullStream(), ctx);
    AllowCasDebugger(ctx);
}

TCasContext *DefaultContext()
{
    static TCasContext *context = [] {
        auto *c = new TCasContext;
        Quiet(&c->giac);
        return c;
    }();
    return context;
}

// giac reads its recursion limit, Newton's iterations and its thread
// counts from globals of its own: the context the binding works in brings
// its limits there.
void UseLimitsOf(const TCasContext &context)
{
    KeepGiacOnCallingThread();
    if (giac::MAX_RECURSION_LEVEL != context.recursionLimit)
        giac::MAX_RECURSION_LEVEL = context.recursionLimit;
    if (giac::NEWTON_DEFAULT_ITERATION != context.newtonIterations)
        giac::NEWTON_DEFAULT_ITERATION = context.newtonIterations;
}

bool IsPlainName(const char *s)
{
    const std::size_t n = std::strlen(s);
    if (n == 0 || n > 64)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!(std::isalnum(c) || c == '_'))
            return false;
    }
    return std::isalpha(static_cast<unsigned char>(s[0])) != 0;
}

// giac's table of command names, cut down to the calculator's commands.
void PrepareLexer() { ConfineCasLexer(); }

bool Lookup(const std::string &name, giac::gen *out)
{
    PrepareLexer();
    const giac::gen g = giac::find_or_make_symbol(name, false, CurrentGiac());
    if (g.type != giac::_FUNC)
        return FindCasLexerCommand(name.c_str(), out);
    *out = g;
    return true;
}

} // namespace


// How deep the calling thread is inside the binding.
thread_local int t_lockDepth = 0;

TCasLock::TCasLock()
{
    g_casMutex.lock();
    ++t_lockDepth;
}

TCasLock::~TCasLock()
{
    --t_lockDepth;
    g_casMutex.unlock();
}

bool InsideCasBinding() { return t_lockDepth > 0; }

TCasContext *CurrentCasContext()
{
    void *system = SystemCasContext();
    TCasContext *context = system ? static_cast<TCasContext *>(system) : DefaultContext();
    UseLimitsOf(*context);
    return context;
}

bool FindCasCommand(const char *utf8, giac::gen *out)
{
    // The operators that the calculator names by their signs.
    static const struct {
        const char *name;
        const giac::unary_function_ptr *const *function;
    } operators[] = {
        {"+", &giac::at_plus},         {"-", &giac::at_neg},          {"*", &giac::at_prod},
        {"/", &giac::at_division},     {"^", &giac::at_pow},          {"=", &giac::at_equal},
        {"==", &giac::at_same},        {"≠", &giac::at_different},  {"!=", &giac::at_different},
        {"<", &giac::at_inferieur_strict}, {">", &giac::at_superieur_strict},
        {"<=", &giac::at_inferieur_egal},  {">=", &giac::at_superieur_egal},
        {"≤", &giac::at_inferieur_egal}, {"≥", &giac::at_superieur_egal},
        {"!", &giac::at_factorial},    {"_", &giac::at_unit},         {"∂", &giac::at_derive},
        {"∫", &giac::at_integrate},
    };
    for (const auto &op : operators) {
        if (std::strcmp(op.name, utf8) == 0) {
            *out = giac::gen(**op.function);
            return true;
        }
    }
    if (!IsPlainName(utf8))
        return false;
    try {
        // The calculator's upper-case names are giac's lower-case commands
        // (SIN is sin); a name giac knows only as written comes next.
        std::string lower(utf8);
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return Lookup(lower, out) || (lower != utf8 && Lookup(utf8, out));
    } catch (const std::exception &) {
        return false;
    }
}

giac::gen CasIdentifier(const std::string &utf8)
{
    PrepareLexer();
    try {
        const giac::gen g = giac::find_or_make_symbol(utf8, false, CurrentGiac());
        if (g.type == giac::_IDNT)
            return g;
    } catch (const std::exception &) {
    }
    return giac::gen(giac::identificateur(utf8));
}

bool FindCasCommandExact(const char *utf8, giac::gen *out)
{
    if (!IsPlainName(utf8))
        return false;
    try {
        return Lookup(utf8, out);
    } catch (const std::exception &) {
        return false;
    }
}

TCasValue *NewCasValue(const giac::gen &value)
{
    auto *handle = new (std::nothrow) TCasValue;
    if (handle)
        handle->value = value;
    return handle;
}

// The system's CAS context hooks.
void *CreateCasContextHandle()
{
    TCasLock lock;
    try {
        auto *context = new TCasContext;
        Quiet(&context->giac);
        // A calculator's CAS reads and evaluates text in giac's calculator
        // mode from the start (lists and brackets counted from 1, App.Name
        // the calculator's qualified names), whichever views were opened.
        giac::calc_mode(kCasContextMode, &context->giac);
        // A new calculator's evaluation level is the settings' default, not
        // giac's own.
        giac::eval_level(&context->giac) = TCasSettings{}.evalLevel;
        return context;
    } catch (const std::exception &) {
        return nullptr;
    }
}

void DestroyCasContextHandle(void *context)
{
    TCasLock lock;
    delete static_cast<TCasContext *>(context);
}

void SetCasRadians(void *context, bool radians)
{
    TCasLock lock;
    giac::angle_radian(radians, context ? &static_cast<TCasContext *>(context)->giac : nullptr);
}

} // namespace casbind
