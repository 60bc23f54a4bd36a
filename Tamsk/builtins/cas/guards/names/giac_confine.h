// Keeps giac to the calculator's CAS commands: giac's table of names is cut
// down to them once, and every value that comes from outside (read text, a
// read archive) has any other command turned into a plain name.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

namespace casbind {

// Cuts giac's table of command names down to the calculator's CAS commands
// (cas_command_names.h) and the binding's served commands, once; later
// calls do nothing. Called before giac reads any text.
void ConfineCasLexer();

// The function giac knows by exactly this name (its own name, case as
// written): any command of giac's full table, cut or not, and the
// functions of giac's syntax (operators such as "@"). False for another
// name. Whether the calculator may evaluate it is CasFunctionAllowed's.
bool FindCasFunctionNamed(const char *name, giac::unary_function_ptr *out);

// The command of the calculator's list that giac's lexer reads by a rule of
// its own (expand, root, subs, purge, equal, union ...), which giac's lookup
// of a name in its table does not find: its function value in *out. False
// for another name.
bool FindCasLexerCommand(const char *name, giac::gen *out);

// Whether a function may be evaluated for the calculator: one of the
// calculator's CAS commands, an operator of giac's syntax or a served
// command.
bool CasFunctionAllowed(const giac::unary_function_ptr &f);

// value with every call or function value that CasFunctionAllowed refuses
// made a call of a plain name of the same text (rm(x) stays rm(x), unknown
// to giac), in *out: the value itself when nothing is refused. False for a
// value too large to look through (it is not to be evaluated).
bool ConfineCasValue(const giac::gen &value, giac::gen *out);

} // namespace casbind
