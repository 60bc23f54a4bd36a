// Evaluation on read: a sheet keeps no results. A reference in a formula
// resolves (through the app's name hook) to a dynamic descriptor whose
// handler reads the cells of its range, has the interpreter evaluate their
// contents (or the covering row, column or sheet formula), caches the values
// until the next change and reports a reference cycle as error 64. The same
// handlers serve the Cell variable and stores into references.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

struct TAppHandle;

namespace spreadsheet {

// The handler's working state in its frame.
struct TCellParserState {
    std::uint16_t row;
    std::uint16_t column;
    std::uint8_t flags;       // TCellStateFlags
    std::int8_t attribute;
    std::uint16_t row1;
    std::uint16_t row2;
    std::uint16_t column1;
    std::uint16_t column2;
    TVexaObj *list;           // the result being filled; null for one cell
};
enum TCellStateFlags : std::uint8_t {
    CellRowMajor = 0x1,
    CellOneDimension = 0x2,
    CellPushed = 0x4,         // the current position is on the evaluation stack
};

// Corners are packed as column * 65536 + row.
inline constexpr std::uintptr_t PackCorner(int row, int column)
{
    return static_cast<std::uintptr_t>(column) * 65536u + static_cast<std::uintptr_t>(row);
}

// A new descriptor (std::malloc, with a copy of the name after it; freed by
// FreeDescriptor) for a rectangle, ordered corners, owned by app.
TBuiltinDesc *NewReferenceDescriptor(const char16_t *name, int length, int row1, int column1, int row2, int column2,
                                     TAppHandle *app);

TVexaObj *EvaluateReference(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *StoreReference(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int argc);
// The value of one cell of the current Spreadsheet app (a new reference the
// caller releases); the empty value for row or column 0.
TVexaObj *EvaluateCell(int row, int column);
// The value of a rectangle as text (std::malloc), null for an error.
char16_t *EvaluateRangeText(int row1, int column1, int row2, int column2);

// The app variables Row and Col: the cell being computed, 0 outside one.
TVexaObj *RowVariable(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ColVariable(const TBuiltinDesc *desc, TVexaObj **args, int argc);

} // namespace spreadsheet
