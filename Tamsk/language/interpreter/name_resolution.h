// What a name in program text denotes: ResolveName answers a descriptor for
// a name object (a local, a program's or app's function or variable, a user
// variable, a CAS name), SubscriptObject reads elements, rows, columns and
// ranges of a matrix, and ReadUnitName recognises the name of a unit of the
// unit table at a text cursor.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>
#include <string_view>

struct TProgramHandle;
struct TAppHandle;

// The out descriptor is cleared first; a descriptor handed back is dynamic
// and belongs to the caller. False when the name denotes nothing.
bool ResolveName(TEvalContext *context, const TVexaObj *name, const TBuiltinDesc **out, bool noFunctions,
                 bool noCas);
// A local variable of the program frames visible from the top frame,
// innermost first: its name inside its block and its value slot. The search
// ends at a frame that has an owner, and with functionBodyEnds also at a
// function body's frame.
struct TLocalVar {
    const char16_t *name;
    TVexaObj **slot;
};
bool FindLocalVar(const TEvalContext *context, std::u16string_view name, bool functionBodyEnds, TLocalVar *out);

// The program whose function body or top level is the innermost one on the
// frame stack, whose own names, exported or not, come before anyone else's;
// null outside programs and in a function kept in a user variable, which
// belongs to none.
TProgramHandle *RunningProgram(const TEvalContext *context);

// A built-in that evaluates a part of its call on its own (the expression
// of a derivative, an integral or a root at a variable) opens this scope
// with the run that called it: while it lasts, the runs it starts see that
// run's program names (its locals, parameters and program variables) where
// their own frames end without a program boundary, as the program's own
// statements do. Scopes nest; a null run opens none.
class TProgramNamesScope {
public:
    explicit TProgramNamesScope(TEvalContext *run);
    ~TProgramNamesScope();
    TProgramNamesScope(const TProgramNamesScope &) = delete;
    TProgramNamesScope &operator=(const TProgramNamesScope &) = delete;

    TEvalContext *Run() const { return m_run; }
    const TProgramNamesScope *Outer() const { return m_outer; }

private:
    TEvalContext *m_run;
    const TProgramNamesScope *m_outer;
};
// The run of the innermost scope, null outside any.
TEvalContext *ProgramNamesRun();

// The steps of ResolveName. Mode 0: everything of the app or program is
// visible; mode 2: only what it exports.
bool ResolveLocal(TEvalContext *context, const TVexaObj *name, const TBuiltinDesc **out);
bool ResolveInApp(TAppHandle *app, const char16_t *name, const TBuiltinDesc **out, int mode, bool noFunctions);
bool ResolveInProgram(TProgramHandle *program, const char16_t *name, const TBuiltinDesc **out, int mode, bool noFunctions);

// Handlers of the descriptors that resolution makes. Word 4 (parameter)
// holds the value slot of a local or user variable, or the CProgram of a
// program variable; word 8 (topic) the index.
TVexaObj *SlotVarGet(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SlotVarSet(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *ProgramVarGet(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ProgramVarSet(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

// An element (i, j), a row (i > 0), a column (i < 0) or a range {s, e} of a
// matrix or vector; a new object or an error object. n = 0: the matrix.
TVexaObj *SubscriptObject(TVexaObj *matrix, TVexaObj *const *args, int n);

// The row of the unit whose name is the whole run of A-Z, a-z, U+00B0,
// U+00C5 and "2" at the cursor (composite rows never match); the cursor then
// passes the run. 255 with the cursor unmoved when there is none.
inline constexpr std::uint8_t NoUnitName = 255;
std::uint8_t ReadUnitName(const char16_t **cursor);
