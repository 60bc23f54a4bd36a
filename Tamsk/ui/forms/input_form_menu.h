// The input form's soft menus: the form menu (Edit, Choose or the check
// mark, the page tabs, Cancel and OK) and the menu of an entry-line edit.
#pragma once

class Cdialog;
struct TMenuDef;

// The form the soft keys act on: the focused form, or the owner of the
// focused entry line.
Cdialog *FocusedForm();
// The form menu (Edit, Choose, the page tabs, Cancel, OK); a page with a
// menu of its own shows that one instead.
const TMenuDef &FormMenu();
const TMenuDef &FormEditMenu();
