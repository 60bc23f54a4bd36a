// The window part of a graphing app's state block (X Rng, Y Rng, X Tick and
// Y Tick at the plot head's offsets) as the first Plot Setup page: its six
// edits bound to those reals, the next page the shared second one.
#pragma once

#include "Tamsk/ui/forms/input_form.h"

#include <array>
#include <cstdint>

namespace graphing {

inline constexpr int WindowEditCount = 6;
using TWindowEdits = std::array<TDialogEdit, WindowEditCount>;

// The edits, each range's second field at secondX with secondWidth.
TWindowEdits WindowSetupEdits(int secondX, int secondWidth);
// The page over edits (kept by the caller) with its help topic.
TDialogPage WindowSetupPage(const TWindowEdits &edits, bool withMethod, std::uint32_t helpTopic);

} // namespace graphing
