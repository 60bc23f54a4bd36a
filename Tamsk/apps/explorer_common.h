// What the explorer apps share apart from drawing: the key indexes they
// answer.
#pragma once

namespace appframe {

// Key indexes an explorer answers.
enum TExplorerKey : int {
    KeyUp = 2,
    KeyEsc = 4,
    KeyLeft = 7,
    KeyRight = 8,
    KeyDown = 12,
    KeyNeg = 27,
    KeyMinus = 45,
    KeyPlus = 50,
    KeyShiftEsc = 55,
    KeyShiftView = 60,
};

} // namespace appframe
