// The matrix editor's value: its shape, the reset, row and column insertion
// and deletion, zeroing and storing cells in calculator matrices and CAS
// values, the texts of cells and the cursor's moves.
#include "Tamsk/home/lists_matrices/matrix_editor.h"

#include "Tamsk/builtins/cas/conversion/cas_vectors.h"
#include "Tamsk/home/history/rpn_stack.h"
#include "Tamsk/home/lists_matrices/list_editor_cells.h"
#include "Tamsk/language/interpreter/builtin_support.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/message_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace matedit {

namespace {

// Holds the matrix editor's operations on one variable, which is either a calculator matrix
// reached through Slot or a CAS value reached through CasSlot. Measure reads the shape into rows,
// columns, vector and cas, and the other methods rely on those fields, so it must run again after
// a change of shape. Edits build a new value and hand it to ReplaceMatrix or ReplaceCas, which
// swap it in and drop the old one. StoreCell drives the usual path: read the entry line, grow the
// value if the cursor is on the input row or column, store, then advance the cursor.
constexpr std::uint32_t kStringInvalidInput = 497;

void Release(void *handle)
{
    if (handle && CasHooks().release)
        CasHooks().release(handle);
}

// Copies at most capacity - 1 units of text and answers how many.
int CopyCellText(const char16_t *text, char16_t *buffer, int capacity)
{
    // Null text gives an empty string. The capacity must be at least 1 for the NUL: a capacity of
    // 4 keeps three units of a longer text.
    int n = 0;
    for (; text && text[n] && n < capacity - 1; ++n)
        buffer[n] = text[n];
    buffer[n] = 0;
    return n;
}

// The matrix of the slot made the slot's own (a copy when another holder
// shares it), so that changing an element changes only this variable.
TVexaMatrice *OwnMatrix(TVexaObj **slot)
{
    if (!slot || !IsObjectOfType(*slot, ObjMatrix))
        return nullptr;
    if ((*slot)->refCount != 1 && DetachMatrixArg(slot) != ErrNone)
        return nullptr;
    return MatrixOf(*slot);
}

// The vector of row r of a CAS matrix with element c replaced, inserted or
// removed, as a new matrix handle; null when anything fails.
enum TRowEdit { RowReplace, RowInsert, RowErase };

void *EditCasRow(const void *matrix, int r, int c, const void *element, TRowEdit edit)
{
    void *row = CasVectorElement(matrix, r);
    if (!row)
        return nullptr;
    void *changed = edit == RowReplace  ? CasVectorReplace(row, c, element)
                    : edit == RowInsert ? CasVectorInsert(row, c, element)
                                        : CasVectorErase(row, c);
    // CasVectorElement hands out a handle of our own, so it is released on both the good and the
    // failing path.
    Release(row);
    if (!changed)
        return nullptr;
    void *out = CasVectorReplace(matrix, r, changed);
    Release(changed);
    return out;
}

// Every row of a CAS matrix edited at column c.
void *EditCasColumn(const void *matrix, int rows, int c, TRowEdit edit)
{
    void *zero = CasInteger(0);
    void *current = nullptr;
    // Each pass makes a whole new matrix with one more row edited and releases the one before. The
    // caller's matrix is never released here, and a failing row ends the loop with null.
    for (int r = 0; r < rows; ++r) {
        void *next = EditCasRow(current ? current : matrix, r, c, zero, edit);
        Release(current);
        current = next;
        if (!current)
            break;
    }
    Release(zero);
    return current;
}

} // namespace

// Answers null for CAS entries, as CasSlot does for the others, so at most one of the two is
// non-null for an entry.
TVexaObj **CMatrixEdit::Slot() const
{
    if (!matrices || entry < 0 || entry >= int(matrices->count) || matrices->entries[entry].casFlag)
        return nullptr;
    return matrices->entries[entry].slot;
}

void **CMatrixEdit::CasSlot() const
{
    if (!matrices || entry < 0 || entry >= int(matrices->count) || !matrices->entries[entry].casFlag)
        return nullptr;
    return static_cast<void **>(matrices->entries[entry].casValue);
}

const char16_t *CMatrixEdit::EntryName() const
{
    if (!matrices || entry < 0 || entry >= int(matrices->count) || !matrices->entries[entry].name)
        return u"";
    return matrices->entries[entry].name;
}

// Keeps the catalog's total in step by taking out the old size and adding the new one: a total of
// 500 with an entry going from 120 to 200 becomes 580. A size too big to express counts as 0.
void CMatrixEdit::NoteSize()
{
    TVexaObj **slot = Slot();
    if (!slot || !*slot)
        return;
    TVariableEntry &e = matrices->entries[entry];
    const std::uint32_t size = ObjectFlatSize(*slot);
    matrices->totalSize -= e.size;
    e.size = size == FlatSizeTooBig ? 0 : size;
    matrices->totalSize += e.size;
}

// Takes over the object whether it succeeds or not: on failure it is released, except for an error
// object, which is left alone. Callers must not use it after a false answer.
bool CMatrixEdit::ReplaceMatrix(TVexaObj *object)
{
    TVexaObj **slot = Slot();
    if (!slot || !IsObjectOfType(object, ObjMatrix)) {
        if (object && !IsErrorObject(object))
            ReleaseObject(object);
        return false;
    }
    // Retained before the old one is released, so the order also holds when both are the same
    // object.
    RetainObject(object);
    ReleaseObjectRef(*slot);
    *slot = object;
    NoteSize();
    return true;
}

// Takes over the handle in every case, even when there is no slot. A value pointer read from the
// slot earlier is no longer good after success, so callers finish with it while building the new
// handle.
bool CMatrixEdit::ReplaceCas(void *handle)
{
    void **slot = CasSlot();
    if (!slot || !handle) {
        Release(handle);
        return false;
    }
    Release(*slot);
    *slot = handle;
    return true;
}

// A vector is shown downwards, so its length goes into rows and columns stays 1. The defaults of 1
// by 1 remain when the entry holds no matrix.
void CMatrixEdit::Measure()
{
    rows = columns = 1;
    vector = false;
    cas = CasSlot() != nullptr;
    if (cas) {
        const void *value = *CasSlot();
        const int length = CasVectorLength(value);
        void *first = length > 0 ? CasVectorElement(value, 0) : nullptr;
        const int firstLength = CasVectorLength(first);
        Release(first);
        if (length <= 0 || firstLength == 0) {
            // An empty value starts again as [0]; one whose first row is
            // empty as [[0]].
            vector = length <= 0;
            ResetValue();
            return;
        }
        rows = length;
        // A negative length marks an element that is no vector itself, so the whole value is
        // treated as a vector.
        if (firstLength < 0) {
            vector = true;
            return;
        }
        columns = firstLength;
        // One element that is no row makes the whole value a vector: [[1,2],3] is shown as two
        // cells in one column, not as a matrix.
        for (int r = 1; r < rows; ++r) {
            void *row = CasVectorElement(value, r);
            const bool isRow = CasVectorLength(row) >= 0;
            Release(row);
            if (!isRow) {
                vector = true;
                columns = 1;
                return;
            }
        }
        return;
    }
    TVexaObj **slot = Slot();
    if (!slot || !IsObjectOfType(*slot, ObjMatrix))
        return;
    const TVexaMatrice *m = MatrixOf(*slot);
    vector = IsVectorMatrix(m);
    // A calculator vector keeps its length in columns, so the two counts trade places here.
    rows = int(vector ? m->columns : m->rows);
    columns = int(vector ? 1 : m->columns);
    if (rows <= 0 || columns <= 0)
        ResetValue();
}

// Keeps the kind of value: a vector stays a vector, and a complex matrix stays complex. It reads
// cas and vector, which must be set before the call.
void CMatrixEdit::ResetValue()
{
    if (cas) {
        void **slot = CasSlot();
        ReplaceCas(slot ? CasZeroVector(*slot, !vector) : nullptr);
    } else if (TVexaObj **slot = Slot()) {
        const bool complex = IsObjectOfType(*slot, ObjMatrix) && IsComplexMatrix(MatrixOf(*slot));
        ReplaceMatrix(AdoptMatrix(NewMatrix(vector ? 1 : 2, 1, 1, MatrixFillZero, complex)));
    }
    rows = columns = 1;
    flags |= kFlagNeedsRepaint;
}

// A row of 0 or more selects row insertion; otherwise column is used, and callers pass -1 for the
// other one. An index equal to the current count appends. A vector accepts new rows but no new
// columns.
bool CMatrixEdit::InsertRowOrColumn(int row, int column)
{
    bool changed = false;
    if (cas) {
        const void *value = *CasSlot();
        if (row >= 0) {
            // The new element must fit the shape: a single zero for a vector, a row of zeros as
            // wide as the others for a matrix.
            void *inserted = vector ? CasInteger(0) : CasZeros(columns);
            changed = ReplaceCas(CasVectorInsert(value, row, inserted));
            Release(inserted);
        } else if (!vector && column >= 0 && column <= columns) {
            changed = ReplaceCas(EditCasColumn(value, rows, column, RowInsert));
        }
    } else if (TVexaObj **slot = Slot(); slot && IsObjectOfType(*slot, ObjMatrix)) {
        TVexaMatrice *out = nullptr;
        TErrorCode code = ErrInvalidInput;
        if (row >= 0)
            code = MatrixInsert(MatrixOf(*slot), row, row + 1, 0, 0, &out);
        else if (!vector && column >= 0)
            code = MatrixInsert(MatrixOf(*slot), 0, 0, column, column + 1, &out);
        if (code == ErrNone && out)
            changed = ReplaceMatrix(AdoptMatrix(out));
        else
            std::free(out);
    }
    // The counts are read back from the value instead of being adjusted by hand, so they match
    // what was really stored.
    if (changed)
        Measure();
    flags |= kFlagNeedsRepaint;
    return changed;
}

bool CMatrixEdit::DeleteRowOrColumn(int row, int column)
{
    // The last row or column is not removed; the value falls back to a single zero cell. Deleting
    // the one row of a 1 by 4 matrix leaves 1 by 1.
    if ((row >= 0 && rows <= 1) || (row < 0 && columns <= 1)) {
        ResetValue();
        Measure();
        return true;
    }
    bool changed = false;
    if (cas) {
        const void *value = *CasSlot();
        if (row >= 0)
            changed = ReplaceCas(CasVectorErase(value, row));
        else if (!vector)
            changed = ReplaceCas(EditCasColumn(value, rows, column, RowErase));
    } else if (TVexaObj **slot = Slot(); slot && IsObjectOfType(*slot, ObjMatrix)) {
        TVexaMatrice *out = nullptr;
        // The ranges are half-open, so row to row + 1 covers one row. For a matrix, the axis that
        // stays is passed as -1 and 0.
        const TErrorCode code = vector     ? MatrixDelete(MatrixOf(*slot), row, row + 1, 0, 0, &out)
                                : row >= 0 ? MatrixDelete(MatrixOf(*slot), row, row + 1, -1, 0, &out)
                                         : MatrixDelete(MatrixOf(*slot), -1, 0, column, column + 1, &out);
        if (code == ErrNone && out)
            changed = ReplaceMatrix(AdoptMatrix(out));
        else
            std::free(out);
    }
    if (changed)
        Measure();
    flags |= kFlagNeedsRepaint;
    return changed;
}

void CMatrixEdit::ZeroCell()
{
    // On the input row or column there is no cell yet, so nothing is done.
    if (!InsideValue())
        return;
    const int r = CursorRowIndex(), c = CursorColumnIndex();
    flags |= kFlagNeedsRepaint;
    if (cas) {
        void *zero = CasInteger(0);
        StoreCas(r, c, zero);
        // StoreCas does not take over the value it is given, so the zero is released here.
        Release(zero);
        return;
    }
    const TBcdComplex zero{RealZero, RealZero};
    StoreNumber(r, c, zero);
}

bool CMatrixEdit::StoreNumber(int row, int column, const TBcdComplex &value)
{
    TVexaObj **slot = Slot();
    if (!slot || !IsObjectOfType(*slot, ObjMatrix))
        return false;
    // Items lie row by row: with 3 columns, row 1 and column 2 give index 5. A vector uses the row
    // alone.
    const std::uint32_t index = std::uint32_t(vector ? row : row * columns + column);
    if (!IsComplexMatrix(MatrixOf(*slot)) && !IsRealZero(&value.im)) {
        // A real value takes a complex number as a complex copy of itself.
        const TVexaMatrice *old = MatrixOf(*slot);
        TVexaMatrice *copy = NewMatrix(old->dimensions, old->rows, old->columns, MatrixFillZero, true);
        if (!copy)
            return false;
        for (std::uint32_t i = 0; i < MatrixItemCount(old); ++i) {
            TBcdComplex item;
            GetComplexMatrixItem(old, i, &item);
            SetComplexMatrixItem(copy, i, &item);
        }
        // After this the old matrix may be gone, so its pointer must not be used; the matrix is
        // fetched again through the slot below.
        if (!ReplaceMatrix(AdoptMatrix(copy)))
            return false;
    }
    // Done before writing, so that another holder of the same matrix keeps its values. The index
    // is checked against the real item count, not against rows and columns.
    TVexaMatrice *m = OwnMatrix(slot);
    if (!m || index >= MatrixItemCount(m))
        return false;
    const TErrorCode code = IsComplexMatrix(m) ? SetComplexMatrixItem(m, index, &value)
                                               : SetRealMatrixItem(m, index, &value.re);
    NoteSize();
    return code == ErrNone;
}

bool CMatrixEdit::StoreCas(int row, int column, const void *value)
{
    void **slot = CasSlot();
    if (!slot)
        return false;
    return ReplaceCas(vector ? CasVectorReplace(*slot, row, value) : EditCasRow(*slot, row, column, value, RowReplace));
}

// Answers true in one case: a real number whose fitted text differs from its default text. CAS
// cells, complex cells, full texts and failures all answer false, so false does not mean that the
// buffer was filled; on an early failure it holds an empty string.
bool CMatrixEdit::FormatCell(int row, int column, char16_t *buffer, int capacity, int fieldWidth, int font, bool full)
{
    if (!buffer || capacity <= 0)
        return false;
    buffer[0] = 0;
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return false;
    if (cas) {
        const void *value = *CasSlot();
        char16_t *text = nullptr;
        if (vector) {
            text = listview::CasElementText(value, row);
        } else {
            // A matrix cell takes two steps, the row first and then its element, and the row
            // handle is released once the text exists.
            void *line = CasVectorElement(value, row);
            text = listview::CasElementText(line, column);
            Release(line);
        }
        CopyCellText(text, buffer, capacity);
        std::free(text);
        return false;
    }
    TVexaObj **slot = Slot();
    if (!slot || !IsObjectOfType(*slot, ObjMatrix))
        return false;
    const TVexaMatrice *m = MatrixOf(*slot);
    const std::uint32_t index = std::uint32_t(vector ? row : row * columns + column);
    if (index >= MatrixItemCount(m))
        return false;
    if (IsComplexMatrix(m)) {
        TBcdComplex z;
        GetComplexMatrixItem(m, index, &z);
        TVexaObj *number = NewComplexObject(&z, 0);
        // Complex cells ignore fieldWidth and font; full just chooses the standard text instead of
        // the default one.
        char16_t *text = full ? ObjectToNewTextStd(number) : ObjectToNewText(number, nullptr, 0);
        ReleaseObject(number);
        CopyCellText(text, buffer, capacity);
        std::free(text);
        return false;
    }
    TBcdReal x;
    GetRealMatrixItem(m, index, &x);
    char16_t text[FormatRealBufferSize] = {};
    if (full) {
        TVexaObj *number = NewRealObject(&x, 0, false);
        char16_t *standard = ObjectToNewTextStd(number);
        ReleaseObject(number);
        CopyCellText(standard, buffer, capacity);
        std::free(standard);
        return false;
    }
    const std::uint32_t width = std::uint32_t(std::clamp(fieldWidth, 1, 255));
    // The width goes into the low byte and the font into the next: width 60 and font 2 give 60 +
    // 512 = 572. The clamp to 1..255 keeps the width out of the font's bits.
    FormatRealFit(text, &x, width | (std::uint32_t(font & 0xFF) << 8), false, false);
    char16_t whole[FormatRealBufferSize] = {};
    FormatRealDefault(&x, whole);
    CopyCellText(text, buffer, capacity);
    // Compares the texts before they are copied, so a cut caused by a small buffer does not count
    // as a difference.
    return std::u16string_view(text) != std::u16string_view(whole);
}

// The second argument is true when a downward move starts on the input row, which lies just below
// the last row.
bool CMatrixEdit::MoveRow(int direction) { return StepRow(direction, direction > 0 && CursorRowIndex() >= rows); }

bool CMatrixEdit::MoveColumn(int direction)
{
    if (vector)
        return false;
    flags |= kFlagNeedsRepaint;
    if (direction > 0) {
        // The cursor may stand one column past the last, on the input column, but goes no further.
        if (CursorColumnIndex() >= columns)
            return false;
        // At the last visible column the view scrolls; before it the cursor itself moves.
        if (cursorColumn >= columnCountIndex)
            ++firstColumn;
        else
            ++cursorColumn;
        return true;
    }
    return listview::StepBack(cursorColumn, firstColumn);
}

// Goes to the bottom of the shown page first and turns the page on the next call. With 20 rows, 8
// filled and the view at the top, the cursor goes to row 7; the next call sets firstRow to 8, and
// the one after to 12, the last full page.
void CMatrixEdit::PageDown()
{
    const int n = std::max(rows, 0), page = std::max(filledRows, 1);
    const int last = std::max(0, n - page);
    int step = std::min(page, n - last);
    if (firstRow + step > n)
        step = n - firstRow;
    if (step == cursorRow + 1)
        firstRow = std::min(firstRow + step, last);
    else
        cursorRow = step - 1;
}

// Works like PageDown, sideways. With 6 columns and 4 shown, the first call puts the cursor on the
// fourth shown column and the second sets firstColumn to 2, not 4, so that the page stays full.
void CMatrixEdit::PageRight()
{
    if (vector)
        return;
    const int n = std::max(columns, 0), page = columnCountIndex + 1;
    const int last = std::max(0, n - columnCountIndex - 1);
    int step = std::min(page, n - last);
    if (firstColumn + step > n)
        step = n - firstColumn;
    if (step == cursorColumn + 1)
        firstColumn = std::min(firstColumn + step, last);
    else
        cursorColumn = step - 1;
}

void CMatrixEdit::ClampCursor()
{
    columnCountIndex = vector ? 0 : std::clamp(columnCountIndex, 0, listview::ColumnCountLimit - 1);
    firstRow = std::clamp(firstRow, 0, std::max(rows, 0));
    cursorRow = std::clamp(cursorRow, 0, std::max(visibleRows - 1, 0));
    // The limit is rows and not rows - 1, which leaves the input row reachable: with 3 rows and
    // firstRow 1, cursorRow may be 2. firstRow must be clamped before this.
    cursorRow = std::min(cursorRow, rows - firstRow);
    if (vector) {
        firstColumn = cursorColumn = 0;
        return;
    }
    firstColumn = std::clamp(firstColumn, 0, std::max(columns, 0));
    cursorColumn = std::clamp(cursorColumn, 0, columnCountIndex);
    cursorColumn = std::min(cursorColumn, columns - firstColumn);
}

// r and c are the stored cell's position, while rows and columns already include any growth. Going
// down from the last row wraps to the top of the next column, and going right wraps to the start
// of the next row.
void CMatrixEdit::Advance(int r, int c)
{
    if (vector) {
        if (goMode == GoDown)
            MoveRow(+1);
        return;
    }
    if (goMode == GoDown) {
        // A single row does not wrap, so a new 1 by 1 matrix can grow downwards. After a store in
        // row 1 there are two rows, r equals rows - 1, and the cursor goes to the top of the next
        // column.
        if (r != rows - 1 || rows == 1) {
            MoveRow(+1);
        } else {
            firstRow = cursorRow = 0;
            MoveColumn(+1);
        }
    } else if (goMode == GoRight) {
        if (c != columns - 1 || columns == 1) {
            MoveColumn(+1);
        } else {
            firstColumn = cursorColumn = 0;
            MoveRow(+1);
        }
    }
}

void CMatrixEdit::StoreCell()
{
    CCommandLine *line = SystemCommandLine();
    if (!line || !g_system)
        return;
    // Taken before anything is inserted, since they decide where the value is stored and where the
    // cursor goes next.
    const int r = CursorRowIndex(), c = CursorColumnIndex();
    // Reading the line takes its text into the entry history.
    const std::u16string typed = line->Text() ? line->Text() : u"";
    if (cas) {
        if (!g_system->CheckCasCommandLine())
            return;
        void *value = listview::ParseCasEntry(typed.c_str());
        if (!value)
            return;
        // On the input row or column the value grows first. Row and column are tested in turn, so
        // the corner cell grows both, and the column is added to the already longer value.
        bool ok = (r < rows || InsertRowOrColumn(rows, -1)) && (vector || c < columns || InsertRowOrColumn(-1, columns));
        ok = ok && StoreCas(r, c, value);
        Release(value);
        if (!ok) {
            // The line's text has already been taken, so the typed text is kept from the copy made
            // above.
            listview::KeepTypedText(typed.c_str());
            return;
        }
    } else {
        TVexaObj *value = g_system->IsRPNEntry() ? EvaluateRPNEntryText(this) : g_system->EvaluateCommandLine(true);
        if (!value)
            return;
        // Held while it is examined. The number and the error flag are copied out before the
        // reference is dropped, and value must not be used after that.
        HoldObject(value);
        TBcdComplex number{};
        const bool isNumber = !IsErrorObject(value) && GetComplexValue(value, &number);
        const bool error = IsErrorObject(value);
        DropObjectRef(value);
        // An error result leaves the matrix and the cursor as they were.
        if (error)
            return;
        // A result that is no number, such as a string, closes the edit and shows the message
        // without storing.
        if (!isNumber) {
            CloseCommandLineEdit(this);
            ShowMessage(kStringInvalidInput, nullptr, nullptr, false);
            return;
        }
        const bool stored = (r < rows || InsertRowOrColumn(rows, -1)) &&
                            (vector || c < columns || InsertRowOrColumn(-1, columns)) && StoreNumber(r, c, number);
        if (!stored) {
            listview::KeepTypedText(typed.c_str());
            return;
        }
    }
    // Reached after a successful store alone. The move comes before the clamp, which then brings
    // the new position into range.
    Advance(r, c);
    ClampCursor();
    CloseCommandLineEdit(this);
    flags |= kFlagNeedsRepaint;
}

// The pointer still belongs to the variable: no reference is added for the caller. A CAS entry
// answers null.
TVexaObj *CMatrixEdit::ModalAnswer()
{
    TVexaObj **slot = Slot();
    return slot ? *slot : nullptr;
}

// Here 0 deletes the cursor's row, 1 its column and 2 resets the whole value. On the input row or
// column there is nothing to delete, and a vector has no columns to remove.
void CMatrixEdit::DeleteAtCursor(int what)
{
    if (what == 2) {
        ResetValue();
        Measure();
        firstRow = cursorRow = firstColumn = cursorColumn = 0;
    } else if (what == 0 && CursorRowIndex() < rows) {
        DeleteRowOrColumn(CursorRowIndex(), -1);
    } else if (what == 1 && !vector && CursorColumnIndex() < columns) {
        DeleteRowOrColumn(-1, CursorColumnIndex());
    }
    // With one cell left, the cursor goes back to it even if it stood on the input row or column.
    if (rows == 1 && columns == 1)
        firstRow = cursorRow = firstColumn = cursorColumn = 0;
    ClampCursor();
    flags |= kFlagNeedsRepaint;
}

} // namespace matedit
