// What the explorer apps share apart from drawing: the key indexes they
// answer and what their keys do, the phase test of their states and the
// random draws of their tests.
#pragma once

#include <algorithm>
#include <functional>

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

// What an explorer's key did, or what the window does with it.
enum TKeyAction : int {
    KeyActionDone,      // the state changed (or the key counted as a change)
    KeyActionDefault,   // the window's default handling
    KeyActionEscape,    // the framework's escape handling
    KeyActionAskReset,  // ask "Reset Parameters?" first
    KeyActionCopy,      // the window's copy text to the clipboard
};

// A key the explorer does not take: Esc is the framework's escape, another
// the window's.
inline TKeyAction OtherKey(int key) { return key == KeyEsc ? KeyActionEscape : KeyActionDefault; }

// Whether a test runs or its answer is known (phase 0 is exploring).
template <typename State>
bool InTest(const State &s)
{
    return s.Phase() != 0;
}

// Random reals in [0, 1): the calculator's generator, or a test's.
using TRandomSource = std::function<double()>;
double SystemRandom();

// A draw of 0 .. scale - 1; 0 without a source.
inline int Draw(const TRandomSource &random, int scale)
{
    const double r = random ? random() : 0.0;
    return std::clamp(static_cast<int>(r * scale), 0, scale - 1);
}

} // namespace appframe
