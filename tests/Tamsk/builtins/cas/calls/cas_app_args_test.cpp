// The call of a name that an app's name hook recognised: its arguments are
// read against the hook's descriptor, or against what the parser finds for
// the name when the hook gave none.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/cas/calls/cas_app_args.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser_state.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TVexaObj *AppHandler(const TBuiltinDesc *, TVexaObj **, int) { return StaticZero(); }

// An app's function of one or two arguments.
const TBuiltinDesc kAppFunction = {u"Cell", AppHandler, nullptr, 1, 2, 0xFFFF, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0};

struct TOutcome {
    TErrorCode code;
    std::string node;        // the pushed node as printed, "" on failure
    std::ptrdiff_t cursor;   // where the parser stopped
};

class AppCallArgs : public BuiltinFixture {
protected:
    // Parses text as the primary reader would after the hook recognised its
    // first n units.
    static TOutcome Read(const char16_t *text, int n, const TBuiltinDesc *desc)
    {
        TParser parser(text, nullptr, nullptr, nullptr, false, 0);
        TVexaObj *id = NewIdentifier(text, n, 0);
        EXPECT_EQ(parser.PushObject(id), ErrNone);
        parser.cursor += n;
        TOutcome out{ParseAppCallArgs(&parser, desc), "", 0};
        out.cursor = parser.cursor - text;
        if (IsMathOk(out.code) && parser.objects.size() == 1) {
            TVexaObj *node = parser.PopObject();
            RetainObject(node);
            out.node = Shown(node);
            ReleaseObjectRef(node);
        }
        return out;
    }
};

TEST_F(AppCallArgs, ArgumentsAgainstTheHooksDescriptor)
{
    const struct {
        const char16_t *text;
        TErrorCode code;
        const char *node;
        std::ptrdiff_t cursor;
    } cases[] = {
        {u"Cell(1,2)+3", ErrNone, "Cell(1,2)", 9},
        {u"Cell[4]", ErrNone, "Cell(4)", 7},
        {u"Cell (5)", ErrNone, "Cell(5)", 8},
        {u"Cell(1,2,3)", ErrSyntax, "", -1},
        {u"Cell()", ErrSyntax, "", -1},
        {u"Cell", ErrSyntax, "", -1},
        {u"Cell(1;2)", ErrSyntax, "", -1},
    };
    for (const auto &c : cases) {
        const TOutcome out = Read(c.text, 4, &kAppFunction);
        EXPECT_EQ(out.code, c.code) << Narrow(c.text);
        EXPECT_EQ(out.node, c.node) << Narrow(c.text);
        if (c.cursor >= 0) {
            EXPECT_EQ(out.cursor, c.cursor) << Narrow(c.text);
        }
    }
}

TEST_F(AppCallArgs, DynamicDescriptorIsFreedAndTheNameCalled)
{
    TBuiltinDesc *dynamic = NewDynamicDescriptor(u"", AppHandler, nullptr, 0, 1, 0, 0);
    ASSERT_NE(dynamic, nullptr);
    const TOutcome out = Read(u"Tally(7)", 5, dynamic);
    EXPECT_EQ(out.code, ErrNone);
    EXPECT_EQ(out.node, "Tally(7)");
    // Also when the name turns out to be an operator's.
    TBuiltinDesc *refused = NewDynamicDescriptor(u"", AppHandler, nullptr, 0, 1, 0, 0);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(Read(u"MOD(7)", 3, refused).code, ErrSyntax);
}

TEST_F(AppCallArgs, WithoutADescriptorTheNameRuleDecides)
{
    // A built-in keeps its own range; a run of capitals is a product of
    // one-letter variables; any other unknown name is refused.
    EXPECT_EQ(Read(u"MAX(1,2)", 3, nullptr).node, "MAX(1,2)");
    EXPECT_EQ(Read(u"SIN(1,2)", 3, nullptr).code, ErrSyntax);
    const TOutcome letters = Read(u"AB", 2, nullptr);
    EXPECT_EQ(letters.code, ErrNone);
    EXPECT_EQ(letters.cursor, 1) << "the last letter is read again";
    EXPECT_EQ(Read(u"Unknown(1)", 7, nullptr).code, ErrSyntax);
}

} // namespace
