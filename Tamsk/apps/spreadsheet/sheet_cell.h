// One record of a spreadsheet: the content of a cell, row, column or of the
// whole sheet, and the formats that go with it. A record holds one
// reference on a heap content; null or the empty value means no content.
// Attributes number the record's fields for the language's Cell variable.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

struct TSheetAppData;

// The sheet's extent: rows 1..10000, columns 1..702 (A..ZZ).
inline constexpr int SheetRowCount = 10000;
inline constexpr int SheetColumnCount = 702;
// Names of records: at most 8 characters.
inline constexpr int SheetNameUnits = 8;
// No colour: the record inherits it.
inline constexpr std::uint16_t SheetInheritColour = 0x8000;

// The empty value: a static zero real whose type byte carries 0x80. It is
// never counted or freed.
extern TVexaObj *const g_emptyValue;
inline constexpr std::uint8_t EmptyValueFlag = 0x80;
// Null, or a real carrying the empty flag.
bool IsEmptyValue(const TVexaObj *obj);

// Fields of the flags byte: 2 bits each, 0 meaning inherit.
inline constexpr int SheetTextbookShift = 0;
inline constexpr int SheetQuotesShift = 2;
inline constexpr int SheetVerticalShift = 4;
inline constexpr int SheetHorizontalShift = 6;
// The whole sheet's initial flags: textbook off, quotes hidden, vertically
// centred, left aligned.
inline constexpr std::uint8_t SheetInitialFlags = 0x6A;

// Attribute numbers.
enum TSheetAttribute : int {
    SheetAttrAll = -1,
    SheetAttrValue = 0,
    SheetAttrContent = 1,
    SheetAttrName = 2,
    SheetAttrNumberFormat = 3,
    SheetAttrDigits = 4,
    SheetAttrFont = 5,
    SheetAttrTextColour = 6,
    SheetAttrFillColour = 7,
    SheetAttrHorizontal = 8,
    SheetAttrVertical = 9,
    SheetAttrQuotes = 10,
    SheetAttrTextbook = 11,
};
inline constexpr int SheetAttributeCount = 11;

struct TSheetCell {
    TVexaObj *content = nullptr;
    std::uint16_t row = 0;       // 0 in column records and the whole-sheet record
    std::uint16_t column = 0;    // 0 in row records and the whole-sheet record
    std::int16_t size = -1;      // width of a column, height of a row; -1 default, 0 hidden
    char16_t name[SheetNameUnits + 1] = {};
    std::int8_t numberFormat = -1;   // -1 inherit, 0..5
    std::int8_t digits = -1;         // -1 inherit, 0..11
    std::int8_t font = -1;           // -1 inherit, 0..6
    std::uint8_t flags = 0;
    std::uint16_t fillColour = SheetInheritColour;
    std::uint16_t textColour = SheetInheritColour;

    // A new record at (row, column), and the whole-sheet record as it starts.
    static TSheetCell New(int row, int column);
    static TSheetCell WholeSheet();

    bool HasContent() const { return !IsEmptyValue(content); }
    // Takes a reference on the new content (null or the empty value store
    // null) and releases the old one.
    void SetContent(TVexaObj *obj);
    // Attribute n as a new object (or the content itself); any number
    // outside -1..11, and 0, read as the static real 0.
    TVexaObj *GetAttribute(int n) const;
    // False, with the record unchanged, for a value out of the attribute's
    // range or of the wrong kind. The sheet validates names.
    bool SetAttribute(TVexaObj *value, int n, TSheetAppData *sheet);
    // Resolves an effective format in place: with defaults, every field
    // still at inherit takes the calculator's default; then every field of
    // record that is not inherit replaces this one's.
    void MergeFormat(const TSheetCell *record, bool defaults);

    int FlagField(int shift) const { return (flags >> shift) & 3; }
    void SetFlagField(int shift, int value)
    {
        flags = static_cast<std::uint8_t>((flags & ~(3 << shift)) | ((value & 3) << shift));
    }
};
