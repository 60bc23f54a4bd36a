// What a name in program text denotes: ResolveName answers a descriptor for
// a name object (a local, a program's or app's function or variable, a user
// variable, a CAS name), and ReadUnitName recognises the name of a unit of
// the unit table at a text cursor.
#pragma once

#include "Tamsk/language/builtin_desc.h"
#include "Tamsk/language/eval_context.h"
#include "Tamsk/language/object_header.h"

#include <cstdint>

// The out descriptor is cleared first; a descriptor handed back is dynamic
// and belongs to the caller. False when the name denotes nothing.
bool ResolveName(TEvalContext *context, const TVexaObj *name, const TBuiltinDesc **out, bool noFunctions,
                 bool noCas);

// The row of the unit whose name is the whole run of A-Z, a-z, U+00B0,
// U+00C5 and "2" at the cursor (composite rows never match); the cursor then
// passes the run. 255 with the cursor unmoved when there is none.
inline constexpr std::uint8_t NoUnitName = 255;
std::uint8_t ReadUnitName(const char16_t **cursor);
