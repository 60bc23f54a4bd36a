// Lists whose rows are painted by handlers (the memory lists and the list
// catalog): one text entry stands for every row, and each row after the
// first has a separator line along its top.
#pragma once

#include "Tamsk/ui/lists/choose_item.h"

class Cwindow;

// The entry every row of such a list shows.
TChooseItem PaintedRowItem(TChooseTextFn text, const TChooseHandlers *handlers);

// The separator line along the top of a row after the first.
void DrawRowSeparator(Cwindow *window, int row, int x, int y, int width);
