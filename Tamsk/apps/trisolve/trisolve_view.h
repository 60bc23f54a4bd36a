// The Triangle Solver's form (Numeric view): the three sides and three
// angles, a message line, a picture of the triangle, and the soft keys for
// the right-triangle mode, the angle unit, Solve and the second triangle.
#pragma once

#include <string>

class Cdialog;
struct TAppViewEntry;

namespace trisolveapp {

void InstallViews(TAppViewEntry *views);

Cdialog *CurrentForm();
// The message line's text.
const std::u16string &MessageText();
// Whether the form shows the second triangle of the last solution.
bool ShowingSecond();

// The soft keys' actions.
void SolveKey();
void AltKey();
void RectKey();
void AngleKey();

} // namespace trisolveapp
