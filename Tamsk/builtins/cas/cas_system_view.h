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
