// The Go To page of Plot views that jump to a point (X and Y) rather than
// to an x: the page is the view's own form page 14; these are the pieces
// every such page shares. The view's close hook decides what the point
// does (move the cursor, trace the nearest item, snap to a relation).
#pragma once

#include "Tamsk/ui/forms/input_form.h"

struct TMenuKey;

// Form events of the two fields: both load the cursor's x and y on opening
// and on a reset of the form; a reset of one field gives its value back.
int CursorPointFormEvent(Cdialog *form, int code, void *data, int field);

// The Go To soft key: page 14 of the current view, or the "not allowed"
// flash when the view has no such page.
const TMenuKey &GoToPointSoftKey();
