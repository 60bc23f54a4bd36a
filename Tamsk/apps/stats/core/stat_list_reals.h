// The items of an evaluated list as the packed reals an analysis reads: both
// statistics apps turn a data expression that yields a list into its own
// array this way.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/error_codes.h"

#include <cstdint>

struct TVexaObj;

// The reals of list in a new malloc'd array (room for one item at least):
// ErrNone with *items and *count set; else ErrInvalidInput (an item that is
// not a real) or ErrInsufficientMemory, with nothing kept.
TErrorCode StatListReals(const TVexaObj *list, TCompactReal **items, std::uint32_t *count);
