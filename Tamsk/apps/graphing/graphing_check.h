// CHECK, UNCHECK and ISCHECK of the graphing and statistics apps: one
// implementation over the checked-curves word of the app's state block.
// Each app describes its word and its rows by a small descriptor that it
// registers under its app number; the handlers find it by the app that
// owns the call (else the current app).
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/system/apps/app_function_help.h"

#include <cstdint>

class CApp;

struct TCheckDescriptor {
    // Byte offset of the checked-curves word in the state block.
    std::uint32_t checkedOffset;
    // Rows 0 .. rows - 1 are bits 0 .. rows - 1; argument 0 names the last.
    int rows;
    // Whether row r may be checked (it has something to plot); null: always.
    bool (*mayCheck)(CApp *app, int row);
    // Called after a bit changed (caches of the app's views); may be null.
    void (*changed)(CApp *app, int row, bool checked);
};

// Registers the descriptor of an app number (0-17); null removes it.
void SetCheckDescriptor(int appNumber, const TCheckDescriptor *descriptor);
const TCheckDescriptor *CheckDescriptorOf(int appNumber);

// The row of a CHECK argument: n = 0 or n = rows names the last row, 1 ..
// rows - 1 the rows 0 .. rows - 2. -1 for anything else (not a real, not
// an integer, out of range).
int CheckArgumentRow(const TVexaObj *argument, int rows);

// The handlers (TBuiltinHandler), one argument each.
// CHECK(n): sets the row's bit; 1, "Error: Out of bounds", or "Error: No
// definition in Symbolic view" when the row may not be checked.
TVexaObj *CheckHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// UNCHECK(n): clears the row's bit; 1 or "Error: Out of bounds".
TVexaObj *UncheckHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
// ISCHECK(n): 1 when the row's bit is set, else 0; "Error: Out of bounds".
TVexaObj *IsCheckHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// The three as app-function entries of a group.
inline constexpr TBuiltinDesc CheckFunctionEntry(const char16_t *name, TBuiltinHandler handler, std::uintptr_t help)
{
    const TBuiltinDesc entry = {name, handler, nullptr, 1, 1, 0x1, 0, nullptr, BuiltinAppFunction, nullptr, help, 0, 0,
                                nullptr, nullptr, 0};
    return WithFunctionHelp(entry);
}

// The checked word of an app (0 without a descriptor or state).
std::uint32_t CheckedWord(CApp *app);
