// Units written after "_": one factor outside parentheses, products and
// quotients of prefixed unit names with powers inside them, nested at most 16
// deep, turned into the items of a value with units.
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/parser/parser_rules.h"
#include "Tamsk/language/objects/unit_values.h"

#include <vector>

namespace {

// The outermost "(" is read at level 0, so level 15 can still open a group and level 16 is
// refused.
constexpr int kGroupNesting = 16;
// Keeps each exponent within what the signed byte in TUnitItem can hold.
constexpr int kExponentLimit = 127;

// The items form one flat list; a group is just the stretch from its first index to the current
// end, so it can be scaled once it is closed.
struct TUnitReader {
    TParser *parser;
    std::vector<TUnitItem> items;
};

// A power directly after a unit name or ")": "²", U+E004, "^n", "^(-n)".
TErrorCode ReadPower(TParser *parser, int *power)
{
    // Text without a power is no error: the power stays 1 and the cursor does not move.
    const char16_t *p = parser->cursor;
    *power = 1;
    if (*p == SquareSign) {
        *power = 2;
        parser->cursor = p + 1;
        return ErrNone;
    }
    if (*p == InverseSign) {
        *power = -1;
        parser->cursor = p + 1;
        return ErrNone;
    }
    if (*p != u'^')
        return ErrNone;
    ++p;
    const bool bracket = *p == u'(';
    if (bracket)
        ++p;
    bool negative = false;
    if (*p == u'-' || *p == MinusSign) {
        negative = true;
        ++p;
    }
    // Set before the checks, so that a failure leaves the cursor at the character that did not
    // fit.
    parser->cursor = p;
    if (!IsDecimalDigit(*p))
        return ErrSyntax;
    // Takes one or two digits and refuses a third: "^12" gives 12, "^123" fails. The sign is
    // allowed without parentheses too, so "^-2" and "^(-2)" both give -2.
    int value = *p++ - u'0';
    if (IsDecimalDigit(*p))
        value = value * 10 + (*p++ - u'0');
    parser->cursor = p;
    if (IsDecimalDigit(*p))
        return ErrSyntax;
    if (bracket) {
        if (*p != u')')
            return ErrSyntax;
        ++p;
    }
    parser->cursor = p;
    *power = negative ? -value : value;
    return ErrNone;
}

// Multiplies exponents from first to the end of the list. A failure may leave some of them already
// changed, which does no harm because the error ends the whole unit.
TErrorCode ScaleItems(TUnitReader &reader, std::size_t first, int factor)
{
    for (std::size_t i = first; i < reader.items.size(); ++i) {
        const int exponent = reader.items[i].exponent * factor;
        if (exponent < -kExponentLimit || exponent > kExponentLimit)
            return ErrSyntax;
        reader.items[i].exponent = static_cast<std::int8_t>(exponent);
    }
    return ErrNone;
}

TErrorCode ReadUnitItem(TUnitReader &reader, bool dividing)
{
    TParser *parser = reader.parser;
    const char16_t *start = parser->cursor;
    TUnitItem item{NoUnitPrefix, ReadUnitName(&parser->cursor), 1};
    // The plain name is tried before prefix plus name, so a text that fits both ways is read as
    // the unit without a prefix.
    if (item.unit == NoUnitName) {
        item.prefix = ReadSiPrefix(&parser->cursor);
        if (item.prefix != NoUnitPrefix)
            item.unit = ReadUnitName(&parser->cursor);
        if (item.unit == NoUnitName) {
            // A prefix may have been consumed without a unit after it, so the cursor returns to
            // the start of the name.
            parser->cursor = start;
            return ErrSyntax;
        }
    }
    if (static_cast<int>(reader.items.size()) >= UnitItemsMax)
        return ErrSyntax;
    int power = 1;
    const TErrorCode code = ReadPower(parser, &power);
    if (!IsMathOk(code))
        return code;
    // Added before scaling, because ScaleItems works on what is in the list; the division is
    // folded into the sign of the exponent.
    reader.items.push_back(item);
    return ScaleItems(reader, reader.items.size() - 1, dividing ? -power : power);
}

TErrorCode ReadFactor(TUnitReader &reader, bool dividing, int level)
{
    TParser *parser = reader.parser;
    SkipBlanks(parser);
    // A leading "1/" turns the direction round: after "/" it makes the factor multiply again.
    if (parser->cursor[0] == u'1' && parser->cursor[1] == u'/') {
        dividing = !dividing;
        parser->cursor += 2;
        SkipBlanks(parser);
    }
    // Outside parentheses this one unit is all that is read: in "_m/s" the "/s" remains for the
    // caller, and "_(m/s)" is needed for the quotient.
    if (*parser->cursor != u'(')
        return ReadUnitItem(reader, dividing);
    if (level >= kGroupNesting)
        return ErrSyntax;
    ++parser->cursor;
    // Marks where the group starts. For "(m/s^2)^2" the items are first m with 1 and s with -2;
    // the outer power then turns them into 2 and -4.
    const std::size_t first = reader.items.size();
    bool innerDividing = false;
    for (;;) {
        TErrorCode code = ReadFactor(reader, innerDividing, level + 1);
        if (!IsMathOk(code))
            return code;
        SkipBlanks(parser);
        const char16_t c = *parser->cursor;
        if (c == u')') {
            ++parser->cursor;
            break;
        }
        if (c != u'*' && c != u'/')
            return ErrSyntax;
        // The operator holds for the next factor only: in "(a/b*c)" just b is divided by.
        innerDividing = c == u'/';
        ++parser->cursor;
    }
    int power = 1;
    const TErrorCode code = ReadPower(parser, &power);
    if (!IsMathOk(code))
        return code;
    return ScaleItems(reader, first, dividing ? -power : power);
}

// Past the ")" that balances the groups open at the failure.
const char16_t *SkipOpenGroups(const char16_t *start, const char16_t *end)
{
    // The text before the failure tells how many groups are open; the second loop then runs until
    // they are closed or the text ends. With no open group the position stays as it was.
    int open = 0;
    for (const char16_t *p = start; p < end; ++p)
        open += *p == u'(' ? 1 : *p == u')' ? -1 : 0;
    const char16_t *p = end;
    for (; *p && open > 0; ++p)
        open += *p == u'(' ? 1 : *p == u')' ? -1 : 0;
    return p;
}

} // namespace

// Takes over value: it is released if the unit cannot be read and otherwise goes into the new
// object. In lenient mode the cursor also moves past the rest of the broken unit, so reading can
// go on behind it.
TErrorCode ParseUnitExpression(TParser *parser, TVexaObj *value)
{
    const char16_t *text = parser->cursor;
    TUnitReader reader{parser, {}};
    TErrorCode code = ReadFactor(reader, false, 0);
    if (!IsMathOk(code)) {
        ReleaseObject(value);
        if (parser->lenient)
            parser->cursor = SkipOpenGroups(text, parser->cursor);
        return code;
    }
    const int length = static_cast<int>(parser->cursor - text);
    // The text is passed along as typed, and PrintUnitValue prefers it to one built from the
    // items. The size counts three entries per item: prefix, unit and exponent.
    TVexaObj *unit = NewUnitObject(text, length, reader.items.data(), 3 * static_cast<int>(reader.items.size()), value);
    return parser->PushObject(unit);
}
