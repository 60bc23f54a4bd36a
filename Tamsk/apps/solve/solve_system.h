// A system of the Solve app's equations solved by the CAS's numeric solver:
// the command text built from the equations, the selected variables and
// their values as guesses; the CAS's answer read as exactly one plain number
// per variable; and the values stored only when all of them are good.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>
#include <string>
#include <vector>

namespace solveapp {

// Message ids of the outcomes.
inline constexpr std::uint32_t StringSolverError = 643;
inline constexpr std::uint32_t StringCannotFindSolution = 644;

// "fsolve([e1,e2],[x,y],[gx,gy])": the equations printed in standard form,
// the names and the guesses' texts as given.
std::u16string SystemCommand(const std::vector<std::u16string> &equations, const std::vector<std::u16string> &names,
                             const std::vector<std::u16string> &guesses);
// The values of an answer "[v1,v2,...]": exactly count of them, each made
// only of digits, "-", "." and "e" or "E" (as "E"); false for anything else.
bool ReadSystemAnswer(const std::string &answer, std::size_t count, std::vector<std::u16string> *values);

// The CAS call (replaced in tests): a command in UTF-8, its printed answer,
// and a TCasSolveResult.
using TSystemSolver = int (*)(const std::string &utf8, std::string *answer);
void SetSystemSolver(TSystemSolver solver);

// Solves the equations (objects) for the names, the names' values (0 when
// not real) as guesses, with the decimal mark held at "." throughout: 0 when
// every name got its value, else the message id (643, 644); on failure no
// variable is changed.
std::uint32_t SolveSystem(const std::vector<TVexaObj *> &equations, const std::vector<std::u16string> &names);

// UTF-16 to UTF-8 (a lone surrogate becomes U+FFFD).
std::string ToUtf8(const std::u16string &text);

} // namespace solveapp
