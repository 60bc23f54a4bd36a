// The grid view's soft menus (the grid's six keys and the entry line's
// keys while a cell is edited) and the choosers and forms behind them:
// the format menu, "Go To", the width and height forms, naming and sort.
#pragma once

struct TMenuDef;

namespace spreadsheet {

const TMenuDef &GridMenu();
// The entry line's menu, with or without the "Name" key.
const TMenuDef &EntryMenu(bool withName);

void OpenFormatMenu();
void OpenGoTo();
void OpenSortMenu();
// Closes a form of the grid that is still open (the view is being left).
void CloseGridForm();

} // namespace spreadsheet
