// giac's own walks of a value that go by recursion and never look at the
// depth (printing it, measuring its size, comparing two values), run for the
// calculator: on the CAS stack, and only for a value that CasValueTooDeep
// takes in, so that neither a deep value nor one that holds itself (through
// any container: lists, calls, tables ...) takes the calculator's stack.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <cstddef>
#include <string>

namespace casbind {

// giac's text of value; false, with out untouched, for a value refused.
bool CasPrintValue(const giac::gen &value, const giac::context *ctx, std::string *out);
// giac's size in bytes of value; 0 for a value refused.
std::size_t CasValueBytes(const giac::gen &value);
// Whether two values are equal by giac's comparison; false when either is
// refused.
bool CasValuesEqual(const giac::gen &a, const giac::gen &b);

} // namespace casbind
