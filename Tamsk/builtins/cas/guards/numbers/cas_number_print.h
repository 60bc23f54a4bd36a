// giac's number texts (cas_number_print.cpp): giac formats its decimal
// floats and its hexadecimal and octal integers through a variadic wrapper
// of its own, which the binding replaces by the firmware's print engine.
#pragma once

// Size of giac's buffers that its wrapper formats into, the NUL included.
inline constexpr int kCasNumberTextSize = 256;

// Links the replacement into the program; whether giac's calls reach it.
bool InstallCasNumberPrint();
