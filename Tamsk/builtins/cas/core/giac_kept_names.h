// Names the binding makes for giac to integrate over: giac gives the
// variable of an integration assumptions (its bounds) and takes them back
// at its end, and its table of values holds each name by the address of
// its text. A computation stopped in between leaves the entry behind, so
// such names are made once and kept for the program's life: no entry
// outlives its text, and each use clears what a stopped one left.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <string>

namespace casbind {

// The name of that text, the same one at each call, holding nothing in
// the context (called under the CAS lock).
giac::gen KeptName(const std::string &text, const giac::context *ctx);

// value with name written as replacement wherever it stands. giac's own substitution of one name reads a fourth
// argument of every integral it meets, which an integral of three
// (integrand, variable and constant) does not have: this one goes through
// its substitution of a list, which reads the arguments there are.
giac::gen WithNameReplaced(const giac::gen &value, const giac::gen &name, const giac::gen &replacement,
                           const giac::context *ctx);

} // namespace casbind
