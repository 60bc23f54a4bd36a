// Objects to nodes: call nodes by the display class of their built-in
// (operators with the brackets their precedence asks for, fractions,
// powers, roots, integrals, sums, program statements with their keywords),
// calls of named functions, piecewise definitions, and a plotted CAS curve
// shown as a small picture.
#include "Tamsk/eqw/text/eqw_from_object.h"

#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_tokens.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/wide_text.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The values FeatureNumber gives for the built-ins that need their own treatment: kIdMinus and
// kIdMod decide brackets in Call, the rest choose the layout in Statement.
enum : int {
    kIdMinus = 1008, kIdMod = 1028, kIdIf = 1031, kIdWhile = 1032, kIdFor = 1033, kIdUntil = 1034,
    kIdIfErr = 1035, kIdReturn = 1036, kIdContinue = 1038, kIdKill = 1039, kIdLocal = 1040, kIdExport = 1041,
    kIdCase = 1042,
};

// The picture has pixels 0 to 65 each way, while the curve is scaled onto 0 to 64, so a full-range
// curve stays inside the bitmap.
constexpr int kThumbnailSize = 66;
constexpr int kThumbnailScale = 64;

// The unqualified name of a call of a named function; null otherwise.
const TVexaObj *NamedLeading(const TVexaObj *call)
{
    if (!IsObjectOfType(call, ObjCall) || As<TCallObj>(call)->desc)
        return nullptr;
    const TVexaObj *leading = As<TCallObj>(call)->leading;
    return IsObjectOfType(leading, ObjIdentifier) ? leading : nullptr;
}

// The name must match exactly and carry no qualifier, so a function of the same name under a
// qualifier is not taken for it.
bool IsCallOf(const TVexaObj *call, const char16_t *name)
{
    const TVexaObj *id = NamedLeading(call);
    return id && QualifierLength(id) == 0 && WStrEqualsN(IdentifierName(id), IdentifierNameLength(id), name);
}

bool IsRealOne(const TVexaObj *object)
{
    TBcdReal value;
    return GetRealValue(object, &value) && EqualReal(&value, &RealOne);
}

// The type test comes first, so that only a plain real or integer counts as zero and an expression
// that merely evaluates to it does not.
bool IsRealZeroObject(const TVexaObj *object)
{
    if (!IsObjectOfType(object, ObjReal) && !IsObjectOfType(object, ObjInteger))
        return false;
    TBcdReal value;
    return GetRealValue(object, &value) && EqualReal(&value, &RealZero);
}

// The display class of a built-in call; -1 for anything else, including a call of a named
// function, so callers can compare the result without testing the object first.
int SyntaxOf(const TVexaObj *object)
{
    if (!IsObjectOfType(object, ObjCall) || !As<TCallObj>(object)->desc)
        return -1;
    return SyntaxClass(As<TCallObj>(object)->desc);
}

// A point of a curve: a complex x + iy, or a real x with y = 0.
bool ReadPoint(const TVexaObj *item, double *x, double *y)
{
    TBcdComplex z;
    if (!GetComplexValue(item, &z))
        return false;
    *x = RealToDouble(&z.re);
    *y = RealToDouble(&z.im);
    return true;
}

} // namespace

void TEqwObjectConverter::Arguments(const TVexaObj *const *args, int count, int open, int close)
{
    Bracket(open);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            Character(CurrentEqwMarks().separator);
        // Not a slot: an argument that is itself a parenthesis object keeps its brackets inside
        // the list.
        Convert(args[i], false);
    }
    Bracket(close);
}

// The arguments come as pairs with the condition first, but a row shows the value first, so each
// pair is swapped. Four arguments give two rows, with args[1], args[0] in slots 0 and 1. Five give
// three rows: args[4] goes into slot 4 and slot 5 stays empty. Call makes sure there is at least
// one argument.
void TEqwObjectConverter::Piecewise(const TVexaObj *call)
{
    const int n = CallArgCount(call);
    TVexaObj *const *args = CallArgs(call);
    const int rows = (n + 1) / 2;
    CEqw5Node *node = NewEqwStructure(EqwKindPiecewise, 2 * rows);
    const TEqwPosition behind = Open(node);
    if (!behind.node)
        return;
    for (int k = 0; k < rows; ++k) {
        const bool alone = 2 * k + 1 >= n;  // the default of an odd count
        if (Into(node, 2 * k))
            Convert(args[alone ? 2 * k : 2 * k + 1], true);
        if (!alone && Into(node, 2 * k + 1))
            Convert(args[2 * k], true);
    }
    Back(behind);
}

// Writes a program statement as keywords with its parts between them. A case whose argument count
// does not fit breaks out before it has written anything, so the fallback at the end can put the
// whole call down as text without doubling part of it.
void TEqwObjectConverter::Statement(const TVexaObj *call)
{
    const TBuiltinDesc *desc = As<TCallObj>(call)->desc;
    const int n = CallArgCount(call);
    TVexaObj *const *args = CallArgs(call);
    // The keywords on both sides already bound a part, so it is converted as if in a slot and
    // loses an outer pair of brackets.
    auto part = [&](const TVexaObj *object) { Convert(object, true); };
    switch (FeatureNumber(desc)) {
    case kIdIf:
    case kIdIfErr:
        if (n < 2 || n > 3)
            break;
        Character(u' ');
        Text(desc->name);
        Character(u' ');
        part(args[0]);
        Text(u" THEN ");
        part(args[1]);
        if (n == 3) {
            Text(u" ELSE ");
            part(args[2]);
        }
        Text(u" END ");
        return;
    // Both loops keep their arguments in written order: condition then body for WHILE, body then
    // condition for REPEAT. One sequence therefore serves both, with only the keywords differing.
    case kIdWhile:
    case kIdUntil:
        if (n != 2)
            break;
        Text(FeatureNumber(desc) == kIdWhile ? u" WHILE " : u" REPEAT ");
        part(args[0]);
        Text(FeatureNumber(desc) == kIdWhile ? u" DO " : u" UNTIL ");
        part(args[1]);
        Text(u" END ");
        return;
    case kIdFor:
        if (n != 5)
            break;
        Text(u" FOR ");
        part(args[0]);
        Text(u" FROM ");
        part(args[1]);
        // The direction is not an argument but a flag in the call's type word.
        Text((call->type & CallDownToFlag) ? u" DOWNTO " : u" TO ");
        part(args[2]);
        // A step of one is what the short form means, so FOR k FROM 1 TO 9 DO is written without
        // STEP; any other step, or one that is no plain number, is spelled out.
        if (!IsRealOne(args[3])) {
            Text(u" STEP ");
            part(args[3]);
        }
        Text(u" DO ");
        part(args[4]);
        Text(u" END ");
        return;
    case kIdReturn:
    case kIdReturn + 1:
    case kIdContinue:
        Text(desc->name);
        if (n >= 1) {
            Character(u' ');
            part(args[0]);
        }
        return;
    case kIdKill: Text(u"KILL"); return;
    case kIdLocal:
    case kIdExport:
        Text(desc->name);
        Character(u' ');
        // Names and starting values alternate. A value of zero is left out, as is one missing
        // after an odd last name: a, 0, b, 5 gives "a, b:= 5" behind the keyword.
        for (int k = 0; 2 * k < n; ++k) {
            if (k > 0)
                Text(u", ");
            part(args[2 * k]);
            if (2 * k + 1 < n && !IsRealZeroObject(args[2 * k + 1])) {
                Text(u":= ");
                part(args[2 * k + 1]);
            }
        }
        return;
    case kIdCase: {
        if (n != 1 || !IsObjectOfType(args[0], ObjList))
            break;
        const int items = ListCount(args[0]);
        TVexaObj *const *list = ListItems(args[0]);
        Text(u" CASE ");
        // The single list argument holds condition and body in turn. With five items the loop
        // writes two IF branches and the odd last item follows as the default; with an even count
        // there is no default.
        for (int k = 0; 2 * k + 1 < items; ++k) {
            Text(u" IF ");
            part(list[2 * k]);
            Text(u" THEN ");
            part(list[2 * k + 1]);
            Text(u" END; ");
        }
        if (items % 2 == 1)
            part(list[items - 1]);
        Text(u" END ");
        return;
    }
    // A statement without a layout here is shown as quoted plain text, not read back by the
    // parser, unlike the fallback below.
    default:
        Character(u'"');
        ObjectText(call, false);
        Character(u'"');
        return;
    }
    ObjectText(call, true);
}

// Calls without a built-in. A few names get a structure when their argument count fits; otherwise
// the name is written as text, followed by bracketed arguments if there are any.
void TEqwObjectConverter::NamedCall(const TVexaObj *call)
{
    const TVexaObj *id = NamedLeading(call);
    // What is called is not an identifier, so there is no name to write and the whole call goes
    // through its printed text.
    if (!id) {
        ObjectText(call, true);
        return;
    }
    const int n = CallArgCount(call);
    TVexaObj *const *args = CallArgs(call);
    if (QualifierLength(id) > 0) {
        Text(IdentifierQualifier(id), QualifierLength(id));
        Character(CurrentEqwMarks().decimalMark);
    }
    const char16_t *name = IdentifierName(id);
    const int length = IdentifierNameLength(id);
    if (WStrEqualsN(name, length, u"logb") && n == 2) {
        Fill(NewEqwStructure(EqwKindLogb, 2), args, 2);
        return;
    }
    // The structure has four slots in both cases; with three arguments the last one stays empty.
    if (WStrEqualsN(name, length, u"limit") && (n == 3 || n == 4)) {
        Fill(NewEqwStructure(EqwKindLimit, 4), args, n);
        return;
    }
    if ((WStrEqualsN(name, length, u"∫") || WStrEqualsN(name, length, u"integrate")) && n >= 1 && n <= 4) {
        CEqw5Node *integral = NewEqwStructure(EqwKindIntegral, 4);
        // Three arguments mean an integral without bounds plus a constant: only the first two
        // enter the structure and the third is added behind it, as in ∫f dx + C. With four, the
        // last two fill the remaining slots.
        Fill(integral, args, n == 3 ? 2 : n);
        if (n == 3) {
            Character(u'+');
            Convert(args[2], false);
        }
        return;
    }
    // This has to come before the name is written: a refused thumbnail leaves the tree unchanged
    // and the call continues as ordinary text.
    if (WStrEqualsN(name, length, u"pnt") && QualifierLength(id) == 0 && tree.InsertCurveThumbnail(call, &print))
        return;
    Text(name, length);
    if (n > 0)
        Arguments(args, n, EqwOpenParen, EqwCloseParen);
}

// Chooses the node or text form by display class. Cases test their argument count before inserting
// anything and break when it does not fit, which leads to the printed text at the end. The
// precedence p is handed to Operand, which adds brackets when an operand binds more loosely;
// passing p - 1 also brackets operands of equal precedence.
void TEqwObjectConverter::Call(const TVexaObj *call, bool inSlot)
{
    const TBuiltinDesc *desc = As<TCallObj>(call)->desc;
    const int n = CallArgCount(call);
    TVexaObj *const *args = CallArgs(call);
    // This row is only a wrapper: its first argument is converted in its place and the wrapper
    // itself leaves no trace.
    if (desc == BuiltinAt(RowEvalList)) {
        if (n > 0)
            Convert(args[0], false);
        return;
    }
    if (!desc) {
        NamedCall(call);
        return;
    }
    // A local copy, because the two element-wise operators are switched to the infix case, where a
    // fraction or raised exponent would lose their dot.
    int syntax = SyntaxClass(desc);
    // The element-wise "./" and ".^" keep their spelling.
    if ((syntax == kDivision || syntax == kPostfixPower) && desc->name[0] == u'.' && n == 2)
        syntax = kInfix;
    const int p = GetObjectPrecedence(print, call);
    switch (syntax) {
    case kInfix:
        if (n != 2)
            break;
        Operand(args[0], p);
        // The element-wise operators are read only between spaces.
        if (desc->name[0] == u'.')
            Character(u' ');
        Text(desc->name);
        if (desc->name[0] == u'.')
            Character(u' ');
        // Subtraction is not associative, so a right operand of equal precedence needs brackets:
        // a-(b-c) keeps them, while (a-b)-c is written a-b-c because the left side is passed p.
        Operand(args[1], FeatureNumber(desc) == kIdMinus ? p - 1 : p);
        return;
    case kDivision:
        if (n != 2)
            break;
        Fill(NewEqwStructure(EqwKindFraction, 2), args, 2);
        return;
    case kNegation:
        if (n != 1)
            break;
        Character(u'\u2212');
        Operand(args[0], p);
        return;
    case kPostfixPower:
        if (n == 2) {
            // Equal precedence counts as looser on the base, so (a^b)^c keeps its brackets. The
            // exponent has a slot of its own and needs none.
            Operand(args[0], p - 1);
            Fill(NewEqwStructure(EqwKindPower, 1), args + 1, 1);
            return;
        }
        if (n != 1)
            break;
        // The one-argument form has no exponent object; the built-in's own name is turned into the
        // raised text.
        Operand(args[0], p);
        if (CEqw5NodePowerText *raised = NewEqwPowerText(desc->name))
            tree.InsertNode(raised);
        return;
    case kFactorial:
        if (n != 1)
            break;
        Operand(args[0], p);
        Text(desc->name);
        return;
    case kFunction:
        Text(desc->name);
        // Without arguments the name stands alone, with no empty brackets behind it.
        if (n > 0)
            Arguments(args, n, EqwOpenParen, EqwCloseParen);
        return;
    // The braces are written even for no arguments, giving an empty pair.
    case 7:
        Arguments(args, n, EqwOpenBrace, EqwCloseBrace);
        return;
    case kRoot:
        if (n != 1 && n != 2)
            break;
        // The structure is made with as many slots as there are arguments, so a plain root has no
        // empty index slot.
        Fill(NewEqwStructure(EqwKindRoot, n), args, n);
        return;
    case kParenthesis: {
        if (n != 1)
            break;
        // A fraction or a "where" shows its own extent. A root does too on
        // screen, but its linear text does not: a postfix behind it would
        // read as part of the radicand, so its brackets stay.
        const int inner = SyntaxOf(args[0]);
        // inSlot means that the surroundings already bound the expression, as keywords and quote
        // marks do. The content is then converted with false, so of a doubled pair ((a)) only the
        // outer brackets are dropped.
        if (inSlot || inner == kDivision || inner == kWhere) {
            Convert(args[0], false);
            return;
        }
        Bracket(EqwOpenParen);
        Convert(args[0], false);
        Bracket(EqwCloseParen);
        return;
    }
    case kIntegral:
        if (n < 1 || n > 4)
            break;
        // Same split as for the named integral: a third argument without a fourth is a constant
        // added behind the structure.
        Fill(NewEqwStructure(EqwKindIntegral, 4), args, n == 3 ? 2 : n);
        if (n == 3) {
            Character(u'+');
            Convert(args[2], false);
        }
        return;
    case kSum:
        if (n < 3)
            break;
        // Three arguments leave the fourth slot empty.
        Fill(NewEqwStructure(EqwKindSigma, 4), args, n < 4 ? n : 4);
        return;
    case kDerivative:
        if (n < 1)
            break;
        Fill(NewEqwStructure(EqwKindDerivative, n < 2 ? n : 2), args, n < 2 ? n : 2);
        return;
    case kAbs:
        if (n != 1)
            break;
        Fill(NewEqwStructure(EqwKindAbs, 1), args, 1);
        return;
    case kControl: Statement(call); return;
    case kWhere:
        if (n != 2)
            break;
        // Only the left side can need brackets; the condition sits in the structure's slot.
        Operand(args[0], p);
        Fill(NewEqwStructure(EqwKindWhere, 1), args + 1, 1);
        return;
    case kExpPower:
        if (n != 1)
            break;
        Character(u'e');
        // The base is the typed letter and the sole argument is the exponent, so args is passed
        // from its start, not from args + 1 as for a two-argument power.
        Fill(NewEqwStructure(EqwKindPower, 1), args, 1);
        return;
    case kPiecewise:
        if (n < 1)
            break;
        Piecewise(call);
        return;
    case kWordOperator:
        if (n == 2) {
            Operand(args[0], p);
            Character(u' ');
            Text(desc->name);
            Character(u' ');
            // The spaces keep the word apart from its operands. As with minus, equal precedence on
            // the right of kIdMod is bracketed, because a MOD (b MOD c) differs from (a MOD b) MOD
            // c.
            Operand(args[1], FeatureNumber(desc) == kIdMod ? p - 1 : p);
            return;
        }
        if (n != 1)
            break;
        Text(desc->name);
        Character(u' ');
        Operand(args[0], p);
        return;
    case kQuote:
    case kBackQuote: {
        if (n != 1)
            break;
        const char16_t mark = syntax == kQuote ? u'\'' : u'\u0060';
        Character(mark);
        Convert(args[0], true);
        Character(mark);
        return;
    }
    default: break;
    }
    ObjectText(call, true);
}

// Draws the curve inside a pnt call as a small bitmap node at the cursor. All checks on the object
// and its numbers come before the insertion, so false means the tree is untouched and the caller
// can still write the call as text.
bool CEqw5Tree::InsertCurveThumbnail(const TVexaObj *object, const CVexaPrintData *print)
{
    if (!IsCallOf(object, u"pnt") || CallArgCount(object) < 1 || !cursor.node || !cursor.node->parent)
        return false;
    const TVexaObj *curve = CallArgs(object)[0];
    // The curve may be wrapped in a list; its first item is then the one examined.
    if (IsObjectOfType(curve, ObjList) && ListCount(curve) > 0)
        curve = ListItems(curve)[0];
    if (!IsCallOf(curve, u"curve"))
        return false;
    const TVexaObj *parameters = nullptr, *data = nullptr;
    // The parameters and the point data come either as two arguments or as one list of exactly two
    // items; both lead to the same two pointers.
    if (CallArgCount(curve) == 2) {
        parameters = CallArgs(curve)[0];
        data = CallArgs(curve)[1];
    } else if (CallArgCount(curve) == 1 && IsObjectOfType(CallArgs(curve)[0], ObjList) &&
               ListCount(CallArgs(curve)[0]) == 2) {
        parameters = ListItems(CallArgs(curve)[0])[0];
        data = ListItems(CallArgs(curve)[0])[1];
    } else {
        return false;
    }
    TBcdReal from, to;
    // At least five entries are required, and entries 2 and 3, the ends of the x range, must be of
    // the real type; an integer there is refused too.
    if (!IsObjectOfType(parameters, ObjList) || ListCount(parameters) <= 4 ||
        !IsObjectOfType(ListItems(parameters)[2], ObjReal) || !IsObjectOfType(ListItems(parameters)[3], ObjReal))
        return false;
    RealObjectValue(ListItems(parameters)[2], &from);
    RealObjectValue(ListItems(parameters)[3], &to);
    const double x0 = RealToDouble(&from), x1 = RealToDouble(&to);
    std::vector<double> xs, ys;
    if (IsObjectOfType(data, ObjList) && ListCount(data) >= 2) {
        for (int i = 0; i < ListCount(data); ++i) {
            double x = 0, y = 0;
            // One unreadable point refuses the whole picture, so a curve is never drawn with a gap
            // bridged over.
            if (!ReadPoint(ListItems(data)[i], &x, &y))
                return false;
            xs.push_back(x);
            ys.push_back(y);
        }
    } else if (IsObjectOfType(data, ObjMatrix) && IsComplexMatrix(MatrixOf(data)) &&
               (IsVectorMatrix(MatrixOf(data)) || MatrixOf(data)->rows == 1) && MatrixOf(data)->columns > 1) {
        // The condition above admits just a vector or a single row, so the running index over the
        // columns reaches every point.
        for (std::uint32_t i = 0; i < MatrixOf(data)->columns; ++i) {
            TBcdComplex z;
            GetComplexMatrixItem(MatrixOf(data), i, &z);
            xs.push_back(RealToDouble(&z.re));
            ys.push_back(RealToDouble(&z.im));
        }
    } else {
        return false;
    }
    // Only a finite, non-empty window maps points to pixels.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !(x1 > x0))
        return false;
    for (std::size_t i = 0; i < xs.size(); ++i)
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]))
            return false;
    // Both branches above guarantee at least two points, so the iterators can be dereferenced.
    double ymin = *std::min_element(ys.begin(), ys.end());
    double ymax = *std::max_element(ys.begin(), ys.end());
    // A flat curve has no height to scale by, so the range is opened by half the x width each way.
    // With x from 0 to 10 and y = 3 it becomes -2 to 8, and the line runs through the middle at
    // row 32.
    if (ymin == ymax) {
        ymin -= (x1 - x0) / 2;
        ymax += (x1 - x0) / 2;
    }
    // Finite ends can still have a difference that overflows, and at a very large y the widening
    // above can vanish in rounding. Either would spoil the divisions below.
    if (!std::isfinite(ymax - ymin) || !(ymax > ymin) || !std::isfinite((x1 - x0)))
        return false;
    auto *image = new (std::nothrow) Cbitmap(kThumbnailSize, kThumbnailSize);
    if (!image)
        return false;
    const std::uint16_t foreground = ThemeColour(kThemeText);
    image->Rect(0, 0, kThumbnailSize, kThumbnailSize, foreground, ThemeColour(kThemeBackground));
    auto pixel = [](double v) {
        // Maps 0 to 1 onto 0 to 64, rounded to the nearest pixel. The clamp comes before the cast,
        // since converting a double outside the range of int is undefined; a point beyond the x
        // range lands on the edge, so 1.2 gives 77 and then 65.
        const double p = std::floor(v * kThumbnailScale + 0.5);
        return static_cast<int>(std::clamp(p, 0.0, static_cast<double>(kThumbnailSize - 1)));
    };
    int lastX = 0, lastY = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const int px = pixel((xs[i] - x0) / (x1 - x0));
        // Bitmap rows count downwards, so y is turned over: the highest point gets row 0 and the
        // lowest row 64.
        const int py = kThumbnailScale - pixel((ys[i] - ymin) / (ymax - ymin)) + 0;
        const int row = std::clamp(py, 0, kThumbnailSize - 1);
        // The first point only sets the start; each later one is joined to its predecessor.
        if (i > 0)
            image->DrawLine(lastX, lastY, px, row, foreground);
        lastX = px;
        lastY = row;
    }
    // Default settings for a caller that passes none. The object must outlive copy, which keeps a
    // pointer to its original for the character widths.
    const CCalcPrintData current(false);
    TEqwPrintCopy copy(print ? *print : static_cast<const CVexaPrintData &>(current));
    // The text of the whole call, not just the curve, goes with the picture. If printing fails the
    // name is null and an empty text is used; std::free accepts null.
    char16_t *name = ObjectToNewText(object, &copy, PrintCasBareFlag);
    CEqw5NodeBitmap *node = NewEqwBitmapNode(image, name ? name : u"");
    std::free(name);
    if (!node)
        return false;
    InsertNode(node);
    return true;
}
