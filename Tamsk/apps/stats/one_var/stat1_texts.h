// The display texts of the Statistics 1Var expression slots, cached per
// number format.
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_state.h"

namespace stat1 {

// The display text of slot (analysis, j) in the form asked (form false: the
// current number format; true: the slot's own standard form); "" for an
// empty slot. Texts of every slot are dropped when the number format
// changed since they were cached.
const char16_t *DisplayText(TStat1VarAppData &data, int analysis, int j, bool form);
// Forgets the cached text of slot (analysis, j).
void DropText(TStat1VarAppData &data, int analysis, int j);

} // namespace stat1
