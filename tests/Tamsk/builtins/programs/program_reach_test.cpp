// Names reached at evaluation time: locals of running programs (hidden from
// called functions), program variables exported or reached by qualified
// name (a store marks the program for saving), Home user variables holding
// functions, and the derivative of a Home user function.
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"
#include "tests/support/tree_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One program of the stand-in system: its functions, its variable table
// (markers '1' exported, '0' private) and how often it was marked changed.
struct TStandInProgram {
    std::u16string name;
    // Each function and each value here owns one reference, which TearDown releases.
    std::vector<TVexaObj *> functions;
    // varNames, markers and values run in parallel: one index, the one programExport returns,
    // serves all three.
    std::vector<std::u16string> varNames;
    std::vector<char16_t> markers;
    std::vector<TVexaObj *> values;
    int changed = 0;
};

// Handles are addresses of elements in this vector, so it must not grow while an evaluation is
// using them.
std::vector<TStandInProgram> g_standInPrograms;
// Parallel to g_userValues; UserVar appends to both.
std::vector<std::u16string> g_userNames;
std::vector<TVexaObj *> g_userValues;

// Lower-case names are names of variables and functions the parser does
// not know.
int LowerCaseArity(const char16_t *name, int, void *) { return name[0] >= u'a' && name[0] <= u'z' ? 0x200 : -1; }

TStandInProgram *AsProgram(TProgramHandle *p) { return reinterpret_cast<TStandInProgram *>(p); }

class ProgramReach : public BuiltinFixture {
protected:
    void SetUp() override
    {
        BuiltinFixture::SetUp();
        TEvalServices s = EvalServices();
        s.userVarCount = [] { return static_cast<int>(g_userNames.size()); };
        s.userVarName = [](int i) { return g_userNames[static_cast<std::size_t>(i)].c_str(); };
        // Gives the address of the slot rather than the value, so that a store can replace what it
        // holds.
        s.userVarSlot = [](int i) { return &g_userValues[static_cast<std::size_t>(i)]; };
        s.programCount = [] { return static_cast<int>(g_standInPrograms.size()); };
        s.programAt = [](int i) { return reinterpret_cast<TProgramHandle *>(&g_standInPrograms[static_cast<std::size_t>(i)]); };
        s.programByName = [](const char16_t *name) -> TProgramHandle * {
            for (auto &p : g_standInPrograms)
                if (p.name == name)
                    return reinterpret_cast<TProgramHandle *>(&p);
            return nullptr;
        };
        s.programFunction = [](TProgramHandle *p, const char16_t *name) -> TVexaObj * {
            for (TVexaObj *f : AsProgram(p)->functions)
                if (std::u16string(UserFunctionText(f, 0)) == name)
                    return f;
            return nullptr;
        };
        // Finds private variables as well and reports their marker, leaving it to the evaluator to
        // refuse them. The result is the index for programValueSlot, or -1 if there is no such
        // name.
        s.programExport = [](TProgramHandle *p, const char16_t *name, char16_t *marker) {
            const auto &names = AsProgram(p)->varNames;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == name) {
                    *marker = AsProgram(p)->markers[i];
                    return static_cast<int>(i);
                }
            return -1;
        };
        s.programValueSlot = [](TProgramHandle *p, int i) { return &AsProgram(p)->values[static_cast<std::size_t>(i)]; };
        s.markProgramModified = [](TProgramHandle *p) { ++AsProgram(p)->changed; };
        SetEvalServices(s);
    }
    void TearDown() override
    {
        for (TVexaObj *value : g_userValues)
            ReleaseObjectRef(value);
        g_userNames.clear();
        g_userValues.clear();
        for (TStandInProgram &p : g_standInPrograms) {
            for (TVexaObj *f : p.functions)
                ReleaseObjectRef(f);
            for (TVexaObj *v : p.values)
                ReleaseObjectRef(v);
        }
        g_standInPrograms.clear();
        BuiltinFixture::TearDown();
    }

    TVexaObj *Parse(const char16_t *text)
    {
        // LowerCaseArity lets names such as b or sq through the parser, so whether they exist is
        // decided at evaluation.
        TVexaObj *tree = ParseText(text, nullptr, nullptr, LowerCaseArity, nullptr);
        EXPECT_FALSE(IsErrorObject(tree)) << Narrow(text);
        return tree;
    }
    std::string Run(const char16_t *text)
    {
        TVexaObj *tree = Parse(text);
        RetainObject(tree);
        TVexaObj *value = EvalObjectWith(tree, EvalFlagNoInteraction, 100000);
        // The value gets its own reference before the tree goes, in case it is part of the tree.
        RetainObject(value);
        ReleaseObjectRef(tree);
        const std::string shown = Shown(value);
        ReleaseObjectRef(value);
        return shown;
    }
    // A user function of one parameter (or none) whose body is one statement.
    TVexaObj *Function(const char16_t *name, const char16_t *param, const char16_t *body)
    {
        TVexaObj *statement = Parse(body);
        TVexaObj *block = NewProgramFromItems(&statement, 1);
        // The name is text 0, which programFunction compares, and the parameter is text 1. Without
        // a parameter the count is 0 and the second text is null.
        const char16_t *texts[2] = {name, param};
        TVexaObj *f = NewUserFunctionFromTexts(texts, param ? 1 : 0, nullptr, block);
        // The returned function carries one reference that belongs to the caller.
        RetainObject(f);
        return f;
    }
    void UserVar(const char16_t *name, TVexaObj *value)
    {
        // Takes a reference of its own. A test that passes in a fresh Function() therefore
        // releases one afterwards, leaving the single reference that TearDown drops.
        RetainObject(value);
        g_userNames.emplace_back(name);
        g_userValues.push_back(value);
    }
    TVexaObj *Real(int n)
    {
        TVexaObj *r = NewRealFromInt(n, false);
        RetainObject(r);
        return r;
    }
};

TEST_F(ProgramReach, CallerLocalsAreHiddenFromCalledFunctions)
{
    UserVar(u"g", Function(u"g", nullptr, u"b"));
    ReleaseObjectRef(g_userValues.back());
    // Function()'s reference passes straight to the program here, so no release follows.
    g_standInPrograms.push_back({u"P1", {Function(u"h", u"n", u"b+n")}, {}, {}, {}});
    g_standInPrograms.back().functions[0]->type |= UserFunctionExportedFlag;
    // b is a local of the calling line, not of g, so g's body can't see it. A nested IF block, by
    // contrast, does see the locals around it: c+d gives 1+2 = 3.
    EXPECT_EQ(Run(u"LOCAL b:=1;g()"), "error 51");
    EXPECT_EQ(Run(u"LOCAL b:=5;h(1)"), "error 51");
    EXPECT_EQ(Run(u"LOCAL c:=1;IF 1 THEN LOCAL d:=2;c+d END"), "3");
    EXPECT_EQ(Run(u"LOCAL k:=0;FOR I FROM 1 TO 3 DO k:=k+I END;k"), "6");
    // MAKELIST's own k takes the place of the local k, which is 0, during the passes.
    EXPECT_EQ(Run(u"LOCAL k:=0;MAKELIST(k^2,k,1,3)"), "{1,4,9}");
}

TEST_F(ProgramReach, UnexportedVariablesOnlyByQualifiedName)
{
    // k is exported and w is private; their values are 1 and 3.
    g_standInPrograms.push_back({u"P", {}, {u"k", u"w"}, {u'1', u'0'}, {Real(1), Real(3)}});
    EXPECT_EQ(Run(u"k"), "1");
    EXPECT_EQ(Run(u"w"), "error 51");
    EXPECT_EQ(Run(u"P.w"), "3");
    // The reads so far, qualified or not, must not mark the program as changed.
    EXPECT_EQ(g_standInPrograms[0].changed, 0);
    EXPECT_EQ(Run(u"k:=5"), "5");
    EXPECT_EQ(g_standInPrograms[0].changed, 1);
    EXPECT_EQ(Run(u"P.w:=4;P.w"), "4");
    EXPECT_EQ(g_standInPrograms[0].changed, 2);
    // The loop stores 1, 2 and finally 3 in the exported k. Those are at least three more changes
    // after the two before, hence 5 or more.
    EXPECT_EQ(Run(u"FOR k FROM 1 TO 2 DO END;k"), "3");
    EXPECT_GE(g_standInPrograms[0].changed, 5);
}

TEST_F(ProgramReach, UserVariablesHoldingFunctions)
{
    UserVar(u"sq", Function(u"sq", u"x", u"x^2"));
    ReleaseObjectRef(g_userValues.back());
    EXPECT_EQ(Run(u"sq(3)"), "9");
    // sq has one parameter, so a second argument is refused.
    EXPECT_EQ(Run(u"sq(1,2)"), "error 24");
    EXPECT_EQ(Run(u"MAKELIST(sq(X),X,1,3)"), "{1,4,9}");
}

TEST_F(ProgramReach, DerivativeOfAHomeUserFunction)
{
    UserVar(u"cube", Function(u"cube", u"x", u"x^3"));
    ReleaseObjectRef(g_userValues.back());
    // A function whose body has two statements, which the derivative is expected to refuse with
    // error 24.
    UserVar(u"two", Function(u"two", u"x", u"x;x"));
    ReleaseObjectRef(g_userValues.back());
    // The derivative of x^3 is 3*x^2, so 3*4 = 12 at 2. With 2*X inside, the chain rule gives
    // 3*(2*1)^2*2 = 24 at 1.
    EXPECT_EQ(Run(u"∂(cube(X),X=2)"), "12");
    EXPECT_EQ(Run(u"∂(cube(2*X),X=1)"), "24");
    EXPECT_EQ(Run(u"∂(two(X),X=1)"), "error 24");
}

} // namespace
