/*
 * Reads, writes and merges the fields of one spreadsheet record. An attribute number selects the
 * field: GetAttribute wraps it in an object, and SetAttribute checks a value against RangeOf
 * before storing it. Inherit is written as -1 from outside but stored in three ways: -1 in the
 * small format fields, 0 in the two-bit flag fields and SheetInheritColour in the colours.
 * MergeFormat uses those markers to lay one record's formats over another's.
 */
#include "Tamsk/apps/spreadsheet/sheet_cell.h"

#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdint>

namespace {

// Filled at compile time through constinit, so code that runs during static initialisation already
// finds it complete.
constinit TRealObj g_emptyRecord{{0, static_cast<std::uint8_t>(ObjReal | EmptyValueFlag), KindPositive}, 0, 0};

// Range of a numeric attribute's written value.
struct TAttributeRange {
    int low;
    int high;
};

// Both ends are inclusive, and -1 is the inherit value. The colours' upper end, 32768, equals
// SheetInheritColour: GetAttribute reads an inheriting colour as 32768, and writing that number
// back makes it inherit again. Flag fields are stored one higher, so -1..2 becomes 0..3 and just
// fits two bits.
TAttributeRange RangeOf(int n)
{
    switch (n) {
    case SheetAttrNumberFormat: return {-1, 5};
    case SheetAttrDigits: return {-1, 11};
    case SheetAttrFont: return {-1, 6};
    case SheetAttrTextColour:
    case SheetAttrFillColour: return {-1, 32768};
    case SheetAttrHorizontal:
    case SheetAttrVertical: return {-1, 2};
    default: return {-1, 1};   // quotes, textbook
    }
}

// Meant only for the four flag attributes; any other number would fall through to the textbook
// field.
int FlagShiftOf(int n)
{
    switch (n) {
    case SheetAttrHorizontal: return SheetHorizontalShift;
    case SheetAttrVertical: return SheetVerticalShift;
    case SheetAttrQuotes: return SheetQuotesShift;
    default: return SheetTextbookShift;
    }
}

// An attribute's number: the empty value stands for -1 (inherit).
bool AttributeNumber(const TVexaObj *value, std::int32_t *out)
{
    if (IsEmptyValue(value)) {
        *out = -1;
        return true;
    }
    // The first call has no output and only tests the value; the number is fetched once that test
    // has passed.
    return GetIntValue(value, nullptr, false) && GetIntValue(value, out, false);
}

bool SetName(TSheetCell &cell, TVexaObj *value, TSheetAppData *sheet)
{
    if (IsObjectOfType(value, ObjString)) {
        const char16_t *text = StringText(value);
        if (!spreadsheet::IsValidName(sheet, text, &cell))
            return false;
        const int n = StringLength(value);
        // Runs over all nine units, so the tail of a longer old name is cleared: "ab" sets units 0
        // and 1 and zeroes 2 to 8. The closing zero depends on the name having at most
        // SheetNameUnits characters.
        for (int i = 0; i <= SheetNameUnits; ++i)
            cell.name[i] = i < n ? text[i] : 0;
        return true;
    }
    // A value that is no string can only remove the name, and must be the empty value or -1.
    std::int32_t number = 0;
    if (!AttributeNumber(value, &number) || number != -1)
        return false;
    cell.name[0] = 0;
    return true;
}

} // namespace

TVexaObj *const g_emptyValue = Obj(&g_emptyRecord);

bool IsEmptyValue(const TVexaObj *obj)
{
    return !obj || (ObjectType(obj) == ObjReal && (obj->type & EmptyValueFlag) != 0);
}

TSheetCell TSheetCell::New(int row, int column)
{
    TSheetCell cell;
    cell.content = g_emptyValue;
    cell.row = static_cast<std::uint16_t>(row);
    cell.column = static_cast<std::uint16_t>(column);
    return cell;
}

// The initial flags 0x6A are the bits 01 10 10 10: horizontal 1, vertical 2, quotes 2, textbook 2.
// GetAttribute reports them as 0, 1, 1 and 1. Number format, digits, font and colours stay at
// inherit.
TSheetCell TSheetCell::WholeSheet()
{
    TSheetCell cell = New(0, 0);
    cell.size = 0;
    cell.flags = SheetInitialFlags;
    return cell;
}

void TSheetCell::SetContent(TVexaObj *obj)
{
    // The new content is retained before the old is released, so storing the object the record
    // already holds cannot free it in between.
    TVexaObj *old = content;
    content = IsEmptyValue(obj) ? nullptr : obj;
    RetainObject(content);
    // New puts g_emptyValue into content without taking a reference, so there is none to give
    // back.
    if (old != g_emptyValue)
        ReleaseObjectRef(old);
}

TVexaObj *TSheetCell::GetAttribute(int n) const
{
    switch (n) {
    case SheetAttrContent: return HasContent() ? content : g_emptyValue;
    case SheetAttrName: return NewStringFromText(name, -1, false);
    case SheetAttrNumberFormat: return NewRealFromInt(numberFormat, false);
    case SheetAttrDigits: return NewRealFromInt(digits, false);
    case SheetAttrFont: return NewRealFromInt(font, false);
    case SheetAttrTextColour: return NewRealFromInt(textColour, false);
    case SheetAttrFillColour: return NewRealFromInt(fillColour, false);
    case SheetAttrHorizontal:
    case SheetAttrVertical:
    case SheetAttrQuotes:
    // Undoes the offset of one used in storage: a field of 0 reads as -1, inherit.
    case SheetAttrTextbook: return NewRealFromInt(FlagField(FlagShiftOf(n)) - 1, false);
    case SheetAttrAll: {
        TVexaObj *list = NewList(SheetAttributeCount);
        if (IsErrorObject(list))
            return list;
        // Item i holds attribute i + 1, the same numbering SetAttribute uses for a list. The
        // recursion goes one level deep, as i + 1 is never SheetAttrAll.
        for (int i = 0; i < SheetAttributeCount; ++i) {
            TVexaObj *item = GetAttribute(i + 1);
            if (!item || IsErrorObject(item)) {
                ReleaseObject(list);
                return ErrorObject(ErrInsufficientMemory);
            }
            ListReplaceItem(list, i, item);
        }
        return list;
    }
    default: return StaticZero();
    }
}

bool TSheetCell::SetAttribute(TVexaObj *value, int n, TSheetAppData *sheet)
{
    if (n == SheetAttrContent) {
        SetContent(value);
        return true;
    }
    if (n == SheetAttrName)
        return SetName(*this, value, sheet);
    if (n == SheetAttrAll) {
        if (IsObjectOfType(value, ObjList)) {
            // Items past the eleventh are ignored, and a shorter list leaves the remaining
            // attributes alone: three items set content, name and number format.
            const int count = ListCount(value) < SheetAttributeCount ? ListCount(value) : SheetAttributeCount;
            for (int i = 0; i < count; ++i)
                if (!SetAttribute(ListItems(value)[i], i + 1, sheet))
                    return false;
            return true;
        }
        if (!IsEmptyValue(value))
            return false;
        // The empty value resets the record, name included, but keeps its position and size. The
        // content is released first, because the assignment below overwrites the pointer without
        // releasing anything.
        const TSheetCell fresh = New(row, column);
        SetContent(nullptr);
        const std::int16_t keptSize = size;
        *this = fresh;
        content = nullptr;
        size = keptSize;
        return true;
    }
    if (n < SheetAttrNumberFormat || n > SheetAttrTextbook)
        return false;
    std::int32_t number = 0;
    const TAttributeRange range = RangeOf(n);
    // Tested before anything is stored. The ranges also make the narrowing casts below lossless.
    if (!AttributeNumber(value, &number) || number < range.low || number > range.high)
        return false;
    switch (n) {
    case SheetAttrNumberFormat: numberFormat = static_cast<std::int8_t>(number); break;
    case SheetAttrDigits: digits = static_cast<std::int8_t>(number); break;
    case SheetAttrFont: font = static_cast<std::int8_t>(number); break;
    case SheetAttrTextColour:
        textColour = number < 0 ? SheetInheritColour : static_cast<std::uint16_t>(number);
        break;
    case SheetAttrFillColour:
        fillColour = number < 0 ? SheetInheritColour : static_cast<std::uint16_t>(number);
        break;
    default: SetFlagField(FlagShiftOf(n), number + 1); break;
    }
    return true;
}

// Defaults go in first, so the record's own settings win over them; when several records are
// merged in turn, the last one that sets a field wins. Content, name and size are not touched.
void TSheetCell::MergeFormat(const TSheetCell *record, bool defaults)
{
    if (defaults) {
        const TCalcSettings *settings = g_system ? &g_system->settings : nullptr;
        if (numberFormat < 0)
            numberFormat = static_cast<std::int8_t>(settings ? settings->format : 0);
        if (digits < 0)
            digits = static_cast<std::int8_t>(settings ? settings->digits : 0);
        // The setting counts font sizes from 1 and the field from 0, so size 3 becomes 2. A
        // missing or zero size gives 0.
        if (font < 0)
            font = static_cast<std::int8_t>(settings && settings->fontSize > 0 ? settings->fontSize - 1 : 0);
        // In this field 1 means on and 2 means off, since 0 is taken by inherit.
        if (FlagField(SheetTextbookShift) == 0)
            SetFlagField(SheetTextbookShift, settings && (settings->homeFlags & HomeFlagTextbook) ? 1 : 2);
        for (int shift : {SheetQuotesShift, SheetVerticalShift, SheetHorizontalShift})
            if (FlagField(shift) == 0)
                SetFlagField(shift, 1);
        if (fillColour == SheetInheritColour)
            fillColour = ThemeColour(kThemeBackground);
        if (textColour == SheetInheritColour)
            textColour = ThemeColour(kThemeText);
    }
    if (!record)
        return;
    // An inherit marker in the record leaves the field as it is: with digits at 4 here, a record
    // with -1 keeps 4 and one with 2 gives 2.
    if (record->numberFormat >= 0)
        numberFormat = record->numberFormat;
    if (record->digits >= 0)
        digits = record->digits;
    if (record->font >= 0)
        font = record->font;
    for (int shift : {SheetTextbookShift, SheetQuotesShift, SheetVerticalShift, SheetHorizontalShift})
        if (record->FlagField(shift) != 0)
            SetFlagField(shift, record->FlagField(shift));
    if (record->fillColour != SheetInheritColour)
        fillColour = record->fillColour;
    if (record->textColour != SheetInheritColour)
        textColour = record->textColour;
}
