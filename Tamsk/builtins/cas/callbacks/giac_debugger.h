// The CAS debugger prompt on giac's values, for the binding's giac files.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <string>

namespace casbind {

// One stop before an instruction of a CAS program: returns at once (false)
// when the context disallows the debugger, or when single-stepping is off
// and the instruction is no breakpoint. Otherwise the page data becomes the
// context's debug info, the page goes to the terminal (and to *pageText),
// and keys are read until one leaves; key 4 or 11 replaces result by giac's
// kill answer.
bool CasDebuggerPrompt(giac::gen &result, giac::context *ctx, std::string *pageText);

// Lets programs run under giac's debugger in a new context stop at the
// prompt above, which stands in for giac's own console debugger in every
// program that links the binding.
void AllowCasDebugger(giac::context *ctx);

} // namespace casbind
