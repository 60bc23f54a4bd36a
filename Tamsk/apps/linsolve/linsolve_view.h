// The Linear Solver's coefficient form (Numeric view): one field per element
// of the 2 x 3 or 3 x 4 system, the solution text below them, the soft keys
// that switch between the two systems and a b/c for fractions.
#pragma once

#include <string>

class Cdialog;
struct TAppViewEntry;

namespace linsolveapp {

// Puts the Numeric view's hooks into the app's table.
void InstallViews(TAppViewEntry *views);

// The open form, or null.
Cdialog *CurrentForm();
// The text under the fields (at most 1,000 characters).
const std::u16string &SolutionText();

// The soft keys: false (and a flash) when the system already has that size.
bool SwitchTo(int unknowns);

} // namespace linsolveapp
