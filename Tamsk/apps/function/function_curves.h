// The Function app's curves as the plot and numeric views see them (names
// F1 .. F9, F0; the definitions of the block's heap; the colours of the
// block), the display texts of the definitions, cached with the number
// format they were printed in, and the rows' check marks.
#pragma once

#include "Tamsk/plot/curves/curve_set.h"

#include <cstdint>

class CApp;

namespace functionapp {

// The Function app: the current app when it is one, else the library's.
CApp *FunctionApp();

// The curve callbacks of the app (one expression per curve).
const TCurveSetOps &FunctionCurveOps();
// The checked rows (bits 0-9).
std::uint32_t CheckedRows();
void SetRowChecked(int row, bool on);
bool RowHasDefinition(int row);
// The text of row k: printed anew when the number format changed since the
// texts were cached, or when missing.
const char16_t *DefinitionText(int row);
// Stores an object into row k (a null object clears it): false when the slot
// refuses it; the caller keeps its reference. After a store the row is checked exactly when it holds one.
bool StoreDefinition(int row, TVexaObj *object);
void ClearDefinition(int row);
// The row's 24-bit colour (red in bits 0-7) and its RGB555 pixel.
std::uint32_t RowColour(int row);
void SetRowColour(int row, std::uint32_t colour);
std::uint16_t ColourPixel(std::uint32_t colour);
// How often a text was printed (tests).
int TextRefreshCount();

} // namespace functionapp
