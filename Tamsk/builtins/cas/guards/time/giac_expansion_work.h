// Where giac's limits and series expansions (limit, taylor, series) run:
// in place when plain, in a child process otherwise
// (giac_expansion_work.cpp).
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <cstddef>

namespace casbind {

// The most parts, counted as a tree, of an expression expanded in place.
inline constexpr std::size_t kCasExpansionInPlaceParts = 64;

// The highest order of an expansion in place.
inline constexpr int kCasExpansionInPlaceOrder = 40;

// Whether a limit or expansion of these arguments is done in place: an
// expression of at most kCasExpansionInPlaceParts parts, and after it only
// names, numbers (an order up to kCasExpansionInPlaceOrder, a direction),
// infinities, and name=point of these.
bool ExpansionInPlace(const giac::gen &args);

// What compute makes of args, giac's limit or expansion: made in place when
// ExpansionInPlace(args), otherwise in a child process that the time limit
// ends wherever it falls, the answer and giac's errors brought back exactly.
giac::gen ExpansionWork(const giac::gen &args, giac::gen (*compute)(const giac::gen &, const giac::context *),
                        const giac::context *ctx);

} // namespace casbind
