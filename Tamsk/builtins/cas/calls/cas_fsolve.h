// The numeric system solver of the CAS: a command text the calculator built
// (its own text, never the user's raw input) read and evaluated by the CAS
// in the current calculator's context, under the binding's lock, nesting
// bound and time limit, and its answer printed back as text.
#pragma once

#include <string>

enum TCasSolveResult : int {
    CasSolveAnswered = 0,
    CasSolveUnreadable = 1,   // the text does not read (or is too long or deep)
    CasSolveFailed = 2,       // the evaluation failed or ran out of time
};

// utf8 is the command in the CAS's own syntax, UTF-8; answer receives the
// printed value on CasSolveAnswered.
int CasSolveText(const std::string &utf8, std::string *answer);
