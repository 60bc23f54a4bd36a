// The Symbolic view of Statistics 2Var: the five analyses in an expression
// list, each with its check box, its X and Y expressions, its fit type and
// its fit.
#pragma once

class CEQList;

namespace stat2 {

// Opens the list (results are then no longer valid), or closes it.
CEQList *OpenSymbolicView();
void CloseSymbolicView();

} // namespace stat2
