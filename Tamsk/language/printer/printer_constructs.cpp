// The construct printers of call nodes: operators with the parentheses that
// their operands need, and the statements with their keywords. A table maps
// the built-in rows to their printers; a descriptor's own printer word
// takes precedence.
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/printer/printer_rules.h"
#include "Tamsk/numbers/real/real_compare.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {


TTextSink *Sink(void *printer) { return static_cast<TTextSink *>(printer); }
const TBuiltinDesc *DescOf(const TVexaObj *node) { return As<TCallObj>(node)->desc; }
TVexaObj *Arg(const TVexaObj *node, int i) { return CallArgs(node)[i]; }

bool IsSignedReal(const TVexaObj *obj)
{
    return IsObjectOfType(obj, ObjReal) && OperandPrecedence(obj) >= 0;
}

// Parenthesised when it is a complex number or an operation whose text
// would otherwise run into the operator beside it.
bool NeedsUnaryEnclosing(const TVexaObj *operand)
{
    return IsObjectOfType(operand, ObjComplex) || IsBinaryOperatorCall(operand);
}

bool EndsOpening(const TTextSink *sink)
{
    const char16_t last = sink->LastUnit();
    return sink->IsEmpty() || last == LanguageListSeparator() || last == u'(' || last == u'[' || last == u'{';
}

// "2_m^2" and "2_m²" read as a value whose unit is squared: a power of a
// value with units keeps a blank between the unit and the operator.
bool KeepApartFromUnit(TTextSink *sink, const char16_t *name)
{
    const bool power = name[0] == u'^' || name[0] == u'\u00B2' || name[0] == u'\uE004';
    return !power || !EndsInUnitText(sink) || sink->AppendUnit(u' ');
}

bool ArgumentOnly(const TVexaObj *node, void *printer)
{
    return CallArgCount(node) < 1 || ObjectToText(Arg(node, 0), Sink(printer));
}

bool Prefix(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    const bool isNot = BuiltinRow(DescOf(node)) == RowNot;
    if (isNot && !EndsOpening(sink) && !sink->AppendUnit(u' '))
        return false;
    if (!sink->Append(DescOf(node)->name) || (isNot && !sink->AppendUnit(u' ')))
        return false;
    // NOT takes its operand at once only when no sign stands between them.
    const TVexaObj *operand = Arg(node, 0);
    const bool signedOperand = isNot && (IsSignedReal(operand) || BuiltinRow(IsObjectOfType(operand, ObjCall)
                                                                           ? DescOf(operand)
                                                                           : nullptr) == RowNeg);
    return PrintOperand(operand, sink, NeedsUnaryEnclosing(operand) || signedOperand, false);
}

bool Negation(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    const TVexaObj *operand = Arg(node, 0);
    return sink->AppendUnit(u'-') && PrintOperand(operand, sink, NeedsUnaryEnclosing(operand), false);
}

// A postfix operator takes the primary just before it, so a prefix operator
// or a sign in front of the operand would take the result instead.
bool Postfix(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    const TVexaObj *operand = Arg(node, 0);
    const bool enclose = NeedsUnaryEnclosing(operand) || IsPrefixOperatorCall(operand) || IsSignedReal(operand);
    return PrintOperand(operand, sink, enclose, false) && KeepApartFromUnit(sink, DescOf(node)->name) &&
           sink->Append(DescOf(node)->name);
}

bool Parentheses(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    return sink->AppendUnit(u'(') && ObjectToText(Arg(node, 0), sink) && sink->AppendUnit(u')');
}

bool Quote(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    const auto mark = static_cast<char16_t>(DescOf(node)->parameter);
    return sink->AppendUnit(mark) && ObjectToText(Arg(node, 0), sink) && sink->AppendUnit(mark);
}

// Both operands of a binary operator, with the parentheses that keep the
// tree's meaning when the text is read back: operators bind by the
// magnitude of their precedence word, equal positive words associate to the
// left and equal negative ones to the right.
struct TOperands {
    bool encloseLeft;
    bool encloseRight;
};

TOperands BinaryOperands(const TVexaObj *node)
{
    const int word = static_cast<int>(DescOf(node)->parameter);
    const int p = word < 0 ? -word : word;
    const TVexaObj *left = Arg(node, 0);
    const TVexaObj *right = Arg(node, 1);
    const int pl = OperandPrecedence(left);
    const int pr = OperandPrecedence(right);
    TOperands operands{};
    operands.encloseLeft = pl >= 0 && (p < pl || (p == pl && word < 0 && SignedPrecedence(left) == word));
    // A prefix or postfix operator, or a signed number, takes only its own
    // operand and needs no parentheses on the right; but a sign reaches over
    // the operators that bind tighter than itself, and one of those may
    // follow when op binds tighter still (NTHROOT before a power).
    const int rightRow = IsObjectOfType(right, ObjCall) ? BuiltinRow(DescOf(right)) : -1;
    const bool rightIsUnary = (rightRow >= 0 && rightRow < RowNthRoot && (DescOf(right)->evalMask & 0xFF) == 1) ||
                              IsSignedReal(right);
    const bool rightIsSign = rightRow == RowNeg || IsSignedReal(right);
    operands.encloseRight = pr >= 0 && (rightIsUnary ? rightIsSign && p + 1 < pr : pr >= p);
    return operands;
}

bool InfixSymbol(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    if (CallArgCount(node) != 2)
        return false;
    const TBuiltinDesc *desc = DescOf(node);
    const int word = static_cast<int>(desc->parameter);
    const int p = word < 0 ? -word : word;
    const std::u16string_view name(desc->name);
    const bool subtraction = name == u"-" || name == u"−" || name == u".-";
    const TOperands operands = BinaryOperands(node);
    if (!PrintOperand(Arg(node, 0), sink, operands.encloseLeft, p < 4))
        return false;
    // "2.*3" would read as the number "2." and "A.*3" as a qualified name.
    const char16_t last = sink->LastUnit();
    const bool runsOn = (last >= u'0' && last <= u'9') || (last >= u'A' && last <= u'Z') || (last >= u'a' && last <= u'z');
    if (name[0] == u'.' && runsOn && !sink->AppendUnit(u' '))
        return false;
    return KeepApartFromUnit(sink, desc->name) && sink->Append(desc->name) &&
           PrintOperand(Arg(node, 1), sink, operands.encloseRight, p < 4 || subtraction);
}

bool InfixWord(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    if (CallArgCount(node) != 2)
        return false;
    const TOperands operands = BinaryOperands(node);
    return PrintOperand(Arg(node, 0), sink, operands.encloseLeft, false) && sink->AppendUnit(u' ') &&
           sink->Append(DescOf(node)->name) && sink->AppendUnit(u' ') &&
           PrintOperand(Arg(node, 1), sink, operands.encloseRight, false);
}

bool Arrow(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    const TVexaObj *left = Arg(node, 0);
    if (!sink->AppendUnit(u'('))
        return false;
    if (IsObjectOfType(left, ObjList)) {
        for (int i = 0; i < ListCount(left); ++i)
            if ((i > 0 && !sink->AppendUnit(u',')) || !ObjectToText(ListItems(left)[i], sink))
                return false;
    } else if (!ObjectToText(left, sink)) {
        return false;
    }
    return sink->AppendUnit(u')') && sink->Append(DescOf(node)->name) && ObjectToText(Arg(node, 1), sink);
}

bool Range(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    return ObjectToText(Arg(node, 0), sink) && sink->Append(DescOf(node)->name) && ObjectToText(Arg(node, 1), sink);
}

bool Keyword(TTextSink *sink, const char16_t *text, const TVexaObj *part)
{
    return sink->AppendText(text) && ObjectToText(part, sink);
}

bool If(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    const int n = CallArgCount(node);
    if (n < 2 || !sink->AppendText(u" ") || !sink->Append(DescOf(node)->name) || !Keyword(sink, u" ", Arg(node, 0)) ||
        !Keyword(sink, u" THEN ", Arg(node, 1)))
        return false;
    if (n > 2 && !Keyword(sink, u" ELSE ", Arg(node, 2)))
        return false;
    return sink->AppendText(u" END ");
}

bool Case(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    const TVexaObj *clauses = Arg(node, 0);
    if (!sink->AppendText(u" CASE"))
        return false;
    const int count = IsObjectOfType(clauses, ObjProgram) || IsObjectOfType(clauses, ObjList) ? ListCount(clauses) : 0;
    int i = 0;
    for (; i + 1 < count; i += 2)
        if (!Keyword(sink, u" IF ", ListItems(clauses)[i]) || !Keyword(sink, u" THEN ", ListItems(clauses)[i + 1]) ||
            !sink->AppendText(u" END; "))
            return false;
    // The default block is named, so that one that begins with IF is not
    // read back as another clause.
    if (i < count && (!sink->AppendText(u" DEFAULT ") || !ObjectToText(ListItems(clauses)[i], sink)))
        return false;
    return sink->AppendText(u" END ");
}

bool While(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    return Keyword(sink, u" WHILE ", Arg(node, 0)) && Keyword(sink, u" DO ", Arg(node, 1)) && sink->AppendText(u" END ");
}

bool Repeat(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    return Keyword(sink, u" REPEAT ", Arg(node, 0)) && Keyword(sink, u" UNTIL ", Arg(node, 1)) &&
           sink->AppendText(u" END ");
}

bool IsRealOne(const TVexaObj *obj)
{
    TBcdReal value;
    return IsObjectOfType(obj, ObjReal) && GetRealValue(obj, &value) && EqualReal(&value, &RealOne);
}

bool For(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    const bool down = (node->type & CallDownToFlag) != 0;
    if (!Keyword(sink, u" FOR ", Arg(node, 0)) || !Keyword(sink, u" FROM ", Arg(node, 1)) ||
        !Keyword(sink, down ? u" DOWNTO " : u" TO ", Arg(node, 2)))
        return false;
    if (!IsRealOne(Arg(node, 3)) && !Keyword(sink, u" STEP ", Arg(node, 3)))
        return false;
    return Keyword(sink, u" DO ", Arg(node, 4)) && sink->AppendText(u" END ");
}

bool Jump(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    if (!sink->Append(DescOf(node)->name))
        return false;
    return CallArgCount(node) < 1 || (sink->AppendUnit(u' ') && ObjectToText(Arg(node, 0), sink));
}

// The value a declaration gives when none is written. A zero entered in
// degrees, minutes and seconds keeps its form, so it is written out.
bool IsDefaultValue(const TVexaObj *obj)
{
    TBcdReal value;
    return IsObjectOfType(obj, ObjReal) && !(obj->type & RealSexagesimalFlag) && GetRealValue(obj, &value) &&
           IsRealZero(&value);
}

bool Declaration(const TVexaObj *node, void *printer)
{
    TTextSink *sink = Sink(printer);
    if (!sink->Append(DescOf(node)->name) || !sink->AppendUnit(u' '))
        return false;
    for (int i = 0; i + 1 < CallArgCount(node); i += 2) {
        if ((i > 0 && !sink->Append(u", ")) || !ObjectToText(Arg(node, i), sink))
            return false;
        if (!IsDefaultValue(Arg(node, i + 1)) && (!sink->Append(u":= ") || !ObjectToText(Arg(node, i + 1), sink)))
            return false;
    }
    return true;
}

struct TPrinterRow {
    const char16_t *name;
    TBuiltinPrinter printer;
};

// Every descriptor of the table with one of these names prints through the
// printer beside it.
const TPrinterRow kPrinterRows[] = {
    {u"EVALLIST", ArgumentOnly}, {u"√", Prefix},        {u"NOT", Prefix},          {u"NEG", Negation},
    {u"!", Postfix},             {u"²", Postfix},       {u"\xE004", Postfix},      {u"(", Parentheses},
    {u"QUOTE", Quote},           {u"`", Quote},         {u"+", InfixSymbol},       {u".+", InfixSymbol},
    {u"-", InfixSymbol},         {u".-", InfixSymbol},  {u"−", InfixSymbol},       {u"*", InfixSymbol},
    {u".*", InfixSymbol},        {u"/", InfixSymbol},   {u"./", InfixSymbol},      {u"^", InfixSymbol},
    {u".^", InfixSymbol},        {u":=", InfixSymbol},  {u"▶", InfixSymbol},       {u"<>", InfixSymbol},
    {u"<=", InfixSymbol},        {u"<", InfixSymbol},   {u"≤", InfixSymbol},       {u"==", InfixSymbol},
    {u"=", InfixSymbol},         {u"≠", InfixSymbol},   {u">=", InfixSymbol},      {u">", InfixSymbol},
    {u"≥", InfixSymbol},         {u"|", InfixSymbol},   {u"NTHROOT", InfixWord},   {u"AND", InfixWord},
    {u"OR", InfixWord},          {u"XOR", InfixWord},   {u"MOD", InfixWord},       {u"IF", If},
    {u"IFERR", If},              {u"CASE", Case},       {u"WHILE", While},         {u"UNTIL", Repeat},
    {u"FOR", For},               {u"RETURN", Jump},     {u"BREAK", Jump},          {u"CONTINUE", Jump},
    {u"LOCAL", Declaration},     {u"EXPORT", Declaration},
};

using TRowPrinters = std::array<TBuiltinPrinter, BuiltinTableSize>;

TRowPrinters BuildRowPrinters()
{
    TRowPrinters printers{};
    for (int row = 0; row < BuiltinTableSize; ++row) {
        const TBuiltinDesc &desc = g_builtinTable[row];
        for (const TPrinterRow &entry : kPrinterRows)
            if (!IsSeparatorDesc(&desc) && std::u16string_view(desc.name) == entry.name)
                printers[static_cast<std::size_t>(row)] = entry.printer;
    }
    printers[RowArrow] = Arrow;
    printers[RowRange] = Range;
    return printers;
}

} // namespace

TBuiltinPrinter ConstructPrinterOf(const TBuiltinDesc *desc)
{
    static const TRowPrinters printers = BuildRowPrinters();
    if (!desc)
        return nullptr;
    if (desc->printer)
        return desc->printer;
    const int row = BuiltinRow(desc);
    return row >= 0 ? printers[static_cast<std::size_t>(row)] : nullptr;
}

int SignedPrecedence(const TVexaObj *obj)
{
    if (!IsObjectOfType(obj, ObjCall))
        return 0;
    const int row = BuiltinRow(DescOf(obj));
    if (row < 0 || row > RowWhere || DescOf(obj)->parameter == -1)
        return 0;
    return static_cast<int>(DescOf(obj)->parameter);
}

int OperandPrecedence(const TVexaObj *obj)
{
    if (IsObjectOfType(obj, ObjCall)) {
        const int row = BuiltinRow(DescOf(obj));
        if (row < 0 || row > RowWhere || DescOf(obj)->parameter == -1)
            return -1;
        const int word = static_cast<int>(DescOf(obj)->parameter);
        return word < 0 ? -word : word;
    }
    // A number written with a sign reads back as a negation, and a complex
    // number as a sum or a product.
    const int negation = static_cast<int>(BuiltinAt(RowNeg)->parameter);
    const int sum = static_cast<int>(BuiltinAt(RowAdd)->parameter);
    if (IsObjectOfType(obj, ObjReal)) {
        TBcdReal value;
        RealObjectValue(obj, &value);
        return value.kind == KindNegative || value.kind == KindMinusInfinity ? negation : -1;
    }
    if (IsObjectOfType(obj, ObjComplex) && !(obj->type & ComplexPolarFlag)) {
        TBcdComplex z;
        ComplexObjectValue(obj, &z);
        if (!IsRealZero(&z.re) && !IsRealZero(&z.im))
            return sum;
        if (!IsRealZero(&z.im) || z.re.kind == KindNegative)
            return negation;
    }
    return -1;
}

bool IsBinaryOperatorCall(const TVexaObj *obj)
{
    if (!IsObjectOfType(obj, ObjCall))
        return false;
    const int row = BuiltinRow(DescOf(obj));
    return row >= RowNthRoot && row <= RowWhere;
}

bool IsPrefixOperatorCall(const TVexaObj *obj)
{
    if (!IsObjectOfType(obj, ObjCall))
        return false;
    const int row = BuiltinRow(DescOf(obj));
    return row == RowSqrt || row == RowNot || row == RowNeg;
}

bool PrintCallNode(const TVexaObj *node, TTextSink *sink)
{
    const TBuiltinDesc *desc = DescOf(node);
    // A construct printer reads the arguments its descriptor promises; a node
    // with another count (which no constructor builds) prints as NAME(...).
    const bool countFits = !desc || (CallArgCount(node) >= desc->minArgs && CallArgCount(node) <= desc->maxArgs);
    TBuiltinPrinter printer = countFits ? ConstructPrinterOf(desc) : nullptr;
    if (printer)
        return printer(node, sink);
    if (desc) {
        if (!sink->Append(desc->name))
            return false;
    } else if (!ObjectToText(As<TCallObj>(node)->leading, sink)) {
        return false;
    }
    const int n = CallArgCount(node);
    if (n == 0)
        return true;
    if (!sink->AppendUnit(u'('))
        return false;
    for (int i = 0; i < n; ++i)
        if ((i > 0 && !sink->AppendUnit(LanguageListSeparator())) || !ObjectToText(Arg(node, i), sink))
            return false;
    return sink->AppendUnit(u')');
}
