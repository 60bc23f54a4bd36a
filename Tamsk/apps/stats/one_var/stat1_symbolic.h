// The Symbolic view of Statistics 1Var: the five analyses in an expression
// list, each with its check box, its data and frequency expressions and its
// plot type.
#pragma once

class CEQList;

namespace stat1 {

// Opens the list (results are then no longer valid), or closes it.
CEQList *OpenSymbolicView();
void CloseSymbolicView();

} // namespace stat1
