// The rows that the operator handlers name stand where the table has them.
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

// Every name of the first section, as written, in upper and in lower case,
// its neighbours (a unit less, a unit more, the last unit changed), and
// names it does not hold, each found as a pass over the section finds
// it: the first entry whose name matches, exactly where the entry asks so.
TEST(BuiltinRows, NamesAreFoundAsAPassOverTheFirstSectionFindsThem)
{
    const auto pass = [](std::u16string_view name) -> const TBuiltinDesc * {
        for (const TBuiltinDesc *d = g_builtinTable; !IsSeparatorDesc(d); ++d) {
            const std::u16string_view own(d->name);
            const bool match = (d->flags & BuiltinExactName)
                                   ? own == name
                                   : own.size() == name.size() &&
                                         std::equal(own.begin(), own.end(), name.begin(), [](char16_t a, char16_t b) {
                                             const auto up = [](char16_t c) {
                                                 return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
                                             };
                                             return up(a) == up(b);
                                         });
            if (match)
                return d;
        }
        return nullptr;
    };
    std::vector<std::u16string> names = {u"", u"NOSUCHNAME", u"x", u"\u00E9", u"time", u"TIME", u"Time", u"E", u"I",
                                       std::u16string(100, u'a')};
    for (const TBuiltinDesc *d = g_builtinTable; !IsSeparatorDesc(d); ++d) {
        std::u16string upper(d->name), lower(d->name);
        for (char16_t &c : upper)
            c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
        for (char16_t &c : lower)
            c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        // A name one unit shorter or longer, or with its last unit changed,
        // lands on other slots and must not be taken for the row's.
        const std::u16string own(d->name);
        ASSERT_FALSE(own.empty());
        std::u16string changed = own;
        changed.back() = char16_t(changed.back() ^ 0x20);
        names.insert(names.end(),
                     {own, upper, lower, own.substr(0, own.size() - 1), own + u'A', own + u'\u00C9', changed});
    }
    ASSERT_GT(names.size(), 300u);
    for (const std::u16string &name : names)
        EXPECT_EQ(FindBuiltinByName(name.c_str(), 0), pass(name)) << Narrow(name.c_str());
}

} // namespace
