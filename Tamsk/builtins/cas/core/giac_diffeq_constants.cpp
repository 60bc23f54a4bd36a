// The constants that giac's solutions of differential equations carry
// (c_0, c_1, ...), made as symbols rather than read as text.
#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <exception>
#include <string>

namespace giac {

// giac makes each constant by reading its name as text. While it evaluates
// for the calculator it reads in the calculator's mode, where a name not
// yet known is a syntax error (as on the calculator's Home), so a solution
// came out undefined until the user had typed the constant's name once.
// The name is made the CAS view's symbol of that name, as reading it there
// makes it.
gen diffeq_constante(int i, const context *ctx)
{
    const std::string name = "c_" + std::to_string(i);
    try {
        const gen symbol = find_or_make_symbol(name, false, ctx);
        if (symbol.type == _IDNT)
            return symbol;
    } catch (const std::exception &) {
    }
    return gen(identificateur(name));
}

} // namespace giac
