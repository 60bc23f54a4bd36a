/*
 * Checks the trees that statements, local declarations and whole program files parse to, and the
 * offsets at which faulty ones are refused. Bodies show as prog(...) with their entries separated
 * by ";", a user-defined name carries an "@", and a number in square brackets after a name shows
 * option bits.
 */
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "tests/support/tree_text.h"

#include <gtest/gtest.h>

TEST(Statements, ControlStatements)
{
    // A missing STEP is stored as 1, and DOWNTO shows as the bit 128. CASE is one flat block of
    // condition and body pairs, with DEFAULT as an unpaired last entry. RETURN with a value needs
    // its ";" before END, while a bare RETURN does not. A lone statement is not wrapped in a
    // block, so "A;" gives A.
    CheckParses({
        {u"IF A THEN B END", "IF(A,prog(B))"},
        {u"if A>0 then B; else C; end", "IF(>(A,0),prog(B),prog(C))"},
        {u"IF A THEN B", "error 22@11"},
        {u"FOR I FROM 1 TO 3 DO X END", "FOR(I,1,3,1,prog(X))"},
        {u"FOR I:=3 DOWNTO 1 STEP 2 DO X END", "FOR[128](I,3,1,2,prog(X))"},
        {u"FOR SIN FROM 1 TO 2 DO X END", "error 22@7"},
        {u"WHILE A<3 DO A:=A+1 END", "WHILE(<(A,3),prog(:=(A,+(A,1))))"},
        {u"REPEAT X UNTIL A;", "UNTIL(prog(X),A)"},
        {u"REPEAT X UNTIL A END", "UNTIL(prog(X),A)"},
        {u"REPEAT X UNTIL A)", "error 22@16"},
        {u"IFERR X THEN Y END", "IFERR(prog(X),prog(Y))"},
        {u"IFERR X THEN Y ELSE Z END", "IFERR(prog(X),prog(Y),prog(Z))"},
        {u"CASE IF A THEN 1 END; IF B THEN 2 END DEFAULT 3 END", "CASE(prog(A;prog(1);B;prog(2);prog(3)))"},
        {u"CASE IF A THEN 1 END END", "CASE(prog(A;prog(1)))"},
        {u"CASE X END", "error 22@5"},
        {u"WHILE 1 DO RETURN X END", "error 22@20"},
        {u"WHILE 1 DO RETURN END", "WHILE(1,prog(RETURN))"},
        {u"WHILE 1 DO BREAK; CONTINUE 2; END", "WHILE(1,prog(BREAK;CONTINUE(2)))"},
        {u"KILL", "KILL"},
        {u"KILL 2", "error 22@5"},
        {u"A;", "A"},
        {u"A;;B", "error 22@2"},
        {u"A;B", "prog(A;B)"},
        {u"// note\nA", "A"},
    });
    // Each clause adds a condition and a body, so 128 of them would need 256 entries in the CASE
    // block, and the parser refuses that.
    std::u16string clauses = u"CASE ";
    for (int i = 0; i < 128; ++i)
        clauses += u"IF A THEN 1 END ";
    clauses += u"END";
    EXPECT_EQ(ParseShown(clauses.c_str()).substr(0, 9), "error 22@");
}

TEST(Statements, LocalDeclarations)
{
    // Names and start values alternate, with 0 where none is written. A repeated name and a ninth
    // name are refused at their own offset, and a local is unknown after the END of its block.
    CheckParses({
        {u"LOCAL a", "LOCAL(@a,0)"},
        {u"LOCAL a,b:=2;a+b", "prog(LOCAL(@a,0,@b,2);+(@a,@b))"},
        {u"LOCAL a,b:=2,a", "error 22@13"},
        {u"LOCAL a,b,c,d,e,f,g,h,i", "error 22@22"},
        {u"LOCAL a b", "error 22@8"},
        {u"IF 1 THEN LOCAL a; END; a", "error 22@24"},
    });
}

TEST(Statements, ProgramFiles)
{
    // A function must be declared before a call to it: "FA(X);" ahead of FB makes the call legal
    // and leaves no entry of its own. EXPORT shows as 64 and KEY as 32. With separator(,;.) the
    // comma becomes the decimal mark and "." ends a statement, so "X1:=1,5." stores 1.5. The
    // integer setting gives a bare #F its base and width, and a negative width is accepted.
    CheckParses({
        {u"EXPORT A1:=3, B1;", "prog(EXPORT[64](@A1,3,@B1,0))"},
        {u"C1:=2;", "prog(EXPORT(@C1,2))"},
        {u"C1:=2; C1:=3;", "error 22@7"},
        {u"SIN:=2;", "error 22@0"},
        {u"EXPORT MYF(X) BEGIN RETURN X; END;", "prog(fn MYF(X)[64]=prog(RETURN(@X)))"},
        {u"F2(A) BEGIN RETURN A; END;", "prog(fn F2(A)=prog(RETURN(@A)))"},
        {u"F2(SIN) BEGIN RETURN 1; END;", "error 22@3"},
        {u"F() BEGIN RETURN 1; END;", "error 22@0"},
        {u"FA(X); FB() BEGIN FA(2); END; FA(X) BEGIN RETURN X; END;",
         "prog(fn FB()=prog(@FA(2));fn FA(X)=prog(RETURN(@X)))"},
        {u"FB() BEGIN FA(2); END;", "error 22@11"},
        {u"EXPORT FA(X);", "error 22@9"},
        {u"VIEW \"Setup\" SETUP1() BEGIN RETURN 0; END;", "prog(fn SETUP1()\"Setup\"=prog(RETURN(0)))"},
        {u"VIEW \"Setup\" SETUP1(X) BEGIN RETURN 0; END;", "error 22@22"},
        {u"KEY K_On() BEGIN RETURN 0; END;", "prog(fn K_On()[32]=prog(RETURN(0)))"},
        {u"F3() BEGIN RETURN 1;", "error 22@20"},
        {u"PRINT(1);", "error 22@6"},
        {u"#pragma mode( separator(,;.) integer(h32) ) X1:=1,5. Y1:=#F.",
         "prog(EXPORT(@X1,1.5);EXPORT(@Y1,#15:32/0))"},
        {u"#pragma mode(integer(h-16)) Y1:=#F;", "prog(EXPORT(@Y1,#15:-16/0))"},
        {u"#pragma mode(integer(x32))", "error 22@21"},
        {u"// comment\nEXPORT A1;", "prog(EXPORT[64](@A1,0))"},
        {u"", "prog()"},
    }, ParseMode::Program);
}
