// Trees of any depth and trees that hold the same part many times: every
// operation that walks a whole tree (release, copy, tree queries, flat size
// and stream, printing) must finish without exhausting the machine stack,
// and the outputs that grow with the tree's unfolded size stop with error 38.
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "tests/Tamsk/language/interpreter/builtin_by_name.h"
#include "tests/Tamsk/language/interpreter/eval_fixture.h"
#include "tests/support/utf16_text.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// {{{...{x}...}}}, depth levels around x.
TVexaObj *NestedList(int depth)
{
    TVexaObj *obj = NewStringFromText(u"x", -1, false);
    for (int i = 0; i < depth; ++i)
        obj = NewListFromItems(&obj, 1);
    return obj;
}

// -(-(-(...x...))), depth NEG nodes around x.
TVexaObj *NestedCalls(int depth)
{
    TVexaObj *obj = NewIdentifier(u"X", -1, u'.');
    for (int i = 0; i < depth; ++i)
        obj = NewCallNode(Builtin(u"NEG"), &obj, 1);
    return obj;
}

// a := {a, a}, times times over: a small graph whose tree has 2^times leaves.
TVexaObj *DoublingList(int times)
{
    TVexaObj *obj = NewStringFromText(u"ab", -1, false);
    for (int i = 0; i < times; ++i)
        obj = NewList2(obj, obj);
    return obj;
}

std::u16string Repeat(const std::u16string &piece, int times)
{
    std::u16string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Walks obj with every whole-tree operation; answers the codes of the flat
// stream and of the printed text (0 when each succeeds).
struct TWalkResult {
    TErrorCode flat;
    TErrorCode text;
};

TWalkResult WalkEverything(TVexaObj *obj)
{
    TVexaObj *copy = CopyObject(obj);
    EXPECT_EQ(IsErrorObject(copy), IsErrorObject(obj));
    EXPECT_FALSE(TreeContains(obj, StaticReal(9)));
    TreeHasOperand(obj);
    ReleaseObject(copy);

    std::uint32_t size = 0;
    std::uint8_t *bytes = nullptr;
    const TErrorCode flat = FlattenObjectChecked(obj, &size, &bytes);
    EXPECT_EQ(flat == ErrNone, ObjectFlatSize(obj) == size);
    std::free(bytes);

    char16_t *text = nullptr;
    const TErrorCode printed = ObjectToNewTextChecked(obj, nullptr, 0, &text);
    EXPECT_EQ(printed == ErrNone, text != nullptr);
    std::free(text);
    return {flat, printed};
}

class DeepTrees : public EvalFixture {};

} // namespace

TEST_F(DeepTrees, MillionLevelsAreWalkedAndFreed)
{
    struct Case {
        const char *name;
        std::function<TVexaObj *()> make;
    } const cases[] = {
        {"nested lists", [] { return NestedList(1000000); }},
        {"nested calls", [] { return NestedCalls(200000); }},
    };
    for (const Case &c : cases) {
        TVexaObj *tree = c.make();
        ASSERT_FALSE(IsErrorObject(tree)) << c.name;
        const TWalkResult r = WalkEverything(tree);
        // A stream of a million records passes the largest object; the text
        // is nested more deeply than the printer goes.
        EXPECT_EQ(r.flat, ErrInsufficientMemory) << c.name;
        EXPECT_EQ(r.text, ErrInsufficientMemory) << c.name;
        ReleaseObject(tree);
    }
}

TEST_F(DeepTrees, ParsedOperatorChainsAreObjectsOrErrors)
{
    const int kLong = 200000;
    const std::u16string texts[] = {
        u"1" + Repeat(u"+1", 30000),
        Repeat(u"-", kLong) + u"1",
        Repeat(u"NOT ", kLong) + u"1",
        Repeat(u"\u221A", kLong) + u"4",
        std::u16string(u"3").append(Repeat(u"!", kLong)),
        Repeat(u"2^", kLong) + u"2",
        Repeat(u"(", kLong) + u"1" + Repeat(u")", kLong),
        Repeat(u"{", kLong) + u"1" + Repeat(u"}", kLong),
    };
    for (const std::u16string &text : texts) {
        TVexaObj *tree = ParseText(text.c_str(), nullptr);
        ASSERT_NE(tree, nullptr) << Narrow(text.substr(0, 12).c_str());
        WalkEverything(tree);
        ReleaseObject(tree);
    }
    // Evaluating such a tree takes frames, not machine stack.
    EXPECT_EQ(Eval(texts[0].c_str()), "30001");
    EXPECT_EQ(Eval(texts[1].c_str()), "1");
}

TEST_F(DeepTrees, DeepValuesBuiltByAProgram)
{
    const char16_t *program =
        u"LOCAL a:=0;LOCAL b:=0;WHILE b<40000 DO a:={a};b:=b+1 END;7";
    EXPECT_EQ(Eval(program, 0, 2000000), "7");
}

TEST_F(DeepTrees, SelfSharingValuesStopWithError38)
{
    TVexaObj *doubled = DoublingList(40);
    RetainObject(doubled);
    EXPECT_EQ(ObjectFlatSize(doubled), FlatSizeTooBig);
    const TVexaObj *leaf = doubled;
    while (ObjectType(leaf) == ObjList)
        leaf = ListItems(leaf)[1];
    EXPECT_TRUE(TreeContains(doubled, leaf)) << "found, each shared part looked at once";
    EXPECT_TRUE(TreeHasOperand(doubled));
    const TWalkResult r = WalkEverything(doubled);
    EXPECT_EQ(r.flat, ErrInsufficientMemory);
    EXPECT_EQ(r.text, ErrInsufficientMemory);
    // The copy keeps the sharing, so it is as small as the source.
    TVexaObj *copy = CopyObject(doubled);
    ASSERT_EQ(ObjectType(copy), ObjList);
    EXPECT_NE(copy, doubled);
    EXPECT_EQ(ListItems(copy)[0], ListItems(copy)[1]);
    EXPECT_NE(ListItems(copy)[0], ListItems(doubled)[0]);
    ReleaseObject(copy);
    ReleaseObjectRef(doubled);

    // The same value made by a program.
    const char16_t *program = u"LOCAL a:=1;LOCAL b:=0;WHILE b<40 DO a:={a,a};b:=b+1 END;a";
    TVexaObj *tree = Parse(program);
    RetainObject(tree);
    TVexaObj *value = EvalObject(tree);
    RetainObject(value);
    EXPECT_EQ(ObjectType(value), ObjList);
    const TWalkResult made = WalkEverything(value);
    EXPECT_EQ(made.flat, ErrInsufficientMemory);
    EXPECT_EQ(made.text, ErrInsufficientMemory);
    ReleaseObjectRef(value);
    ReleaseObjectRef(tree);
}

TEST_F(DeepTrees, OutputsUpToTheLimitAreWritten)
{
    // 2^16 copies of "ab" fit (about 1.8 MB of stream, 460,000 units of
    // text); 2^18 pass the 3,072,000 bytes of the largest object.
    struct Case {
        int times;
        bool fits;
    } const cases[] = {{16, true}, {18, false}};
    for (const Case &c : cases) {
        TVexaObj *doubled = DoublingList(c.times);
        const TWalkResult r = WalkEverything(doubled);
        EXPECT_EQ(r.flat, c.fits ? ErrNone : ErrInsufficientMemory) << c.times;
        EXPECT_EQ(r.text, c.fits ? ErrNone : ErrInsufficientMemory) << c.times;
        ReleaseObject(doubled);
    }
}

TEST_F(DeepTrees, NodesOutsideTheirArgumentCounts)
{
    // No constructor builds them: error 45.
    struct Case {
        const char16_t *name;
        int n;
    } const cases[] = {
        {u"IF", 0}, {u"WHILE", 1}, {u"NEG", 0}, {u"FOR", 2}, {u"(", 0}, {u"QUOTE", 0}, {u"CASE", 0}, {u"SIN", 2},
    };
    TVexaObj *args[4] = {StaticReal(1), StaticReal(2), StaticReal(3), StaticReal(4)};
    for (const Case &c : cases) {
        ASSERT_NE(Builtin(c.name), nullptr) << Narrow(c.name);
        EXPECT_EQ(NewCallNode(Builtin(c.name), args, c.n), ErrorObject(ErrBadArgumentCount)) << Narrow(c.name);
    }
}
