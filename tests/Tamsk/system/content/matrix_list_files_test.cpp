// The M0-M9 file reader: a record of a vector or a matrix is taken and
// writes back to the same bytes; any other dimension count is refused, as
// the object streams that carry the variable on refuse it.
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/content/matrix_list_files.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/Tamsk/system/core/system_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A record of rows x columns zero items.
Bytes Record(std::uint8_t type, std::uint32_t dimensions, std::uint32_t rows, std::uint32_t columns)
{
    Bytes b = {1, 0, type, 0};
    AppendU32(b, dimensions);
    AppendU32(b, rows);
    AppendU32(b, columns);
    const std::uint32_t words = rows * columns * ((type & MatrixComplexBit) ? 2 : 1);
    b.resize(b.size() + 8 * words, 0);
    return b;
}

using MatrixFiles = ObjectLeakGuard;

TEST_F(MatrixFiles, OnlyVectorsAndMatricesAreTaken)
{
    const struct {
        const char *what;
        Bytes file;
        bool taken;
    } cases[] = {
        {"a 2 x 3 matrix", Record(ObjMatrix, 2, 2, 3), true},
        {"a vector of 4", Record(ObjMatrix, 1, 1, 4), true},
        {"a complex 2 x 1 matrix", Record(ObjMatrix | MatrixComplexBit, 2, 2, 1), true},
        {"no dimensions", Record(ObjMatrix, 0, 2, 3), false},
        {"three dimensions", Record(ObjMatrix, 3, 2, 3), false},
        {"a negative count", Record(ObjMatrix, 0xFFFFFFFF, 1, 1), false},
        {"a huge count (found by fuzzing)", Record(ObjMatrix | MatrixComplexBit | 0x10, 0x08000001, 2, 1), false},
        {"a vector of two rows", Record(ObjMatrix, 1, 2, 2), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TVexaObj *matrix = MatrixFromFileBytes(c.file.data(), c.file.size());
        EXPECT_EQ(matrix != nullptr, c.taken);
        if (!matrix)
            continue;
        Bytes back;
        EXPECT_TRUE(MatrixToFileBytes(matrix, back));
        EXPECT_EQ(back.size(), c.file.size());
        EXPECT_EQ(Bytes(back.begin() + 4, back.end()), Bytes(c.file.begin() + 4, c.file.end()));
        HoldObject(matrix);
        DropObjectRef(matrix);
    }
}

} // namespace
