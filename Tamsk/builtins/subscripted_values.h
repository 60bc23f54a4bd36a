// Recall and store of a variable's value with index arguments: a list by
// its 1-based position, a matrix through SubscriptObject (elements, rows,
// columns, ranges). Variables of every kind share these two routines.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

// n = 0 gives the value itself; anything that takes no index: error 24.
TVexaObj *RecallSubscripted(TVexaObj *value, TVexaObj *const *args, int n);
// Stores value into *slot, or into the list item or matrix element the
// arguments select (the variable then holds a changed copy); the stored
// object or an error object.
TVexaObj *StoreSubscripted(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args, int n);
