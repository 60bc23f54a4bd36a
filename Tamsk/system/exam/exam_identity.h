// The exam identity of a computer: a 64-bit multiply-and-add hash over its
// name, one step per UTF-16 unit (at most 1,024). Exam mode stores it, the
// calculator side of the link and the desktop compare it; all use this one
// function.
#pragma once

#include <cstdint>

std::uint64_t ExamIdentityOfName(const char16_t *name);
// The identity of this computer, from the host's computer name.
std::uint64_t ComputeExamIdentity();
