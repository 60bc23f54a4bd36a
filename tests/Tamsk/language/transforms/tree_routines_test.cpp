// The tree routines over a small stand-in system (home variables, one app
// whose F1 and E1 have definitions, user variables that may hold
// functions): definition expansion, substitution, the tree queries and
// flag toggles, name listing, differentiation of user and app functions,
// and trees too deep to walk.
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/transforms/identifiers.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/language/transforms/tree_depth.h"
#include "Tamsk/language/transforms/tree_transform.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Slots count from A at 0, so X is slot 23. A filled slot holds one reference, which TearDown
// drops.
TVexaObj *g_treeHome[27];
TVexaObj *g_f1Definition = nullptr;
TVexaObj *g_e1Definition = nullptr;
// Names and values run in parallel: the name at index i belongs to the value at index i, so both
// must grow and be cleared together.
std::vector<std::u16string> g_treeUserNames;
std::vector<TVexaObj *> g_treeUserValues;

// Called without arguments, the handler hands out the stored definition itself, and the reference
// stays with the global. Called with arguments it gives 0, which would show up in the expected
// texts.
TVexaObj *F1Handler(const TBuiltinDesc *, TVexaObj **, int argc) { return argc == 0 ? g_f1Definition : StaticZero(); }
TVexaObj *E1Handler(const TBuiltinDesc *, TVexaObj **, int) { return g_e1Definition; }

// The flag and the derivative kind mark the descriptor as an app function. Fields not set here
// stay zero.
TBuiltinDesc AppDesc(const char16_t *name, TBuiltinHandler handler, int maxArgs)
{
    TBuiltinDesc d{};
    d.name = name;
    d.handler = handler;
    d.maxArgs = static_cast<std::uint8_t>(maxArgs);
    d.evalMask = 0xFFFF;
    d.flags = BuiltinAppFunction;
    d.derivative = DerivAppFunction;
    return d;
}

const TBuiltinDesc g_f1 = AppDesc(u"F1", F1Handler, 1);
const TBuiltinDesc g_e1 = AppDesc(u"E1", E1Handler, 0);
// Only its address is used, as the handle of the current app; no service here looks behind it.
int g_app = 0;

// An error is shown by its code, so one string comparison covers trees and errors alike. The
// object's references are left untouched.
std::string Text(const TVexaObj *obj)
{
    if (IsErrorObject(obj))
        return "error " + std::to_string(ErrorObjectCode(obj));
    char16_t *text = ObjectToNewTextStd(obj);
    std::string shown = Narrow(text);
    std::free(text);
    return shown;
}

class TreeRoutines : public ObjectLeakGuard {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the fixture's own objects are
        // created and released in between.
        ObjectLeakGuard::SetUp();
        TEvalServices services;
        services.homeVarSlot = [](int i) { return &g_treeHome[i]; };
        services.currentApp = [] { return reinterpret_cast<TAppHandle *>(&g_app); };
        services.appIsBuiltIn = [](TAppHandle *) { return true; };
        // Names other than F1 and E1 get null, which is why F2 has no definition to expand.
        services.appFunction = [](TAppHandle *, const char16_t *name, int) -> const TBuiltinDesc * {
            const std::u16string_view n(name);
            return n == u"F1" ? &g_f1 : n == u"E1" ? &g_e1 : nullptr;
        };
        services.userVarCount = [] { return static_cast<int>(g_treeUserNames.size()); };
        services.userVarName = [](int i) { return g_treeUserNames[static_cast<std::size_t>(i)].c_str(); };
        services.userVarSlot = [](int i) { return &g_treeUserValues[static_cast<std::size_t>(i)]; };
        SetEvalServices(services);
        Define(&g_f1Definition, u"X^2");
        Define(&g_e1Definition, u"X+1");
    }
    void TearDown() override
    {
        // The slots are globals that outlive the fixture, so they are emptied for the next test.
        for (TVexaObj *&slot : g_treeHome) {
            ReleaseObjectRef(slot);
            slot = nullptr;
        }
        for (TVexaObj *value : g_treeUserValues)
            ReleaseObjectRef(value);
        g_treeUserValues.clear();
        g_treeUserNames.clear();
        ReleaseObjectRef(g_f1Definition);
        ReleaseObjectRef(g_e1Definition);
        g_f1Definition = g_e1Definition = nullptr;
        // Default services replace the lambdas, so nothing reaches the emptied tables through them
        // after the test.
        SetEvalServices(TEvalServices{});
        ObjectLeakGuard::TearDown();
    }

    static void Define(TVexaObj **slot, const char16_t *text)
    {
        // The old definition goes first; the reference that Parse returns then belongs to the
        // slot.
        ReleaseObjectRef(*slot);
        *slot = Parse(text);
    }
    // Parsed text, held (one reference) by the caller.
    static TVexaObj *Parse(const char16_t *text)
    {
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(text, &position);
        RetainObject(tree);
        return tree;
    }
    // The value of text, held by the caller.
    static TVexaObj *Value(const char16_t *text)
    {
        TVexaObj *tree = Parse(text);
        TVexaObj *value = EvalObjectWith(tree, EvalFlagNoInteraction, 10000);
        // The value is retained before the tree is released, because evaluation may hand back a
        // part of that tree.
        RetainObject(value);
        ReleaseObjectRef(tree);
        return value;
    }
    // A list of the parsed items of a text split at commas, held.
    static TVexaObj *Items(const char16_t *text)
    {
        std::vector<TVexaObj *> items;
        std::u16string all(text);
        // For "X,Y" the pieces start at 0 and 2; the next start, 4, lies past the length 3 and
        // ends the loop.
        for (std::size_t from = 0; from <= all.size();) {
            const std::size_t to = std::min(all.find(u',', from), all.size());
            items.push_back(Parse(all.substr(from, to - from).c_str()));
            from = to + 1;
        }
        TVexaObj *list = NewListFromItems(items.data(), static_cast<int>(items.size()));
        RetainObject(list);
        // The list keeps references of its own, so the ones from Parse are dropped here.
        for (TVexaObj *item : items)
            ReleaseObjectRef(item);
        return list;
    }
    // A user variable holding the function name(param) = body.
    static void UserFunction(const char16_t *name, const char16_t *param, TVexaObj *statement)
    {
        // The function's name comes first and the parameters follow; the count passed on leaves
        // out the name, so a null param gives 0.
        const char16_t *texts[2] = {name, param};
        TVexaObj *function = NewUserFunctionFromTexts(texts, param ? 1 : 0, nullptr, statement);
        RetainObject(function);
        // The function now holds the statement, so the caller's reference ends here and the caller
        // must not release it again.
        ReleaseObjectRef(statement);
        g_treeUserNames.emplace_back(name);
        g_treeUserValues.push_back(function);
    }
    // A node made of held operands: it holds them now, the caller holds it.
    static TVexaObj *Held(TVexaObj *node)
    {
        // The node must be new and its operands must each carry a reference of the caller.
        // Dropping those leaves the node as their holder, so one release of the node frees the
        // whole tree.
        RetainObject(node);
        for (int i = 0; i < CallArgCount(node); ++i)
            ReleaseObjectRef(CallArgs(node)[i]);
        return node;
    }
    // name(arguments) as a call by name, held by the caller.
    static TVexaObj *ByName(const char16_t *name, std::initializer_list<const char16_t *> args)
    {
        // The call is built directly, so the parser has no part in how the name is resolved. A
        // dotted text such as App.X goes in as one name.
        std::vector<TVexaObj *> parsed;
        for (const char16_t *arg : args)
            parsed.push_back(Parse(arg));
        TVexaObj *node = NewFunctionNode(NewIdentifier(name, -1, u'.'), parsed.data(), static_cast<int>(parsed.size()));
        RetainObject(node);
        for (TVexaObj *arg : parsed)
            ReleaseObjectRef(arg);
        return node;
    }
    static std::string Transformed(const char16_t *text, std::uint32_t flags = 0)
    {
        // Shown takes over the reference that Parse returns, so nothing is left to release here.
        return Shown(Parse(text), flags);
    }
    // The transform of tree (whose reference it takes), as text.
    static std::string Shown(TVexaObj *tree, std::uint32_t flags = 0)
    {
        TVexaObj *result = TransformObject(tree, 40, nullptr, nullptr, flags, nullptr);
        // An unchanged tree comes back as the same object, so the result needs its own reference
        // before the tree loses one.
        RetainObject(result);
        const std::string shown = Text(result);
        ReleaseObjectRef(result);
        ReleaseObjectRef(tree);
        return shown;
    }
};

TEST_F(TreeRoutines, TransformExpandsDefinitions)
{
    // This defines g(t) as t*2, with t as a call by name just as it would stand in the body.
    UserFunction(u"g", u"t", Held(NewCallNode2(BuiltinAt(RowMultiply), ByName(u"t", {}), StaticReal(2))));
    TVexaObj *t = NewFunctionNode(NewIdentifier(u"t", -1, u'.'), nullptr, 0);
    TVexaObj *selfCall = NewFunctionNode(NewIdentifier(u"h", -1, u'.'), &t, 1);
    // Held drops one reference from each operand. This call was built without one, so it has to be
    // retained first.
    RetainObject(selfCall);
    UserFunction(u"h", u"t", Held(NewCallNode2(BuiltinAt(RowAdd), selfCall, StaticReal(1))));
    // Expansion puts the argument in place of X and computes nothing: F1(2) becomes 2^2 and not 4.
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"F1(X+1)", "(X+1)^2"},
        {u"SIN(F1(Y))", "SIN(Y^2)"},
        {u"E1", "X+1"},
        {u"{F1(2),3}", "{2^2,3}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Transformed(c.text), c.shown) << Narrow(c.text);
    EXPECT_EQ(Shown(ByName(u"g", {u"X+1"})), "(X+1)*2");
    // A definition that calls itself is expanded once.
    EXPECT_EQ(Shown(ByName(u"h", {u"3"})), "h(3)+1");
    // Names that are no definition, or called with another count, stay calls.
    EXPECT_EQ(Shown(ByName(u"F2", {u"X"})), "F2(X)");
    EXPECT_EQ(Shown(ByName(u"g", {u"1", u"2"})), "g(1,2)");
    // Slot 23 is X. Its value goes into the tree only when the recall flag is passed; without the
    // flag X stays, although it has a value.
    g_treeHome[23] = NewRealFromInt(5, false);
    RetainObject(g_treeHome[23]);
    EXPECT_EQ(Transformed(u"X+1", TransformRecallVariables), "5+1");
    EXPECT_EQ(Transformed(u"X+1"), "X+1");
}

TEST_F(TreeRoutines, AnUnchangedTreeComesBackAsItself)
{
    // The tree mixes a built-in call, a number with a unit, a string and a call without a
    // definition, none of which has anything to expand.
    TVexaObj *tree = Parse(u"{SIN(X)+2,3_m,\"s\",F2(Y)}");
    const int live = ObjRegistryLiveCount();
    EXPECT_EQ(TransformObject(tree, 40, nullptr, nullptr, 0, nullptr), tree);
    // An equal count shows that the walk left no copies behind.
    EXPECT_EQ(ObjRegistryLiveCount(), live);
    // A callback that refuses the top, or a budget of one level, leaves even
    // an expandable tree alone.
    TVexaObj *call = Parse(u"F1(X)");
    // Expanded, this call would read X^2, so getting the same pointer back proves that nothing was
    // done.
    EXPECT_EQ(TransformObject(call, 40, [](const TVexaObj *, int *, void *) { return false; }, nullptr, 0, nullptr), call);
    EXPECT_EQ(TransformObject(call, 1, nullptr, nullptr, 0, nullptr), call);
    ReleaseObjectRef(call);
    ReleaseObjectRef(tree);
}

TEST_F(TreeRoutines, NameStackGrowsAndSearchesFromTheTop)
{
    TNameStack stack;
    for (int i = 0; i < 40; ++i) {
        // The letter runs through 26 values and the digit then goes up, so the 40 names from NA0
        // to NN1 are all different.
        const std::u16string name = u"N" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'0' + i / 26));
        ASSERT_TRUE(stack.Push(NewIdentifier(name.c_str(), -1, u'.')));
    }
    EXPECT_EQ(stack.capacity, 48);
    EXPECT_TRUE(stack.Contains(u"NA0"));
    // NA is only the beginning of a stored name, and whole names are compared.
    EXPECT_FALSE(stack.Contains(u"NA"));
    // Pop passes the name's reference to the caller, who has to drop it.
    ReleaseObjectRef(stack.Pop());
    EXPECT_EQ(stack.top, 39);
}

TEST_F(TreeRoutines, SubstitutionReplacesByValue)
{
    // A pattern may be a whole subtree, such as X+1 inside SIN, and the result is not evaluated.
    // Element by element, the two lists are paired by position; with two patterns and one value
    // nothing is replaced.
    const struct {
        const char16_t *tree;
        const char16_t *pattern;
        const char16_t *value;
        bool elementWise;
        const char *shown;
    } cases[] = {
        {u"X^2+X", u"X", u"5", false, "5^2+5"},
        {u"SIN(X+1)", u"X+1", u"Y", false, "SIN(Y)"},
        {u"{X,{Y,X}}", u"X", u"2", false, "{2,{Y,2}}"},
        {u"X+Y", u"X,Y", u"1,2", true, "1+2"},
        {u"X+Y", u"X,Y", u"1", true, "X+Y"},
        {u"3_m*X", u"X", u"2", false, "3_m*2"},
        // The bound variable of ∂ keeps its binding; only the bound value
        // changes.
        {u"∂(X^2,X=X+1)", u"X", u"5", false, "\u2202(X^2,X=5+1)"},
        {u"∂(X^2,X=3)", u"X", u"5", false, "\u2202(X^2,X=3)"},
    };
    for (const auto &c : cases) {
        TVexaObj *tree = Parse(c.tree);
        // Lists are built only for the element-wise cases; otherwise pattern and value are single
        // trees.
        TVexaObj *pattern = c.elementWise ? Items(c.pattern) : Parse(c.pattern);
        TVexaObj *value = c.elementWise ? Items(c.value) : Parse(c.value);
        TVexaObj *result = SubstituteObject(tree, pattern, value, c.elementWise);
        // The result may be the tree itself, so it gets a reference of its own and every object
        // can be released once below.
        RetainObject(result);
        EXPECT_EQ(Text(result), c.shown) << Narrow(c.tree);
        ReleaseObjectRef(result);
        ReleaseObjectRef(value);
        ReleaseObjectRef(pattern);
        ReleaseObjectRef(tree);
    }
}

TEST_F(TreeRoutines, SubstitutionSharesWhatDoesNotChange)
{
    TVexaObj *tree = NewList2(Parse(u"SIN(Y)"), Parse(u"X"));
    RetainObject(tree);
    // The list holds its items now, so the references from Parse are dropped.
    ReleaseObjectRef(ListItems(tree)[0]);
    ReleaseObjectRef(ListItems(tree)[1]);
    TVexaObj *x = Parse(u"X");
    TVexaObj *z = Parse(u"Z");
    // Z does not occur in the tree, so the very same object comes back.
    TVexaObj *same = SubstituteObject(tree, z, x, false);
    EXPECT_EQ(same, tree);
    TVexaObj *changed = SubstituteObject(tree, x, z, false);
    RetainObject(changed);
    // Only X was replaced; SIN(Y) is not copied but belongs to both lists.
    EXPECT_EQ(ListItems(changed)[0], ListItems(tree)[0]);
    // A self-sharing tree is walked once per shared part.
    TVexaObj *shared = tree;
    // The loop releases its starting object, and this extra reference keeps tree alive for the
    // final release.
    RetainObject(shared);
    // Each round puts the same list in twice, so 60 rounds make 60 new lists but 2 to the power of
    // 60 paths. A walk that followed each path would not end in any useful time.
    for (int i = 0; i < 60; ++i) {
        TVexaObj *doubled = NewList2(shared, shared);
        RetainObject(doubled);
        ReleaseObjectRef(shared);
        shared = doubled;
    }
    TVexaObj *big = SubstituteObject(shared, x, z, false);
    RetainObject(big);
    // Both halves are still one object, so the result keeps the sharing and stays small as well.
    EXPECT_EQ(ListItems(big)[0], ListItems(big)[1]);
    // A user function in a part that changes cannot be substituted.
    const char16_t *texts[2] = {u"f", u"t"};
    TVexaObj *function = NewUserFunctionFromTexts(texts, 1, nullptr, StaticZero());
    TVexaObj *withFunction = NewList2(function, x);
    RetainObject(withFunction);
    // X is an item of the list, so the list would have to be rebuilt around the function, and that
    // is refused.
    EXPECT_EQ(SubstituteObject(withFunction, x, z, false), ErrorObject(ErrInvalidInput));
    TVexaObj *y = Parse(u"Y");
    // Y does not occur, so the list comes back whole and the function is no obstacle.
    EXPECT_EQ(SubstituteObject(withFunction, y, z, false), withFunction);
    for (TVexaObj *obj : {y, withFunction, big, shared, changed, z, x, tree})
        ReleaseObjectRef(obj);
}

TEST_F(TreeRoutines, VariableQueries)
{
    TVexaObj *x = Parse(u"X");
    TVexaObj *namedX = ByName(u"X", {});
    TVexaObj *namedA = ByName(u"App.X", {});
    TVexaObj *y = Parse(u"Y");
    EXPECT_TRUE(SameVariable(x, x));
    EXPECT_FALSE(SameVariable(x, y));
    // The built-in X and a call by the name X count as different variables, even though they share
    // a name.
    EXPECT_FALSE(SameVariable(x, namedX));
    EXPECT_TRUE(SameVariable(namedX, namedX));
    // The qualifier is part of the name, so X and App.X differ.
    EXPECT_FALSE(SameVariable(namedX, namedA));
    // A number is not a variable.
    EXPECT_FALSE(SameVariable(StaticZero(), x));
    TVexaObj *tree = Parse(u"{SIN(2*X),3_m}");
    EXPECT_TRUE(DependsOnVariable(tree, x));
    // Y is absent from both the call and the number with its unit.
    EXPECT_FALSE(DependsOnVariable(tree, y));
    for (TVexaObj *obj : {tree, y, namedA, namedX, x})
        ReleaseObjectRef(obj);
}

TEST_F(TreeRoutines, FindInvalidStoreAndListEdits)
{
    TVexaObj *x = Parse(u"X");
    // The two stores put their target on opposite sides: left of := and right of ▶.
    TVexaObj *good = Parse(u"{X:=1,2▶Y}");
    EXPECT_EQ(FindInvalidStore(good), nullptr);
    // The target of this assignment is the number 1, which cannot be stored into.
    TVexaObj *bad = NewCallNode2(BuiltinAt(RowAssign), StaticReal(1), x);
    TVexaObj *constant = NewCallNode(FindBuiltinByName(u"π", 0), nullptr, 0);
    // π is built in the same way as a variable, as a call without arguments, but it is a constant
    // and no valid target.
    TVexaObj *toConstant = NewCallNode2(FindBuiltinByName(u"▶", 0), StaticReal(1), constant);
    TVexaObj *program = NewList2(good, NewList2(bad, toConstant));
    RetainObject(program);
    // Two stores are invalid, and the one that comes first in the nested lists is reported.
    EXPECT_EQ(FindInvalidStore(program), bad);
    EXPECT_EQ(FindInvalidStore(toConstant), toConstant);

    // The last error of a list, the list released; a list without error.
    TVexaObj *errors = NewListFromItems(std::vector<TVexaObj *>{StaticReal(1), ErrorObject(ErrSyntax), ErrorObject(ErrInvalidInput), StaticReal(2)}.data(), 4);
    EXPECT_EQ(ListFirstError(errors), ErrorObject(ErrInvalidInput));
    TVexaObj *plain = Value(u"{1,2}");
    EXPECT_EQ(ListFirstError(plain), plain);
    // A list stored into itself is stored as a copy.
    ListSetElement(plain, 0, plain);
    // A list that held itself would keep its own reference count above zero and could not be
    // freed, and printing it would not end.
    EXPECT_NE(ListItems(plain)[0], plain);
    EXPECT_EQ(Text(plain), "{{1,2},2}");
    ListSetElement(plain, 1, x);
    EXPECT_EQ(Text(plain), "{{1,2},X}");
    for (TVexaObj *obj : {plain, program, good, x})
        ReleaseObjectRef(obj);
}

TEST_F(TreeRoutines, ToggledFlagsGoOnAndOffTogether)
{
    // A toggle returns whether it found the flag set. False means that the flag has now been
    // switched on, true that it has been switched off.
    TVexaObj *tree = Value(u"{1.5,SIN(2.5),[[1,2]],3.5_m}");
    // Reals and matrices take flag 0x20; nothing has it yet.
    EXPECT_FALSE(ToggleTreeFlag20(tree));
    EXPECT_TRUE(ListItems(tree)[0]->type & 0x20);
    EXPECT_TRUE(ListItems(tree)[2]->type & 0x20);
    EXPECT_TRUE(ToggleTreeFlag20(tree));
    EXPECT_FALSE(ListItems(tree)[0]->type & 0x20);
    // Flag 0x40 is not a real's.
    EXPECT_FALSE(ToggleTreeFlag40(tree));
    // The list gives the same answers for this flag, although the real takes no part and only the
    // matrix shows the change.
    EXPECT_FALSE(ListItems(tree)[0]->type & 0x40);
    EXPECT_TRUE(ListItems(tree)[2]->type & 0x40);
    EXPECT_TRUE(ToggleTreeFlag40(tree));
    ReleaseObjectRef(tree);
}

// The names lie one after another, each with its terminator, so the step is the length plus one.
// With the count first, one extra unit is skipped at the start.
std::vector<std::string> Names(const char16_t *buffer, int count, bool countFirst)
{
    std::vector<std::string> names;
    const char16_t *at = buffer + (countFirst ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        names.push_back(Narrow(at));
        at += std::char_traits<char16_t>::length(at) + 1;
    }
    return names;
}

TEST_F(TreeRoutines, ListIdentifiersNamesEachOnce)
{
    // The variable bound by ∂ or ∫ is left out, in the form X=0 too, while a limit such as C is
    // listed. Units are not names. F1(W) expands to W^2, so W appears and F1 does not.
    const struct {
        const char16_t *text;
        std::vector<std::string> names;
    } cases[] = {
        {u"∂(X^2+Y,X)", {"Y"}},
        {u"A+A", {"A"}},
        {u"∫(X*B,X,0,C)", {"B", "C"}},
        {u"∫(X*B,X=0,1,2)", {"B"}},
        {u"{Y,2_m*Z,SIN(3)}", {"Y", "Z"}},
        {u"F1(W)", {"W"}},
        {u"5", {}},
    };
    for (const auto &c : cases) {
        TVexaObj *tree = Parse(c.text);
        char16_t *buffer = nullptr;
        const int count = ListIdentifiers(tree, &buffer, 0);
        // The count is asserted before the buffer is read, because Names relies on it to know
        // where to stop.
        ASSERT_EQ(count, static_cast<int>(c.names.size())) << Narrow(c.text);
        EXPECT_EQ(Names(buffer, count, false), c.names) << Narrow(c.text);
        // The buffer belongs to the caller and is released with free.
        std::free(buffer);
        ReleaseObjectRef(tree);
    }
    // Qualified names keep their qualifier; with the count first the
    // buffer opens with the count.
    TVexaObj *tree = NewList2(ByName(u"App.V", {}), ByName(u"v", {}));
    RetainObject(tree);
    ReleaseObjectRef(ListItems(tree)[0]);
    ReleaseObjectRef(ListItems(tree)[1]);
    char16_t *buffer = nullptr;
    // Unexpanded listing takes the names as they stand in the tree.
    ASSERT_EQ(ListIdentifiers(tree, &buffer, ListNamesUnexpanded | ListNamesCountFirst), 2);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(Names(buffer, 2, true), (std::vector<std::string>{"App.V", "v"}));
    std::free(buffer);
    ReleaseObjectRef(tree);
}

TEST_F(TreeRoutines, UserAndAppFunctionsAreDifferentiatedThroughTheirDefinitions)
{
    // Both factors are separate calls by name, because Held drops one reference for each operand.
    UserFunction(u"g", u"t", Held(NewCallNode2(BuiltinAt(RowMultiply), ByName(u"t", {}), ByName(u"t", {}))));
    g_treeHome[23] = NewRealFromInt(3, false);
    RetainObject(g_treeHome[23]);
    TVexaObj *x = Parse(u"X");
    // Takes over the tree's reference, so a tree can be built right in the call. The result is
    // retained before printing, since it may share parts with the tree.
    const auto derive = [&](TVexaObj *tree, bool noEvaluation) {
        TVexaObj *d = DifferentiateObject(tree, x, noEvaluation);
        RetainObject(d);
        const std::string shown = Text(d);
        ReleaseObjectRef(d);
        ReleaseObjectRef(tree);
        return shown;
    };
    // g(t) = t*t: d/dX g(2*X) = 8X, 24 at X = 3.
    EXPECT_EQ(derive(ByName(u"g", {u"2*X"}), false), "24");
    // g has one parameter, so a call with two arguments has no definition to differentiate.
    EXPECT_EQ(derive(ByName(u"g", {u"X", u"X"}), false), "error 24");
    // F1(X) = X^2: d/dX F1(3*X) = 18X, 54 at X = 3.
    EXPECT_EQ(derive(Parse(u"F1(3*X)"), false), "54");
    // Without evaluation the power rule stays visible: the exponent is written as 2 plus -1 and X
    // is not replaced by 3.
    EXPECT_EQ(derive(Parse(u"F1(X)"), true), "2*X^(2+\u22121)");
    EXPECT_EQ(derive(ByName(u"nothing", {u"X"}), false), "error 24");
    ReleaseObjectRef(x);
}

// +(...+(+(X, 1), 1)..., 1), depth sums deep.
TVexaObj *DeepSum(int depth)
{
    // Each new sum takes the previous tree as its left operand, so depth grows by one per round.
    // Only the outermost sum gets a reference for the caller.
    TVexaObj *tree = NewCallNode(FindBuiltinByName(u"X", 0), nullptr, 0);
    for (int i = 0; i < depth; ++i)
        tree = NewCallNode2(BuiltinAt(RowAdd), tree, StaticReal(1));
    RetainObject(tree);
    return tree;
}

TEST_F(TreeRoutines, TreesTooDeepToWalkAreRefused)
{
    // This is far beyond what a recursive walk may enter, so each routine has to stop and report
    // instead of exhausting the stack.
    TVexaObj *deep = DeepSum(100000);
    TVexaObj *x = Parse(u"X");
    TVexaObj *y = Parse(u"Y");
    // Error objects are compared by address, since the same code gives the same object; they are
    // not released here.
    EXPECT_EQ(DifferentiateObject(deep, x, true), ErrorObject(ErrInsufficientMemory));
    EXPECT_EQ(DifferentiateObject(deep, x, false), ErrorObject(ErrInsufficientMemory));
    EXPECT_EQ(SubstituteObject(deep, x, y, false), ErrorObject(ErrInsufficientMemory));
    int status = 0;
    // Y does not occur in the tree, yet the answer of a refused walk is true. Only the status
    // tells it from a real finding.
    EXPECT_TRUE(DependsOnVariable(deep, y, &status));
    EXPECT_EQ(status, ErrInsufficientMemory);
    // False is also the normal answer for a flag that was not set, so here too the status has to
    // be read.
    EXPECT_FALSE(ToggleTreeFlag20(deep, &status));
    EXPECT_EQ(status, ErrInsufficientMemory);
    EXPECT_EQ(FindInvalidStore(deep), ErrorObject(ErrInsufficientMemory));
    char16_t *buffer = nullptr;
    // The failure comes back as a negative code instead of a count, and the buffer stays null, so
    // there is nothing to free.
    EXPECT_EQ(ListIdentifiers(deep, &buffer, ListNamesUnexpanded), -ErrInsufficientMemory);
    EXPECT_EQ(buffer, nullptr);
    // Through the ∂ built-in, as a program would reach it.
    TVexaObj *derivative = NewCallNode2(BuiltinAt(RowDerivative), deep, x);
    RetainObject(derivative);
    // The refusal comes out of the evaluation as an error object like any other.
    EXPECT_EQ(Text(EvalObjectWith(derivative, EvalFlagNoInteraction, 1000000)), "error 38");
    // A refused walk must also give back the levels it had counted; any left over would lower the
    // limit for later walks.
    EXPECT_EQ(TreeDepthNow(), 0);
    // Below the limit the same walks succeed.
    TVexaObj *shallow = DeepSum(300);
    TVexaObj *d = DifferentiateObject(shallow, x, true);
    // The 300 added ones contribute nothing, so only the derivative of X remains.
    EXPECT_EQ(Text(d), "1");
    TVexaObj *substituted = SubstituteObject(shallow, x, y, false);
    EXPECT_NE(substituted, shallow);
    // This result was not retained, so it is released with ReleaseObject, while the held objects
    // below go through ReleaseObjectRef.
    ReleaseObject(substituted);
    for (TVexaObj *obj : {shallow, derivative, y, x, deep})
        ReleaseObjectRef(obj);
}

} // namespace
