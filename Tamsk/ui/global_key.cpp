/*
 * Global key hook that leaves every event unhandled by returning false.
 */
#include "Tamsk/ui/global_key.h"

#include "Tamsk/ui/event.h"

bool HandleGlobalKey(TEvent *) { return false; }
