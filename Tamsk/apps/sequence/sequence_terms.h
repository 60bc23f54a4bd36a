// The terms of the sequences: the getter and setter of U1 .. U9, U0, the
// computation of terms through the interpreter (each term is its general
// definition with N replaced by the index, evaluated as a continuation of
// the getter's own frame, and kept in the term cache), and the term
// evaluation of the plot and numeric views.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/numbers/real/bcd_real.h"

struct TLazyEvalContext;

namespace sequenceapp {

// Uk, Uk(COLOR), Uk(n) (n an integer from 1 to 32767). The data word of the
// descriptor is k (0 = U1 .. 9 = U0). Arguments reach the handler as typed.
TVexaObj *GetSequenceVar(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// Uk := v (a list of one to three items sets U(N), U(1), U(2)), Uk(N) := v,
// Uk(1) := v, Uk(2) := v and Uk(COLOR) := colour.
TVexaObj *SetSequenceVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

// The sequence a call node names (0-9), or -1.
int SequenceOfCall(const TVexaObj *call);

// The descriptor of sequence k in the app's Symbolic group.
const TBuiltinDesc *SequenceDescriptor(int sequence);
void SetSequenceDescriptors(const TBuiltinDesc *descriptors);

// Term x of sequence k for the views: x is taken as an integer n; n outside
// 1 .. 65535 gives zero; a cached term at once; otherwise Uk(n) evaluated in
// the context (undefined when it fails).
TBcdReal EvaluateSequenceTerm(int sequence, const TBcdReal &x, TLazyEvalContext &lazy);

} // namespace sequenceapp
