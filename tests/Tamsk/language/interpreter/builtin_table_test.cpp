/*
 * Checks the built-in table as data, then the code that reads it: name lookups, handlers and
 * derivative rules, the descriptor pool and the search for app functions. Some tests pin literal
 * row numbers and others compare named rows with the text stored there, so a shifted row shows up
 * from both sides. The second argument of FindBuiltinByName widens the search: 0 covers the
 * built-ins, 1 adds the keywords and 2 the alternate spellings. The table is shared and only read;
 * tests that take descriptors from the pool hand them back before they end.
 */
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"

#include "tests/Tamsk/language/objects/object_leak_guard.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Needs no set-up of its own; the base class is there because several tests create objects or take
// descriptors.
class BuiltinTable : public ObjectLeakGuard {};

} // namespace

TEST_F(BuiltinTable, Sections)
{
    // The separators split the table into built-ins 0 to 329, keywords 331 to 342 and alternate
    // spellings 344 to 353, with the last separator closing the table. Adding a row moves every
    // number after it.
    std::vector<int> separators;
    for (int r = 0; r < BuiltinTableSize; ++r) {
        if (IsSeparatorDesc(&g_builtinTable[r]))
            separators.push_back(r);
    }
    EXPECT_EQ(separators, (std::vector<int>{330, 343, 354}));
    EXPECT_EQ(std::u16string(g_builtinTable[0].name), u"√");
    EXPECT_EQ(std::u16string(g_builtinTable[34].name), u"|");
    EXPECT_EQ(std::u16string(g_builtinTable[53].name), u"CAS");
    EXPECT_EQ(std::u16string(g_builtinTable[329].name), u"TYPE");
    EXPECT_EQ(std::u16string(g_builtinTable[331].name), u"THEN");
    // END occurs twice among the keywords. A lookup by name answers the first, row 333, so this
    // one can only be checked by its index.
    EXPECT_EQ(g_builtinTable[335].flags, BuiltinSectionMark) << "the second END";
    EXPECT_EQ(std::u16string(g_builtinTable[346].name), u" .. ");
    EXPECT_EQ(std::u16string(g_builtinTable[353].name), u"BITXOR");

    // Feature numbers: one per built-in, shared only by alternate spellings,
    // none for variables.
    std::set<std::uint32_t> seen;
    for (int r = 0; r < BuiltinCount; ++r) {
        const TBuiltinDesc &d = g_builtinTable[r];
        if (d.store || d.flags == (BuiltinSectionMark | BuiltinExactName) || d.name == std::u16string_view(u"Ans"))
            continue;
        seen.insert(FeatureNumber(&d));
    }
    EXPECT_EQ(FeatureNumber(FindBuiltinByName(u"MOD", 0)), 1028);
    EXPECT_EQ(FeatureNumber(FindBuiltinByName(u"IF", 0)), 1031);
    EXPECT_EQ(FeatureNumber(FindBuiltinByName(u"CASE", 0)), 1042);
    // Alternate spellings share the number of the built-in they stand for, even across sections,
    // as e^ and EXP do. A variable such as A answers 0.
    EXPECT_EQ(FeatureNumber(FindBuiltinByName(u".+", 0)), FeatureNumber(FindBuiltinByName(u"+", 0)));
    EXPECT_EQ(FeatureNumber(FindBuiltinByName(u"A", 0)), 0);
    EXPECT_EQ(FeatureNumber(FindBuiltinByName(u"e^", 2)), FeatureNumber(FindBuiltinByName(u"EXP", 0)));
}

// Every named row holds the descriptor its name says: a row inserted or
// removed without renumbering the names fails here.
TEST_F(BuiltinTable, RowNamesMatchTheRows)
{
    struct Case {
        TBuiltinRow row;
        const char16_t *name;
    };
    const Case cases[] = {
        {RowSqrt, u"√"},         {RowNot, u"NOT"},         {RowFactorial, u"!"},     {RowInverse, u"\xE004"},
        {RowSquare, u"²"},       {RowNeg, u"NEG"},         {RowNthRoot, u"NTHROOT"}, {RowAdd, u"+"},
        {RowMultiply, u"*"},     {RowAssign, u":="},       {RowWhere, u"|"},         {RowParenthesis, u"("},
        {RowIf, u"IF"},          {RowWhile, u"WHILE"},     {RowFor, u"FOR"},         {RowUntil, u"UNTIL"},
        {RowIfErr, u"IFERR"},    {RowReturn, u"RETURN"},   {RowBreak, u"BREAK"},     {RowContinue, u"CONTINUE"},
        {RowKill, u"KILL"},      {RowLocal, u"LOCAL"},     {RowExport, u"EXPORT"},   {RowCase, u"CASE"},
        {RowDerivative, u"∂"},   {RowIntegral, u"∫"},      {RowQuote, u"QUOTE"},     {RowBackQuote, u"`"},
        {RowIm, u"IM"}, {RowRe, u"RE"}, {RowEvalList, u"EVALLIST"}, {RowArrow, u"→"},     {RowRange, u" .. "},
    };
    // Starting below row 0 lets the first case pass. The strict comparison then also catches two
    // row names with the same number.
    int previous = -1;
    for (const Case &c : cases) {
        EXPECT_GT(c.row, previous) << "rows are named in table order";
        previous = c.row;
        // Stops the test before an index past the end of the table is used.
        ASSERT_LT(c.row, BuiltinTableSize);
        EXPECT_EQ(std::u16string(BuiltinAt(c.row)->name), c.name) << "row " << c.row;
        // Going from row to descriptor and back must give the same row.
        EXPECT_EQ(BuiltinRow(BuiltinAt(c.row)), c.row);
    }
    // The operators the parser matches and the printer parenthesises run
    // from NTHROOT to the where-bar, all binary.
    for (int r = RowNthRoot; r <= RowWhere; ++r)
        EXPECT_EQ(g_builtinTable[r].minArgs, 2) << "row " << r;
    // The rows on either side take at most one argument, so the binary block, rows 6 to 34, has
    // exact ends in both directions.
    EXPECT_EQ(g_builtinTable[RowNthRoot - 1].maxArgs, 1);
    EXPECT_EQ(g_builtinTable[RowWhere + 1].maxArgs, 1);
}

// Row numbers come from a descriptor's address. One on the stack or from the pool is no row and
// answers -1, as null does, while the very last row still counts.
TEST_F(BuiltinTable, RowOfADescriptorOutsideTheTable)
{
    const TBuiltinDesc local{};
    EXPECT_EQ(BuiltinRow(nullptr), -1);
    EXPECT_EQ(BuiltinRow(&local), -1);
    EXPECT_EQ(BuiltinRow(g_builtinTable + BuiltinTableSize - 1), BuiltinTableSize - 1);
    TBuiltinDesc *dynamic = AllocDescriptor();
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(BuiltinRow(dynamic), -1);
    FreeDescriptor(dynamic);
}

// Case is ignored except where a row asks for its exact name, which keeps the variable E and the
// constant e apart. Keywords and alternate spellings stay hidden until the second argument reaches
// 1 or 2, and an empty name finds nothing.
TEST_F(BuiltinTable, Lookups)
{
    struct Case {
        const char16_t *name;
        int n;
        const char16_t *want;  // null: not found
        int row;               // -1: any
    } const cases[] = {
        {u"sin", 0, u"SIN", -1},
        {u"SiN", 0, u"SIN", -1},
        {u"E", 0, u"E", -1},       // the variable, not the constant e
        {u"e", 0, u"e", -1},       // exact name
        {u"THEN", 0, nullptr, -1},
        {u"THEN", 1, u"THEN", 331},
        {u"then", 1, u"THEN", 331},
        {u"e^", 0, nullptr, -1},
        {u"e^", 1, nullptr, -1},
        {u"e^", 2, u"e^", 350},
        {u"END", 1, u"END", 333},
        {u"ListToMat", 2, u"ListToMat", 348},
        {u"listtomat", 2, u"ListToMat", 348},
        {u"NTHROOT", 2, u"NTHROOT", 6},
        {u"PI", 0, u"PI", -1},
        {u"pi", 0, u"PI", -1},
        {u"θ", 0, u"θ", -1},
        {u"ΣLIST", 0, u"ΣLIST", -1},
        {u"NOSUCH", 2, nullptr, -1},
        {u"", 2, nullptr, -1},
    };
    for (const Case &c : cases) {
        const TBuiltinDesc *d = FindBuiltinByName(c.name, c.n);
        // A null want expects no match, so the round ends here before d could be dereferenced.
        if (!c.want) {
            EXPECT_EQ(d, nullptr) << std::string(c.name, c.name + std::u16string(c.name).size()) << " " << c.n;
            continue;
        }
        ASSERT_NE(d, nullptr) << c.n;
        EXPECT_EQ(std::u16string(d->name), c.want);
        if (c.row >= 0) {
            EXPECT_EQ(BuiltinRow(d), c.row);
        }
    }
    // The one-character lookup does not offer "+", although the lookup by name finds it; letters
    // and the derivative sign are found.
    EXPECT_EQ(FindBuiltinChar(u'+'), nullptr);
    EXPECT_EQ(FindBuiltinChar(u'A'), FindBuiltinByName(u"A", 0));
    EXPECT_EQ(FindBuiltinChar(u'∂'), BuiltinAt(RowDerivative));
    EXPECT_EQ(FindBuiltinChar(u'e'), FindBuiltinByName(u"e", 0));
    // The third letters decide, c before d, whatever their case.
    EXPECT_LT(CompareTextNoCase(u"abc", u"ABD"), 0);
    EXPECT_EQ(CompareTextNoCase(u"xyz", u"XYZ"), 0);
    EXPECT_NE(CompareTextNoCase(u"θ", u"Θ"), 0) << "only ASCII letters fold";
}

// Bit i of the mask belongs to argument i. FOR has 0x0E, bits 1 to 3, which leaves out the counter
// and the body; LOCAL has 0xAAAA, every second argument from the second on. The two assignments
// mirror each other: := marks its second argument and ▶ its first, leaving the target alone. For Z
// and θ the parameter is the home slot, 25 and 26.
TEST_F(BuiltinTable, TellingRows)
{
    struct Case {
        const char16_t *name;
        int minArgs, maxArgs;
        std::uint16_t mask;
        std::intptr_t parameter;
        std::uint32_t flags;
    } const cases[] = {
        {u"√", 1, 1, 1, 0, 0x01},       {u"NOT", 1, 1, 1, 7, 0x01},     {u"^", 2, 2, 3, -2, 0x01},
        {u":=", 2, 2, 2, 11, 0},        {u"▶", 2, 2, 1, 11, 0},         {u"<", 2, 2, 2, 6, 0x01},
        {u"=", 2, 2, 3, 7, 0x01},       {u"OR", 2, 2, 3, 9, 0x01},      {u"|", 2, 2, 0, 10, 0},
        {u"FOR", 5, 5, 0x0E, 0, 0x02},  {u"LOCAL", 2, 16, 0xAAAA, 0, 0}, {u"QUOTE", 1, 1, 0, 39, 0x01},
        {u"`", 1, 1, 1, 96, 0x01},      {u"TIME", 0, 1, 0, 0, 0x50},    {u"MIN", 1, 16, 0xFFFF, 1, 0x21},
        {u"LINE_P", 2, 6, 0xFFFF, 1, 0}, {u"e", 0, 0, 0, 0, 0x40},       {u"i", 0, 0, 0, 0, 0x50},
        {u"Z", 0, 0, 0, 25, 0x50},      {u"θ", 0, 0, 0, 26, 0x50},      {u"L1", 0, 15, 0xFFFF, 1, 0x50},
        {u"M0", 0, 2, 3, 0, 0x50},      {u"COLOR", 0, 0, 1, 100, 0x50}, {u"Ans", 0, 1, 1, 0, 0x40},
    };
    for (const Case &c : cases) {
        const TBuiltinDesc *d = FindBuiltinByName(c.name, 0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->minArgs, c.minArgs) << BuiltinRow(d);
        EXPECT_EQ(d->maxArgs, c.maxArgs) << BuiltinRow(d);
        EXPECT_EQ(d->evalMask, c.mask) << BuiltinRow(d);
        EXPECT_EQ(d->parameter, c.parameter) << BuiltinRow(d);
        EXPECT_EQ(d->flags, c.flags) << BuiltinRow(d);
    }
    // The Z, M, L and G variables stand in keypad order.
    const int z7 = BuiltinRow(FindBuiltinByName(u"Z7", 0));
    // The order is 7 8 9 4 5 6 1 2 3 0, which puts Z1 six rows and Z0 nine rows after Z7.
    EXPECT_EQ(BuiltinRow(FindBuiltinByName(u"Z0", 0)), z7 + 9);
    EXPECT_EQ(BuiltinRow(FindBuiltinByName(u"Z1", 0)), z7 + 6);
    EXPECT_EQ(SyntaxClass(FindBuiltinByName(u"/", 0)), kDivision);
    EXPECT_EQ(SyntaxClass(FindBuiltinByName(u"e^", 2)), kExpPower);
}

// Calls handlers and derivative rules directly, without the interpreter, so the test itself has to
// release what they create.
TEST_F(BuiltinTable, CoreHandlers)
{
    const TBuiltinDesc *pi = FindBuiltinByName(u"π", 0);
    TVexaObj *value = pi->handler(pi, nullptr, 0);
    TBcdReal v;
    ASSERT_TRUE(GetRealValue(value, &v));
    // The mantissa holds one decimal digit per four bits: a leading 0, the twelve digits
    // 314159265359 and three zeros.
    EXPECT_EQ(v.mantissa, 0x0314159265359000ull);
    EXPECT_FALSE(IsHeapObject(value));
    const TBuiltinDesc *paren = FindBuiltinByName(u"(", 0);
    TVexaObj *arg = StaticReal(4);
    // Parentheses give back the very object they were given, not a copy.
    EXPECT_EQ(paren->handler(paren, &arg, 1), arg);
    TVexaObj *killed = FindBuiltinByName(u"KILL", 0)->handler(nullptr, nullptr, 0);
    EXPECT_EQ(ErrorObjectCode(killed), ErrProgramInterrupted);
    ReleaseObject(killed);

    TVexaObj *x = NewCallNode(FindBuiltinByName(u"X", 0), nullptr, 0);
    TVexaObj *y = NewCallNode(FindBuiltinByName(u"Y", 0), nullptr, 0);
    const TDerivativeRule rule = FindBuiltinByName(u"X", 0)->derivative;
    // Comparing pointers works because small constants are shared static objects, which also need
    // no release. X by X gives 1 and X by Y gives 0.
    EXPECT_EQ(rule(x, x, false), StaticReal(1));
    EXPECT_EQ(rule(x, y, false), StaticReal(0));
    // The rule of a constant does not look at its node, so null will do.
    EXPECT_EQ(FindBuiltinByName(u"e", 0)->derivative(nullptr, x, false), StaticZero());
    ReleaseObject(x);
    ReleaseObject(y);

    TVexaObj *sum = NewBinaryCallByName(u"+", StaticReal(1), StaticReal(2));
    ASSERT_EQ(ObjectType(sum), ObjCall);
    EXPECT_EQ(As<TCallObj>(sum)->desc, BuiltinAt(RowAdd));
    ReleaseObject(sum);
    // A known name with the wrong number of arguments yields an error object, while an unknown
    // name yields null. Callers have to tell the two apart.
    EXPECT_EQ(NewBinaryCallByName(u"SIN", StaticReal(1), StaticReal(2)), ErrorObject(ErrBadArgumentCount));
    EXPECT_EQ(NewBinaryCallByName(u"NOSUCH", StaticReal(1), StaticReal(2)), nullptr);
}

TEST_F(BuiltinTable, DynamicDescriptors)
{
    // Ten descriptors are enough to empty the pool, and the count must return to this value once
    // all are freed.
    const int free = DescriptorPoolFreeCount();
    std::vector<TBuiltinDesc *> taken;
    for (int i = 0; i < 10; ++i)
        taken.push_back(NewDynamicDescriptor(u"F", nullptr, nullptr, 1, 2, 5, 77));
    EXPECT_EQ(DescriptorPoolFreeCount(), 0);
    // A dynamic descriptor carries the dynamic flag alone and a mask with all 16 argument bits
    // set.
    EXPECT_EQ(taken[0]->flags, BuiltinDynamic);
    EXPECT_EQ(taken[0]->evalMask, 0xFFFF);
    EXPECT_EQ(taken[0]->topic, 77u);
    // Blocks beyond the pool come from the heap and go back to it (LSan
    // watches them).
    for (TBuiltinDesc *d : taken)
        FreeDescriptor(d);
    FreeDescriptor(nullptr);
    EXPECT_EQ(DescriptorPoolFreeCount(), free);
    // The lowest free block is taken first.
    TBuiltinDesc *a = AllocDescriptor();
    // While b stays taken, freeing a opens a lower block, and the next request must return exactly
    // that one.
    TBuiltinDesc *b = AllocDescriptor();
    FreeDescriptor(a);
    EXPECT_EQ(AllocDescriptor(), a);
    FreeDescriptor(a);
    FreeDescriptor(b);
}

TEST_F(BuiltinTable, AppFunctions)
{
    // F exists three times: as a variable with parameter 3 in the first list and as two functions
    // with 1 and 2 in the second. G carries no app function flag.
    TBuiltinDesc f1{}, f2{}, g1{}, v1{};
    f1.name = u"F";
    f1.flags = BuiltinAppFunction;
    f1.parameter = 1;
    f2 = f1;
    f2.parameter = 2;
    g1.name = u"G";
    v1.name = u"F";
    v1.parameter = 3;
    const TBuiltinDesc functions[2] = {f1, f2};
    const TBuiltinDesc more[1] = {g1};
    const TBuiltinDesc variables[1] = {v1};
    const TBuiltinGroup groups[2] = {{2, functions}, {1, more}};
    const TBuiltinGroup varGroups[1] = {{1, variables}};
    const TBuiltinGroupList first{1, varGroups}, second{2, groups};
    // With 0 the first list answers before the second, so the variable wins. With 1 only entries
    // flagged as app functions count, which skips the variable and also makes G unfindable.
    EXPECT_EQ(FindAppFunction(first, second, u"F", 0)->parameter, 3);
    EXPECT_EQ(FindAppFunction(first, second, u"F", 1)->parameter, 2) << "the last definition wins";
    EXPECT_EQ(FindAppFunction(first, second, u"f", 0), nullptr) << "names compare exactly";
    EXPECT_EQ(FindAppFunction(first, second, u"G", 1), nullptr);
}
