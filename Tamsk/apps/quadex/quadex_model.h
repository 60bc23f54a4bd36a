// What the parabola explorer does with its state, apart from drawing: the
// keys, the levels, the test (question, check, answer, end), the drag and
// pinch gestures and the texts of the equation and its expanded form.
#pragma once

#include "Tamsk/apps/explorer_common.h"
#include "Tamsk/apps/quadex/quadex_state.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quadexapp {

// Key indexes the explorer answers, and what its keys do.
using enum appframe::TExplorerKey;
using appframe::TKeyAction;
using enum appframe::TKeyAction;

enum TQuadPart : int { PartA = 0, PartH = 1, PartV = 2 };

// Random reals in [0, 1).
using TRandomSource = appframe::TRandomSource;

std::int32_t IncrementStep(const TQuadExpState &s);

TKeyAction ApplyKey(TQuadExpState &s, int &part, int key);

void ResetExplorer(TQuadExpState &s, int &part);
// The next level; a running test gets a new question.
void NextLevel(TQuadExpState &s, int &part, const TRandomSource &random);
void NewQuestion(TQuadExpState &s, int &part, const TRandomSource &random);
enum TCheckResult : int { CheckBlinkAgain, CheckWrong, CheckRight };
TCheckResult CheckAnswer(TQuadExpState &s);
void ShowAnswer(TQuadExpState &s);

// The parabola as drawn at a level: (a, h, v) with the level's fixed parts.
struct TParabola {
    std::int32_t a, h, v;
};
TParabola Drawn(std::int32_t level, std::int32_t a, std::int32_t h, std::int32_t v);

// Gestures from a touch at (a0, h0, v0).
std::int32_t DragShift(std::int32_t h0, int dx);
std::int32_t DragOffset(std::int32_t v0, int dy);
// The table position of a (0 below -4.9, 14 from 5).
int TableIndex(std::int32_t a);
std::int32_t PinchSteepness(std::int32_t a0, int start, int distance);
int PinchDistance(int dx, int dy);

// "Y=X²+X+0.25": the expanded form (mark is the decimal mark).
std::u16string ExpandedEquation(std::int32_t a, std::int32_t h, std::int32_t v, char16_t mark);
// The compact form "Y=-0.5(X+2)²-1".
std::u16string CompactEquation(std::int32_t level, std::int32_t a, std::int32_t h, std::int32_t v, char16_t mark);
// The level's form: "Y=aX²", "Y=(X+h)²", "Y=X²+v", "Y=a(X+h)²+v".
const char16_t *LevelForm(std::int32_t level);

} // namespace quadexapp
