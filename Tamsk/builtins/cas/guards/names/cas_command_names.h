// The names of giac's commands that calculator text may reach (the
// calculator's CAS command table) and the words of giac's syntax that CAS
// programs are written with. Every other name of giac's reads as a plain
// name (giac_confine.h).
#pragma once

// Whether name (UTF-8) is one of the commands or a word of giac's syntax.
bool IsCasCommandName(const char *name);
