// Handlers of the built-ins through which a program talks to the person at
// the calculator: WAIT, GETKEY, ISKEYDOWN, MOUSE, PRINT, MSGBOX, CHOOSE,
// INPUT, DEBUG, STARTVIEW, STARTAPP and FREEZE. While the evaluation context
// forbids interaction (plots, tables, solvers, the desktop's own
// evaluations) none of them waits: the dialogs and STARTVIEW answer error
// 54, GETKEY -1, WAIT 0, PRINT prints nothing and FREEZE leaves the screen
// alone. The dialogs wait by nesting the system's event loop on a done flag
// that their callback sets.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <string>
#include <vector>

TVexaObj *WaitHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *GetKeyHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *IsKeyDownHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *MouseHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PrintHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *MsgBoxHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// Re-entrant: the box runs on the first entry, var := answer on the second.
TVexaObj *ChooseHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *InputHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *DebugHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *StartViewHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// STARTAPP(name): 1 when the app was started, 0 for an unknown name.
TVexaObj *StartAppHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// FREEZE: the screen keeps what the program drew until the next key: the
// desktop counts as unchanged, the cursor stops blinking and the title
// clock stops refreshing. Always 1.
TVexaObj *FreezeHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// CHOOSE's box and INPUT's form for callers outside the interpreter (the
// CAS's commands of these names), which check first that the run may
// interact. The box: title and items each cut to 31 characters, opened at
// item initial (from 1, held within the items); the item chosen (from 1),
// 0 after cancelling.
int ChooseFromTexts(const std::u16string &title, const std::vector<std::u16string> &items, int initial);
// The form of one numeric field, prefilled with current (empty when null):
// whether it closed with OK, and then *value holds the value typed (held;
// the caller releases it).
bool InputOneNumber(const std::u16string &title, const std::u16string &label, const std::u16string &help,
                    const TBcdReal *current, TVexaObj **value);

// WAIT(t)'s sleep of one slice (at most 200 ms); tests install a stand-in
// that moves an injected clock. Null: the thread sleeps.
void SetWaitSleeper(void (*sleeper)(int ms));
