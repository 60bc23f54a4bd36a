// The four standard icons of message boxes: 38 x 38 RGB555 images whose
// pixels with bit 15 set are transparent (drawn with key 0x8000).
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"

constexpr int kMessageIconSize = 38;

// A question mark on a dark disc: confirmations.
const TBitmap *QuestionIcon();
// A white exclamation mark on a yellow disc: warnings.
const TBitmap *WarningIcon();
// A white cross on a dark red disc: error messages.
const TBitmap *ErrorIcon();
// A white "i" on a blue disc: information, such as a program's result.
const TBitmap *InformationIcon();
