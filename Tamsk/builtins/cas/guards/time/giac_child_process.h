// Work that giac or PARI does without ever looking at the interruption, run
// where it can be stopped: in a child process, a copy of the program, which
// is killed once the computation runs out of time (giac_child_process.cpp).
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <cstddef>
#include <functional>
#include <string>

namespace casbind {

// Runs compute in a child process and answers the bytes it gave. Throws
// std::runtime_error(failure) when the child cannot be made, ends without
// answering (it crashed, ran out of memory) or answers more than limit
// bytes; stops the live computation (TCasDeadline::Stop) once it runs out of
// time, the child killed. A child that waits for ever on a lock another
// thread of the program held when it was made is killed, and compute given
// to a new one. Inside such a child, compute runs in place: the child is
// stopped as a whole.
std::string InChildProcess(const std::function<std::string()> &compute, std::size_t limit, const char *failure);

// The value compute makes, made in a child process as InChildProcess makes
// it and brought back exactly (multi-precision floats, residues, truth
// values alike) in giac's own archive, of at most limit bytes. That archive
// is read only as the child wrote it, with giac's own writer in a copy of
// this program, and only for a value that CasValueTooDeep takes in, so that
// the reader's recursion stays within the CAS stack; an answer nested
// deeper throws failure.
giac::gen ValueInChildProcess(const std::function<giac::gen()> &compute, std::size_t limit, const char *failure,
                              const giac::context *ctx);

// The value compute makes, made as ValueInChildProcess makes it; an error
// giac raised making it (std::runtime_error) comes back as its text and is
// raised here again, as giac raised it.
giac::gen ValueOrErrorInChildProcess(const std::function<giac::gen()> &compute, std::size_t limit,
                                     const char *failure, const giac::context *ctx);

} // namespace casbind
