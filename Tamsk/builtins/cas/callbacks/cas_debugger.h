// The debugger page of CAS programs. giac keeps, per CAS context, the state
// of a program run step by step: whether the debugger may stop, single-step
// and step-in flags, the current instruction, breakpoints, the stack of
// calls and the local variables. A stop writes a page of that state to the
// terminal (the line reached, the listing around it, the breakpoints and the
// local values), then reads keys from the event queue to choose how the
// program goes on.
//
// giac's own stepping loop is never entered: every CAS context keeps the
// debugger disallowed, so CAS programs with debug(...) or halt() run to
// their end. The page and its keys are this binding's functions, run on the
// current calculator's CAS context.
#pragma once

#include <string>
#include <vector>

// What the page shows, in giac-free texts.
struct TCasDebugPage {
    int instruction = 0;
    // The running call (program name and its arguments printed as a
    // sequence); without one, entry0 is written after the line number.
    bool inCall = false;
    std::string name;
    std::string arguments;
    std::string entry0;
    std::vector<std::string> listing;
    std::string breakpoints;   // empty: none
    std::vector<std::string> localNames;
    std::vector<std::string> localValues;
};

// Local values are cut to this many characters.
inline constexpr std::size_t CasDebugValueChars = 33;

// The page as written to the terminal (UTF-8).
std::string CasDebugPageText(const TCasDebugPage &page);

// The help the prompt writes for key 5.
inline constexpr const char *CasDebugHelpText = "F2: step over, F3: step in\nF4: cont, F5: kill\nUp/Down move\n";

// The stepping flags that the keys set.
struct TCasStepFlags {
    bool singleStep = false;
    bool stepIn = false;
    bool kill = false;   // the program's result becomes giac's kill answer
};

enum TCasDebugKey : int {
    CasDebugKeyIgnored = 0,   // go on reading keys
    CasDebugKeyLeave,         // the prompt returns
    CasDebugKeyHelp,          // write the help, then go on reading keys
    CasDebugKeyScrollUp,
    CasDebugKeyScrollDown,
};

// What a key (0 to 50) does; the flags it sets on leaving.
TCasDebugKey CasDebugKeyStep(int key, TCasStepFlags *flags);

// The page on a cleared terminal of the current system.
void CasDebugShowPage(const std::string &page);
// Reads keys from the event queue until one leaves the prompt (help and
// scrolling act on the terminal meanwhile); the flags it leaves with. With
// no input source, nothing can ever answer: the flags come back unchanged.
TCasStepFlags CasDebugReadKeys(TCasStepFlags flags);

// The debugger state of the current CAS context, as texts that giac reads:
// for setting up a stop from the CAS side and for tests.
struct TCasDebugState {
    bool allowed = false;
    bool singleStep = false;
    bool stepIn = false;
    int instruction = 0;
    std::vector<int> breakpoints;
    // The last call of the argument stack: the program's name and its
    // arguments (empty name: the stack is empty).
    std::string callName;
    std::vector<std::string> callArguments;
    std::vector<std::string> localNames;
};
// Sets the state (giac texts parsed in the current CAS context); false when
// a text does not parse.
bool CasDebugSetState(const TCasDebugState &state);
// Reads the flags back.
TCasDebugState CasDebugGetState();

// One stop of the prompt on the current CAS context with the program's
// result given as giac text: returns at once when the debugger is not
// allowed or has no reason to stop here; otherwise builds the page, writes
// it to the system's terminal, and reads keys from the event queue until
// one leaves (at once, flags unchanged, when no input can ever arrive). The
// page written, empty when it did not stop; *result receives the result's
// text afterwards (giac's kill answer after key 4 or 11).
std::string CasDebuggerStop(const std::string &resultText, std::string *result);

// Whether the current CAS context allows giac's debugger (it never should).
bool CasDebuggerAllowed();
