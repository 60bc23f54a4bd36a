// TVexaMatrice: the calculator's matrix or vector as one malloc'ed block, a
// 16-byte header (object header, dimension count, rows, columns) followed by
// every element in row-major order as 12-digit compact reals, two per element
// when the matrix is complex. Positions count from 0; element routines other
// than GetMatrixElement trust their arguments.
#pragma once

#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/numbers/complex_matrix/bcd_complex.h"

#include <cstdint>

struct TVexaMatrice {
    TVexaObj head;              // type byte 0x14, or 0x94 with complex elements
    std::int32_t dimensions;    // 1 vector, anything else a matrix
    std::uint32_t rows;         // 1 for a vector
    std::uint32_t columns;
};
static_assert(sizeof(TVexaMatrice) == 16, "the matrix header is 16 bytes");

inline constexpr std::uint8_t MatrixTypeReal = 0x14;
inline constexpr std::uint8_t MatrixTypeComplex = 0x94;
inline constexpr std::uint8_t MatrixComplexBit = 0x80;
// NewMatrixChecked refuses this many elements or more, and so does every
// routine that makes a new matrix from others (products, insertions, the
// results of the arithmetic), before it computes anything.
inline constexpr std::uint64_t MatrixElementLimit = 20000;
inline bool IsShapeWithinLimit(std::uint32_t rows, std::uint32_t columns)
{
    return std::uint64_t{rows} * columns < MatrixElementLimit;
}

enum TMatrixFill : std::int32_t { MatrixFillNone = 0, MatrixFillZero = 1, MatrixFillIdentity = 2 };

inline bool IsComplexMatrix(const TVexaMatrice *m) { return (m->head.type & MatrixComplexBit) != 0; }
inline bool IsVectorMatrix(const TVexaMatrice *m) { return m->dimensions == 1; }
// Compact reals per element: 1 real, 2 complex.
inline unsigned MatrixElementWords(const TVexaMatrice *m) { return IsComplexMatrix(m) ? 2u : 1u; }
inline TCompactReal *MatrixWords(TVexaMatrice *m)
{
    return reinterpret_cast<TCompactReal *>(reinterpret_cast<std::uint8_t *>(m) + sizeof(TVexaMatrice));
}
inline const TCompactReal *MatrixWords(const TVexaMatrice *m)
{
    return reinterpret_cast<const TCompactReal *>(reinterpret_cast<const std::uint8_t *>(m) + sizeof(TVexaMatrice));
}
inline std::uint32_t MatrixItemCount(const TVexaMatrice *m) { return m->rows * m->columns; }

// Creation and whole-block routines. A shape whose block would not fit in a
// 32-bit size gives null, like exhausted memory.
TVexaMatrice *NewMatrix(std::int32_t dimensions, std::uint32_t rows, std::uint32_t columns,
                        std::int32_t fill, bool complex);
TVexaMatrice *NewMatrixChecked(std::uint32_t rows, std::uint32_t columns, std::int32_t dimensions,
                               std::int32_t fill, bool complex);
// Bytes of the block for a shape (0 when it would not fit in 32 bits).
std::uint32_t MatrixShapeByteSize(std::uint32_t rows, std::uint32_t columns, bool complex);
std::uint32_t MatrixByteSize(const TVexaMatrice *m);
TVexaMatrice *CloneMatrix(const TVexaMatrice *m);
void CopyMatrixBytes(TVexaMatrice *destination, const TVexaMatrice *source);
void ClearMatrix(TVexaMatrice *m);
void SetIdentityMatrix(TVexaMatrice *m);
void SwapMatrixRows(TVexaMatrice *m, std::uint32_t a, std::uint32_t b);
void SwapMatrixColumns(TVexaMatrice *m, std::uint32_t a, std::uint32_t b);
// Zero rows [r0, r1) and columns [c0, c1) inserted at those positions of the
// new block; an end of 0 appends the first bound's count at the end. For a
// vector the row bounds address the elements and the column bounds must be 0.
// A new block past the element limit is refused (ErrInsufficientMemory).
TErrorCode MatrixInsert(const TVexaMatrice *m, std::int32_t r0, std::int32_t r1, std::int32_t c0,
                        std::int32_t c1, TVexaMatrice **out);
// Rows [r0, r1) and columns [c0, c1) removed; -1 as first bound removes
// nothing from that dimension. Removing everything leaves a zero 1 x 1.
TErrorCode MatrixDelete(const TVexaMatrice *m, std::int32_t r0, std::int32_t r1, std::int32_t c0,
                        std::int32_t c1, TVexaMatrice **out);

// Element access by (row, column) or by row-major index.
void GetMatrixElement(const TVexaMatrice *m, std::uint32_t row, std::uint32_t column, TBcdComplex *out);
void GetComplexMatrixElement(const TVexaMatrice *m, std::uint32_t row, std::uint32_t column, TBcdComplex *out);
void GetComplexMatrixItem(const TVexaMatrice *m, std::uint32_t index, TBcdComplex *out);
TErrorCode SetComplexMatrixElement(TVexaMatrice *m, std::uint32_t row, std::uint32_t column, const TBcdComplex *value);
TErrorCode SetComplexMatrixItem(TVexaMatrice *m, std::uint32_t index, const TBcdComplex *value);
void GetRealMatrixElement(const TVexaMatrice *m, std::uint32_t row, std::uint32_t column, TBcdReal *out);
void GetRealMatrixItem(const TVexaMatrice *m, std::uint32_t index, TBcdReal *out);
TErrorCode SetRealMatrixElement(TVexaMatrice *m, std::uint32_t row, std::uint32_t column, const TBcdReal *value);
TErrorCode SetRealMatrixItem(TVexaMatrice *m, std::uint32_t index, const TBcdReal *value);
TErrorCode SetRawMatrixElement(TVexaMatrice *m, std::uint32_t row, std::uint32_t column, TCompactReal value);
void GetCompactComplexElement(const TVexaMatrice *m, std::uint32_t row, std::uint32_t column, TCompactReal out[2]);
void GetCompactComplexItem(const TVexaMatrice *m, std::uint32_t index, TCompactReal out[2]);
TErrorCode SetCompactComplexElement(TVexaMatrice *m, std::uint32_t row, std::uint32_t column, const TCompactReal value[2]);
TErrorCode SetCompactComplexItem(TVexaMatrice *m, std::uint32_t index, const TCompactReal value[2]);
TCompactReal *ComplexMatrixElementAddress(TVexaMatrice *m, std::uint32_t row, std::uint32_t column);
TCompactReal *ComplexMatrixItemAddress(TVexaMatrice *m, std::uint32_t index);
void CopyMatrixElement(TVexaMatrice *destination, std::uint32_t row, std::uint32_t column,
                       const TVexaMatrice *source, std::uint32_t sourceRow, std::uint32_t sourceColumn);
void CopyMatrixItem(TVexaMatrice *destination, std::uint32_t index, const TVexaMatrice *source,
                    std::uint32_t sourceIndex);
