// The rows that the operator handlers name stand where the table has them.
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(BuiltinRows, NamesMatchTheirRows)
{
    const struct {
        TBuiltinRow row;
        const char16_t *name;
    } rows[] = {
        {RowSubtract, u"-"}, {RowDivide, u"/"},     {RowPower, u"^"},
        {RowAbs, u"ABS"},    {RowConvert, u"CONVERT"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(std::u16string_view(BuiltinAt(r.row)->name), r.name) << Narrow(r.name);
    EXPECT_EQ(BuiltinAt(RowSubtract), RecordNamed(u"-"));
}

} // namespace
