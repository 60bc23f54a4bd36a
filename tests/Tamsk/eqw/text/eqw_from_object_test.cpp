// Objects shown as equation-writer nodes: brackets from precedence, lists,
// matrices, program statements, integrals, piecewise definitions, numbers
// in fraction display, complex numbers, named and qualified calls, units,
// deep objects, the curve thumbnail, and the round trip of generated
// objects through the tree's linear text.
#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/text/eqw_from_object.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/format/print_data.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"
#include "tests/support/program_text_generator.h"
#include "tests/support/same_tree.h"
#include "tests/support/utf16_text.h"
#include "tests/support/language_settings_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

namespace {

using namespace eqw_test;

// An object held for the length of a test.
struct THeld {
    TVexaObj *object;
    // Takes a reference that the destructor gives back, so an object built in the argument itself
    // lives as long as the holder. Copying is deleted because a second holder would release the
    // same reference twice.
    explicit THeld(TVexaObj *o) : object(o) { RetainObject(object); }
    explicit THeld(const char16_t *text) : THeld(ParseText(text, nullptr)) {}
    ~THeld() { ReleaseObjectRef(object); }
    THeld(const THeld &) = delete;
    THeld &operator=(const THeld &) = delete;
};

TVexaObj *Id(const char16_t *name) { return NewIdentifier(name, -1, u'.'); }
TVexaObj *Real(int n) { return NewRealFromInt(n, true); }
// Builds the node without going through the parser, so the tree holds no brackets but those the
// display adds by itself.
TVexaObj *Call(const char16_t *name, std::vector<TVexaObj *> args)
{
    return NewCallNode(FindBuiltinByName(name, 2), args.data(), static_cast<int>(args.size()));
}
// The head is a plain identifier instead of a table entry, so the converter has only the name to
// recognise a structure such as the integral or the limit by.
TVexaObj *Named(const char16_t *name, std::vector<TVexaObj *> args)
{
    return NewFunctionNode(Id(name), args.data(), static_cast<int>(args.size()));
}

// Each call uses a fresh tree, and a null print stands for the default display. The fault check
// runs for every shape asked for, so each case also proves that the lines are well formed; it
// doesn't stop the test, and the shape is still returned for comparison.
std::string ShapeOf(const TVexaObj *object, const CVexaPrintData *print = nullptr)
{
    CEqw5Tree tree(Expression(), u"");
    tree.SetFormatted(object, print, 0);
    EXPECT_EQ(LineFault(tree.root), "");
    return Shape(tree.root);
}

TEST(EqwFromObject, BracketsFollowPrecedence)
{
    struct Case {
        const char16_t *text;
        // In a shape, "#(" and "#)" are bracket nodes, a name with braces is a structure with its
        // slots in order, and everything else is run text. So "#(Apow{B}#)pow{C}" is a bracketed A
        // to the power B, followed by a second power node.
        const char *shape;
    } cases[] = {
        {u"(A^B)^C", "#(Apow{B}#)pow{C}"},
        {u"A^(B^C)", "Apow{Bpow{C}}"},
        {u"(A+B)²", "#(A+B#)ptext{²}"},
        {u"(A*B)²", "#(A*B#)ptext{²}"},
        {u"(√A)²", "#(root{A}#)ptext{²}"},
        {u"A-(B+C)", "A-#(B+C#)"},
        {u"A-(B-C)", "A-#(B-C#)"},
        {u"-A*B", "−A*B"},
        {u"-(A+B)", "−#(A+B#)"},
        {u"A/(B+C)", "frac{A}{B+C}"},
        {u"(A-B)-C", "#(A-B#)-C"},  // written brackets stay
        {u"√(A+B)", "root{A+B}"},
        {u"A MOD B", "A MOD B"},
        {u"NOT A", "NOT A"},
        {u"ABS(X)", "abs{X}"},
        {u"X|X=2", "Xwhere{X=2}"},
        {u"A .* B", "A .* B"},
        {u"{1,2,3}", "#{1, 2, 3#}"},
        {u"{}", "#{#}"},
        {u"MAX(X,Y)", "MAX#(X,Y#)"},
        {u"\"ab\"", "\"ab\""},
    };
    for (const Case &c : cases) {
        const THeld object(c.text);
        // An error object would only give a confusing shape, so the first text that fails to parse
        // ends the test and names itself.
        ASSERT_FALSE(IsErrorObject(object.object)) << Narrow(c.text);
        EXPECT_EQ(ShapeOf(object.object), c.shape) << Narrow(c.text);
    }
}

// Trees built by evaluation carry no written brackets: precedence decides.
TEST(EqwFromObject, TreesWithoutWrittenBracketsGetThemFromPrecedence)
{
    struct Case {
        // Made without a reference of their own while the table is filled; the loop below hands
        // each to a holder.
        TVexaObj *object;
        // The side of an operand counts as well as its level. Under a minus, b-c on the right
        // needs brackets while a-b on the left does not, and under a plus b-c on the right stays
        // bare. MOD brackets a second MOD on its right. A power brackets a power in its base but
        // not in its exponent, which is a slot of its own.
        const char *shape;
    } cases[] = {
        {Call(u"-", {Id(u"a"), Call(u"+", {Id(u"b"), Id(u"c")})}), "a-#(b+c#)"},
        {Call(u"-", {Id(u"a"), Call(u"-", {Id(u"b"), Id(u"c")})}), "a-#(b-c#)"},
        {Call(u"+", {Id(u"a"), Call(u"-", {Id(u"b"), Id(u"c")})}), "a+b-c"},
        {Call(u"-", {Call(u"-", {Id(u"a"), Id(u"b")}), Id(u"c")}), "a-b-c"},
        {Call(u"NEG", {Call(u"*", {Id(u"a"), Id(u"b")})}), "−a*b"},
        {Call(u"NEG", {Call(u"+", {Id(u"a"), Id(u"b")})}), "−#(a+b#)"},
        {Call(u"^", {Call(u"^", {Id(u"a"), Id(u"b")}), Id(u"c")}), "#(apow{b}#)pow{c}"},
        {Call(u"^", {Id(u"a"), Call(u"^", {Id(u"b"), Id(u"c")})}), "apow{bpow{c}}"},
        {Call(u"²", {Call(u"+", {Id(u"a"), Id(u"b")})}), "#(a+b#)ptext{²}"},
        {Call(u"²", {Call(u"*", {Id(u"a"), Id(u"b")})}), "#(a*b#)ptext{²}"},
        {Call(u"²", {Named(u"f", {Id(u"x")})}), "f#(x#)ptext{²}"},
        {Call(u"MOD", {Id(u"a"), Call(u"MOD", {Id(u"b"), Id(u"c")})}), "a MOD #(b MOD c#)"},
        {Call(u"*", {Call(u"+", {Id(u"a"), Id(u"b")}), Id(u"c")}), "#(a+b#)*c"},
    };
    for (Case &c : cases) {
        const THeld object(c.object);
        EXPECT_EQ(ShapeOf(object.object), c.shape);
    }
}

TEST(EqwFromObject, NamedAndBuiltInStructures)
{
    // With three arguments the first two fill the integrand and the variable, both bounds stay
    // empty, and the third follows the integral as an added term.
    const THeld integral(Named(u"∫", {Id(u"a"), Id(u"b"), Id(u"c")}));
    EXPECT_EQ(ShapeOf(integral.object), "int{a}{b}{}{}+c");
    const THeld integrate(Named(u"integrate", {Id(u"f"), Id(u"x"), Real(0), Real(1)}));
    EXPECT_EQ(ShapeOf(integrate.object), "int{f}{x}{0}{1}");
    // Three arguments leave the fourth slot empty; it is still part of the shape.
    const THeld limit(Named(u"limit", {Id(u"f"), Id(u"x"), Real(0)}));
    EXPECT_EQ(ShapeOf(limit.object), "lim{f}{x}{0}{}");
    // The name is matched with its case: in capitals it stays an ordinary call with brackets.
    const THeld upper(Named(u"LIMIT", {Id(u"f"), Id(u"x"), Real(0)}));
    EXPECT_EQ(ShapeOf(upper.object), "LIMIT#(f,x,0#)");
    const THeld logb(Named(u"logb", {Id(u"x"), Real(2)}));
    EXPECT_EQ(ShapeOf(logb.object), "logb{x}{2}");
    const THeld qualified(Named(u"App.F", {Id(u"x")}));
    EXPECT_EQ(ShapeOf(qualified.object), "App.F#(x#)");
    const THeld sum(Call(u"Σ", {Id(u"k"), Id(u"k"), Real(1), Real(5)}));
    EXPECT_EQ(ShapeOf(sum.object), "sum{k}{k}{1}{5}");
    // The arguments come as condition then value, but the slots hold value then condition, so a,b
    // turns into {b}{a}. The odd last argument e is a value with an empty condition. The linear
    // text must turn the pairs back to the order of the arguments.
    const THeld piecewise(Call(u"PIECEWISE", {Id(u"a"), Id(u"b"), Id(u"c"), Id(u"d"), Id(u"e")}));
    CEqw5Tree tree(Expression(), u"");
    tree.SetFormatted(piecewise.object, nullptr, 0);
    EXPECT_EQ(Shape(tree.root), "pw{b}{a}{d}{c}{e}{}");
    EXPECT_EQ(TextOf(tree), u"PIECEWISE(a,b,c,d,e)");
}

TEST(EqwFromObject, ProgramStatementsSpellTheirKeywords)
{
    struct Case {
        // FOR takes variable, start, end, step and body. A step of 1 is not written, so the first
        // two cases differ only in the STEP part.
        TVexaObj *object;
        // LOCAL takes pairs of name and value: a with 0 is written as the name alone, b with 5
        // gets its assignment. In the CASE list c and x form one IF branch, and the odd last item
        // y is the default after it.
        const char *shape;
    } cases[] = {
        {Call(u"FOR", {Id(u"i"), Real(1), Real(5), Real(1), Id(u"x")}), " FOR i FROM 1 TO 5 DO x END "},
        {Call(u"FOR", {Id(u"i"), Real(1), Real(5), Real(2), Id(u"x")}), " FOR i FROM 1 TO 5 STEP 2 DO x END "},
        {Call(u"LOCAL", {Id(u"a"), Real(0), Id(u"b"), Real(5)}), "LOCAL a, b:= 5"},
        {Call(u"IF", {Id(u"c"), Id(u"x")}), " IF c THEN x END "},
        {Call(u"IF", {Id(u"c"), Id(u"x"), Id(u"y")}), " IF c THEN x ELSE y END "},
        {Call(u"WHILE", {Id(u"c"), Id(u"x")}), " WHILE c DO x END "},
        {Call(u"CASE", {NewListFromItems(std::vector<TVexaObj *>{Id(u"c"), Id(u"x"), Id(u"y")}.data(), 3)}),
         " CASE  IF c THEN x END; y END "},
        {Call(u"RETURN", {Id(u"x")}), "RETURN x"},
    };
    for (Case &c : cases) {
        const THeld object(c.object);
        EXPECT_EQ(ShapeOf(object.object), c.shape);
    }
}

TEST(EqwFromObject, NumbersInFractionDisplay)
{
    CVexaPrintData fractions;
    fractions.format |= PrintFraction;
    fractions.SetDigits(11);
    // Copied after the digits are set, so the two displays differ in the mixed flag alone.
    CVexaPrintData mixed = fractions;
    mixed.format |= PrintMixed;
    const THeld threeQuarters(u"0.75");
    EXPECT_EQ(ShapeOf(threeQuarters.object, &fractions), "frac{3}{4}");
    const THeld oneAndThreeQuarters(u"1.75");
    EXPECT_EQ(ShapeOf(oneAndThreeQuarters.object, &mixed), "1+frac{3}{4}");
    EXPECT_EQ(ShapeOf(oneAndThreeQuarters.object, &fractions), "frac{7}{4}");
    // A whole number has no fraction part and must not turn into 2 over 1.
    const THeld two(u"2");
    EXPECT_EQ(ShapeOf(two.object, &fractions), "2");
    // Fractions bracket as quotients, mixed numbers as sums.
    EXPECT_EQ(GetObjectPrecedence(fractions, threeQuarters.object), 3);
    EXPECT_EQ(GetObjectPrecedence(mixed, oneAndThreeQuarters.object), 4);
    // Without the fraction flag the same 0.75 is a plain number and reports -1, so the level
    // depends on the display and not only on the object.
    EXPECT_EQ(GetObjectPrecedence(CVexaPrintData{}, threeQuarters.object), -1);

    // One buffer, refilled for each of the three numbers. Each shape is read before the next
    // refill.
    TBcdComplex z;
    RealObjectValue(StaticReal(3), &z.re);
    RealObjectValue(StaticReal(-4), &z.im);
    const THeld rectangular(NewComplexObject(&z, 0));
    // The negative imaginary part turns into a subtraction of 4 instead of a plus with a signed
    // number.
    EXPECT_EQ(ShapeOf(rectangular.object, &fractions), "3-4*\uE003");
    RealObjectValue(StaticReal(0), &z.re);
    // Real part 0 and imaginary part 1: both the zero and the factor 1 are left out, and the unit
    // sign stands alone.
    RealObjectValue(StaticReal(1), &z.im);
    const THeld unit(NewComplexObject(&z, 0));
    EXPECT_EQ(ShapeOf(unit.object, &fractions), "\uE003");
    RealObjectValue(StaticReal(1), &z.re);
    const THeld polar(NewComplexObject(&z, 0));
    // The flag makes the same pair of numbers a polar one. The imaginary part is still the 1 set
    // for the number before.
    polar.object->type |= ComplexPolarFlag;
    // Just the angle sign is looked for, so the way the two numbers are written stays open.
    const std::string shown = ShapeOf(polar.object, &fractions);
    EXPECT_NE(shown.find("∡"), std::string::npos) << shown;

    // A CAS value's numbers read as approximate.
    CEqw5Tree tree(Expression(), u"");
    // The last argument asks for the approximate reading: the integer 2 gets a decimal point.
    tree.SetFormatted(two.object, nullptr, 0, true);
    EXPECT_EQ(TextOf(tree), u"2.");
}

TEST(EqwFromObject, ListsOfRowsAndUnits)
{
    // Each temporary vector lives to the end of the whole initialiser, so the pointer from data()
    // holds during the call that takes it.
    std::vector<TVexaObj *> even{NewListFromItems(std::vector<TVexaObj *>{Real(1), Real(2)}.data(), 2),
                                 NewListFromItems(std::vector<TVexaObj *>{Real(3), Real(4)}.data(), 2)};
    std::vector<TVexaObj *> ragged{NewListFromItems(std::vector<TVexaObj *>{Real(1), Real(2)}.data(), 2),
                                   NewListFromItems(std::vector<TVexaObj *>{Real(3)}.data(), 1)};
    // The bit 0x20 in the type is what parts these from brace lists: without it a list is shown as
    // #{1, 2, 3#}. It has to be set on the rows and on the outer list.
    for (TVexaObj *row : even)
        row->type |= 0x20;
    for (TVexaObj *row : ragged)
        row->type |= 0x20;
    const THeld rows(NewListFromItems(even.data(), 2));
    rows.object->type |= 0x20;
    // Every row ends with a control cell and a further row of controls closes the matrix: (2+1) by
    // (2+1) gives nine children. A vector counts as one row, so below vec2 has (2+1) by 2, six
    // children, and vec1 has four.
    EXPECT_EQ(ShapeOf(rows.object), "mat2x2{1}{2}{ctl}{3}{4}{ctl}{ctl}{ctl}{ctl}");
    const THeld unequal(NewListFromItems(ragged.data(), 2));
    unequal.object->type |= 0x20;
    // Rows of unequal length: a vector of the rows.
    EXPECT_EQ(ShapeOf(unequal.object), "vec2{vec2{1}{2}{ctl}{ctl}{ctl}{ctl}}{vec1{3}{ctl}{ctl}{ctl}}{ctl}{ctl}{ctl}{ctl}");

    const THeld speed(u"3_(m/s)");
    ASSERT_FALSE(IsErrorObject(speed.object));
    // The brackets typed around m/s are gone because the unit slot already encloses its content.
    // In the next case they stay, since A+B stands in the line itself.
    EXPECT_EQ(ShapeOf(speed.object), "3unit{frac{m}{s}}");
    const THeld sum(u"(A+B)_m");
    EXPECT_EQ(ShapeOf(sum.object), "#(A+B#)unit{m}");
}

TEST(EqwFromObject, ListsAndArgumentsFollowTheSeparatorSetting)
{
    const THeld list(NewListFromItems(std::vector<TVexaObj *>{Real(1), Real(2), Real(3)}.data(), 3));
    const THeld call(Named(u"App.F", {Id(u"x"), Id(u"y")}));
    EXPECT_EQ(ShapeOf(list.object), "#{1, 2, 3#}");
    // Created after the first shape is read, so the same objects are shown under both settings.
    // The list separator turns into a semicolon and the dot of the qualified name into a comma,
    // although the call was built with a dot.
    const TLanguageSettingsScope comma([] { return TLanguageSettings{5, 2, 32, 0}; });
    EXPECT_EQ(ShapeOf(list.object), "#{1; 2; 3#}");
    EXPECT_EQ(ShapeOf(call.object), "App,F#(x;y#)");
}

TEST(EqwFromObject, OneLineTreesTakeThePrintedText)
{
    const THeld half(u"1/2");
    TEqwTreeSettings s = Expression();
    // In this mode the tree takes no structures, so the quotient goes in as the characters 1/2 and
    // not as a fraction node.
    s.entryMode = 1;
    CEqw5Tree tree(s, u"");
    tree.SetFormatted(half.object, nullptr, 0);
    EXPECT_EQ(Shape(tree.root), "1/2");
    // In a string the object goes in as its text too.
    CEqw5Tree strings(Expression(), u"");
    strings.InsertNode(NewEqwStringNode(u""));
    // InsertObject works at the cursor, so the cursor must be inside the string before the call.
    strings.cursor.Set(FirstTextNode(FirstOfKind(strings.root, EqwKindString)), 0);
    strings.InsertObject(half.object, nullptr, false, false);
    EXPECT_EQ(Shape(strings.root), "str{1/2}");
}

TEST(EqwFromObject, DeepObjectsGoInWithoutLoss)
{
    // Past the converter's depth the rest goes in as printed text.
    TVexaObj *deep = Id(u"x");
    // Each round wraps the object once more on the right, a-(a-(...x)), so the text must hold
    // exactly 300 letters a. A count that differs means that a level was lost or written twice
    // where the converter changes over to printed text.
    for (int i = 0; i < 300; ++i)
        deep = Call(u"-", {Id(u"a"), deep});
    const THeld object(deep);
    CEqw5Tree tree(Expression(), u"");
    tree.SetFormatted(object.object, nullptr, 0);
    const std::u16string text = TextOf(tree);
    EXPECT_EQ(text.substr(0, 4), u"a-(a");
    EXPECT_EQ(std::count(text.begin(), text.end(), u'a'), 300);
    // This text comes from malloc and is released with free, unlike the selection text of a tree,
    // which takes delete[].
    char16_t *printed = ObjectToNewTextStd(object.object);
    EXPECT_EQ(text, std::u16string(printed));
    std::free(printed);
    // Nested structures flatten to text once the cursor is deep.
    TVexaObj *fractions = Id(u"x");
    // Nested on the left this time: x/a/a and so on, each quotient being the numerator of the
    // next.
    for (int i = 0; i < 300; ++i)
        fractions = Call(u"/", {fractions, Id(u"a")});
    const THeld nested(fractions);
    // The tree is used again. The count of exactly 300 below also shows that the first object was
    // replaced and not added to.
    tree.SetFormatted(nested.object, nullptr, 0);
    // 300 fractions drawn inside each other would be far deeper than 40, so this fails if the
    // flattening stops working.
    EXPECT_LT(EqwTreeDepth(tree.root, kEqwMaxDepth), 40);
    const std::u16string flat = TextOf(tree);
    EXPECT_EQ(std::count(flat.begin(), flat.end(), u'a'), 300);
}

TEST(EqwFromObject, TheCurveThumbnailDeclinesUnfitData)
{
    // Builds pnt(curve({f, x, x0, x1, 1}, points)), so the cases vary only in the range and the
    // sample values.
    auto curve = [](int x0, int x1, std::vector<TVexaObj *> points) {
        TVexaObj *parameters =
            NewListFromItems(std::vector<TVexaObj *>{Id(u"f"), Id(u"x"), Real(x0), Real(x1), Real(1)}.data(), 5);
        TVexaObj *data = NewListFromItems(points.data(), static_cast<int>(points.size()));
        return Named(u"pnt", {Named(u"curve", {parameters, data})});
    };
    const THeld good(curve(0, 2, {Real(0), Real(1), Real(2)}));
    EXPECT_EQ(ShapeOf(good.object), "pic");
    // A range from 1 to 1 has no width. The object is then shown as an ordinary call, and "pnt#"
    // is its name followed by the opening bracket.
    const THeld empty(curve(1, 1, {Real(0), Real(1)}));
    EXPECT_EQ(ShapeOf(empty.object).substr(0, 4), "pnt#");
    // A range that runs downwards is declined too, though its ends differ.
    const THeld backwards(curve(2, 0, {Real(0), Real(1)}));
    EXPECT_EQ(ShapeOf(backwards.object).substr(0, 4), "pnt#");
}

// Generated objects come back from the tree's linear text unchanged.
TEST(EqwFromObject, LinearTextReadsBackToTheSameObject)
{
    ProgramTextGenerator g(41);
    CCalcPrintData print(true);
    print.SetDigits(12);
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        std::u16string text;
        // Of 400 rounds 80 are sequences, 80 are bracketed values and 240 are expressions.
        switch (i % 5) {
        case 0: text = g.Sequence(2); break;
        case 1: {
            // Vectors, matrices, lists and values with units.
            const int rows = 1 + g.Below(3), columns = 1 + g.Below(3);
            text = g.Below(2) ? u"[" : u"{";
            // Rows occur only inside square brackets, and the second draw is made only for them.
            // Anything else runs the row loop once and adds no inner brackets: two rows of two
            // give [[n,n],[n,n]], a list gives {n,n}.
            const bool matrix = text == u"[" && g.Below(2);
            for (int r = 0; r < (matrix ? rows : 1); ++r) {
                text += r ? u",[" : matrix ? u"[" : u"";
                for (int c = 0; c < columns; ++c)
                    text += (c ? u"," : u"") + g.Number() + (g.Below(4) ? u"" : u"_m");
                text += matrix ? u"]" : u"";
            }
            // The first character still tells which bracket was drawn, so the closing one always
            // matches.
            text += text[0] == u'[' ? u"]" : u"}";
            break;
        }
        default: text = g.Expression(3); break;
        }
        const THeld x(text.c_str());
        // Generated text may fail to parse. Such rounds are left out and not counted.
        if (IsErrorObject(x.object))
            continue;
        CEqw5Tree tree(Expression(), u"");
        tree.SetFormatted(x.object, &print, 0);
        const std::u16string shown = TextOf(tree);
        const THeld y(shown.c_str());
        // The shown text may bracket a fraction that stood bare in the source, as in (1/2)+x, so
        // the comparison looks through brackets.
        EXPECT_TRUE(SameTree(x.object, y.object, kThroughParentheses))
            << Narrow(text.c_str()) << "\n shown " << Narrow(shown.c_str());
        ++checked;
    }
    // Without this the test would pass even if nearly every text were skipped.
    EXPECT_GT(checked, 300);
}

} // namespace
