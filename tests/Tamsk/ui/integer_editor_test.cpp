// The integer editor: shifts, width steps and drags, negation and bases in
// browsing mode; typing into the four rows in editing mode; what OK and Esc
// leave in the target and report to the owner.
#include "Tamsk/ui/forms/integer_editor.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/ui/text/fonts.h"
#include "tests/Tamsk/ui/screen_hash.h"
#include "tests/Tamsk/ui/standard_windows_fixture.h"

namespace {

// Screens as first looked at.
constexpr std::uint64_t kGoldenEditor = 0xb9a0d93b71107cacull;
// Fingerprint of the whole screen in editing mode. A deliberate change to the drawing alters it;
// look at the saved PNG first, then take the new value from the failure message, which prints it
// in hex.
constexpr std::uint64_t kGoldenEditing = 0x71cd3d53ece4b014ull;

using BaseMenu::CBase;

// Static since the editor reports through a plain function that knows nothing of the fixture.
struct TReport {
    static inline int calls = 0;
    static inline Cwindow *owner = nullptr;
    static inline int argument = 0;
    static inline std::uint64_t value = 0;
    static inline int width = 0;
    static inline bool editorGone = false;
};

// Stores the value as it is in the object, without a mask, so a test can tell whether OK has
// already cut it to the width. It also notes whether g_integerEditor was cleared before the owner
// was called.
void RecordInteger(Cwindow *owner, int argument, TVexaObj *integer)
{
    ++TReport::calls;
    TReport::owner = owner;
    TReport::argument = argument;
    TReport::value = As<TIntegerObj>(integer)->value;
    TReport::width = IntegerWidth(integer);
    TReport::editorGone = g_integerEditor == nullptr;
}

class IntegerEditorTest : public StandardWindowsTest {
protected:
    void SetUp() override
    {
        StandardWindowsTest::SetUp();
        // Only the counter needs a reset, as each report overwrites the other fields.
        TReport::calls = 0;
    }
    void TearDown() override
    {
        // An assertion can end a test with the editor still open. It has to close before the slot
        // it points to is released and cleared.
        if (g_integerEditor)
            g_integerEditor->OnEscape(g_integerEditor);
        if (slot)
            ReleaseObjectRef(slot);
        slot = nullptr;
        StandardWindowsTest::TearDown();
    }
    // Drops the integer of the previous round and puts a new one in the slot with one reference.
    // The editor gets the slot's address, so OK can replace the object there; 7 is the argument
    // expected back in the report.
    CBase *Open(std::uint64_t value, int width, int base = 0)
    {
        if (slot)
            ReleaseObjectRef(slot);
        slot = NewInteger(value, width, base);
        RetainObject(slot);
        return OpenIntegerEditor(&slot, RecordInteger, 7);
    }
    // Masks to the current width, because the working object may keep bits above it after the
    // width was reduced. The const_cast is only for As; nothing is written.
    static std::uint64_t Shown(const CBase *editor)
    {
        return As<TIntegerObj>(const_cast<TVexaObj *>(editor->Working()))->value &
               IntegerWidthMask(editor->Working());
    }
    // Positive for an unsigned width, negative for a signed one: -16 means 16 bits with sign.
    static int Width(const CBase *editor) { return IntegerWidth(editor->Working()); }
    void Keys(std::initializer_list<int> codes)
    {
        for (int code : codes)
            Key(code);
    }

    TVexaObj *slot = nullptr;
};

TEST_F(IntegerEditorTest, ShiftsAndNegationInBrowsingMode)
{
    struct TCase {
        std::uint64_t value;
        int width;
        std::initializer_list<int> keys;
        std::uint64_t shown;
    };
    // The keys of a row add up: 0x00F0 shifted right by 1 is 0x0078, and left by 8 gives 0x7800.
    // Bits pushed out of the width are lost: 0x1234 shifted left by 4 is 0x12340, shown as 0x2340
    // in 16 bits.
    const TCase cases[] = {
        {0x00F0, 16, {kKeyRight}, 0x0078},
        {0x00F0, 16, {kKeyRight, 58}, 0x7800},         // shifted Left: 8 bits
        {std::uint64_t(-2), -16, {kKeyRight}, 0xFFFF}, // arithmetic for a signed width
        {0x8000, 16, {kKeyRight}, 0x4000},             // logical for an unsigned one
        {0x1234, 16, {110}, 0x0123},                   // alpha Right: 4 bits
        {0x1234, 16, {109}, 0x2340},                   // alpha Left: 4 bits
        {0x1234, 16, {161}, 0x0000},                   // shift-alpha Right: 16 bits
        {0x12, 32, {160}, 0x120000},                   // shift-alpha Left: 16 bits
        {0x00FF, 8, {59}, 0},                          // shifted Right: 8 bits
        {1, 8, {27}, 0xFF},                            // Neg
        {5, -8, {27, 27}, 5},
        {0x0F, 8, {}, 0x0F},
    };
    for (const TCase &c : cases) {
        CBase *editor = Open(c.value, c.width);
        ASSERT_NE(editor, nullptr);
        Keys(c.keys);
        EXPECT_EQ(Shown(editor), c.shown) << std::hex << c.value << " width " << std::dec << c.width;
        // Shifting and negating must not switch to editing mode, where the arrows would move the
        // cursor instead.
        EXPECT_FALSE(editor->Editing());
        Key(kKeyEsc);
    }
}

TEST_F(IntegerEditorTest, ShiftsOfAWholeWordFillInsteadOfWrapping)
{
    // Positive counts shift right and negative ones left. C++ leaves a shift of a 64-bit value by
    // 64 or more undefined, so such counts need a result of their own: 0, or all ones for a
    // negative signed value.
    EXPECT_EQ(CBase::ShiftedValue(0xFF, 64, 64), 0u);
    EXPECT_EQ(CBase::ShiftedValue(0xFF, 64, -64), 0u);
    EXPECT_EQ(CBase::ShiftedValue(0xFF, 64, 70), 0u);
    EXPECT_EQ(CBase::ShiftedValue(std::uint64_t(-4), -16, 64), ~std::uint64_t(0));
    EXPECT_EQ(CBase::ShiftedValue(4, -16, 64), 0u);
    // In 16 bits 0xFFFE has its top bit set and means -2. Shifted right by one it is -1, which
    // fills all 64 bits.
    EXPECT_EQ(CBase::ShiftedValue(0xFFFE, -16, 1), ~std::uint64_t(0)) << "sign read at the width";
}

TEST_F(IntegerEditorTest, WidthStepsKeepTheSignAndTheRange)
{
    struct TCase {
        int width;
        int key;
        int expected;
    };
    // Unsigned widths stop at 1 and 64, signed ones at -1 and -63. Up makes the width larger in
    // size whatever its sign, so -16 becomes -17, and bigger steps end at the limit: 60 goes to 64
    // and -60 to -63.
    const TCase cases[] = {
        {16, kKeyUp, 17},  {16, kKeyDown, 15}, {1, kKeyDown, 1},   {4, 63, 1},
        {64, kKeyUp, 64},  {60, 53, 64},       {60, 155, 64},      {32, 165, 16},
        {32, 104, 36},     {32, 114, 28},      {-16, kKeyUp, -17}, {-16, kKeyDown, -15},
        {-1, kKeyDown, -1}, {-60, 53, -63},    {-4, 63, -1},       {-63, kKeyUp, -63},
    };
    for (const TCase &c : cases) {
        CBase *editor = Open(3, c.width);
        ASSERT_NE(editor, nullptr);
        Key(c.key);
        EXPECT_EQ(Width(editor), c.expected) << "width " << c.width << " key " << c.key;
        Key(kKeyEsc);
    }
}

TEST_F(IntegerEditorTest, WidthChangeKeepsTheValueUntilOk)
{
    CBase *editor = Open(0xABCD, 16);
    ASSERT_NE(editor, nullptr);
    Keys({63, kKeyUp});   // 16 -> 8 -> 9 bits
    // Narrowing only changes what is shown. The working value keeps its upper bits, so widening
    // again before OK brings them back.
    EXPECT_EQ(As<TIntegerObj>(const_cast<TVexaObj *>(editor->Working()))->value, 0xABCDu);
    // Nine bits keep 0xABCD & 0x1FF = 0x1CD.
    EXPECT_EQ(std::u16string(editor->RowText(CBase::kRowHex)), u"1CD");
    Key(kKeyEnter);
    ASSERT_EQ(TReport::calls, 1);
    EXPECT_EQ(TReport::width, 9);
    EXPECT_EQ(TReport::value, 0x1CDu) << "OK stores through the width";
}

TEST_F(IntegerEditorTest, DragsShiftOrResizeFromTheFingerDownState)
{
    struct TCase {
        int width;
        int a, b;
        std::uint64_t shown;
        int expectedWidth;
    };
    // Ten pixels sideways make one bit and eight pixels up or down one width step: 25 / 10 gives 2
    // bits, and 40 / 8 gives 5 steps, so 16 becomes 21. In each row the larger of the two
    // distances decides which of them happens. The step is added to the signed number, so -16 + 5
    // is -11.
    const TCase cases[] = {
        {16, 25, 3, 0x0F0 >> 2, 16},   // right by 2 bits
        {16, -19, 0, 0x1E0, 16},       // left by 1 bit (rounded towards zero)
        {16, 9, 2, 0xF0, 16},          // less than a bit
        {64, 900, 0, 0, 64},           // 90 bits: nothing is left
        {64, -700, 100, 0, 64},        // 70 bits left
        {16, 0, 40, 0xF0, 21},         // down 5 steps
        {16, 3, -40, 0xF0, 11},
        {4, 0, -80, 0x0, 1},           // the width stays at least 1
        {60, 0, 80, 0xF0, 64},
        {-16, 0, 40, 0xF0, -11},       // a signed width moves the other way
        {-60, 0, -80, 0xF0, -63},
        {-4, 0, 80, 0x0, -1},
    };
    for (const TCase &c : cases) {
        CBase *editor = Open(0xF0, c.width);
        ASSERT_NE(editor, nullptr);
        // The finger-down event comes first because the drag is worked out from the state at that
        // moment.
        Tap(editor, 50, 50, kEventFingerDown);
        TEvent drag;
        drag.type = kEventDrag;
        drag.a = std::int16_t(c.a);
        drag.b = std::int16_t(c.b);
        EXPECT_TRUE(editor->OnPointer(&drag, false));
        EXPECT_EQ(Width(editor), c.expectedWidth) << c.a << "," << c.b;
        // The expected value is cut to the new width as well, so a row can name 0xF0 even where
        // fewer bits remain.
        EXPECT_EQ(Shown(editor), c.shown & IntegerWidthMask(editor->Working())) << c.a << "," << c.b;
        Key(kKeyEsc);
    }
}

TEST_F(IntegerEditorTest, SignedBaseAndNotKeys)
{
    CBase *editor = Open(0x0F, 64);
    ASSERT_NE(editor, nullptr);
    menu->PressKey(2);
    EXPECT_EQ(Width(editor), -63) << "Signed on 64 bits gives 63 signed";
    menu->PressKey(2);
    // Switching the sign off again keeps 63 bits; the 64th bit given up for the sign does not come
    // back.
    EXPECT_EQ(Width(editor), 63);
    menu->PressKey(3);
    EXPECT_EQ(Shown(editor), (~std::uint64_t(0x0F)) & ((std::uint64_t(1) << 63) - 1));

    // The base steps through 0 to 4 and wraps both ways. The first list ends at 1, where the
    // second one starts.
    const int forward[] = {1, 2, 3, 4, 0, 1};
    for (int expected : forward) {
        Key(50);
        EXPECT_EQ(IntegerBase(editor->Working()), expected);
        // Changing the base must leave the low five bits of the type as they are.
        EXPECT_EQ(editor->Working()->type & 0x1F, ObjInteger | 0x10);
    }
    const int backward[] = {0, 4, 3, 2, 1, 0};
    for (int expected : backward) {
        Key(45);
        EXPECT_EQ(IntegerBase(editor->Working()), expected);
    }
    menu->PressKey(1);
    EXPECT_EQ(IntegerBase(editor->Working()), 1);
    // Reset returns value, width and base to those the editor was opened with, undoing the sign
    // change and the Not together.
    menu->PressKey(0);   // Reset
    EXPECT_EQ(IntegerBase(editor->Working()), 0);
    EXPECT_EQ(Width(editor), 64);
    EXPECT_EQ(Shown(editor), 0x0Fu);
    Keys({kKeyRight, kKeyUp, 50});
    Key(55);   // shifted Esc: Reset too
    EXPECT_EQ(IntegerBase(editor->Working()), 0);
    EXPECT_EQ(Width(editor), 64);
    EXPECT_EQ(Shown(editor), 0x0Fu);
    // Shifted Esc resets and keeps the editor open, while plain Esc closes it.
    EXPECT_EQ(g_integerEditor, editor);
}

TEST_F(IntegerEditorTest, RowsShowGroupedDigits)
{
    CBase *editor = Open(0x123456789ABCDEFull, 64);
    ASSERT_NE(editor, nullptr);
    // Groups are counted from the right: four digits in hex, six in decimal, eight in the bit
    // rows. Hex and decimal drop leading zeros, but each bit row shows all its 32 digits.
    EXPECT_EQ(std::u16string(editor->RowText(CBase::kRowHex)), u"123 4567 89AB CDEF");
    EXPECT_EQ(std::u16string(editor->RowText(CBase::kRowDecimal)), u"81985 529216 486895");
    EXPECT_EQ(std::u16string(editor->RowText(CBase::kRowHighBits)),
              u"00000001 00100011 01000101 01100111");
    EXPECT_EQ(std::u16string(editor->RowText(CBase::kRowLowBits)),
              u"10001001 10101011 11001101 11101111");
    Key(kKeyEsc);
    editor = Open(0, 8);
    EXPECT_EQ(std::u16string(editor->RowText(CBase::kRowHex)), u"0");
    EXPECT_EQ(std::u16string(editor->RowText(CBase::kRowDecimal)), u"0");
}

TEST_F(IntegerEditorTest, EditingTypesIntoTheCurrentRow)
{
    struct TCase {
        const char *name;
        std::uint64_t value;
        int width;
        bool pressEdit;   // else the first digit key switches editing on
        std::initializer_list<int> keys;
        std::uint64_t shown;
        int row, cursor;
    };
    // A digit overwrites the one under the cursor, or is appended at the end of the row: over 0xF0
    // a 7 gives 0x70, and an F at cursor 2 gives 0xF0F. Moving between rows limits the cursor to
    // the new row's length, so 8 in the decimal row becomes 6 in FFFFFF. A seventeenth hex digit
    // pushes the top one out.
    const TCase cases[] = {
        {"hex overwrite", 0xF0, 16, false, {32}, 0x70, 0, 1},
        {"hex A-F", 0x0, 16, false, {14, 20}, 0xAF, 0, 2},
        {"hex append", 0xF0, 16, true, {kKeyRight, kKeyRight, 20}, 0xF0F, 0, 3},
        {"right stops at the end", 0xF0, 16, true, {kKeyRight, kKeyRight, kKeyRight}, 0xF0, 0, 2},
        {"decimal ignores A", 12, 16, true, {kKeyDown, 14}, 12, 1, 0},
        {"decimal 7 overwrites", 12, 16, true, {kKeyDown, 32}, 72, 1, 1},
        {"bits row refuses 2", 1, 8, true, {kKeyDown, kKeyDown, kKeyDown, 43}, 1, 3, 0},
        {"row below the last", 1, 8, true, {kKeyDown, kKeyDown, kKeyDown, kKeyDown}, 1, 3, 0},
        {"cursor kept when the row is as long", 0x123456, 32, true,
         {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyDown}, 0x123456, 1, 5},
        {"cursor to the end of a shorter row", 0xFFFFFF, 32, true,
         {kKeyDown, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight,
          kKeyRight, kKeyUp},
         0xFFFFFF, 0, 6},
        {"backspace", 0x123, 16, true, {kKeyRight, kKeyRight, kKeyBackspace}, 0x13, 0, 1},
        {"backspace at 0", 0x123, 16, true, {kKeyBackspace}, 0x123, 0, 0},
        {"shifted backspace", 0x123, 16, true, {70}, 0x23, 0, 0},
        {"neg toggles signed", 0x123, 16, true, {27}, 0x123, 0, 0},
        {"wraps past 64 bits", 0xFFFFFFFFFFFFFFFFull, 64, true,
         {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight,
          kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight,
          kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, 42},
         0xFFFFFFFFFFFFFFF1ull, 0, 16},
    };
    for (const TCase &c : cases) {
        CBase *editor = Open(c.value, c.width);
        ASSERT_NE(editor, nullptr);
        // In the other rows the first digit key has to do both: switch editing on and be typed.
        if (c.pressEdit)
            menu->PressKey(4);
        Keys(c.keys);
        EXPECT_TRUE(editor->Editing()) << c.name;
        EXPECT_EQ(Shown(editor), c.shown) << c.name;
        EXPECT_EQ(editor->Row(), c.row) << c.name;
        EXPECT_EQ(editor->Cursor(), c.cursor) << c.name;
        Key(kKeyEsc);
    }
}

TEST_F(IntegerEditorTest, HighBitsRowContinuesIntoTheLowRow)
{
    CBase *editor = Open(0, 64);
    ASSERT_NE(editor, nullptr);
    menu->PressKey(4);
    Keys({kKeyDown, kKeyDown});
    ASSERT_EQ(editor->Row(), CBase::kRowHighBits);
    // 31 steps from cell 0 reach the last cell of the high row, which is bit 32.
    for (int i = 0; i < 31; ++i)
        Key(kKeyRight);
    EXPECT_EQ(editor->Cursor(), 31);
    Key(42);
    EXPECT_EQ(editor->Row(), CBase::kRowLowBits);
    EXPECT_EQ(editor->Cursor(), 0);
    Key(42);
    // The first 1 set bit 32 and the second, typed at the start of the low row, bit 31:
    // 0x100000000 + 0x80000000.
    EXPECT_EQ(Shown(editor), 0x180000000ull);
    EXPECT_EQ(editor->Cursor(), 1);
}

TEST_F(IntegerEditorTest, TypedTextBecomesDigitKeys)
{
    CBase *editor = Open(0, 16);
    ASSERT_NE(editor, nullptr);
    // The 4 replaces the single 0 of the empty value and the 5 is appended.
    Text(u"45");
    EXPECT_TRUE(editor->Editing());
    EXPECT_EQ(Shown(editor), 0x45u);
    Text(u"x");
    EXPECT_EQ(Shown(editor), 0x45u) << "other characters are ignored";
    Text(u"f");
    EXPECT_EQ(Shown(editor), 0x45Fu);
}

TEST_F(IntegerEditorTest, EscapeLeavesTheTargetAndOkReportsTheNewInteger)
{
    for (int key : {int(kKeyEsc), int(kKeyOn), kKeyEsc + 102, kKeyEsc + 153}) {
        CBase *editor = Open(0xF0, 16);
        ASSERT_NE(editor, nullptr);
        TVexaObj *before = slot;
        // Shift, widen and negate first, so that leaving with each of these keys has changes to
        // throw away.
        Keys({kKeyRight, kKeyUp, 27});
        Key(key);
        EXPECT_EQ(g_integerEditor, nullptr);
        // The slot must hold the very same object, with its value and width untouched, since the
        // edits went to a working object.
        EXPECT_EQ(slot, before);
        EXPECT_EQ(As<TIntegerObj>(slot)->value, 0xF0u);
        EXPECT_EQ(IntegerWidth(slot), 16);
        EXPECT_EQ(TReport::calls, 0);
        EXPECT_EQ(Focus(), view.get());
        EXPECT_EQ(menu->Depth(), 0);
    }
    CBase *editor = Open(0xF0, 16);
    ASSERT_NE(editor, nullptr);
    Keys({kKeyRight, kKeyUp});
    menu->PressKey(5);
    ASSERT_EQ(TReport::calls, 1);
    EXPECT_TRUE(TReport::editorGone);
    EXPECT_EQ(TReport::owner, view.get());
    EXPECT_EQ(TReport::argument, 7);
    // 0xF0 shifted right by one is 0x78, and one Up takes the width from 16 to 17.
    EXPECT_EQ(TReport::value, 0x78u);
    EXPECT_EQ(TReport::width, 17);
    EXPECT_EQ(As<TIntegerObj>(slot)->value, 0x78u);
    EXPECT_EQ(slot->refCount, 1) << "the slot holds the only reference";
    EXPECT_EQ(Focus(), view.get());
}

TEST_F(IntegerEditorTest, NewIntegerTakesTheBitsSetting)
{
    CBase *editor = OpenNewIntegerEditor(RecordInteger, 3);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Width(editor), 32);
    EXPECT_EQ(IntegerBase(editor->Working()), 0);
    Text(u"1F");
    Key(kKeyEnter);
    ASSERT_EQ(TReport::calls, 1);
    EXPECT_EQ(TReport::value, 0x1Fu);
    EXPECT_EQ(TReport::width, 32);

    TVexaObj *text = NewString(1);
    RetainObject(text);
    // A refused open must not touch its target, so the string is passed through a second pointer
    // and released through the first.
    TVexaObj *wrong = text;
    EXPECT_EQ(OpenIntegerEditor(&wrong, RecordInteger, 0), nullptr) << "only integers are edited";
    ReleaseObjectRef(text);
}

TEST_F(IntegerEditorTest, LayoutPointerAndPng)
{
    CBase *editor = Open(0x1234ABCD, -32, 4);
    ASSERT_NE(editor, nullptr);
    int l3 = GetFontHeight(3), l1 = GetFontHeight(1);
    EXPECT_EQ(editor->height, 9 * l3 + 3 * l1 + 24);
    // Centred on a screen 320 pixels wide.
    EXPECT_EQ(editor->x, (320 - editor->width) / 2);
    EXPECT_EQ(editor->helpTopic, kHelpIntegerEditor);
    SavePng("std_integer_editor.png");
    EXPECT_EQ(ScreenFingerprint(*desktop), kGoldenEditor) << std::hex << ScreenFingerprint(*desktop);
    menu->PressKey(4);
    Keys({kKeyRight, kKeyRight});
    SavePng("std_integer_editor_edit.png");
    EXPECT_EQ(ScreenFingerprint(*desktop), kGoldenEditing) << std::hex << ScreenFingerprint(*desktop);

    // A move over the low bits row puts the cursor on the cell under it.
    int cell = (editor->width - 24) / 36;
    TEvent move;
    move.type = kEventMove;
    // Eight bits and the blank after them take nine cells, so the point falls on the ninth bit.
    // The cursor counts bits and not blanks, hence 8.
    move.x = std::int16_t(14 + 9 * cell + cell / 2);   // the first bit after a blank
    move.y = std::int16_t(editor->RowTop(CBase::kRowLowBits) + l3 / 2);
    EXPECT_TRUE(editor->OnPointer(&move, false));
    EXPECT_EQ(editor->Row(), CBase::kRowLowBits);
    EXPECT_EQ(editor->Cursor(), 8);
    // This x lies left of the first cell, which starts at 14, and still gives cursor 0 instead of
    // a negative one.
    move.x = 2;
    move.y = 30;
    EXPECT_TRUE(editor->OnPointer(&move, false));
    EXPECT_EQ(editor->Row(), CBase::kRowHex);
    EXPECT_EQ(editor->Cursor(), 0);
}

} // namespace
