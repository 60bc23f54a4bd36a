/*
 * Allocates matrix and vector blocks and copies, swaps, inserts, deletes and converts the elements
 * inside them. An element is found in two steps: row and column become a row-major index, and the
 * index is scaled by the words per element, which follow from the complex bit in the header. The
 * header must therefore be filled in before an element is touched. Insertion and deletion leave
 * the source alone and build a new block that the caller owns. Accessors written for one kind skip
 * the kind test, so callers must pick them by the matrix they hold.
 */
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// With 4 columns, row 2, column 1 gives 2 * 4 + 1 = 9. No range check is made.
std::uint32_t Index(const TVexaMatrice *m, std::uint32_t row, std::uint32_t column)
{
    return row * m->columns + column;
}

// The step depends on the kind: index 3 starts at word 3 of a real matrix and at word 6 of a
// complex one.
TCompactReal *Item(TVexaMatrice *m, std::uint32_t index)
{
    return MatrixWords(m) + static_cast<std::size_t>(index) * MatrixElementWords(m);
}

const TCompactReal *Item(const TVexaMatrice *m, std::uint32_t index)
{
    return MatrixWords(m) + static_cast<std::size_t>(index) * MatrixElementWords(m);
}

// Exchanges the elements at two indices (both parts of complex ones).
void SwapItems(TVexaMatrice *m, std::uint32_t i, std::uint32_t j)
{
    // std::swap_ranges needs ranges that do not overlap. The row and column swaps return early
    // when both positions are equal, so i and j differ here.
    TCompactReal *x = Item(m, i);
    std::swap_ranges(x, x + MatrixElementWords(m), Item(m, j));
}

void ZeroFilledOne(std::int32_t dimensions, bool complex, TVexaMatrice **out)
{
    *out = NewMatrix(dimensions, 1, 1, MatrixFillZero, complex);
}

// Source position of a new index after the half-open range [from, to) was
// inserted; false inside the range.
bool SourceOfInserted(std::uint32_t i, std::uint32_t from, std::uint32_t to, std::uint32_t *source)
{
    // With [2, 5) inserted, new index 1 comes from 1, indices 2 to 4 have no source and leave
    // *source unset, and 6 comes from 6 - 3 = 3.
    if (i < from) {
        *source = i;
        return true;
    }
    if (i < to)
        return false;
    *source = i - (to - from);
    return true;
}

} // namespace

std::uint32_t MatrixShapeByteSize(std::uint32_t rows, std::uint32_t columns, bool complex)
{
    // Summed in 64 bits so that a total past 32 bits is seen instead of wrapping. A complex 2 x 3
    // takes 6 * 16 + 16 = 112 bytes.
    const std::uint64_t bytes = std::uint64_t{rows} * columns * (complex ? 16u : 8u) + sizeof(TVexaMatrice);
    return bytes > 0xFFFFFFFFull ? 0 : static_cast<std::uint32_t>(bytes);
}

TVexaMatrice *NewMatrix(std::int32_t dimensions, std::uint32_t rows, std::uint32_t columns,
                        std::int32_t fill, bool complex)
{
    if (dimensions == 1)
        rows = 1;
    // An empty shape becomes one element. Raising the fill to at least zero keeps that element
    // from being left unset, while an identity request stays one and yields a single 1.
    if ((dimensions != 1 && rows == 0) || columns == 0) {
        rows = columns = 1;
        fill = std::max(fill, std::int32_t{MatrixFillZero});
    }
    const std::uint32_t size = MatrixShapeByteSize(rows, columns, complex);
    // Catches the 0 that stands for an oversized shape; a usable shape has at least one element
    // here and so exceeds the header.
    if (size <= sizeof(TVexaMatrice))
        return nullptr;
    auto *m = static_cast<TVexaMatrice *>(std::malloc(size));
    if (!m)
        return nullptr;
    // ClearMatrix and Item work out sizes from the type, rows and columns, so the header has to be
    // complete before either runs.
    m->head = {0, complex ? MatrixTypeComplex : MatrixTypeReal, 0};
    m->dimensions = dimensions;
    m->rows = rows;
    m->columns = columns;
    // With any other fill the elements hold whatever malloc returned, and the caller must write
    // each one before reading it.
    if (fill == MatrixFillZero || fill == MatrixFillIdentity)
        ClearMatrix(m);
    if (fill == MatrixFillIdentity) {
        // Only the first word of a diagonal element is set, since clearing already zeroed the
        // imaginary parts. The shorter side bounds the diagonal of a shape that is not square.
        for (std::uint32_t i = std::min(rows, columns); i-- > 0;)
            Item(m, Index(m, i, i))[0] = CompactComplexOne[0];
    }
    return m;
}

TVexaMatrice *NewMatrixChecked(std::uint32_t rows, std::uint32_t columns, std::int32_t dimensions,
                               std::int32_t fill, bool complex)
{
    // Tested on the shape as passed, before NewMatrix forces a vector to one row. 100 x 200
    // reaches 20000 and is refused; 100 x 199 passes.
    if (!IsShapeWithinLimit(rows, columns))
        return nullptr;
    return NewMatrix(dimensions, rows, columns, fill, complex);
}

std::uint32_t MatrixByteSize(const TVexaMatrice *m)
{
    return MatrixShapeByteSize(m->rows, m->columns, IsComplexMatrix(m));
}

// Header and elements are copied together, so kind and shape carry over. The caller frees the
// result, which is null when malloc fails.
TVexaMatrice *CloneMatrix(const TVexaMatrice *m)
{
    const std::uint32_t size = MatrixByteSize(m);
    auto *copy = static_cast<TVexaMatrice *>(std::malloc(size));
    if (copy)
        std::memcpy(copy, m, size);
    return copy;
}

// The size comes from the source and its header is copied too, so the destination takes on the
// source's shape and kind and must have room for all of it.
void CopyMatrixBytes(TVexaMatrice *destination, const TVexaMatrice *source)
{
    std::memmove(destination, source, MatrixByteSize(source));
}

void ClearMatrix(TVexaMatrice *m)
{
    // Leaving the header out of the count preserves the type and shape.
    std::memset(MatrixWords(m), 0, MatrixByteSize(m) - sizeof(TVexaMatrice));
}

void SetIdentityMatrix(TVexaMatrice *m)
{
    ClearMatrix(m);
    for (std::uint32_t i = std::min(m->rows, m->columns); i-- > 0;)
        Item(m, Index(m, i, i))[0] = CompactComplexOne[0];
}

void SwapMatrixRows(TVexaMatrice *m, std::uint32_t a, std::uint32_t b)
{
    if (a == b)
        return;
    for (std::uint32_t c = m->columns; c-- > 0;)
        SwapItems(m, Index(m, a, c), Index(m, b, c));
}

void SwapMatrixColumns(TVexaMatrice *m, std::uint32_t a, std::uint32_t b)
{
    if (a == b)
        return;
    for (std::uint32_t r = m->rows; r-- > 0;)
        SwapItems(m, Index(m, r, a), Index(m, r, b));
}

TErrorCode MatrixInsert(const TVexaMatrice *m, std::int32_t r0, std::int32_t r1, std::int32_t c0,
                        std::int32_t c1, TVexaMatrice **out)
{
    *out = nullptr;
    // A vector's elements lie along its single row, so its row bounds are moved to the columns and
    // the row range becomes empty.
    if (IsVectorMatrix(m)) {
        if (c0 != 0 || c1 != 0)
            return ErrInvalidInput;
        c0 = r0;
        c1 = r1;
        r0 = r1 = 0;
    }
    // An end of 0 turns the start into a count: with 3 rows, (2, 0) becomes [3, 5). The end is
    // computed first because the next statement overwrites r0. A negative count ends up backwards
    // and is rejected below.
    if (r1 == 0 && r0 != 0) {
        r1 = static_cast<std::int32_t>(m->rows) + r0;
        r0 = static_cast<std::int32_t>(m->rows);
    }
    if (c1 == 0 && c0 != 0) {
        c1 = static_cast<std::int32_t>(m->columns) + c0;
        c0 = static_cast<std::int32_t>(m->columns);
    }
    // A range that runs backwards or starts before row 0 names no position.
    if (r0 < 0 || r1 < r0 || c0 < 0 || c1 < c0)
        return ErrInvalidInput;
    const auto from = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    // The bounds are known to be ordered and not negative here, so the 64-bit sum cannot wrap
    // below zero.
    const std::uint64_t rows = std::uint64_t{m->rows} + from(r1) - from(r0);
    const std::uint64_t columns = std::uint64_t{m->columns} + from(c1) - from(c0);
    if (rows > 0xFFFFFFFFu || columns > 0xFFFFFFFFu)
        return ErrInsufficientMemory;
    TVexaMatrice *grown = NewMatrixChecked(static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns),
                                           m->dimensions, MatrixFillNone, IsComplexMatrix(m));
    if (!grown)
        return ErrInsufficientMemory;
    const unsigned words = MatrixElementWords(m);
    // The loops use the new block's own shape, and every element gets written because it was
    // allocated without a fill.
    for (std::uint32_t i = 0; i < grown->rows; ++i) {
        for (std::uint32_t j = 0; j < grown->columns; ++j) {
            TCompactReal *target = Item(grown, Index(grown, i, j));
            std::uint32_t si, sj;
            // The source checks matter when the range starts past the end: with 3 rows and [5, 7),
            // new rows 3 and 4 map to themselves, have no source row and become zero.
            if (SourceOfInserted(i, from(r0), from(r1), &si) && SourceOfInserted(j, from(c0), from(c1), &sj) &&
                si < m->rows && sj < m->columns) {
                std::copy_n(Item(m, Index(m, si, sj)), words, target);
            } else {
                std::fill_n(target, words, TCompactReal{0});
            }
        }
    }
    *out = grown;
    return ErrNone;
}

TErrorCode MatrixDelete(const TVexaMatrice *m, std::int32_t r0, std::int32_t r1, std::int32_t c0,
                        std::int32_t c1, TVexaMatrice **out)
{
    *out = nullptr;
    const auto rows = static_cast<std::int64_t>(m->rows);
    const auto columns = static_cast<std::int64_t>(m->columns);
    std::int64_t fr, tr, fc, tc;
    if (IsVectorMatrix(m)) {
        if (c0 != 0 || c1 != 0)
            return ErrInvalidInput;
        // An empty range at the end, so a vector keeps its one row.
        fr = tr = rows;
        fc = r0;
        tc = r1;
    } else {
        fr = r0;
        tr = r1;
        fc = c0;
        tc = c1;
        // The second bound is ignored once the first is -1.
        if (fr == -1)
            fr = tr = rows;
    }
    if (fc == -1)
        fc = tc = columns;
    // Bounds outside the block are brought into it; a range that runs
    // backwards removes nothing.
    fr = std::clamp<std::int64_t>(fr, 0, rows);
    // Clamping the end to no less than the start makes a backwards range empty. With 4 rows, [2,
    // 9) becomes [2, 4).
    tr = std::clamp<std::int64_t>(tr, fr, rows);
    fc = std::clamp<std::int64_t>(fc, 0, columns);
    tc = std::clamp<std::int64_t>(tc, fc, columns);
    // What lies before the range plus what lies after it: removing [1, 3) from 4 rows keeps 1 + (4
    // - 3) = 2.
    const std::int64_t keptRows = fr + (rows - tr);
    const std::int64_t keptColumns = fc + (columns - tc);
    if (keptRows == 0 || keptColumns == 0) {
        ZeroFilledOne(m->dimensions, IsComplexMatrix(m), out);
        return *out ? ErrNone : ErrInsufficientMemory;
    }
    TVexaMatrice *kept = NewMatrix(m->dimensions, static_cast<std::uint32_t>(keptRows),
                                   static_cast<std::uint32_t>(keptColumns), MatrixFillNone, IsComplexMatrix(m));
    if (!kept)
        return ErrInsufficientMemory;
    const unsigned words = MatrixElementWords(m);
    // i and j are positions in the new block and advance only past kept rows and columns, which
    // closes the gap.
    std::uint32_t i = 0;
    for (std::int64_t r = 0; r < rows; ++r) {
        if (r >= fr && r < tr)
            continue;
        std::uint32_t j = 0;
        for (std::int64_t c = 0; c < columns; ++c) {
            if (c >= fc && c < tc)
                continue;
            std::copy_n(Item(m, Index(m, static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c))), words,
                        Item(kept, Index(kept, i, j)));
            ++j;
        }
        ++i;
    }
    *out = kept;
    return ErrNone;
}

void GetMatrixElement(const TVexaMatrice *m, std::uint32_t row, std::uint32_t column, TBcdComplex *out)
{
    // Positions outside the matrix read as zero in both parts instead of reaching past the block.
    if (row >= m->rows || column >= m->columns) {
        UnpackCompactReal(0, &out->re);
        UnpackCompactReal(0, &out->im);
        return;
    }
    GetComplexMatrixElement(m, row, column, out);
}

void GetComplexMatrixElement(const TVexaMatrice *m, std::uint32_t row, std::uint32_t column, TBcdComplex *out)
{
    GetComplexMatrixItem(m, Index(m, row, column), out);
}

void GetComplexMatrixItem(const TVexaMatrice *m, std::uint32_t index, TBcdComplex *out)
{
    // Going through the compact pair lets a real matrix be read as complex, with a zero imaginary
    // part.
    TCompactReal parts[2];
    GetCompactComplexItem(m, index, parts);
    UnpackCompactReal(parts[0], &out->re);
    UnpackCompactReal(parts[1], &out->im);
}

TErrorCode SetComplexMatrixElement(TVexaMatrice *m, std::uint32_t row, std::uint32_t column, const TBcdComplex *value)
{
    return SetComplexMatrixItem(m, Index(m, row, column), value);
}

TErrorCode SetComplexMatrixItem(TVexaMatrice *m, std::uint32_t index, const TBcdComplex *value)
{
    // Both parts are stored as a pair, so the matrix must be complex.
    const TCompactReal parts[2] = {PackCompactReal(&value->re), PackCompactReal(&value->im)};
    return SetCompactComplexItem(m, index, parts);
}

void GetRealMatrixElement(const TVexaMatrice *m, std::uint32_t row, std::uint32_t column, TBcdReal *out)
{
    GetRealMatrixItem(m, Index(m, row, column), out);
}

void GetRealMatrixItem(const TVexaMatrice *m, std::uint32_t index, TBcdReal *out)
{
    // Uses the index directly as a word offset, which matches an element only in a real matrix.
    UnpackCompactReal(MatrixWords(m)[index], out);
}

TErrorCode SetRealMatrixElement(TVexaMatrice *m, std::uint32_t row, std::uint32_t column, const TBcdReal *value)
{
    return SetRealMatrixItem(m, Index(m, row, column), value);
}

TErrorCode SetRealMatrixItem(TVexaMatrice *m, std::uint32_t index, const TBcdReal *value)
{
    MatrixWords(m)[index] = PackCompactReal(value);
    return ErrNone;
}

TErrorCode SetRawMatrixElement(TVexaMatrice *m, std::uint32_t row, std::uint32_t column, TCompactReal value)
{
    // One word per element is assumed here as well, and the value is stored already packed.
    MatrixWords(m)[Index(m, row, column)] = value;
    return ErrNone;
}

void GetCompactComplexElement(const TVexaMatrice *m, std::uint32_t row, std::uint32_t column, TCompactReal out[2])
{
    GetCompactComplexItem(m, Index(m, row, column), out);
}

void GetCompactComplexItem(const TVexaMatrice *m, std::uint32_t index, TCompactReal out[2])
{
    const TCompactReal *item = Item(m, index);
    out[0] = item[0];
    // A real element has no second word; reading one would return its neighbour or run past the
    // block.
    out[1] = IsComplexMatrix(m) ? item[1] : TCompactReal{0};
}

TErrorCode SetCompactComplexElement(TVexaMatrice *m, std::uint32_t row, std::uint32_t column, const TCompactReal value[2])
{
    return SetCompactComplexItem(m, Index(m, row, column), value);
}

TErrorCode SetCompactComplexItem(TVexaMatrice *m, std::uint32_t index, const TCompactReal value[2])
{
    TCompactReal *item = ComplexMatrixItemAddress(m, index);
    item[0] = value[0];
    item[1] = value[1];
    return ErrNone;
}

TCompactReal *ComplexMatrixElementAddress(TVexaMatrice *m, std::uint32_t row, std::uint32_t column)
{
    return ComplexMatrixItemAddress(m, Index(m, row, column));
}

TCompactReal *ComplexMatrixItemAddress(TVexaMatrice *m, std::uint32_t index)
{
    // Always steps two words, without looking at the type: index 3 is word 6. The address points
    // into the block and lasts only as long as it does.
    return MatrixWords(m) + 2 * static_cast<std::size_t>(index);
}

void CopyMatrixElement(TVexaMatrice *destination, std::uint32_t row, std::uint32_t column,
                       const TVexaMatrice *source, std::uint32_t sourceRow, std::uint32_t sourceColumn)
{
    CopyMatrixItem(destination, Index(destination, row, column), source, Index(source, sourceRow, sourceColumn));
}

void CopyMatrixItem(TVexaMatrice *destination, std::uint32_t index, const TVexaMatrice *source,
                    std::uint32_t sourceIndex)
{
    TCompactReal parts[2];
    GetCompactComplexItem(source, sourceIndex, parts);
    TCompactReal *target = Item(destination, index);
    target[0] = parts[0];
    // Copying into a real matrix drops the imaginary part; writing it would overwrite the next
    // element.
    if (IsComplexMatrix(destination))
        target[1] = parts[1];
}
