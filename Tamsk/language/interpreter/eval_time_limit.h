// The time in milliseconds that an evaluation the system starts (a line on
// Home, a cell, a value typed into a form, a program's declarations, a
// plot's points) may take before it ends with "Program interrupted": the
// stand-in for the On key, which nobody presses on the PC. Kept beside the
// interpreter so that every layer that starts an evaluation can read it.
#pragma once

#include <cstdint>

// Of the order of the CAS's own limit, and twice its default, so that what a
// calculator finishes in seconds finishes here too, even in a sanitized
// build on a busy machine, where a million steps take seconds.
inline constexpr std::uint32_t DefaultSystemEvalTimeLimit = 20000;

// The limit in force: the default unless a test harness that must never see
// an answer turn into a stop has set a longer one (or the tests of the limit
// a shorter one).
std::uint32_t SystemEvalTimeLimit();
void SetSystemEvalTimeLimit(std::uint32_t milliseconds);
