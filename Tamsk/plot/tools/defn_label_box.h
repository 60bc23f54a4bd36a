// The label box of the definition popup: the traced curve's colour swatch
// and label in the popup's top corner, on the left unless the edit cursor
// comes near it, and the colour chooser it opens. The rules live here; the
// popup window draws the box where they put it.
#pragma once

#include "Tamsk/plot/curves/curve_set.h"

#include <cstdint>

// The box: 51 x 28 at (-1, -1) on the left or (width - 49, -1) on the right.
inline constexpr int LabelBoxWidth = 51;
inline constexpr int LabelBoxHeight = 28;
// The cursor counts as near the box within the top 27 rows.
inline constexpr int LabelBoxCursorRows = 27;
inline constexpr int LabelBoxReach = 50;
// No colour: the picker was cancelled.
inline constexpr std::uint16_t NoPickedColour = 0x8000;

// The box's x for a side.
int LabelBoxX(bool onLeft, int width);
// The side after the edit cursor moved to (x, y) of a popup width wide: to
// the right when the cursor is within 50 pixels of the left edge, else
// back to the left when it is 50 pixels or more from the right edge, both
// only in the top 27 rows; else unchanged.
bool LabelBoxOnLeft(bool onLeft, int cursorX, int cursorY, int width);
// Whether a tap at (x, y) is inside the box.
bool IsInLabelBox(bool onLeft, int x, int y, int width);
// A chosen RGB555 colour (each 5-bit channel widened as c << 3 | c >> 2)
// stored for loaded curve k through the set's ops when it differs from the
// current colour; NoPickedColour keeps it. True when a colour was stored.
bool ChooseCurveColour(TCurveSet &set, int k, std::uint16_t rgb555);
