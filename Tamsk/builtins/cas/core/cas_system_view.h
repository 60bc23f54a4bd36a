// What the CAS binding reads of the current calculator: its CAS context, its
// language and its separator setting. Kept apart from the giac files, which
// are compiled as C++17 and cannot include the system's headers.
#pragma once

// The current calculator's CAS context handle, null without a calculator or
// without a context.
void *SystemCasContext();
// The calculator's language, 1 (English) to 9; 1 without a calculator.
int SystemLanguage();
// The Home separator setting, 0 to 10.
int SystemSeparatorSetting();
// The Home font setting (for the print settings' font bits).
int SystemFontSize();

// The current calculator's terminal, null without a calculator. The CAS
// writes its messages there through these, one UTF-16 unit at a time.
void *SystemTerminal();
// Appends one unit (showing the terminal, dropping old lines for room); a
// newline shows the terminal again, unless the system suppresses it.
void TerminalPutUnit(void *terminal, char16_t unit);
// A form feed: the text becomes empty and the end is shown; nothing is drawn
// and the terminal is not brought up.
void TerminalFormFeed(void *terminal);
// The number of the current app (0 Function, 5 Parametric, 6 Polar), -1
// without a calculator or an app.
int SystemAppNumber();
// The number of the app of that name (CSystem::FindApp), -1 when none.
int SystemAppNumberNamed(const char16_t *name);
