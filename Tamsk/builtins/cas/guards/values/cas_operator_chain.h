// How deeply the operators of a CAS text may nest the value giac reads from
// it, measured on the text before giac sees it: giac walks and frees values
// recursively, so that a value nested too deeply overflows the stack.
#pragma once

#include <string_view>

// The longest chain of operators a CAS text may hold. giac's parser nests
// right-grouped operators (x^x^…, - - …) on a stack of its own that refuses
// text past 4,000 entries, but left-grouped and postfix ones (x*x*…, x'…,
// x@x@…, x..x..…) nest the value one level deeper per operator at no cost
// to that stack. A product of 10,000 factors overflowed an 8 MiB stack when
// giac freed it (sanitized build); a thousand leaves a wide margin.
inline constexpr int CasOperatorChainLimit = 1000;

// An upper bound, within a small factor, of the nesting that the operators
// of a UTF-8 text give the value giac reads: the operators in force at each
// point of the text, counted through the brackets around it. Commas and
// semicolons separate parts of one level, and so do + and - between the
// terms of a sum, back to the last operator that binds less tightly than a
// sum. Every other sign counts, and so does a word that follows an operand
// (an infix word such as "and", or a product written without its sign);
// strings and comments count nothing.
int CasOperatorChain(std::string_view text);
