// The real value of what the user typed into the borrowed entry line, as the
// numeric views and the column editor accept it: evaluated by the system
// (read for the window in RPN entry). A result that is no real shows
// "Error: Invalid input" and the line keeps its text.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

class Cwindow;

// The UI string of "Error: Invalid input".
constexpr unsigned kStringErrorInvalidInput = 677;

// False (no value) after an error the system showed or the message above.
bool EvaluateEntryToReal(Cwindow *owner, TBcdReal &out);
