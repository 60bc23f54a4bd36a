// The program debugger: one stop before a statement of a running program.
// The interpreter reaches it through its runDebugger hook whenever the
// context's step flag is set (DEBUG, a program frame on which Skip was
// pressed, the context's step target). A stop shows a full-screen window with
// the running function's name, the statement about to run, the one after it
// and the values of the names these statements use, and waits in the modal
// event loop for one of five soft keys: Skip, Step, Vars, Stop, Cont.
//
// It lives with the built-ins because the values it watches are read as a
// program reads a name (EvaluateNameText); the language layer knows it only as a
// hook that the top layer installs.
#pragma once

#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

// Names shown at one stop.
inline constexpr int DebugWatchMax = 16;
// Pixels between two watch entries on a row.
inline constexpr int DebugWatchGap = 10;

// Soft keys of the debugger's menu (0-based key positions).
enum TDebugKey : int {
    DebugKeySkip = 0,
    DebugKeyStep = 1,
    DebugKeyVars = 2,
    DebugKeyStop = 3,
    DebugKeyCont = 4,
};

// One debugger stop; true when the user chose Stop (the interpreter then
// ends the run with "User abort"). A stop that no input can ever answer
// (the loop returns without a choice) also answers Stop, so that a program
// never runs on unwatched after asking for the debugger.
bool RunDebugger(TEvalContext *context, TVexaObj *statement);
// Installs RunDebugger as the evaluation's runDebugger hook (after the
// system's services, which it keeps).
void InstallProgramDebugger();

// The names watched at a stop: the previous stop's names (previousCount of
// them, each ended by 0) followed by the current names that are not among
// them, at most DebugWatchMax in all. A heap buffer (std::malloc) in *out,
// null when there is no name; the count.
int MergeWatchNames(const char16_t *previous, int previousCount, const char16_t *current, int currentCount,
                    char16_t **out);

// Whether a statement opens a program or a control structure: the debugger
// then keeps stepping into it when Skip is pressed.
bool IsDebugCompound(const TVexaObj *statement);

// Where a watch entry is drawn.
struct TDebugWatchPlace {
    int entry = 0;
    int x = 0, y = 0;
};

class CDebWindow : public Cwindow {
public:
    // On the current desktop at (0, 0), as wide as the desktop and as high as
    // it less the system's soft-key row, at the top of the desktop's children.
    CDebWindow();
    ~CDebWindow() override;

    void Paint() override;
    bool OnKey(TEvent *event) override;

    // The entries that Paint draws, in order, at most DebugWatchMax; their
    // count.
    int PlaceWatches(TDebugWatchPlace (&places)[DebugWatchMax]) const;
    // The name of watch i, or null.
    const char16_t *WatchName(int i) const;
    // "name: value" of watch i, or null when it has no value.
    const char16_t *WatchEntry(int i) const { return i >= 0 && i < watchCount ? m_entries[i] : nullptr; }
    int LineHeight() const;

    TEvalContext *context = nullptr;
    char16_t *statementText = nullptr;      // owned (std::malloc)
    char16_t *nextText = nullptr;           // owned (std::malloc), or none
    const char16_t *functionName = nullptr; // in the function object, not owned
    char16_t *watchNames = nullptr;         // owned (std::malloc)
    char16_t *valueTexts[DebugWatchMax] = {};
    int watchCount = 0;

    // Builds the "name: value" entries from the names and values.
    void BuildEntries();

private:
    char16_t *m_entries[DebugWatchMax] = {};
};

// The window of the stop in progress, or null.
CDebWindow *ActiveDebugWindow();
// Opens the Vars box over the active window; false when it cannot open.
bool OpenDebugVarsBox();
// Closes the Vars box and its cascade when one is open.
void CloseDebugVarsBox();
// Stops made since the process started (a stop is counted when its window
// is shown).
std::uint64_t DebugStopCount();
