// The texts of the Statistics 2Var app: the cached display texts of its
// expression slots, the fit models' names and templates, and the fit
// expression written after a computation.
#pragma once

#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstddef>

namespace stat2 {

inline constexpr int FitTypeCount = 12;
inline constexpr std::size_t FitTextUnits = 256;

// The display text of slot (analysis, j) in the form asked (form false: the
// current number format; true: the slot's own standard form); "" for an
// empty slot. Texts of every slot are dropped when the number format
// changed since they were cached.
const char16_t *DisplayText(TStat2VarAppData &data, int analysis, int j, bool form);

// UI string id of a fit type's name, and its template ("M*X+B" ...).
std::uint32_t FitTypeNameId(int type);
const char16_t *FitTemplate(int type);

// The fit expression of type 0-10 from its coefficients (as the results
// slots 19-23 hold them: m, b; a, b, L; c0..cd; a, b, c, d), written in the
// Standard format, with "+-" and "--" tidied into one "-". An empty text for
// type 11.
void BuildFitText(int type, const TBcdReal *coef, char16_t out[FitTextUnits]);
// One pass over a text: a "+" or "-" followed by "-" or U+2212 becomes "-".
void TidySigns(char16_t *text);

} // namespace stat2
