// Test helper for the printer: trees built by hand the way the parser
// builds them (operators and built-in variables as call nodes), printing to
// a std::u16string, and parsing text in statements mode.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <initializer_list>
#include <string>

class CProgram;
class CVexaPrintData;

TVexaObj *Num(int n);
// A built-in variable such as A or X: a call of its descriptor without
// arguments.
TVexaObj *Var(const char16_t *name);
// A call of the first table descriptor of that name.
TVexaObj *Call(const char16_t *name, std::initializer_list<TVexaObj *> args);
TVexaObj *Block(std::initializer_list<TVexaObj *> statements);

// The text of obj in Standard format without digit grouping, or with the
// given settings. The object is left as it was.
std::u16string PrintStd(const TVexaObj *obj);
std::u16string PrintWith(const TVexaObj *obj, CVexaPrintData *settings, unsigned flags = 0);
// ParseText in statements mode; null when the text does not parse.
TVexaObj *ParseOrNull(const std::u16string &text);
// The program to parse in program-file mode with: that mode only asks
// whether a program is being compiled.
CProgram *ProgramContext();
