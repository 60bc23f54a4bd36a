// The Solve app's Numeric view: a form of one edit field per variable of
// the checked equations (pages of twelve; two columns above six; with
// several equations a check box per field selects the variables to solve
// for). Its soft keys solve for the variable under the cursor from its
// value as guess (one equation, by the calculator's root finder) or for the
// selected variables (several equations, by the CAS), show the definitions,
// and tell about the last root.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>
#include <string>
#include <vector>

class Cdialog;
struct TAppViewEntry;

namespace solveapp {

inline constexpr int FieldsPerPage = 12;

// Message ids.
inline constexpr std::uint32_t StringEnterValue = 550;
inline constexpr std::uint32_t StringSelectVariables = 551;
inline constexpr std::uint32_t StringNoVariable = 553;
inline constexpr std::uint32_t StringBadGuesses = 641;
inline constexpr std::uint32_t StringEnterEquation = 642;
inline constexpr std::uint32_t StringSelectAsMany = 645;
inline constexpr std::uint32_t StringZero = 759;
inline constexpr std::uint32_t StringConstant = 762;

// The open view's memory (null when it is not open).
struct TSolveFormInfo {
    std::vector<std::u16string> names;
    int equationCount = 0;
    int code = -1;   // of the last solve; -1 before one
    TBcdReal root{};
    TBcdReal second{};
};
const TSolveFormInfo *SolveFormInfo();
Cdialog *SolveForm();

// The view hooks.
void EnterNumeric(const TAppViewEntry *entry);
void LeaveNumeric(const TAppViewEntry *entry);

// The soft keys' actions.
void SolveKey();
void InfoKey();
void DefinitionKey();
// The Info text of the last solve (empty before one).
std::u16string InfoText();

} // namespace solveapp
