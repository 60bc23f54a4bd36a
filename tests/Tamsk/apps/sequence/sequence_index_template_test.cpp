// The general term filled from a template against a fresh substitution of N
// for every index: the same tree (by value and as printed), the definition
// itself when N does not occur, the index itself when the definition is N;
// terms computed through the getter match a FOR loop of the same
// recurrence, also when the definition changes between runs.
#include "tests/Tamsk/apps/sequence/sequence_test_support.h"

#include "Tamsk/apps/sequence/sequence_index_template.h"
#include "Tamsk/builtins/operators/object_compare.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/transforms/substitute.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace sequence_index_template_test {

using namespace sequenceapp;

class SequenceIndexTemplateTest : public SequenceTest {};

namespace {

std::u16string Printed(const TVexaObj *obj)
{
    char16_t *text = ObjectToNewText(obj, nullptr, 0);
    std::u16string out = text ? text : u"";
    std::free(text);
    return out;
}

} // namespace

TEST_F(SequenceIndexTemplateTest, FilledTreesAreTheSubstitutedTrees)
{
    const char16_t *const definitions[] = {
        u"U1(N-1)*0.5+1", u"N", u"5", u"N^2+N*N-U2(N-2)", u"{N,N+1,{N}}", u"IFTE(N>3,N,−N)",
        u"∂(X*N,X=N)", u"X^2|X=N+1", u"SIN(N)+COS(N)*N/3", u"N*1_m", u"\"N\"+N", u"U1(N)+U1(N-1)+U1(N-2)",
    };
    TVexaObj *variable = ParseText(u"N", nullptr);
    RetainObject(variable);
    for (const char16_t *definition : definitions) {
        TVexaObj *general = ParseText(definition, nullptr);
        ASSERT_TRUE(general && !IsErrorObject(general)) << app_test::Narrow(definition);
        RetainObject(general);
        TVexaObj *made = NewIndexTemplate(general, variable);
        ASSERT_TRUE(made && !IsErrorObject(made)) << app_test::Narrow(definition);
        RetainObject(made);
        EXPECT_TRUE(IsIndexTemplateOf(made, general, variable));
        for (const std::int32_t m : {1, 2, 9, 10, 255, 32767}) {
            TVexaObj *index = NewRealFromInt(m, false);
            RetainObject(index);
            TVexaObj *expected = SubstituteObject(general, variable, index, false);
            RetainObject(expected);
            TVexaObj *filled = FillIndexTemplate(made, index);
            RetainObject(filled);
            EXPECT_EQ(ObjectsDiffer(filled, expected), 0) << app_test::Narrow(definition) << " at " << m;
            EXPECT_EQ(Printed(filled), Printed(expected)) << app_test::Narrow(definition) << " at " << m;
            EXPECT_EQ(filled == general, expected == general) << app_test::Narrow(definition);
            EXPECT_EQ(filled == index, expected == index) << app_test::Narrow(definition);
            ReleaseObjectRef(filled);
            ReleaseObjectRef(expected);
            ReleaseObjectRef(index);
        }
        ReleaseObjectRef(made);
        ReleaseObjectRef(general);
    }
    ReleaseObjectRef(variable);
}

// A filled tree that somebody still holds keeps its index when the next
// term is filled; one that nobody holds any more is filled in place.
TEST_F(SequenceIndexTemplateTest, HeldTreesKeepTheirIndex)
{
    TVexaObj *variable = ParseText(u"N", nullptr);
    RetainObject(variable);
    TVexaObj *general = ParseText(u"U1(N-1)*0.5+N", nullptr);
    RetainObject(general);
    TVexaObj *made = NewIndexTemplate(general, variable);
    RetainObject(made);
    std::vector<TVexaObj *> held;
    for (const std::int32_t m : {20, 21, 22, 23}) {
        TVexaObj *index = NewRealFromInt(m, false);
        RetainObject(index);
        TVexaObj *filled = FillIndexTemplate(made, index);
        ReleaseObjectRef(index);
        // The tree of 21 is let go at once, the others are kept.
        if (m != 21) {
            RetainObject(filled);
            held.push_back(filled);
        }
    }
    const std::u16string expected[] = {u"U1(20-1)*0.5+20", u"U1(22-1)*0.5+22", u"U1(23-1)*0.5+23"};
    for (std::size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(Printed(held[i]), expected[i]) << i;
        ReleaseObjectRef(held[i]);
    }
    // A part of a tree, held alone, keeps its index too.
    TVexaObj *index = NewRealFromInt(30, false);
    RetainObject(index);
    TVexaObj *part = CallArgs(FillIndexTemplate(made, index))[0];
    RetainObject(part);
    ReleaseObjectRef(index);
    index = NewRealFromInt(31, false);
    RetainObject(index);
    TVexaObj *next = FillIndexTemplate(made, index);
    EXPECT_EQ(Printed(next), u"U1(31-1)*0.5+31");
    EXPECT_EQ(Printed(part), u"U1(30-1)*0.5");
    ReleaseObjectRef(part);
    ReleaseObjectRef(index);
    ReleaseObjectRef(made);
    ReleaseObjectRef(general);
    ReleaseObjectRef(variable);
}

TEST_F(SequenceIndexTemplateTest, TermsMatchTheRecurrenceRunAsALoop)
{
    struct Case {
        const char16_t *define;
        const char16_t *loop;
    } cases[] = {
        {u"U1:={\"U1(N-1)*0.5+1\",0}", u"A:=0;FOR N FROM 2 TO 300 DO A:=A*0.5+1; END;A"},
        {u"U1:={\"U1(N-1)+N^2/7\",1}", u"A:=1;FOR N FROM 2 TO 300 DO A:=A+N^2/7; END;A"},
        {u"U1:={\"U1(N-1)+U1(N-2)*0.25\",1,2}",
         u"A:=1;B:=2;FOR N FROM 3 TO 300 DO C:=B+A*0.25;A:=B;B:=C; END;B"},
    };
    for (const Case &c : cases) {
        Define(c.define);
        TermCache().Clear();
        EXPECT_EQ(Eval(u"U1(300)"), Eval(c.loop)) << app_test::Narrow(c.define);
    }
    // A definition that changes between two runs: the second run uses the
    // new one from its first term on.
    Define(u"U1:={\"U1(N-1)+1\",0}");
    EXPECT_EQ(Eval(u"U1(50)"), 49.0);
    Define(u"U1:={\"U1(N-1)+2\",0}");
    EXPECT_EQ(Eval(u"U1(50)"), 98.0);
}

} // namespace sequence_index_template_test
