// Calling a function gives each of its arguments' names a value for the
// length of the call (giac's giac_bind): in the calculation's context, or,
// where giac calls without one, in the name itself. giac's constants (pi,
// infinity, unsigned_inf, euler_gamma, undef) are names too, fixed ones
// that live in read-only memory: a function of such a name called without
// a context crashed the calculator. giac does so when it multiplies by a
// function to see whether it is a polynomial one, as in 2((pi->1)@@3), and
// a function whose argument its reader could not read has undef there
// ((k k->k)). giac's entry is replaced here, as the store guard replaces
// its own: the replacement refuses such a call with giac's error for a bad
// argument name, and hands every other, a call in a context included
// ((infinity->infinity+1)(2) is 3), to giac's own binding.
#include "Tamsk/builtins/cas/guards/names/cas_bind_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include <cstddef>
#include <stdexcept>
#include <string>

using casbind::Library;

namespace {

using TBind = int (*)(const giac::vecteur &, const giac::vecteur &, giac::context *&);

constexpr char kBind[] = "_ZN4giac9giac_bindERKNS_15dbgprint_vectorINS_3genEEES4_RPNS_7contextE";

// giac's fixed names carry no reference count of their own.
bool IsConstantName(const giac::gen &name) { return name.type == giac::_IDNT && name._IDNTptr->ref_count == nullptr; }

// The names an argument gives a value to: the argument itself, the name of
// an argument with a default value (name=value), and the names of an
// argument taken apart as a list ([a,b]), one level deep as giac's binding
// reads them.
const giac::gen *ConstantBound(const giac::gen &argument)
{
    if (IsConstantName(argument))
        return &argument;
    if ((argument.is_symb_of_sommet(giac::at_equal) || argument.is_symb_of_sommet(giac::at_sto)) &&
        argument._SYMBptr->feuille.type == giac::_VECT && !argument._SYMBptr->feuille._VECTptr->empty()) {
        const giac::vecteur &sides = *argument._SYMBptr->feuille._VECTptr;
        const giac::gen &name = argument.is_symb_of_sommet(giac::at_sto) ? sides.back() : sides.front();
        return IsConstantName(name) ? &name : nullptr;
    }
    if (argument.type == giac::_VECT) {
        for (const giac::gen &part : *argument._VECTptr)
            if (IsConstantName(part))
                return &part;
    }
    return nullptr;
}

} // namespace

bool InstallCasBindGuard() { return Library<TBind>(kBind) != nullptr; }

namespace giac {

int giac_bind(const vecteur &vals, const vecteur &vars, context *&contextptr)
{
    static const auto library = Library<TBind>(kBind);
    // In a context, the values go to the context's table of names.
    for (std::size_t i = 0; !contextptr && i < vars.size(); ++i) {
        if (const gen *constant = ConstantBound(vars[i]))
            throw std::runtime_error(std::string("Invalid argument name ") + constant->_IDNTptr->id_name);
    }
    if (!library)
        throw std::runtime_error("Invalid argument name ");
    return library(vals, vars, contextptr);
}

} // namespace giac
