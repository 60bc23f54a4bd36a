// The Define form: turns an expression into a named user function. The
// user gives a name and a body; the body's variables appear as up to twelve
// check boxes, and the checked ones become the function's arguments. OK
// stores the function as a user variable of the system.
#pragma once

#include <cstdint>

class Cdialog;

inline constexpr int DefineVariableBoxes = 12;

// Opens the form empty over the current desktop.
Cdialog *OpenDefineForm();
// Opens it with the user function of that name loaded; false when there is
// no user variable of that name holding a user function (the form is open
// all the same).
bool OpenDefineFormFor(const char16_t *name);
// Loads user variable i (a user function) into the focused Define form.
void LoadUserFunction(int i);
// 1: empty or not a valid name; i + 3: the name of user variable i;
// otherwise 1 for a name of the language that is reserved (a built-in),
// 2 for another name the language knows, 0 for a new name.
int CheckFunctionName(const char16_t *text);
// The variable names the form offers now (count, then the names of the
// first boxes); for tests and the boxes' labels.
int DefineVariableCount();
const char16_t *DefineVariableName(int i);
