// The Go To of the statistics Plot views, their form page 14: on a traced
// fit the framework's one field for X; with the trace off or on the data
// two fields, X and Y, loaded from the cursor: the cursor goes to that
// point, or the trace to the item nearest to it. A view without the page
// refuses Go To with the "not allowed" flash. The Go To key
// (GoToPointSoftKey) and typed text open the page.
#pragma once

#include "Tamsk/ui/forms/input_form.h"

// The two-field page (X and Y, loaded from the cursor; a field's reset gives
// the cursor's value back) closed by the view's hook, which traces the item
// nearest to the point itself while the trace is on and ends in
// StatGoToPointClosed. Enter on a field commits it; Enter off the fields or
// OK confirms.
TDialogPage StatGoToPointPageClosedBy(TDialogPage::TCloseHook closed);
// The end of every close of that page: the form goes and, when confirmed,
// the point moves the cursor (Grapher::SetCursorFromPoint).
bool StatGoToPointClosed(Cdialog *form, bool accepted);

