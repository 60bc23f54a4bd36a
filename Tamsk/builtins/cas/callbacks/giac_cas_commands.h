// The calculator's commands that the CAS serves: giac's own versions of
// these names do nothing useful outside the calculator (or wait for a key
// on the console), so the binding puts its versions in their place in
// every value it evaluates for the calculator.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <cstddef>

namespace casbind {

// One command: giac's function of that name (null when giac has none) and
// the binding's operation.
struct TServedCommand {
    const char *name;
    const giac::unary_function_ptr *const *giacFunction;
    giac::gen (*operation)(const giac::gen &args, const giac::context *ctx);
};

// The commands of each concern, ended by a record without a name.
extern const TServedCommand g_graphicsCommands[];
extern const TServedCommand g_settingsCommands[];
extern const TServedCommand g_interactionCommands[];
extern const TServedCommand g_numberCommands[];
// The served commands that take their arguments as written, to store into
// the variable they name; ended by a null.
extern const char *const g_commandsOfNames[];

// The deepest nesting of calls and vectors in a value that the binding
// reads from an archive or walks: every served command within it is found.
// Text reads up to a thousand chained operators, each a call and the vector
// of its operands.
inline constexpr std::size_t CasValueDepthLimit = 2048;
// The most parts of a value that a walk visits; a larger value, like one
// deeper than CasValueDepthLimit, is not evaluated at all.
inline constexpr std::size_t CasValuePartLimit = 1000000;

// Registers the commands under their names (once).
void RegisterServedCommands();
// value with every call of giac's version of a served command made a call
// of the binding's; an error (not evaluated: giac's own versions would run)
// for a value deeper than CasValueDepthLimit or of more than
// CasValuePartLimit parts.
giac::gen ServeCalculatorCommands(const giac::gen &value);

// Whether f is one of the binding's served commands (or giac's own version
// of one, which the binding replaces), and whether a name is the name of
// one.
bool IsServedCommand(const giac::unary_function_ptr &f);
bool IsServedCommandName(const char *name);

giac::gen ServedBadArgument(const giac::context *ctx);

} // namespace casbind
