// The RPN stack of the system object as the RPN Home works on it: pushing
// evaluated values, applying typed commands to the levels they take, the
// stack operations of the soft keys (ROLL↑, ROLL↓, PICK, DROPN, DUPN,
// →LIST) and the last arguments. Level n is store index n - 1. A row cache,
// when given, is kept in step with the stack. Failures show their message
// and leave the stack as it was.
#pragma once

#include "Tamsk/home/history/home_rows.h"

#include <cstdint>

class CSystem;
class Cwindow;
struct TVexaObj;

// Window flag of a window whose entry-line text was taken as RPN input.
inline constexpr std::uint32_t WindowRpnTextTaken = 0x40000;

// A growable stack of held objects, level 1 at the back.
struct TRpnLocalStack;

// Evaluates obj and pushes the result as a new level 1 in a group of its own.
void RpnEvaluateAndPush(CSystem &system, TVexaObj *obj, CHomeRowCache *rows);
// Parses text as RPN entry and runs its items in order; false at the first
// failure (items done stay done), or after a syntax error with
// *errorPosition set.
bool EvaluateRpnText(CSystem &system, const char16_t *text, int *errorPosition, CHomeRowCache *rows);
// The RPN Home's evaluation of its entry: the same, but what runs may talk
// to the user and show other views; the rows that shownRows finds follow
// each change of the stack.
bool EvaluateRpnHomeEntry(CSystem &system, const char16_t *text, int *errorPosition, THomeRowsLookup shownRows);

// Stack operations on store index n (level n + 1); false with the message
// "Error: Bad argument count" when n names no level.
bool RpnRollUp(CSystem &system, int n, CHomeRowCache *rows);
bool RpnRollDown(CSystem &system, int n, CHomeRowCache *rows);
bool RpnPick(CSystem &system, int n, CHomeRowCache *rows);
bool RpnDupN(CSystem &system, int n, CHomeRowCache *rows);
// Answers the index to select afterwards through *select.
bool RpnDropN(CSystem &system, int n, CHomeRowCache *rows, int *select);
bool RpnToList(CSystem &system, int n, CHomeRowCache *rows);
// Pushes a private copy of every last argument, in order; false when the
// last arguments are no list.
bool RpnPushLastArguments(CSystem &system, CHomeRowCache *rows);

// Parses an entry as the RPN entry line does; null on a syntax error, with
// *errorPosition set. The caller owns the object (ReleaseObject).
TVexaObj *ParseRpnEntry(const char16_t *text, int *errorPosition);
// Evaluates the entry line's text as RPN on a local stack for a window that
// stores an entry-line value: a private copy of the top level, or null
// (outside RPN entry, after a syntax error or a failed command).
TVexaObj *EvaluateRPNEntryText(Cwindow *window);
// The same on a text; *errorPosition is set after a syntax error.
TVexaObj *EvaluateRpnTextLocally(CSystem &system, const char16_t *text, int *errorPosition);
