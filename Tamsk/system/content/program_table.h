// The program list of the system object: one CProgram per program file
// (kind 6), ordered as the user last had them, and what evaluation asks of
// it through its hooks.
#pragma once

#include <cstdint>

class CSystem;

// Closes and frees every program and the list (nothing is deleted on disk).
void ReleasePrograms(CSystem &system);
// Answer of StoreReceivedProgram.
enum class TReceivedProgram { Stored, TooLarge, NotAdded };
// A program that arrived whole (name, text: std::malloc, taken) replaces
// the program of that name and is written with its text. A text that the
// firmware cannot compile whole is refused (TooLarge) and the program held
// stays: one of that name is kept until the text is known to fit, and
// without one the program added for the text is taken back unwritten, so
// that its text is compiled only once. NotAdded: memory ran out.
TReceivedProgram StoreReceivedProgram(CSystem &system, const char16_t *name, char16_t *text);
// Points evaluation's program and user-variable hooks and the program
// store's syntax-error report at the current system.
void InstallProgramServices();
// The order text of the programs as listed: each name with its NUL, one
// more NUL (std::malloc); bytes receives its size. Null when memory runs out.
char16_t *NewProgramOrderText(const CSystem &system, std::uint32_t *bytes);
