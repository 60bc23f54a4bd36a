#include "Tamsk/builtins/cas/guards/names/giac_confine.h"

#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"
#include "Tamsk/builtins/cas/guards/names/cas_command_names.h"

#include "Tamsk/builtins/cas/core/giac_lexer.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace casbind {

namespace {

// The most nodes of a value that are looked at; a larger value is not
// confined (and so not accepted).
constexpr std::size_t kConfineNodes = 1000000;

// A name that starts with a letter and holds only letters, digits and
// underscores: the form of giac's commands. Operators ("+", ":=", "_") and
// the calculator's symbols ("∂", "Σ") are not commands.
bool IsWordName(const char *name)
{
    if (!name || !((*name >= 'a' && *name <= 'z') || (*name >= 'A' && *name <= 'Z')))
        return false;
    for (const char *p = name; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

const char *NameOf(const giac::unary_function_ptr &f) { return f.ptr() ? f.ptr()->s : nullptr; }

bool Allowed(const giac::unary_function_ptr &f)
{
    const char *name = NameOf(f);
    return !IsWordName(name) || IsCasCommandName(name) || IsServedCommand(f);
}

// The plain name a refused command reads as.
giac::gen PlainName(const giac::unary_function_ptr &f) { return CasIdentifier(NameOf(f)); }

// Whether anything in value is refused; false too when the value is larger
// than is looked at (then *tooLarge is set).
bool HoldsRefused(const giac::gen &value, bool *tooLarge)
{
    std::vector<const giac::gen *> pending{&value};
    std::size_t visited = 0;
    while (!pending.empty()) {
        const giac::gen &g = *pending.back();
        pending.pop_back();
        if (++visited > kConfineNodes) {
            *tooLarge = true;
            return false;
        }
        if (g.type == giac::_FUNC) {
            if (!Allowed(*g._FUNCptr))
                return true;
        } else if (g.type == giac::_SYMB) {
            if (!Allowed(g._SYMBptr->sommet))
                return true;
            pending.push_back(&g._SYMBptr->feuille);
        } else if (g.type == giac::_VECT) {
            for (const giac::gen &e : *g._VECTptr)
                pending.push_back(&e);
        }
    }
    return false;
}

giac::gen ConfinedLeaf(const giac::gen &g)
{
    return g.type == giac::_FUNC && !Allowed(*g._FUNCptr) ? PlainName(*g._FUNCptr) : g;
}

// A call or vector made again from its confined parts.
giac::gen ConfinedNode(const giac::gen &g, const giac::vecteur &parts)
{
    if (g.type == giac::_VECT)
        return giac::gen(parts, g.subtype);
    const giac::unary_function_ptr &f = g._SYMBptr->sommet;
    if (Allowed(f))
        return giac::symbolic(f, parts.front());
    return giac::symbolic(giac::at_of, giac::makesequence(PlainName(f), parts.front()));
}

std::size_t PartCount(const giac::gen &g)
{
    return g.type == giac::_SYMB ? 1 : g.type == giac::_VECT ? g._VECTptr->size() : 0;
}

const giac::gen &Part(const giac::gen &g, std::size_t i)
{
    return g.type == giac::_SYMB ? g._SYMBptr->feuille : (*g._VECTptr)[i];
}

// The value rebuilt with every refused command a plain name, without
// recursion: a frame per call or vector whose parts are being confined.
giac::gen Rebuilt(const giac::gen &value)
{
    struct TFrame {
        const giac::gen *node;
        std::size_t next;
        giac::vecteur parts;
    };
    std::vector<TFrame> frames;
    frames.push_back({&value, 0, {}});
    for (;;) {
        TFrame &top = frames.back();
        const giac::gen &node = *top.node;
        if (top.next < PartCount(node)) {
            const giac::gen &part = Part(node, top.next++);
            if (PartCount(part) > 0)
                frames.push_back({&part, 0, {}});
            else
                top.parts.push_back(ConfinedLeaf(part));
            continue;
        }
        const giac::gen built = PartCount(node) > 0 ? ConfinedNode(node, top.parts) : ConfinedLeaf(node);
        frames.pop_back();
        if (frames.empty())
            return built;
        frames.back().parts.push_back(built);
    }
}

// Every function giac's lexer knows, by its own name: what the table held
// before it was cut, and the functions of giac's syntax that the lexer
// makes by itself.
std::map<std::string, giac::unary_function_ptr> &FunctionsByName()
{
    static auto *functions = new std::map<std::string, giac::unary_function_ptr>;
    return *functions;
}

void Remember(const giac::unary_function_ptr &f)
{
    if (const char *name = NameOf(f))
        FunctionsByName().emplace(name, f);
}

void RememberSyntaxFunctions()
{
    const giac::unary_function_ptr *const syntax[] = {
        giac::at_compose,   giac::at_composepow,     giac::at_tilocal,         giac::at_interval,
        giac::at_dollar,    giac::at_HPSUM,          giac::at_HPINT,           giac::at_HPDIFF,
        giac::at_subs,      giac::at_subsop,         giac::at_double_deux_points, giac::at_polar_complex,
        giac::at_pointprod, giac::at_pointdivision,  giac::at_pointpow,        giac::at_ampersand_times,
        giac::at_quote_pow, giac::at_array_sto,      giac::at_couleur,         giac::at_virgule,
        giac::at_maple_root, giac::at_unit,          giac::at_binary_minus,    giac::at_args,
        giac::at_expand,
    };
    for (const giac::unary_function_ptr *f : syntax)
        Remember(*f);
}

} // namespace

void ConfineCasLexer()
{
    static const bool done = [] {
        // giac fills and sorts its table on the first text it reads.
        try {
            giac::context probeContext;
            const giac::gen probe(std::string("sin(0)"), &probeContext);
            (void)probe;
        } catch (const std::exception &) {
        }
        giac::charptr_gen *begin = giac::builtin_lexer_functions_begin();
        giac::charptr_gen *end = giac::builtin_lexer_functions_end();
        for (giac::charptr_gen *entry = begin; entry != end; ++entry)
            if (entry->second.type == giac::_FUNC)
                Remember(*entry->second._FUNCptr);
        RememberSyntaxFunctions();
        giac::charptr_gen *kept = begin;
        // giac looks names up in its sorted table before the names registered
        // later: the served commands' names leave the table too.
        for (giac::charptr_gen *entry = begin; entry != end; ++entry) {
            if (IsCasCommandName(entry->first) && !IsServedCommandName(entry->first))
                *kept++ = *entry;
        }
        for (giac::charptr_gen *entry = kept; entry != end; ++entry)
            entry->second = giac::gen(0);
        giac::builtin_lexer_functions_number = static_cast<unsigned>(kept - begin);
        auto &registered = giac::lexer_functions();
        for (auto entry = registered.begin(); entry != registered.end();) {
            if (IsCasCommandName(entry->first) || IsServedCommandName(entry->first))
                ++entry;
            else
                entry = registered.erase(entry);
        }
        // giac's own refusals of file commands, as a second line.
        giac::secure_run = true;
        return true;
    }();
    (void)done;
}

bool CasFunctionAllowed(const giac::unary_function_ptr &f) { return Allowed(f); }

bool FindCasLexerCommand(const char *name, giac::gen *out)
{
    // Commands of the calculator's list that giac's lexer reads by rules of
    // its own, so that its table does not hold them, by the word the CAS
    // view reads for each (equal(x,2) is x=2, [1,2] union [3] the union of
    // two sets).
    static const struct {
        const char *word;
        const giac::unary_function_ptr *const *function;
    } kLexerCommands[] = {
        {"derive", &giac::at_derive}, {"equal", &giac::at_equal},   {"expand", &giac::at_expand},
        {"feuille", &giac::at_feuille}, {"intersect", &giac::at_intersect}, {"interval", &giac::at_interval},
        {"minus", &giac::at_minus},   {"pow", &giac::at_pow},       {"purge", &giac::at_purge},
        {"root", nullptr},            {"same", &giac::at_same},     {"subs", &giac::at_subs},
        {"subsop", &giac::at_subsop}, {"union", &giac::at_union},
    };
    if (!name)
        return false;
    for (const auto &command : kLexerCommands) {
        if (std::strcmp(command.word, name) != 0)
            continue;
        giac::unary_function_ptr f;
        // giac's root is known by its name only.
        if (command.function)
            f = **command.function;
        else if (!FindCasFunctionNamed(name, &f))
            return false;
        if (!Allowed(f))
            return false;
        *out = giac::gen(f);
        return true;
    }
    return false;
}

bool FindCasFunctionNamed(const char *name, giac::unary_function_ptr *out)
{
    ConfineCasLexer();
    if (!name)
        return false;
    const auto found = FunctionsByName().find(name);
    if (found == FunctionsByName().end())
        return false;
    *out = found->second;
    return true;
}

bool ConfineCasValue(const giac::gen &value, giac::gen *out)
{
    bool tooLarge = false;
    if (!HoldsRefused(value, &tooLarge)) {
        if (tooLarge)
            return false;
        *out = value;
        return true;
    }
    *out = Rebuilt(value);
    return true;
}

} // namespace casbind
