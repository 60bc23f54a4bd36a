/*
 * Turns matrix and list objects into file bytes and back. A matrix is read in two stages: the
 * header fields must agree with each other and with the byte count before a block is allocated,
 * and then the element words are copied in. Writing lays out the same header and words, so its
 * output fits the reader's size test. Lists are decoded by UnflattenObject, and a result of
 * another type is released.
 */
#include "Tamsk/system/content/matrix_list_files.h"

#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>

TVexaObj *MatrixFromFileBytes(const std::uint8_t *bytes, std::size_t size)
{
    if (!bytes || size < MatrixFileHeaderBytes)
        return nullptr;
    tamsk::TByteReader in(bytes, size);
    // The stored count and the extra byte are read just to step past them; neither reaches the new
    // object.
    in.U16LE();
    const std::uint8_t type = in.U8();
    in.U8();
    const std::int32_t dimensions = in.I32LE();
    const std::uint32_t rows = in.U32LE();
    const std::uint32_t columns = in.U32LE();
    // The counted bit may be clear in a file; the type nibble and the
    // complex bit decide.
    // A vector (1) has one row; a matrix has 2 dimensions, as the object
    // streams that carry a variable on take only these two.
    if (!in.Ok() || (type & ObjTypeMask) != ObjMatrix || rows == 0 || columns == 0 ||
        (dimensions != 1 && dimensions != 2) || (dimensions == 1 && rows != 1))
        return nullptr;
    const bool complex = (type & MatrixComplexBit) != 0;
    const std::uint64_t elements = static_cast<std::uint64_t>(rows) * columns;
    const std::uint64_t words = elements * (complex ? 2 : 1);
    // A 2 x 3 complex matrix has 6 elements and 12 words, so exactly 96 bytes must follow the
    // header. The product is formed in 64 bits because two 32-bit factors could wrap in 32.
    if (elements >= MatrixElementLimit || words * 8 != size - MatrixFileHeaderBytes)
        return nullptr;
    TVexaMatrice *block = NewMatrix(dimensions, rows, columns, MatrixFillNone, complex);
    // The loop below writes words items into the block, so a block of another shape must not get
    // that far.
    if (!block || block->rows != rows || block->columns != columns) {
        std::free(block);
        return nullptr;
    }
    TCompactReal *items = MatrixWords(block);
    for (std::uint64_t i = 0; i < words; ++i)
        items[i] = in.U64LE();
    TVexaObj *matrix = AdoptMatrix(block);
    return IsObjectOfType(matrix, ObjMatrix) ? matrix : nullptr;
}

bool MatrixToFileBytes(const TVexaObj *matrix, std::vector<std::uint8_t> &out)
{
    if (!IsObjectOfType(matrix, ObjMatrix))
        return false;
    const TVexaMatrice *m = MatrixOf(matrix);
    const std::uint64_t words = static_cast<std::uint64_t>(MatrixItemCount(m)) * MatrixElementWords(m);
    out.assign(MatrixFileHeaderBytes + 8 * words, 0);
    tamsk::TByteWriter w(out.data(), out.size());
    w.U16LE(1);
    w.U8(m->head.type);
    w.U8(m->head.extra);
    w.U32(static_cast<std::uint32_t>(m->dimensions), tamsk::TByteOrder::Little);
    w.U32(m->rows, tamsk::TByteOrder::Little);
    w.U32(m->columns, tamsk::TByteOrder::Little);
    const TCompactReal *items = MatrixWords(m);
    for (std::uint64_t i = 0; i < words; ++i)
        w.U64(items[i], tamsk::TByteOrder::Little);
    return w.Ok();
}

TVexaObj *ListFromFileBytes(const std::uint8_t *bytes, std::size_t size)
{
    // UnflattenObject counts the remaining bytes in a signed 32-bit integer, hence the upper
    // bound.
    if (!bytes || size == 0 || size > 0x7FFFFFFF)
        return nullptr;
    auto remaining = static_cast<std::int32_t>(size);
    const std::uint8_t *cursor = bytes;
    TVexaObj *obj = UnflattenObject(&remaining, &cursor);
    if (IsObjectOfType(obj, ObjList))
        return obj;
    // Anything else read, an error record included, goes again.
    HoldObject(obj);
    // The object arrives with no holder; the reference taken just before gives this drop something
    // to release.
    DropObjectRef(obj);
    return nullptr;
}
