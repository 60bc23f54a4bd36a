// The work the graphing apps' variable handlers share over a state block:
// finding the app a variable belongs to, answering and storing a definition
// (a row's check mark following it), storing a tested real of the block, and
// the numeric view's own list (NumIndep) of a range the block keeps.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstdint>

class CApp;
class TExprDef;

namespace graphing {

// The variable's owner app, else the one `fallback` finds.
CApp *VariableOwner(const TBuiltinDesc *desc, CApp *(*fallback)());

// Bit `row` of the checked word set or cleared.
void SetRowChecked(std::uint8_t *state, int row, bool on);

// A definition as its variable reads: without an argument the definition
// (an empty string without one; the slot keeps its reference, whoever
// stores the answer holds it), with one its value at `variable` = that
// argument ("Circular reference" when the definition reaches itself).
TVexaObj *DefinitionVar(TExprDef &slot, const char16_t *variable, TVexaObj **args, int argc);
// Stores a value into a slot (a string sets the text, an empty one clears
// it; any other object the definition): null when stored, else the answer.
TVexaObj *StoreDefinitionVar(TExprDef &slot, TVexaObj *value);
// The same into row `row` of a block, whose check mark then says whether
// the row holds a definition.
TVexaObj *StoreRowDefinitionVar(std::uint8_t *state, TExprDef &slot, int row, TVexaObj *value);

// Whether a variable's one argument is the COLOR selector (F1(COLOR)).
bool IsColourSelector(TVexaObj **args, int argc);
// Row `row`'s colour word of a block as the language reads it: a 24-bit
// hexadecimal integer 0xRRGGBB.
TVexaObj *RowColourVar(const std::uint8_t *state, int row);
// Stores a colour (#RRGGBB:24h, or a list of three levels) as row `row`'s
// colour word: the value when stored, else the conversion's error.
TVexaObj *StoreRowColourVar(std::uint8_t *state, int row, TVexaObj *value);

// A real of the block (data word: bits 0-7 the word index, bits 8-11 the
// test) of the app `owner` finds: "Bad argument type" for a value that is no
// real, "Out of bounds" when it fails its test.
TVexaObj *StoreTestedReal(const TBuiltinDesc *desc, TVexaObj *value, CApp *(*owner)(const TBuiltinDesc *desc),
                          bool (*passes)(const TBcdReal &value, int test));

// NumIndep of an app whose block keeps its range's values at `at`, `range`
// the heap's range of that block (null when there is no app).
TVexaObj *RangeListVar(CApp *app, std::uint32_t at, TNumViewRange *range);
TVexaObj *StoreRangeListVar(CApp *app, TVexaObj *value, std::uint32_t at, TNumViewRange *range);

} // namespace graphing
