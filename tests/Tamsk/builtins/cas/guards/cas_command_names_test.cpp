// Text read for the CAS names only the calculator's CAS commands: giac's
// file, shell, module and session commands read as plain names (calls of
// names giac does not know), whichever word of giac's reaches them.
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/guards/names/cas_command_names.h"

#include <gtest/gtest.h>

namespace {

using CasCommandNames = CasFixture;

TEST_F(CasCommandNames, TextReachesOnlyTheCalculatorsCommands)
{
    const struct {
        const char *text;
        const char *tree;
    } cases[] = {
        // Commands of the calculator stay commands.
        {"sin(x)", "sin(x)"},
        {"factor(x^2-1)", "factor(+(vect1[^(vect1[x,2]),-1]))"},
        {"f(x):=x+1", "sto(vect19[program(vect1[vect1[x],vect1[0],+(vect1[x,1])]),f])"},
        // Files, folders, modules and the shell: plain names.
        {"rm(\"/tmp/a\")", "of(vect1[rm,\"/tmp/a\"])"},
        {"insmod(\"/tmp/a.so\")", "of(vect1[insmod,\"/tmp/a.so\"])"},
        {"export(\"/tmp/a.so\")", "of(vect1[insmod,\"/tmp/a.so\"])"},
        {"mkdir(\"/tmp/b\")", "of(vect1[mkdir,\"/tmp/b\"])"},
        {"csv2gen(\"/etc/passwd\",\":\")", "of(vect1[csv2gen,vect1[\"/etc/passwd\",\":\"]])"},
        {"ls()", "of(vect1[ls,vect1[]])"},
        {"cd(\"/\")", "of(vect1[cd,\"/\"])"},
        {"python(\"1\")", "of(vect1[python,\"1\"])"},
        {"expr(\"rm(1)\")", "of(vect1[expr,\"rm(1)\"])"},
        // The session's settings: calls of plain names.
        {"xcas_mode(1)", "of(vect1[xcas_mode,1])"},
        {"restart", "restart"},
        {"threads:=8", "of(vect1[threads,8])"},
        {"Digits:=3", "of(vect1[Digits,3])"},
        {"epsilon:=0.5", "of(vect1[epsilon,0.5d])"},
        {"sleep(15)", "of(vect1[sleep,15])"},
        {"pwd()", "of(vect1[pwd,vect1[]])"},
        {"with_sqrt(0)", "of(vect1[with_sqrt,0])"},
        // A refused command deep inside a value is found there too.
        {"[1,(2,sin(rm(3)))]", "vect0[1,2,sin(of(vect1[rm,3]))]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TreeOf(CasHandleFromText(c.text, false)), c.tree) << c.text;
}

TEST_F(CasCommandNames, RefusedCommandsDoNotRun)
{
    // Evaluated, a refused command stays the call of an unknown name.
    EXPECT_EQ(TextOf(CasHandleFromText("xcas_mode(1)", true)), "xcas_mode(1)");
    EXPECT_EQ(TextOf(CasHandleFromText("[10,20,30][1]", true)), "20");
    EXPECT_EQ(TextOf(CasHandleFromText("export(\"/nowhere.so\")", true)), "insmod(\"/nowhere.so\")");
}

TEST_F(CasCommandNames, TheTableKnowsItsNames)
{
    const struct {
        const char *name;
        bool command;
    } cases[] = {
        {"sin", true},   {"factor", true}, {"Beta", true},  {"program", true}, {"rm", false},
        {"insmod", false}, {"xcas_mode", false}, {"restart", false}, {"Digits", false}, {"", false},
        // The working folder's name, giac's plot range and what the
        // calculator's CAS settings hold are not the text's to read or set;
        // seeding this calculator's random numbers is.
        {"pwd", false}, {"xyztrange", false}, {"with_sqrt", false}, {"integer_format", false},
        {"warn_equal_in_prog", false}, {"srand", true}, {"RandSeed", true},
        // Nor are the process's addresses, read or made from an integer.
        {"addr", false}, {"pointer", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsCasCommandName(c.name), c.command) << c.name;
}

} // namespace
