// The app's relations as the plot views see them (names V1 .. V9, V0; the
// definitions of the block's heap; the colours of the block) and the rows'
// check marks.
#pragma once

#include "Tamsk/plot/curves/curve_set.h"

#include <cstdint>

class CApp;
class TExprDef;

namespace implicitapp {

// The app: the current app when it is one, else the library's.
CApp *ImplicitApp();

const TCurveSetOps &RelationCurveOps();
// The slot of row 0-9 (V1 .. V0), or null.
TExprDef *RelationSlot(int row);
std::uint32_t CheckedRows();
void SetRowChecked(int row, bool on);
bool RowHasDefinition(int row);
const char16_t *DefinitionText(int row);
// Stores an object into a row (null clears it); the row is then checked
// exactly when it holds a definition. False when the slot refuses it.
bool StoreDefinition(int row, TVexaObj *object);
std::uint32_t RowColour(int row);
// "V" and the row's digit.
void RowName(int row, char16_t out[3]);

} // namespace implicitapp
