// What every handler relies on: argument counts checked before anything is
// evaluated, symbolic calls for operands that are still expressions, the
// exam restriction, list mapping, and values the same whether a call runs
// through a frame or the interpreter's shortcut.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"

#include <gtest/gtest.h>

namespace {

using HandlerFrame = BuiltinFixture;

TEST_F(HandlerFrame, ArgumentCountsFailBeforeEvaluation)
{
    // The parser refuses a count outside the record's limits, a node cannot
    // be built with one, and a handler handed one answers error 45.
    EXPECT_EQ(Eval(u"ABS(1,1/0)"), "error 22");
    TVexaObj *args[2] = {StaticReal(1), StaticReal(2)};
    EXPECT_EQ(Shown(NewCallNode(RecordNamed(u"ABS"), args, 2)), "error 45");
    EXPECT_EQ(Call(u"+", {StaticReal(1)}), "error 45");
    EXPECT_EQ(Call(u"ABS", {StaticReal(1), StaticReal(2)}), "error 45");
    // List arguments of different lengths fail before any element is computed.
    EXPECT_EQ(Eval(u"{1,0}+{1/0,2,3}"), "error 4");
    EXPECT_EQ(Eval(u"{1/1,0}+{1,2,3}"), "error 45");
}

TEST_F(HandlerFrame, ExpressionsStaySymbolic)
{
    CheckTable({
        {u"SIN('X')", "SIN(X)"},
        {u"'X'+1", "X+1"},
        {u"ABS('X')", "ABS(X)"},
        {u"'X'==3", "X==3"},
        {u"'X'<3", "X<3"},
    });
}

TEST_F(HandlerFrame, ExamModeDisablesBuiltIns)
{
    disabledFeatures = {1174};   // ABS
    CheckTable({
        {u"ABS(-5)", "error 67"},
        {u"{ABS(-5)}", "error 67"},
        {u"1+2", "3"},
    });
    disabledFeatures = {1007};   // + and .+
    CheckTable({
        {u"1+2", "error 67"},
        {u"{1,2}+1", "error 67"},
        {u"A:=1;A:=A+1", "error 67"},
    });
}

TEST_F(HandlerFrame, ListsAreMappedElementByElement)
{
    CheckTable({
        {u"{1,2,3}+{10,20,30}", "{11,22,33}"},
        {u"{1,2}+{1,2,3}", "error 45"},
        {u"{1,2}+5", "{6,7}"},
        {u"-{1,-2}", "{−1,2}"},
        {u"{4,9}^0.5", "{2,3}"},
        {u"{1_m,2}*3", "{3_m,6}"},
    });
}

TEST_F(HandlerFrame, ShortcutAndFrameGiveTheSameValues)
{
    // Inside a list literal each element's call runs through the shortcut;
    // as an argument of a unit value it takes a frame.
    CheckTable({
        {u"{#FF:8h+#1:8h, 2^-1, 7 MOD -3, \"A\"+1, #3h==3}", "{#0:8h,0.5,−2,\"A1\",1}"},
    });
    // A home variable holds reals: an integer stored into it becomes a real,
    // by the framed store and by the shortcuts alike (until the test ends).
    EXPECT_EQ(Eval(u"A:=#3h;A+#4h"), "7");
    EXPECT_EQ(Eval(u"A:=#3h;TYPE(A)"), "0");
    EXPECT_EQ(Eval(u"A:=#3h;A:=A+#4h;A"), "7");
    EXPECT_EQ(Eval(u"A:=2.5;A:=#3h+#4h;A"), "7");
    EXPECT_EQ(Eval(u"A:=2.5;A:=A+0.5;A:=#3h+#4h;A"), "7");
    EXPECT_EQ(Eval(u"A:=0.5;FOR I FROM 1 TO 2 DO A:=A+0.25;A:=#3h+#4h END;A"), "7");
    EXPECT_EQ(Eval(u"A:=0.5;FOR I FROM 1 TO 2 DO A:=#3h+#4h END;A"), "7");
    EXPECT_EQ(Eval(u"A:=0.5;FOR I FROM 1 TO 2 DO A:=A+#1h END;TYPE(A)"), "0");
}

} // namespace
