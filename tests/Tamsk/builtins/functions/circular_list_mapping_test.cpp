// SIN, COS and TAN mapped over lists give, item by item, what the single
// calls give, in every angle mode: reals, integers, sexagesimal reals, angles
// with units, complex items and nested lists, in short lists and in a long
// one, and the first error of an item stops the mapping with that error.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CircularListMapping = BuiltinFixture;

std::u16string Applied(const char16_t *name, const std::u16string &argument)
{
    return std::u16string(name) + u"(" + argument + u")";
}

std::u16string Digits(int n) { return Latin1ToUtf16(std::to_string(n)); }

} // namespace

TEST_F(CircularListMapping, ItemsMapAsSingleCalls)
{
    // Each row: the items of one list.
    std::vector<std::vector<std::u16string>> lists = {
        {u"0.001", u"1", u"4.5", u"\u22122.7", u"1E\u22129", u"3.14159265359", u"1E300", u"0"},
        {u"#5h", u"30", u"45", u"90", u"\u2212180", u"1E\u22127", u"0.785398163397"},
        {u"\u2192HMS(30)", u"90_deg", u"200_grad", u"(1,2)", u"2.5"},
        {u"{0.5,1}", u"{2,{3}}", u"\u22124"},
    };
    // Reals answered many at once, over several rows of 64, with other
    // items among them.
    std::vector<std::u16string> &longList = lists.emplace_back();
    for (int i = 0; i < 150; ++i)
        longList.push_back(i % 2 ? u"\u2212" + Digits(i * 7919 % 100000) + u".317" : Digits(i * 37) + u".0625");
    longList[63] = u"#7h";
    longList[64] = u"\u2192HMS(12.5)";
    longList[100] = u"(0.5,1)";
    longList[127] = u"1E\u221210";
    longList[128] = u"45_deg";
    for (int mode = 0; mode < 4; ++mode) {
        angleMode = mode;
        for (const char16_t *name : {u"SIN", u"COS", u"TAN"}) {
            for (const auto &items : lists) {
                std::u16string list = u"{";
                std::string expected = "{", error;
                for (std::size_t i = 0; i < items.size(); ++i) {
                    list += (i ? u"," : u"") + items[i];
                    const std::string single = Eval(Applied(name, items[i]).c_str());
                    if (single.starts_with("error") && error.empty())
                        error = single;
                    expected += (i ? "," : "") + single;
                }
                list += u"}";
                expected = error.empty() ? expected + "}" : error;
                EXPECT_EQ(Eval(Applied(name, list).c_str()), expected)
                    << "mode " << mode << ": " << Narrow(Applied(name, list).c_str());
            }
        }
    }
}

TEST_F(CircularListMapping, AnItemsErrorStopsTheMapping)
{
    angleMode = 1;
    CheckTable({
        {u"SIN({30,\"x\",90})", "error 47"},
        {u"COS({1_m,0})", "error 24"},
        {u"SIN({0,1/0})", "error 4"},
        {u"TAN({45,90})", "error 31"},
        {u"SIN({{30},{1_m}})", "error 24"},
        {u"SIN({30,{90,180}})", "{0.5,{1,0}}"},
        {u"SIN({})", "{}"},
    });
}
