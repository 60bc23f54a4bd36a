// What the sine explorer does with its state, apart from drawing: the keys,
// the test (question, level, check, answer, end), the gestures, the curve's
// heights from the quarter-wave table and the equation's texts.
#pragma once

#include "Tamsk/apps/explorer_common.h"
#include "Tamsk/apps/trigex/trigex_state.h"

#include <cstdint>
#include <functional>
#include <string>

namespace trigexapp {

// Key indexes the explorer answers, and what its keys do.
using enum appframe::TExplorerKey;
using appframe::TKeyAction;
using enum appframe::TKeyAction;

enum TTrigPart : int { PartA = 0, PartB = 1, PartC = 2, PartD = 3 };

using TRandomSource = appframe::TRandomSource;

// The phase step in degrees: 20, 30 or 45.
std::int32_t PhaseStep(const TTrigExpState &s);

TKeyAction ApplyKey(TTrigExpState &s, int &part, int key);

void ResetExplorer(TTrigExpState &s, int &part);
void StartTest(TTrigExpState &s, int &part, const TRandomSource &random);
void NextLevel(TTrigExpState &s, int &part, const TRandomSource &random);
void RequestCheck(TTrigExpState &s);
void ShowAnswer(TTrigExpState &s);
// What the next drawing reports for a requested check.
enum TFeedback : int { FeedbackNone, FeedbackRight, FeedbackWrong };
TFeedback ResolveCheck(TTrigExpState &s);

// The curve with the level's fixed parts.
TTrigCurve Drawn(std::int32_t level, const TTrigCurve &c);

// 256 sin(2π t / 256) rounded, for t in 256ths of a turn.
int SineOf(int t);
// Pixels above the axis at x pixels from the left edge.
int CurveHeight(const TTrigCurve &c, bool sine, int x);

// Gestures from a touch at c0 (width: the window's).
TTrigCurve DragCurve(const TTrigCurve &c0, std::int32_t step, int dx, int dy, int width);
TTrigCurve PinchCurve(const TTrigCurve &c0, int dx, int dy);

// The parts of the equation line: "Y=", A, "*SIN(", B, "X", phase, ")", D.
struct TTrigEquation {
    std::u16string lead, a, function, b, x, c, close, d;
};
TTrigEquation EquationParts(std::int32_t level, const TTrigCurve &c, bool sine, bool degrees, char16_t mark);

} // namespace trigexapp
