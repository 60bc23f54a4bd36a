/*
 * Renders object trees as text and checks parser results against it. TreeText chooses the form by
 * object kind and calls itself for the children, through Join where they form an array. ParseShown
 * parses a text, renders the tree or the error and releases the result, and CheckParses does so
 * for each row of a table. Results are compared as exact strings, so a change of format here
 * changes what the expected texts have to say.
 */
#include "tests/support/tree_text.h"

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"

#include <gtest/gtest.h>
#include "Tamsk/language/objects/unit_values.h"

#include <cstdint>

namespace {

std::string RealText(const TBcdReal &x)
{
    if (x.kind == KindUndefined)
        return "undef";
    if (x.kind == KindPlusInfinity || x.kind == KindMinusInfinity)
        return x.kind > 0 ? "inf" : "-inf";
    std::string digits;
    for (int i = 1; i <= RealDigits; ++i)
        digits += static_cast<char>('0' + RealDigit(&x, i));
    // At least one digit stays, so the text is never empty.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text = x.kind == KindNegative ? "-" : "";
    const int e = x.exponent;
    if (x.mantissa == 0) {
        text += "0";
    } else if (e >= 0 && e < 15) {
        // Puts back the zeros stripped above, up to the units place: 1200 has digits "12" and e =
        // 3 and becomes "1200". 12.5 has "125" and e = 1, and splits into "12" and ".5".
        while (static_cast<int>(digits.size()) <= e)
            digits += '0';
        text += digits.substr(0, static_cast<std::size_t>(e) + 1);
        if (digits.size() > static_cast<std::size_t>(e) + 1)
            text.append(".").append(digits, static_cast<std::size_t>(e) + 1);
    } else if (e < 0 && e > -6) {
        // 0.00125 has digits "125" and e = -3, so two zeros go between the point and the digits.
        text.append("0.").append(static_cast<std::size_t>(-e - 1), '0').append(digits);
    } else {
        // Reached for exponents from 15 up and from -6 down: digits "125" with e = 20 give
        // "1.25E20".
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text.append(".").append(digits, 1);
        text.append("E").append(std::to_string(e));
    }
    if (x.type & RealSexagesimalFlag)
        text += "dms";
    return text;
}

std::string Join(TVexaObj *const *items, int n, const char *separator)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? separator : "") + TreeText(items[i]);
    return text;
}

std::string MatrixText(const TVexaObj *obj)
{
    const TVexaMatrice *m = MatrixOf(obj);
    std::string text = "[";
    for (std::uint32_t r = 0; r < m->rows; ++r) {
        // A one-dimensional matrix stays flat, as [1,2]; others bracket each row, as
        // [[1,2],[3,4]].
        if (m->dimensions != 1)
            text += r ? ",[" : "[";
        for (std::uint32_t c = 0; c < m->columns; ++c) {
            TBcdComplex z;
            // Items are numbered row by row: with 3 columns, row 1 and column 2 give item 5. Real
            // matrices are read the same way and show only the re part.
            GetComplexMatrixItem(m, r * m->columns + c, &z);
            text.append(c ? "," : "").append(RealText(z.re));
            // The plus sign is fixed, so a negative imaginary part reads as 1+-2i.
            if (IsComplexMatrix(m))
                text.append("+").append(RealText(z.im)).append("i");
        }
        if (m->dimensions != 1)
            text += "]";
    }
    return text + "]";
}

} // namespace

std::string TreeText(const TVexaObj *obj)
{
    if (!obj)
        return "null";
    switch (ObjectType(obj)) {
    case ObjReal: {
        TBcdReal x;
        RealObjectValue(obj, &x);
        return RealText(x);
    }
    case ObjInteger:
        return "#" + std::to_string(As<TIntegerObj>(obj)->value) + ":" + std::to_string(IntegerWidth(obj)) + "/" +
               std::to_string(IntegerBase(obj));
    case ObjString:
        return "\"" + Narrow(StringText(obj)) + "\"" + ((obj->type & StringTextPieceFlag) ? "!" : "");
    case ObjComplex: {
        TBcdComplex z;
        ComplexObjectValue(obj, &z);
        return "(" + RealText(z.re) + "," + RealText(z.im) + ")";
    }
    case ObjMatrix: return MatrixText(obj);
    case ObjError: return "error " + std::to_string(ErrorObjectCode(obj));
    case ObjList: return "{" + Join(ListItems(obj), ListCount(obj), ",") + "}";
    case ObjProgram: return "prog(" + Join(ListItems(obj), ListCount(obj), ";") + ")";
    case ObjIdentifier: {
        std::string text = "@";
        if (QualifierLength(obj))
            text += Narrow(IdentifierQualifier(obj)) + ".";
        return text + Narrow(IdentifierName(obj));
    }
    case ObjCall: {
        const auto *call = As<TCallObj>(obj);
        std::string text = call->desc ? Narrow(call->desc->name) : TreeText(call->leading);
        // The flags appear as the decimal value of their raw bits, so expected texts depend on the
        // values of these constants.
        if (const int flags = obj->type & (CallNoArgumentEvaluation | CallDownToFlag))
            text += "[" + std::to_string(flags) + "]";
        if (CallArgCount(obj) == 0)
            return text;
        return text + "(" + Join(CallArgs(obj), CallArgCount(obj), ",") + ")";
    }
    case ObjUnit:
        return TreeText(As<TUnitObj>(obj)->value) + "_" + Narrow(UnitObjectText(obj));
    case ObjUserFunction: {
        std::string text = "fn " + Narrow(UserFunctionText(obj, 0)) + "(";
        for (int i = 1; i <= UserFunctionParamCount(obj); ++i)
            text.append(i > 1 ? "," : "").append(Narrow(UserFunctionText(obj, i)));
        text += ")";
        // Text 0 is the function's name and the parameters follow from 1, so with two parameters
        // the extra text is number 3.
        if (obj->type & UserFunctionExtraTextFlag)
            text += "\"" + Narrow(UserFunctionText(obj, UserFunctionParamCount(obj) + 1)) + "\"";
        if (const int flags = obj->type & (UserFunctionKeyFlag | UserFunctionExportedFlag))
            text += "[" + std::to_string(flags) + "]";
        return text + "=" + TreeText(As<TUserFunctionObj>(obj)->body);
    }
    default: return "type " + std::to_string(ObjectType(obj));
    }
}

namespace {
class CProgramStandIn {};
// Only its address is used, as a non-null pointer. It is no real CProgram, so this holds only
// while nothing reads through that pointer.
CProgramStandIn g_programStandIn;
} // namespace

std::string ParseShown(const char16_t *text, ParseMode mode)
{
    // Starts as neither null nor a place in the text, so the null expected after a successful
    // parse must have been written by ParseText.
    const char16_t *position = reinterpret_cast<const char16_t *>(1);
    // Any program context selects the program-file grammar.
    CProgram *program = mode == ParseMode::Program ? reinterpret_cast<CProgram *>(&g_programStandIn) : nullptr;
    TVexaObj *result = ParseText(text, &position, program, nullptr, nullptr, mode == ParseMode::Stack,
                                 mode == ParseMode::Expression);
    std::string shown;
    if (IsErrorObject(result)) {
        // The position counts UTF-16 units from the start of the text, and a null position shows
        // as "none".
        shown = "error " + std::to_string(ErrorObjectCode(result)) + "@" +
                (position ? std::to_string(position - text) : std::string("none"));
    } else {
        shown = TreeText(result);
        EXPECT_EQ(position, nullptr) << Narrow(text);
    }
    // The result belongs to this function and is released only after its last use; shown holds its
    // own copy of the text.
    ReleaseObject(result);
    return shown;
}

void CheckParses(std::initializer_list<TParseCase> cases, ParseMode mode)
{
    // EXPECT_EQ lets the loop go on, so one run reports all failing rows.
    for (const TParseCase &c : cases)
        EXPECT_EQ(ParseShown(c.text, mode), c.expected) << Narrow(c.text);
}
