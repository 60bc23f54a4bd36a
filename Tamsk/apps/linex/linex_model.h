// What the line explorer does with its state, apart from drawing: the slope
// steps, the keys, the test (start, check, answer, end), the drag and
// rotation gestures, the key glyphs that are active and the equation texts.
#pragma once

#include "Tamsk/apps/explorer_common.h"
#include "Tamsk/apps/linex/linex_state.h"

#include <cstdint>
#include <string>

namespace linexapp {

// Key indexes the explorer answers, and what its keys do.
using enum appframe::TExplorerKey;
using appframe::TKeyAction;
using enum appframe::TKeyAction;

// The selected part of the equation in Eq mode.
enum TEquationPart : int { PartSlope = 0, PartIntercept = 1 };

// |m| one table step up (0 becomes +1, 50 stays) or down (0 stays).
std::int32_t Steeper(std::int32_t slope);
std::int32_t Flatter(std::int32_t slope);
// The intercept's step: 5 during a test, else 10, 20 or 5.
std::int32_t InterceptStep(const TLinExpState &s);
// Bit 0 "←", 1 "→", 2 "↑", 3 "↓", 4 "+", 5 "-": the glyphs shown active.
std::uint32_t ActiveKeyMask(const TLinExpState &s);

TKeyAction ApplyKey(TLinExpState &s, int &part, int key);

// The default image, m selected.
void ResetExplorer(TLinExpState &s, int &part);
void ToggleLevel(TLinExpState &s, std::uint64_t ticks);
void StartTest(TLinExpState &s, std::uint64_t ticks);
enum TCheckResult : int { CheckIgnored, CheckWrong, CheckRight };
TCheckResult CheckAnswer(TLinExpState &s);
void ShowAnswer(TLinExpState &s);
void EndTest(TLinExpState &s);

// b after a drag of (dx, dy) pixels from a touch at slope m0, intercept b0.
std::int32_t DragIntercept(std::int32_t m0, std::int32_t b0, int dx, int dy);
// The touch direction of (a, b) in 32ths of a turn (octant approximation).
int TouchDirection(int a, int b);
// The table slope nearest to the direction of (10, m0) turned by rotation.
std::int32_t RotateSlope(std::int32_t m0, int rotation);

// A tenths value: "-1.5", "0.5", "2"; mark is the decimal mark.
std::u16string TenthsText(std::int32_t tenths, char16_t mark);
// "Y=-X-1.5", "Y=0.1X", "Y=0" ...
std::u16string CompactEquation(std::int32_t slope, std::int32_t intercept, bool withIntercept, char16_t mark);
// The Eq mode's equation in segments: "Y=" + m, "X", and b with its
// sign (empty at level 1); the slope and intercept segments are selectable.
struct TEquationSegments {
    std::u16string lead, slope, middle, intercept;
};
TEquationSegments EditEquation(std::int32_t slope, std::int32_t intercept, bool withIntercept, char16_t mark);

} // namespace linexapp
