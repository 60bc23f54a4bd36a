// REPLACE and SUB: a window of a matrix, list or string replaced or taken.
#include "Tamsk/builtins/lists_matrices/matrix_builtins.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/lists_matrices/matrix_builtins_support.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Copies element (sr, sc) of source to (r, c) of target, widening a real
// element into a complex target.
void PutElement(TVexaMatrice *target, std::uint32_t r, std::uint32_t c, const TVexaMatrice *source,
                std::uint32_t sr, std::uint32_t sc)
{
    // A real target can't hold an imaginary part, so the raw copy below needs a real source.
    // ReplaceInMatrix ensures that by making its copy complex when either matrix is.
    if (IsComplexMatrix(target)) {
        TCompactReal parts[2];
        GetCompactComplexElement(source, sr, sc, parts);
        SetCompactComplexElement(target, r, c, parts);
    } else {
        // The words lie row by row: in a source of 4 columns, element (2, 1) is word 2 * 4 + 1 =
        // 9.
        SetRawMatrixElement(target, r, c, MatrixWords(source)[sr * source->columns + sc]);
    }
}

// Works on a copy, so m keeps its elements. The window's upper left corner must lie inside m, and
// whatever part of the replacement hangs over the right or lower edge is dropped.
TVexaObj *ReplaceInMatrix(const TVexaMatrice *m, const TVexaObj *start, const TVexaObj *replacement)
{
    std::int64_t row = 1, column = 1;
    // A vector takes a plain position and row stays 1; a matrix needs a {row, column} corner.
    if (IsVectorMatrix(m)) {
        if (!ReadPosition(start, 1, m->columns, &column))
            return ErrorObject(ErrInvalidInput);
    } else if (!ReadCorner(start, &row, &column) || row > m->rows || column > m->columns) {
        return ErrorObject(ErrInvalidInput);
    }
    if (!IsObjectOfType(replacement, ObjMatrix))
        return ErrorObject(ErrBadArgumentType);
    const TVexaMatrice *r = MatrixOf(replacement);
    // One complex operand makes the whole result complex, even where the window covers real
    // elements.
    const bool complex = IsComplexMatrix(m) || IsComplexMatrix(r);
    TVexaMatrice *out = complex ? ComplexCopyOfMatrix(m) : CloneMatrix(m);
    if (!out)
        return ErrorObject(ErrInsufficientMemory);
    // The block starts with no references before AdoptMatrix makes it an object, whatever count
    // the copy brought along.
    out->head.refCount = 0;
    const auto top = static_cast<std::uint32_t>(row - 1), left = static_cast<std::uint32_t>(column - 1);
    // The subtractions can't wrap, since row and column were checked against m's shape. For a 3 x
    // 3 matrix, start {2, 3} and a 2 x 2 replacement: top = 1, left = 2, rows = min(2, 2) = 2,
    // columns = min(2, 1) = 1, so two elements of the last column change.
    const std::uint32_t rows = std::min(r->rows, m->rows - top);
    const std::uint32_t columns = std::min(r->columns, m->columns - left);
    for (std::uint32_t i = 0; i < rows; ++i)
        for (std::uint32_t j = 0; j < columns; ++j)
            PutElement(out, top + i, left + j, r, i, j);
    return AdoptMatrix(out);
}

// Builds a new list of the same length. A start past the end is no error: the list itself comes
// back unchanged.
TVexaObj *ReplaceInList(TVexaObj *list, const TVexaObj *start, const TVexaObj *replacement)
{
    std::int64_t from = 0;
    if (!ReadPosition(start, 1, INT64_MAX, &from) || !IsObjectOfType(replacement, ObjList))
        return ErrorObject(ErrInvalidInput);
    const int n = ListCount(list);
    if (from > n)
        return list;
    std::vector<TVexaObj *> items(ListItems(list), ListItems(list) + n);
    // The replacement is cut at the list's end: with 5 items, start 4 and 3 new items, count =
    // min(3, 2) = 2. The cast of from is in range because from <= n was checked above.
    const int count = std::min<int>(ListCount(replacement), n - static_cast<int>(from) + 1);
    for (int i = 0; i < count; ++i)
        items[static_cast<std::size_t>(from - 1 + i)] = ListItems(replacement)[i];
    return NewListFromItems(items.data(), n);
}

// Turns both an overlong text and a failed allocation into the memory error. The length is checked
// first, so that the cast to int can't cut it.
TVexaObj *NewStringOrFull(const std::u16string &text)
{
    if (text.size() > static_cast<std::size_t>(StringUnitLimit))
        return ErrorObject(ErrInsufficientMemory);
    TVexaObj *s = NewStringFromText(text.data(), static_cast<int>(text.size()), false);
    return s ? s : ErrorObject(ErrInsufficientMemory);
}

// The type of start picks the operation: a string is searched for and replaced wherever it occurs,
// a number is the position from which the text is overwritten.
TVexaObj *ReplaceInString(const TVexaObj *string, const TVexaObj *start, const TVexaObj *replacement)
{
    if (!IsObjectOfType(replacement, ObjString))
        return ErrorObject(ErrInvalidInput);
    const std::u16string text(StringText(string), static_cast<std::size_t>(StringLength(string)));
    const std::u16string with(StringText(replacement), static_cast<std::size_t>(StringLength(replacement)));
    if (IsObjectOfType(start, ObjString)) {
        const std::u16string find(StringText(start), static_cast<std::size_t>(StringLength(start)));
        // An empty search string would match at every position without moving at forward, and the
        // loop below would not end.
        if (find.empty())
            return ErrorObject(ErrInvalidInput);
        std::u16string out;
        std::size_t at = 0;
        // The search goes on behind the hit, so inserted text isn't searched again and overlapping
        // hits count once: "aa" replaced by "b" in "aaa" gives "ba".
        for (std::size_t hit; (hit = text.find(find, at)) != std::u16string::npos; at = hit + find.size())
            out.append(text, at, hit - at).append(with);
        out.append(text, at, std::u16string::npos);
        return NewStringOrFull(out);
    }
    // A position past the end would leave a gap with nothing to fill it.
    std::int64_t n = 0;
    // Length + 1 is allowed and appends the replacement.
    if (!ReadPosition(start, 1, static_cast<std::int64_t>(text.size()) + 1, &n))
        return ErrorObject(ErrInvalidInput);
    // Overwrites rather than inserts: "abcdef" from 3 with "XY" first gives "abXY", then the old
    // text from index 4 on is added: "abXYef". A replacement that runs past the old end lengthens
    // the string.
    std::u16string out = text.substr(0, static_cast<std::size_t>(n - 1)) + with;
    if (out.size() < text.size())
        out.append(text, out.size(), std::u16string::npos);
    return NewStringOrFull(out);
}

// Start and end of a range reduced to n; false when either is not a whole
// number of at least 1.
bool ReadRange(const TVexaObj *start, const TVexaObj *end, std::int64_t n, std::int64_t *from, std::int64_t *to)
{
    // Values too small are refused, values too large are reduced. With n = 0 both results become
    // 0, which the caller must handle before it uses them as positions.
    if (!ReadPosition(start, 1, INT64_MAX, from) || !ReadPosition(end, 1, INT64_MAX, to))
        return false;
    *from = std::min(*from, n);
    *to = std::min(*to, n);
    return true;
}

// With 5 items, 4 to 9 is reduced to 4 to 5 and gives two items.
TVexaObj *SubOfList(TVexaObj *list, const TVexaObj *start, const TVexaObj *end)
{
    std::int64_t from = 0, to = 0;
    if (!ReadRange(start, end, ListCount(list), &from, &to))
        return ErrorObject(ErrInvalidInput);
    // For an empty list both ends are 0 and the length below would come out as 1, so this test
    // must precede the copying.
    if (ListCount(list) == 0)
        return list;
    if (to < from)
        return NewList(0);
    return NewListFromItems(ListItems(list) + from - 1, static_cast<int>(to - from + 1));
}

// Both corners are inclusive. Unlike a list, a reversed range is an error here and gives no empty
// result.
TVexaObj *SubOfMatrix(const TVexaMatrice *m, const TVexaObj *start, const TVexaObj *end)
{
    std::int64_t r1 = 1, c1 = 0, r2 = 1, c2 = 0;
    if (IsVectorMatrix(m)) {
        if (!ReadRange(start, end, m->columns, &c1, &c2) || c2 < c1)
            return ErrorObject(ErrInvalidInput);
    } else {
        if (!ReadCorner(start, &r1, &c1) || !ReadCorner(end, &r2, &c2))
            return ErrorObject(ErrInvalidInput);
        // Corners past the edge are pulled back to it: {2, 2} to {9, 3} of a 3 x 3 matrix becomes
        // {2, 2} to {3, 3}, a 2 x 2 result.
        r1 = std::min<std::int64_t>(r1, m->rows);
        r2 = std::min<std::int64_t>(r2, m->rows);
        c1 = std::min<std::int64_t>(c1, m->columns);
        c2 = std::min<std::int64_t>(c2, m->columns);
        if (r2 < r1 || c2 < c1)
            return ErrorObject(ErrInvalidInput);
    }
    const auto rows = static_cast<std::uint32_t>(r2 - r1 + 1), columns = static_cast<std::uint32_t>(c2 - c1 + 1);
    // No fill is needed because the loops write every element. The result keeps m's dimensions, so
    // a part of a vector is again a vector.
    TVexaMatrice *out = NewMatrixChecked(rows, columns, m->dimensions, MatrixFillNone, IsComplexMatrix(m));
    if (!out)
        return ErrorObject(ErrInsufficientMemory);
    for (std::uint32_t i = 0; i < rows; ++i)
        for (std::uint32_t j = 0; j < columns; ++j)
            CopyMatrixElement(out, i, j, m, static_cast<std::uint32_t>(r1 - 1) + i, static_cast<std::uint32_t>(c1 - 1) + j);
    return AdoptMatrix(out);
}

} // namespace

TVexaObj *ReplaceHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 3)
        return ErrorObject(ErrBadArgumentCount);
    switch (ObjectType(in[0])) {
    case ObjMatrix: return ReplaceInMatrix(MatrixOf(in[0]), in[1], in[2]);
    case ObjList: return ReplaceInList(in[0], in[1], in[2]);
    case ObjString: return ReplaceInString(in[0], in[1], in[2]);
    default: return ErrorObject(ErrBadArgumentType);
    }
}

// Takes matrices and lists; a string is refused with the type error, although ReplaceHandler
// accepts one.
TVexaObj *SubHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 3)
        return ErrorObject(ErrBadArgumentCount);
    switch (ObjectType(in[0])) {
    case ObjMatrix: return SubOfMatrix(MatrixOf(in[0]), in[1], in[2]);
    case ObjList: return SubOfList(in[0], in[1], in[2]);
    default: return ErrorObject(ErrBadArgumentType);
    }
}
