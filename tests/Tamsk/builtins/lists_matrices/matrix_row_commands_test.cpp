// The row and column commands, RANDMAT with a target and the editor
// commands on user variables of a stand-in system: the store back into the
// named variable, changes in place when the variable holds the only
// reference, a shared matrix left alone, literals changed without a store,
// and no change at all when a position is bad.
#include "Tamsk/builtins/lists_matrices/editor_commands.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_variables.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs matrix commands as source text against a small set of user variables kept in two parallel
// vectors, where one index in g_names and g_values stands for one variable. The fixture gives the
// evaluator callbacks that read these vectors, so a command naming MA reaches its slot and can put
// another pointer there. Tests define variables, evaluate a command, then compare both the answer
// and what the variable holds afterwards. Each pointer in g_values owns one reference, which has
// to be released before the vectors are cleared. The later tests run the interactive editors, with
// hooks in place of a user.
std::vector<std::u16string> g_names;
std::vector<TVexaObj *> g_values;

class RowCommands : public BuiltinFixture {
protected:
    void SetUp() override
    {
        BuiltinFixture::SetUp();
        // Works on a copy of the current services and replaces just the user variable callbacks,
        // so the remaining services stay as they were.
        TEvalServices services = EvalServices();
        services.userVarCount = [] { return static_cast<int>(g_names.size()); };
        services.userVarName = [](int i) { return g_names[static_cast<std::size_t>(i)].c_str(); };
        // Hands out the address of the vector element, so a store lands directly in g_values.
        // Adding a variable can move the elements, so Define must not run while a slot address is
        // still in use.
        services.userVarSlot = [](int i) { return &g_values[static_cast<std::size_t>(i)]; };
        SetEvalServices(services);
    }
    void TearDown() override
    {
        // The vectors hold bare pointers, so clearing them frees no object; the references have to
        // be dropped first.
        for (TVexaObj *value : g_values)
            ReleaseObjectRef(value);
        g_names.clear();
        g_values.clear();
        // Hooks outlive the fixture object, so an empty set goes back in; otherwise the next test
        // would run with this one's editors.
        SetEditorHooks(TEditorHooks{});
        BuiltinFixture::TearDown();
    }

    // A user variable holding the value of text.
    void Define(const char16_t *name, const char16_t *text)
    {
        // The name is added before text is evaluated, so for that time g_names is one longer than
        // g_values. The text should therefore be a plain literal, as it is throughout these tests,
        // and not name the variable being defined.
        g_names.emplace_back(name);
        g_values.push_back(EvalValue(text));
    }
    // Returns a borrowed pointer, or null for an unknown name. The first match wins, so a name
    // defined twice would show its older value.
    static TVexaObj *Value(const char16_t *name)
    {
        for (std::size_t i = 0; i < g_names.size(); ++i)
            if (g_names[i] == name)
                return g_values[i];
        return nullptr;
    }
    std::string Shown(const char16_t *name) { return BuiltinFixture::Shown(Value(name)); }

    // Evaluated with user interaction allowed.
    std::string EvalInteractive(const char16_t *text)
    {
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(text, &position);
        RetainObject(tree);
        TVexaObj *value = EvalObjectWith(tree, 0, 100000);
        // The value is held before the tree is released, because an evaluation can answer a node
        // of the tree itself, which would otherwise go away with it.
        RetainObject(value);
        const std::string shown = BuiltinFixture::Shown(value);
        ReleaseObjectRef(value);
        ReleaseObjectRef(tree);
        return shown;
    }
};

// Rows are cut or filled with zeros to the matrix width: [5,6,7] goes in as 5,6 and [5] as 5,0.
// SCALEADD adds −3 times row 1 to row 2, so 3,4 becomes 3−3=0 and 4−6=−2. DELROW with {1,9} and
// with {9,1} both leave MA whole, which shows that a bad position stops the command before any row
// goes, wherever it stands in the list.
TEST_F(RowCommands, CommandsStoreIntoTheNamedVariable)
{
    complexResults = true;
    const struct {
        const char16_t *command;
        const char *answer;
        const char *after;   // MA afterwards
    } cases[] = {
        {u"ADDROW(MA,[5,6],2)", "[[1,2],[5,6],[3,4]]", "[[1,2],[5,6],[3,4]]"},
        {u"ADDROW(MA,[5,6,7],3)", "[[1,2],[3,4],[5,6]]", "[[1,2],[3,4],[5,6]]"},
        {u"ADDROW(MA,[5],1)", "[[5,0],[1,2],[3,4]]", "[[5,0],[1,2],[3,4]]"},
        {u"ADDROW(MA,[5,6],4)", "error 24", "[[1,2],[3,4]]"},
        {u"ADDROW(MA,[[5,6]],2)", "error 24", "[[1,2],[3,4]]"},
        {u"ADDROW(MA,5,2)", "error 47", "[[1,2],[3,4]]"},
        {u"ADDROW(MA,[√(−1),1],1)", "[[\uE003,1],[1,2],[3,4]]", "[[\uE003,1],[1,2],[3,4]]"},
        {u"ADDCOL(MA,[5,6],1)", "[[5,1,2],[6,3,4]]", "[[5,1,2],[6,3,4]]"},
        {u"DELCOL(MA,2)", "[[1],[3]]", "[[1],[3]]"},
        {u"DELCOL(MA,0)", "error 24", "[[1,2],[3,4]]"},
        {u"DELROW(MA,{1,2})", "[[0]]", "[[0]]"},
        {u"DELROW(MA,{1,9})", "error 24", "[[1,2],[3,4]]"},
        {u"DELROW(MA,{9,1})", "error 24", "[[1,2],[3,4]]"},
        {u"DELROW(MA,1.5)", "error 24", "[[1,2],[3,4]]"},
        {u"REDIM(MA,{3,3})", "[[1,2,0],[3,4,0],[0,0,0]]", "[[1,2,0],[3,4,0],[0,0,0]]"},
        {u"REDIM(MA,{1})", "[1]", "[1]"},
        {u"REDIM(MA,0)", "error 24", "[[1,2],[3,4]]"},
        {u"REDIM(MA,{200,200})", "error 38", "[[1,2],[3,4]]"},
        {u"SCALE(MA,2,2)", "[[1,2],[6,8]]", "[[1,2],[6,8]]"},
        {u"SCALE(MA,\"x\",2)", "error 24", "[[1,2],[3,4]]"},
        {u"SCALE(MA,2,3)", "error 24", "[[1,2],[3,4]]"},
        {u"SCALE(MA,√(−1),1)", "[[\uE003,2*\uE003],[3,4]]", "[[\uE003,2*\uE003],[3,4]]"},
        {u"SCALEADD(MA,−3,1,2)", "[[1,2],[0,−2]]", "[[1,2],[0,−2]]"},
        {u"SWAPROW(MA,1,2)", "[[3,4],[1,2]]", "[[3,4],[1,2]]"},
        {u"SWAPCOL(MA,1,2)", "[[2,1],[4,3]]", "[[2,1],[4,3]]"},
        {u"SWAPCOL(MA,1,3)", "error 24", "[[1,2],[3,4]]"},
        {u"SWAPROW(VA,1,2)", "error 24", "[[1,2],[3,4]]"},
        {u"RANDMAT(MA,1,2,7,7)", "[[7,7]]", "[[7,7]]"},
        {u"SWAPROW(LA,1,2)", "error 24", "[[1,2],[3,4]]"},
    };
    for (const auto &c : cases) {
        Define(u"MA", u"[[1,2],[3,4]]");
        Define(u"VA", u"[1,2,3]");
        Define(u"LA", u"{1,2}");
        EXPECT_EQ(Eval(c.command), c.answer) << Narrow(c.command);
        EXPECT_EQ(Shown(u"MA"), c.after) << Narrow(c.command);
        // Emptied after each case, so the next one starts from fresh values and Value cannot find
        // a stale MA ahead of the new one.
        for (TVexaObj *value : g_values)
            ReleaseObjectRef(value);
        g_names.clear();
        g_values.clear();
    }
}

// A vector takes single numbers at positions 1 to its size plus 1: on [1,2], position 3 appends
// and 4 fails. To DELROW a vector is one row, so deleting row 1 leaves a lone zero, as a vector or
// a matrix depending on what went in.
TEST_F(RowCommands, VectorsGrowAndShrinkByElement)
{
    CheckTable({
        {u"ADDCOL([1,2],9,3)", "[1,2,9]"},
        {u"ADDROW([1,2],9,1)", "[9,1,2]"},
        {u"ADDCOL([1,2],9,4)", "error 47"},
        {u"ADDCOL([1,2],[9],1)", "error 47"},
        {u"DELCOL([1,2,3],{1,3})", "[2]"},
        {u"DELROW([1,2,3],1)", "[0]"},
        {u"DELROW([[1,2,3]],1)", "[[0]]"},
        {u"DELCOL([[1,2,3],[4,5,6]],{1,3})", "[[2],[5]]"},
        {u"SWAPCOL([1,2,3],1,3)", "[3,2,1]"},
    });
}

TEST_F(RowCommands, UnsharedMatrixChangesInPlace)
{
    Define(u"MA", u"[[1,2],[3,4]]");
    // Kept without a reference on purpose: retaining it here would make the matrix shared, and the
    // commands would then have to copy it.
    TVexaObj *before = Value(u"MA");
    EXPECT_EQ(Eval(u"SWAPROW(MA,1,2)"), "[[3,4],[1,2]]");
    EXPECT_EQ(Value(u"MA"), before);
    EXPECT_EQ(Eval(u"DELROW(MA,1)"), "[[1,2]]");
    // The pointer stays the same even though the matrix lost a row, so shrinking also works inside
    // the existing object.
    EXPECT_EQ(Value(u"MA"), before);
    EXPECT_EQ(Shown(u"MA"), "[[1,2]]");
}

TEST_F(RowCommands, SharedMatrixChangesOnlyTheNamedVariable)
{
    Define(u"MA", u"[[1,2],[3,4]]");
    // Added by hand rather than through Define, which would evaluate the text again and give MB a
    // matrix of its own.
    g_names.emplace_back(u"MB");
    g_values.push_back(Value(u"MA"));
    // The second slot needs its own reference. It makes the matrix count as shared, and TearDown
    // releases once per slot.
    RetainObject(Value(u"MB"));
    // The first command separates MA from MB; the later ones work on MA's own matrix, which goes
    // from [[3,4],[1,2]] to [[1,2]] and then [[5,10]]. Row 1 exists at each step.
    for (const char16_t *command : {u"SWAPROW(MA,1,2)", u"DELROW(MA,1)", u"SCALE(MA,5,1)"}) {
        Eval(command);
        EXPECT_EQ(Shown(u"MB"), "[[1,2],[3,4]]") << Narrow(command);
        EXPECT_NE(Value(u"MA"), Value(u"MB"));
    }
}

TEST_F(RowCommands, LiteralIsChangedAndNothingStored)
{
    // No command below names MA; it is there so that a stray store would show.
    Define(u"MA", u"[[1,2],[3,4]]");
    CheckTable({
        {u"SWAPROW([[1,2],[3,4]],1,2)", "[[3,4],[1,2]]"},
        {u"SCALEADD([[1,2],[3,4]],−3,1,2)", "[[1,2],[0,−2]]"},
        {u"REDIM([[1,2],[3,4]],{1,1})", "[[1]]"},
    });
    EXPECT_EQ(Shown(u"MA"), "[[1,2],[3,4]]");
}

// An argument that fails by itself keeps its own error, so 1/0 gives 4 and not 24. The MA+MA check
// accepts whatever error comes: searching backwards from position 0 can match only at the very
// start of the answer.
TEST_F(RowCommands, FirstArgumentThatIsNoMatrixOrNoVariable)
{
    Define(u"MA", u"[[1,2],[3,4]]");
    CheckTable({
        {u"SWAPROW(5,1,2)", "error 24"},
        {u"SWAPROW(\"x\",1,2)", "error 24"},
        {u"DELROW(1/0,1)", "error 4"},
    });
    // An expression cannot be stored into: the assignment's error stands.
    EXPECT_NE(Eval(u"SWAPROW(MA+MA,1,2)").rfind("error", 0), std::string::npos);
    EXPECT_EQ(Shown(u"MA"), "[[1,2],[3,4]]");
}

TEST_F(RowCommands, EditorsAnswerNoInputWithoutInteraction)
{
    Define(u"MA", u"[[1,2],[3,4]]");
    static int s_calls = 0;
    s_calls = 0;
    TEditorHooks hooks;
    // Would accept the edit if it were called, so a wrong call shows both in the counter and in
    // the answer.
    hooks.editMatrixObject = [](TVariableList *) { return ++s_calls > 0; };
    SetEditorHooks(hooks);
    CheckTable({
        {u"EDITMAT([[1]])", "error 54"},
        {u"EDITMAT(MA)", "error 54"},
        {u"EDITLIST({1,2})", "error 54"},
    });
    EXPECT_EQ(s_calls, 0);
}

// No hooks are set here, and that counts as a cancelled edit. A literal is evaluated first, so the
// unset A in {A,2} comes back as 0, while a cancelled edit of a variable answers its name instead
// of its contents.
TEST_F(RowCommands, CancelledEditsChangeNothing)
{
    Define(u"MA", u"[[1,2],[3,4]]");
    Define(u"LA", u"{1,2}");
    EXPECT_EQ(EvalInteractive(u"EDITMAT([[1,2]])"), "[[1,2]]");
    EXPECT_EQ(EvalInteractive(u"EDITLIST({1,2})"), "{1,2}");
    EXPECT_EQ(EvalInteractive(u"EDITLIST({A,2})"), "{0,2}");
    EXPECT_EQ(EvalInteractive(u"EDITMAT(MA)"), "MA");
    EXPECT_EQ(EvalInteractive(u"EDITMAT(LA)"), "error 24");
    EXPECT_EQ(EvalInteractive(u"EDITLIST(MA)"), "error 24");
    EXPECT_EQ(EvalInteractive(u"EDITMAT(5)"), "error 24");
    EXPECT_EQ(EvalInteractive(u"EDITMAT(A)"), "error 24");
    EXPECT_EQ(Shown(u"MA"), "[[1,2],[3,4]]");
}

TEST_F(RowCommands, AcceptedEditOfAVariableIsStoredBack)
{
    Define(u"MA", u"[[1,2],[3,4]]");
    static std::u16string s_name;
    TEditorHooks hooks;
    hooks.editMatrixObject = [](TVariableList *list) {
        if (list->count != 1 || !list->entries[0].slot)
            return false;
        s_name = list->entries[0].name;
        // Item 0 is the top left element. The hook writes into the matrix the slot points at and
        // leaves the slot pointer alone; returning true marks the edit as accepted.
        TVexaObj **slot = list->entries[0].slot;
        TVexaMatrice *m = MatrixOf(*slot);
        TBcdReal nine;
        IntToReal(9, &nine);
        SetRealMatrixItem(m, 0, &nine);
        return true;
    };
    SetEditorHooks(hooks);
    EXPECT_EQ(EvalInteractive(u"EDITMAT(MA)"), "[[9,2],[3,4]]");
    EXPECT_EQ(s_name, u"MA");
    EXPECT_EQ(Shown(u"MA"), "[[9,2],[3,4]]");
    // A literal passes through the same hook and its changed matrix is the answer.
    EXPECT_EQ(EvalInteractive(u"EDITMAT([[1,2]])"), "[[9,2]]");
    EXPECT_EQ(s_name, u"");
}

TEST_F(RowCommands, BuiltinVariablesGoToTheVariableEditors)
{
    static std::vector<int> s_opened;
    s_opened.clear();
    static int s_polls = 0;
    s_polls = 0;
    TEditorHooks hooks;
    hooks.editMatrixVariable = [](int n) {
        s_opened.push_back(n);
        return false;
    };
    hooks.editListVariable = [](int n) {
        // The offset of 10 tells the two editors apart in one record: matrix 0 is logged as 0 and
        // list 1 as 11.
        s_opened.push_back(10 + n);
        return true;
    };
    SetEditorHooks(hooks);
    // The On key is seen held for three polls, then let go.
    TEvalServices services = EvalServices();
    // The key test comes first, so polls of other keys are not counted. The fourth poll of key 46
    // answers false, which lets a wait for its release end.
    services.isKeyHeld = [](int key) { return key == 46 && ++s_polls <= 3; };
    SetEvalServices(services);
    EvalInteractive(u"EDITMAT(M0)");
    EvalInteractive(u"EDITLIST(L1)");
    EXPECT_EQ(EvalInteractive(u"EDITMAT(L1)"), "error 24");
    // Two entries also prove that the refused EDITMAT(L1) opened no editor.
    EXPECT_EQ(s_opened, (std::vector<int>{0, 11}));
    // The interpreter polls the On key too; the editors' waits ended.
    EXPECT_GT(s_polls, 3);
}

} // namespace
