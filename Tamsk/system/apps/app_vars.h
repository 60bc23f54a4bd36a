// The app variables that the language reads and writes (Xmin, AAngle,
// F1 ...): accessors named by the variable groups' entries, whose data word
// locates the value in the state block of the app the entry belongs to
// (its owner, else the current app), the lookup of an app's variables,
// the independent variable, and the help topic of a word.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

class CApp;
struct TAppClass;

// Tests that app code hands to the checked setters.
enum TAppValueTest : int {
    AppTestNone = 0,
    AppTestAboveZero,
    AppTestAboveOne,
    AppTestFiniteNotNegative,
    AppTestPositiveReal,      // finite and above 0
    AppTestFiniteAboveOne,
};
bool PassesAppValueTest(const TBcdReal &value, TAppValueTest test);
bool IsPositiveReal(const TBcdReal &value);

// Values of a state block, little-endian at 4 x word index; outside the
// block reads give 0 and writes do nothing.
TBcdReal ReadStateReal(const std::uint8_t *state, std::uint32_t size, int word);
void WriteStateReal(std::uint8_t *state, std::uint32_t size, int word, const TBcdReal &value);
TCompactReal ReadStatePacked(const std::uint8_t *state, std::uint32_t size, int word);
void WriteStatePacked(std::uint8_t *state, std::uint32_t size, int word, TCompactReal value);
std::uint32_t ReadStateWord(const std::uint8_t *state, std::uint32_t size, int word);
void WriteStateWord(std::uint8_t *state, std::uint32_t size, int word, std::uint32_t value);

// Getters and setters (TBuiltinHandler and TStoreHandler). Setters answer
// the value, or an error object for a wrong type or a refused value.
TVexaObj *GetAppVarReal(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetAppVarRealUnchecked(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *SetAppVarReal(const TBuiltinDesc *desc, TVexaObj *value, TAppValueTest test);
// Data word: bits 0-7 word index, bits 8-12 bit number; reads 1 when the
// bit differs from the default state block's.
TVexaObj *GetAppVarBit(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetAppVarBit(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// Data word: bits 0-7 word index, bits 8-15 the maximum (0: none).
TVexaObj *GetAppVarInt(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetAppVarInt(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// Data word 0 angle, 1 format, 2 digits, 3 complex: the stored override
// (0 = Home's), at most 2, 6, 11, 2.
TVexaObj *GetAppMode(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetAppMode(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

// The class's variable groups, then its function groups: the entry whose
// name is exactly name.
bool FindAppVar(const TAppClass &appClass, const char16_t *name, const TBuiltinDesc **out);
// The static variable T (app 5), θ (6), N (7) or X; null without a system.
TVexaObj *AppIndependentVar(const CApp *app);
const char16_t *AppIndependentVarName(const CApp *app);
// The Solve app's current variable; the Solve app installs it.
void SetSolveVarSource(const char16_t *(*source)());
