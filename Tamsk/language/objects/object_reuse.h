// Reuse of an object that only one holder has, instead of making a new one
// and freeing the old: a loop moving its counter on updates the counter's
// object in place. The result is the object NewRealObject would have made.
#pragma once

#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/numbers/real/bcd_real.h"

// When obj is a heap real held once, and value is one that NewRealObject
// (no options, not private) would put in a new heap object, obj takes that
// value and true is answered; otherwise nothing changes.
bool SetRealInPlace(TVexaObj *obj, const TBcdReal *value);
