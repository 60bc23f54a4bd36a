/*
 * Turns a tree of objects into text, written piece by piece into a TTextSink. ObjectToText is the
 * recursive centre: it picks a printer by the object's type, and printers of containers call it
 * again for their children. The functions that return new text wrap it with a sink of their own. A
 * false result means that printing stopped, and each printer hands it straight up. Number layout
 * comes from the sink's print settings, separators from the language settings. Nesting depth,
 * stack start and the end of the last unit text are globals shared by all sinks and set up afresh
 * by the outermost call.
 */
#include "Tamsk/language/printer/printer.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer_rules.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/complex_matrix/matrix_complex_helpers.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <cstdlib>

namespace {

constexpr char16_t kImaginaryUnit = u'\uE003';
constexpr char16_t kAngleSign = u'\u2221';
constexpr char16_t kSignedMinus = u'\u2212';
constexpr const char16_t *kDigits = u"0123456789ABCDEF";
// Runs parallel to kRadix: index 2 stands for radix 10 and the letter "d".
constexpr const char16_t *kBaseLetters = u"bodh";
constexpr int kRadix[4] = {2, 8, 10, 16};
// Trees deeper than this, or whose printing has used this much machine
// stack, are refused rather than risk the stack (sanitizer builds spend a
// lot more per level than release builds).
constexpr int kNestingLimit = 4096;
// 1048576 bytes, measured from the outermost ObjectToText call.
constexpr std::uintptr_t kStackBudget = 1u << 20;
// RETURN, BREAK, CONTINUE and KILL.

bool NoComplexPairs() { return false; }
// Never null, since SetComplexPairSource replaces null by the default; it can be called without a
// test.
bool (*g_complexPairSource)() = NoComplexPairs;
int g_depth = 0;
std::uintptr_t g_stackStart = 0;
// Where the text of the last value with units ended, so that a power
// written after it can be kept apart (see EndsInUnitText).
const TTextSink *g_unitSink = nullptr;
// Has a meaning only together with g_unitSink, as the same length in another sink says nothing.
std::uint32_t g_unitEnd = 0;

// Print bit 0x800 set for the time of one number.
class TBracketScope {
public:
    // With on false the bit is left as it stands rather than cleared, so an enclosing scope keeps
    // its effect. A sink without settings is accepted and nothing is changed.
    TBracketScope(TTextSink *sink, bool on) : m_settings(sink->printSettings), m_saved(0)
    {
        if (m_settings) {
            m_saved = m_settings->format & PrintBracket;
            if (on)
                m_settings->format |= PrintBracket;
        }
    }
    ~TBracketScope()
    {
        // Only the bracket bit is put back; other format bits changed in the meantime survive.
        if (m_settings)
            m_settings->format = (m_settings->format & ~PrintBracket) | m_saved;
    }
    // A copy would restore the bit a second time, possibly after an outer scope has changed it.
    TBracketScope(const TBracketScope &) = delete;
    TBracketScope &operator=(const TBracketScope &) = delete;

private:
    CVexaPrintData *m_settings;
    std::uint32_t m_saved;
};

bool PrintRealValue(const TBcdReal *value, TTextSink *sink)
{
    char16_t buffer[FormatRealBufferSize];
    FormatReal(value, buffer, sink->printSettings);
    return sink->Append(buffer);
}

bool IsUnitMagnitude(const TBcdReal *x)
{
    // Works on a copy, so that -1 compares equal to 1 without touching the caller's number.
    TBcdReal magnitude = *x;
    if (magnitude.kind == KindNegative)
        magnitude.kind = KindPositive;
    return EqualReal(&magnitude, &RealOne);
}

// Zero parts are dropped. A negative imaginary part brings its own sign, so "+" is written only
// between a shown real part and a positive one: 3 and -2 give "3-2*" followed by the imaginary
// unit.
bool PrintComplexRectangular(const TBcdComplex *z, TTextSink *sink)
{
    const bool realShown = !IsRealZero(&z->re);
    if (realShown && !PrintRealValue(&z->re, sink))
        return false;
    // With both parts zero nothing has been written yet, so a single 0 stands for the number.
    if (IsRealZero(&z->im))
        return realShown || sink->AppendUnit(u'0');
    const bool positive = z->im.kind != KindNegative && z->im.kind != KindMinusInfinity;
    // An imaginary part of 1 or -1 is shown by the unit alone, with a sign where needed, instead
    // of "1*" before it.
    if (IsUnitMagnitude(&z->im)) {
        if (!positive && !sink->AppendUnit(u'-'))
            return false;
        if (positive && realShown && !sink->AppendUnit(u'+'))
            return false;
        return sink->AppendUnit(kImaginaryUnit);
    }
    if (positive && realShown && !sink->AppendUnit(u'+'))
        return false;
    return PrintRealValue(&z->im, sink) && sink->AppendUnit(u'*') && sink->AppendUnit(kImaginaryUnit);
}

bool PrintComplexValue(const TBcdComplex *z, std::uint8_t typeByte, TTextSink *sink)
{
    TBracketScope bracket(sink, true);
    const bool pairs = g_complexPairSource();
    // Zero is handled before the notations divide, so it prints as a plain 0 in polar and pair
    // form as well.
    if (IsRealZero(&z->re) && IsRealZero(&z->im))
        return sink->AppendUnit(u'0');
    if (typeByte & ComplexPolarFlag) {
        // The degrees flag of the number itself takes precedence over the current angle mode.
        const TAngleMode mode = (typeByte & ComplexDegreesFlag) ? AngleDegrees
                                                                : static_cast<TAngleMode>(CurrentLanguageSettings().angleMode);
        TBcdComplex polar;
        ComplexToPolarRounded(z, mode, &polar);
        // Tested after rounding, so an angle that rounds to zero leaves just the modulus.
        if (IsRealZero(&polar.im))
            return PrintRealValue(&polar.re, sink);
        return (!pairs || sink->AppendUnit(u'(')) && PrintRealValue(&polar.re, sink) &&
               sink->AppendUnit(kAngleSign) && PrintRealValue(&polar.im, sink) && (!pairs || sink->AppendUnit(u')'));
    }
    // Pair form "(re,im)" is used when the installed source asks for it, but a number without an
    // imaginary part still prints as a plain real.
    if (pairs) {
        if (IsRealZero(&z->im))
            return PrintRealValue(&z->re, sink);
        return sink->AppendUnit(u'(') && PrintRealValue(&z->re, sink) && sink->AppendUnit(u',') &&
               PrintRealValue(&z->im, sink) && sink->AppendUnit(u')');
    }
    return PrintComplexRectangular(z, sink);
}

bool PrintInteger(const TVexaObj *obj, TTextSink *sink)
{
    const TLanguageSettings settings = CurrentLanguageSettings();
    const int code = IntegerBase(obj);
    // Codes 1 to 4 select an entry of kRadix directly; any other code means the base of the
    // settings, masked to 0..3 so that it stays inside the table.
    const int baseIndex = code >= 1 && code <= 4 ? code - 1 : (settings.integerBase & 3);
    const std::uint64_t radix = static_cast<std::uint64_t>(kRadix[baseIndex]);
    const int width = IntegerWidth(obj);
    const std::uint64_t mask = IntegerWidthMask(obj);
    std::uint64_t value = As<TIntegerObj>(obj)->value & mask;
    if (!sink->AppendUnit(u'#'))
        return false;
    // A negative width marks a signed integer. With an 8-bit mask of 255 the sign bit is 128: the
    // value 254 is turned into 2 and printed after a minus, while 128 maps to itself and prints as
    // minus 128.
    if (width < 0) {
        const std::uint64_t signBit = (mask >> 1) + 1;
        if (value & signBit) {
            value = (~value + 1) & mask;
            if (!sink->AppendUnit(kSignedMinus))
                return false;
        }
    }
    // Base 2 is the longest case with 64 digits for a 64-bit value, so 66 is enough. The digits
    // come out lowest first and are written back in reverse; the do loop makes sure that 0 still
    // yields one digit.
    char16_t digits[66];
    int n = 0;
    do {
        digits[n++] = kDigits[value % radix];
        value /= radix;
    } while (value != 0);
    while (n > 0)
        if (!sink->AppendUnit(digits[--n]))
            return false;
    // The width is written only if it differs from the current setting, between the digits and the
    // base letter: 255 with width 8 in base 16 then reads "#FF:8h".
    if (width != settings.integerWidth) {
        char16_t number[24];
        Int64ToWStr(width, number);
        if (!sink->AppendUnit(u':') || !sink->Append(number))
            return false;
    }
    return sink->AppendUnit(kBaseLetters[baseIndex]);
}

bool PrintString(const TVexaObj *obj, TTextSink *sink)
{
    const char16_t *text = StringText(obj);
    const int length = StringLength(obj);
    if (!sink->AppendUnit(u'"'))
        return false;
    // A quote inside the text is doubled, so a"b is written as "a""b". Printing also ends at a 0
    // unit found before the stored length.
    for (int i = 0; i < length && text[i]; ++i) {
        if (text[i] == u'"' && !sink->AppendUnit(u'"'))
            return false;
        if (!sink->AppendUnit(text[i]))
            return false;
    }
    return sink->AppendUnit(u'"');
}

bool PrintMatrix(const TVexaObj *obj, TTextSink *sink)
{
    const TVexaMatrice *m = MatrixOf(obj);
    const bool complex = IsComplexMatrix(m);
    // Takes a flat index, row times columns plus column. Complex elements are passed type byte 0,
    // so they never print in polar form; they set the bracket bit themselves, while reals need the
    // scope here.
    auto element = [&](std::uint32_t index) {
        TBcdComplex z;
        if (complex) {
            GetComplexMatrixItem(m, index, &z);
            return PrintComplexValue(&z, 0, sink);
        }
        GetRealMatrixItem(m, index, &z.re);
        TBracketScope bracket(sink, true);
        return PrintRealValue(&z.re, sink);
    };
    if (!sink->AppendUnit(u'['))
        return false;
    // A vector gets a single pair of brackets, whereas a matrix has another pair around each row:
    // "[1,2]" against "[[1,2],[3,4]]".
    if (IsVectorMatrix(m)) {
        for (std::uint32_t i = 0; i < m->columns; ++i)
            if ((i > 0 && !AppendItemSeparator(sink)) || !element(i))
                return false;
        return sink->AppendUnit(u']');
    }
    for (std::uint32_t r = 0; r < m->rows; ++r) {
        // Rows are parted by the bare separator; only the elements within a row go through
        // AppendItemSeparator, which may add a blank.
        if ((r > 0 && !sink->AppendUnit(LanguageListSeparator())) || !sink->AppendUnit(u'['))
            return false;
        for (std::uint32_t c = 0; c < m->columns; ++c)
            if ((c > 0 && !AppendItemSeparator(sink)) || !element(r * m->columns + c))
                return false;
        if (!sink->AppendUnit(u']'))
            return false;
    }
    return sink->AppendUnit(u']');
}

bool PrintList(const TVexaObj *obj, TTextSink *sink)
{
    if (!sink->AppendUnit(u'{'))
        return false;
    for (int i = 0; i < ListCount(obj); ++i)
        if ((i > 0 && !AppendItemSeparator(sink)) || !ObjectToText(ListItems(obj)[i], sink))
            return false;
    return sink->AppendUnit(u'}');
}

bool PrintIdentifier(const TVexaObj *obj, TTextSink *sink)
{
    // The qualifier is joined to the name by the decimal mark of the language, so this character
    // changes with the setting.
    if (QualifierLength(obj) > 0 &&
        (!sink->Append(IdentifierQualifier(obj), QualifierLength(obj)) || !sink->AppendUnit(LanguageDecimalMark())))
        return false;
    return sink->Append(IdentifierName(obj), IdentifierNameLength(obj));
}

bool PrintUnitValue(const TVexaObj *obj, TTextSink *sink)
{
    // A name would take the "_" and the unit into itself. A "(" node brings
    // its own parentheses; enclosing it again would add a pair on every
    // round trip.
    const TVexaObj *value = As<TUnitObj>(obj)->value;
    const bool bracketed = IsObjectOfType(value, ObjCall) && BuiltinRow(As<TCallObj>(value)->desc) == RowParenthesis;
    const bool named = !bracketed && (IsObjectOfType(value, ObjCall) || IsObjectOfType(value, ObjIdentifier));
    // Calls and identifiers are enclosed in parentheses, other values are not; in both cases the
    // bracket bit is set while the value prints.
    if (!PrintOperand(value, sink, named, true) || !sink->AppendUnit(u'_'))
        return false;
    bool ok;
    // The unit as it was typed is used if the object kept it; otherwise the text is built from the
    // items in a temporary buffer with one extra unit for the terminating 0.
    if (UnitObjectTextLength(obj) > 0) {
        ok = sink->Append(UnitObjectText(obj), UnitObjectTextLength(obj));
    } else {
        const int length = UnitTextLength(UnitItems(obj), UnitItemBytes(obj));
        auto *text = static_cast<char16_t *>(std::malloc(2 * (static_cast<std::size_t>(length) + 1)));
        ok = text && UnitText(UnitItems(obj), UnitItemBytes(obj), text, length + 1) && sink->Append(text);
        std::free(text);
    }
    // Noted after the unit text is written, so that EndsInUnitText can tell whether anything has
    // followed since.
    g_unitSink = sink;
    g_unitEnd = sink->Length();
    return ok;
}

// The statements of a block separated by "; ". A RETURN, BREAK, CONTINUE
// or KILL as the last statement keeps the ";" that the grammar wants after
// it, so that the block reads back.
bool PrintBlock(const TVexaObj *obj, TTextSink *sink)
{
    const int count = ListCount(obj);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !sink->Append(u"; "))
            return false;
        if (!ObjectToText(ListItems(obj)[i], sink))
            return false;
    }
    // An empty block prints nothing, and the access to the last statement below needs at least
    // one.
    if (count == 0)
        return true;
    const TVexaObj *last = ListItems(obj)[count - 1];
    const int row = IsObjectOfType(last, ObjCall) ? BuiltinRow(As<TCallObj>(last)->desc) : -1;
    // Relies on the rows from RowReturn to RowKill standing together in the table, with nothing in
    // between that must not get the ";". A statement that is not a call has row -1 and falls
    // outside.
    const bool jumpEnds = row >= RowReturn && row <= RowKill;
    return !jumpEnds || sink->AppendUnit(u';');
}

bool PrintUserFunction(const TVexaObj *obj, TTextSink *sink)
{
    // The texts are stored by index: 0 is the function name, 1 to params are the parameters, and
    // params + 1 is the extra text, present only with its flag.
    const int params = UserFunctionParamCount(obj);
    if (!sink->LineBreak())
        return false;
    if ((obj->type & UserFunctionExportedFlag) && !sink->Append(u"EXPORT "))
        return false;
    if ((obj->type & UserFunctionExtraTextFlag) &&
        (!sink->Append(u"VIEWS \"") || !sink->Append(UserFunctionText(obj, params + 1)) || !sink->Append(u"\" ")))
        return false;
    if (!sink->Append(UserFunctionText(obj, 0)))
        return false;
    // Without parameters the parentheses are left out as well.
    if (params > 0) {
        if (!sink->AppendUnit(u'('))
            return false;
        for (int i = 1; i <= params; ++i)
            if ((i > 1 && !sink->AppendUnit(LanguageListSeparator())) || !sink->Append(UserFunctionText(obj, i)))
                return false;
        if (!sink->AppendUnit(u')'))
            return false;
    }
    return sink->LineBreak() && sink->AppendText(u"BEGIN ") && ObjectToText(As<TUserFunctionObj>(obj)->body, sink) &&
           sink->AppendText(u" END;");
}

bool PrintCas(const TVexaObj *obj, TTextSink *sink)
{
    // The text comes from a service that may not be installed, in which case text is null. What
    // the service returns belongs to this function and is freed below on success and failure
    // alike.
    const auto casText = CasServices().casValueToText;
    char16_t *text = casText ? casText(*CasObjectValue(const_cast<TVexaObj *>(obj))) : nullptr;
    // Bare output is only the expression; otherwise it is wrapped as CAS("...").
    const bool bare = (sink->layout & SinkCasBare) != 0;
    const bool ok = (bare || sink->Append(u"CAS(\"")) && sink->Append(text) && (bare || sink->Append(u"\")"));
    std::free(text);
    return ok;
}

bool PrintReal(const TVexaObj *obj, TTextSink *sink)
{
    TBcdReal value;
    RealObjectValue(obj, &value);
    return PrintRealValue(&value, sink);
}

bool PrintComplex(const TVexaObj *obj, TTextSink *sink)
{
    TBcdComplex z;
    ComplexObjectValue(obj, &z);
    // The type byte goes along because it holds the polar and degrees flags.
    return PrintComplexValue(&z, obj->type, sink);
}

bool PrintError(const TVexaObj *obj, TTextSink *sink)
{
    // An error prints as the message that belongs to its code, not as the number.
    return sink->Append(UiString(static_cast<std::uint32_t>(ErrorMessageId(ErrorObjectCode(obj)))));
}

// Fills the unused slots of the table, so that each of the 16 type values has something to call.
bool PrintUnknown(const TVexaObj *, TTextSink *sink) { return sink->Append(u"UnknownType"); }

using TTypePrinter = bool (*)(const TVexaObj *obj, TTextSink *sink);

// By type nibble.
const TTypePrinter kTypePrinters[16] = {
    PrintReal,        PrintInteger,     PrintString,  PrintComplex, PrintMatrix,  PrintError,
    PrintList,        PrintIdentifier,  PrintCallNode, PrintUnitValue, PrintBlock, PrintUserFunction,
    PrintUnknown,     PrintUnknown,     PrintCas,     PrintUnknown,
};

} // namespace

bool ObjectToText(const TVexaObj *obj, TTextSink *sink)
{
    // A missing object prints nothing and counts as success.
    if (!obj)
        return true;
    // A sink without settings borrows a set built here for the whole tree. The pointer is cleared
    // again before that local object goes away, so the sink never keeps a dangling one.
    if (!sink->printSettings) {
        CCalcPrintData current(false);
        sink->printSettings = &current;
        const bool ok = ObjectToText(obj, sink);
        sink->printSettings = nullptr;
        return ok;
    }
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // Only the outermost call sets the reference point. The difference below is taken in whichever
    // direction is positive, so it does not matter which way the stack grows.
    if (g_depth == 0)
        g_stackStart = frame;
    const std::uintptr_t used = g_stackStart > frame ? g_stackStart - frame : frame - g_stackStart;
    // This refusal comes before the depth is raised, so the early return leaves the counter
    // balanced. The sink can also refuse further objects through NoteObject.
    if (g_depth >= kNestingLimit || used > kStackBudget || !sink->NoteObject())
        return false;
    // Forgets the mark of an earlier print; a new sink could lie at the same address and be
    // mistaken for the old one.
    if (g_depth == 0)
        g_unitSink = nullptr;
    ++g_depth;
    const bool ok = kTypePrinters[ObjectType(obj)](obj, sink);
    --g_depth;
    return ok;
}

// The result of printing is ignored, so a print that broke off returns what was written up to
// then. If the sink has no text, an empty string is allocated, and null comes back only if that
// fails too. The caller owns the result.
char16_t *ObjectToNewText(const TVexaObj *obj, CVexaPrintData *printSettings, unsigned flags)
{
    TTextSink sink(printSettings, static_cast<std::uint16_t>(SinkSingleLine | ((flags & PrintCasBareFlag) ? SinkCasBare : 0)));
    ObjectToText(obj, &sink);
    char16_t *text = sink.TakeText();
    if (!text) {
        text = static_cast<char16_t *>(std::malloc(sizeof(char16_t)));
        if (text)
            *text = 0;
    }
    return text;
}

// Unlike ObjectToNewText it never hands out partial text: on failure *text is null. Every failure
// gives the same code, so a tree that is too deep is reported as lack of memory as well.
TErrorCode ObjectToNewTextChecked(const TVexaObj *obj, CVexaPrintData *printSettings, unsigned flags,
                                  char16_t **text)
{
    TTextSink sink(printSettings, static_cast<std::uint16_t>(SinkSingleLine | ((flags & PrintCasBareFlag) ? SinkCasBare : 0)));
    *text = nullptr;
    if (!ObjectToText(obj, &sink))
        return ErrInsufficientMemory;
    *text = sink.TakeText();
    return *text ? ErrNone : ErrInsufficientMemory;
}

// Gives text that does not depend on the current number format: standard format, 11 digits, no
// grouping pattern, unlimited width. The decimal mark still follows the language and the font size
// is copied from the current settings.
char16_t *ObjectToNewTextStd(const TVexaObj *obj)
{
    CVexaPrintData settings;
    settings.decimalMark = LanguageDecimalMark();
    settings.exponentMark = DefaultExponentMark;
    settings.minusSign = DefaultMinusSign;
    settings.groupPattern = nullptr;
    settings.maxWidth = UnlimitedWidth;
    // The font size is shifted into its own field and masked, so that it cannot spill into the
    // other format bits.
    settings.format = PrintLeadingZero |
                      ((static_cast<std::uint32_t>(CurrentNumberSettings().fontSize) << PrintFontShift) & PrintFontMask);
    settings.SetFormat(FormatStandard);
    settings.SetDigits(11);
    return ObjectToNewText(obj, &settings, 0);
}

// Passing null brings back the default, which never asks for pairs.
void SetComplexPairSource(bool (*source)()) { g_complexPairSource = source ? source : NoComplexPairs; }

char16_t LanguageListSeparator() { return ListSeparatorOfSetting(CurrentLanguageSettings().decimalMarkSetting); }

char16_t LanguageDecimalMark() { return DecimalMarkOfSetting(CurrentLanguageSettings().decimalMarkSetting); }

bool AppendItemSeparator(TTextSink *sink)
{
    if (!sink->AppendUnit(LanguageListSeparator()))
        return false;
    TDigitGroups groups;
    groups.Build(sink->printSettings ? sink->printSettings->groupPattern : nullptr);
    // If digit groups are written with separators, a blank follows the list separator, which keeps
    // the end of an item apart from a break between digit groups.
    return !groups.hasSeparators || sink->AppendUnit(u' ');
}

bool EndsInUnitText(const TTextSink *sink)
{
    // True only while nothing has been appended since the unit text. The sink is compared by
    // address and never read through the stored pointer.
    return sink == g_unitSink && sink->Length() == g_unitEnd;
}

// The two switches are independent: enclose writes parentheses into the text, while bracket only
// sets the print bit that number formatting sees. The bit is restored when the operand is done.
bool PrintOperand(const TVexaObj *obj, TTextSink *sink, bool enclose, bool bracket)
{
    TBracketScope scope(sink, bracket);
    if (!enclose)
        return ObjectToText(obj, sink);
    return sink->AppendUnit(u'(') && ObjectToText(obj, sink) && sink->AppendUnit(u')');
}
