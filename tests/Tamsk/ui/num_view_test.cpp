// The numeric view: column widths, the zoom and its lists, the cursor and its
// refusals, pinches, list mode (typing, appending, deleting, sorting with
// undefined keys), NumIndep, copying, the saved state with damaged blocks,
// and pictures of one, four and paired columns.
#include "Tamsk/ui/tables/num_view.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "tests/Tamsk/ui/table_views_fixture.h"

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The app's curves: column c at x is (c + 1) x, except at the failing x,
// where the evaluation gives the undefined value.
struct TFakeColumns : TNumColumnSet {
    // These settings are static because the view makes its own column set through the factory,
    // where a test has no pointer to it. SetUp puts them back before each test.
    static inline bool pairs = false;
    // NAN compares unequal to every number, itself included, so with this default no x fails.
    static inline double failAt = NAN;
    static inline int evaluations = 0;
    int loaded = 0;

    bool LoadFrom(const void *, char16_t, std::uint32_t mask) override
    {
        // One curve per set bit of the mask, and two columns per curve in pairs: three bits give
        // three columns, or six when paired.
        loaded = std::popcount(mask) * (pairs ? 2 : 1);
        return true;
    }
    int ColumnCount() const override { return loaded; }
    // Paired columns 0 and 1 belong to curve 0, columns 2 and 3 to curve 1.
    int CurveOfColumn(int column) const override { return pairs ? column / 2 : column; }
    bool Pairs() const override { return pairs; }
    void HeaderText(int column, char16_t *buffer, int room) const override
    {
        const std::u16string text = u"F" + std::u16string(1, char16_t(u'1' + column));
        std::u16string(text).copy(buffer, std::size_t(room - 1));
        // copy() writes no terminator, so it is set here: after the text if it fits, otherwise in
        // the last place of the buffer. With room 2, "F1" is cut to "F".
        buffer[std::min<int>(room - 1, int(text.size()))] = 0;
    }
    void NameText(int column, char16_t *buffer, int room) const override
    {
        const std::u16string text = u"F" + std::u16string(1, char16_t(u'1' + column)) + u"(X)=X";
        text.copy(buffer, std::size_t(room - 1));
        buffer[std::min<int>(room - 1, int(text.size()))] = 0;
    }
    TBcdReal Evaluate(int column, const TBcdReal &x, TNumEvalContext &context) override
    {
        // Counted before the check for an earlier failure, so a caller that keeps evaluating with
        // a failed context is seen in the count too.
        ++evaluations;
        if (context.failed)
            return RealZero;
        // The failure is recorded in the caller's context, not in this object. Later calls with
        // the same context then return zero without computing, while a fresh context starts clean.
        if (RealToDouble(&x) == failAt) {
            context.failed = true;
            return RealUndefined;
        }
        TBcdReal out{};
        DoubleToReal(RealToDouble(&x) * (column + 1), &out);
        // The product is formed in binary, where 0.1 x 3 gives 0.30000000000000004, so the result
        // is rounded before it is handed back.
        RoundReal12(ErrNone, &out, false);
        return out;
    }
};

// A view with two x columns (the second is the first plus 100).
class CTwoXView : public CNumView {
public:
    using CNumView::CNumView;
    int GetXColumnCount() override { return 2; }
    int GetValuesPerRow() override { return 2; }
};

// The range belongs to the fixture and the view gets a pointer to it. A test can therefore prepare
// mode, list and column count before Open, read the results from the range directly, and destroy
// one view and open another on the same data.
class NumViewTest : public TableViewsTest {
protected:
    void SetUp() override
    {
        TableViewsTest::SetUp();
        TFakeColumns::pairs = false;
        TFakeColumns::failAt = NAN;
        TFakeColumns::evaluations = 0;
        SetNumColumnSetFactory([]() -> TNumColumnSet * { return new TFakeColumns; });
        range.Init(1, RealUndefined);
    }
    void TearDown() override
    {
        // The view points to the range and sits among the fixture's windows, so it goes before the
        // list is freed and before the base class takes the windows down.
        num.reset();
        range.FreeList();
        SetNumColumnSetFactory(nullptr);
        TableViewsTest::TearDown();
    }

    CNumView *Open(std::uint32_t flags = 0, int curves = 2)
    {
        // The new view is constructed before the assignment destroys an old one, so for a moment
        // both share the range. Tests that need the old view gone first reset num themselves.
        num = std::make_unique<CNumView>(FullLayout(), &range, u"X", 0, flags);
        num->LoadColumns(curves);
        desktop->SetFocus(num.get());
        // Painting once here means that a test starts from a drawn table. One that counts
        // evaluations has to clear the counter after Open.
        desktop->PaintTree();
        return num.get();
    }
    void ListMode(std::initializer_list<double> values)
    {
        // This changes the range and tells no view. Call it before Open, or set the repaint flag
        // of a view that is already open.
        range.mode = kNumModeList;
        range.ResizeList(int(values.size()));
        int i = 0;
        for (double v : values) {
            const TBcdReal r = Real(v);
            range.listValues[i++] = PackCompactReal(&r);
        }
    }
    std::vector<double> ListValues() const
    {
        std::vector<double> out;
        for (int i = 0; i < range.listCount; ++i)
            out.push_back(Double(range.ListValue(i)));
        return out;
    }
    double Step() const { return Double(range.step); }
    double Start() const { return Double(range.start); }
    // The cast gives null when something other than a choice list has the focus, so a null result
    // means that no list is open.
    CChoose2 *OpenBox() { return dynamic_cast<CChoose2 *>(Focus()); }

    TNumViewRange range{};
    std::unique_ptr<CNumView> num;
};

// ---- layout ----------------------------------------------------------------------------

TEST_F(NumViewTest, ColumnWidthsFillTheScreenExactlyOnlyWithThreeSingleColumns)
{
    // With one x column, 256 pixels are shared out in whole pixels. Three columns get 85 each and
    // 65 + 3 x 85 = 320, while four get 64 and 65 + 4 x 64 = 321, one more than the screen. With
    // two x columns, 204 divides evenly by 1 to 4, so the total stays 2 x 59 + 204 = 322.
    struct TCase {
        int xColumns, count, xWidth, functionWidth, total;
    } const cases[] = {
        {1, 1, 65, 256, 321}, {1, 2, 65, 128, 321}, {1, 3, 65, 85, 320}, {1, 4, 65, 64, 321},
        {2, 1, 59, 204, 322}, {2, 2, 59, 102, 322}, {2, 3, 59, 68, 322}, {2, 4, 59, 51, 322},
    };
    for (const TCase &c : cases) {
        range.columnCount = c.count;
        std::unique_ptr<CNumView> view = c.xColumns == 2 ? std::make_unique<CTwoXView>(FullLayout(), &range, u"X", 0, 0)
                                                         : std::make_unique<CNumView>(FullLayout(), &range, u"X", 0, 0);
        int xw = 0, fw = 0;
        view->GetColumnWidths(xw, fw);
        EXPECT_EQ(xw, c.xWidth) << c.xColumns << "/" << c.count;
        EXPECT_EQ(fw, c.functionWidth) << c.xColumns << "/" << c.count;
        EXPECT_EQ(c.xColumns * xw + c.count * fw, c.total) << c.xColumns << "/" << c.count;
    }
}

TEST_F(NumViewTest, ConstructionTakesTheFontOfTheHomeSettingsAndTheLetterOfOneCharacter)
{
    // Sizes 2, 3 and 4 choose the small, medium and large font, where small means that no font bit
    // is set; 5 falls back to medium. A letter counts only as a string of exactly one character,
    // so empty, longer and null ones all show X.
    struct TCase {
        int textSize;
        const char16_t *letter;
        std::uint32_t fontBits;
        char16_t shown;
    } const cases[] = {
        {2, u"T", 0, u'T'},
        {3, u"", num_view_flag::kMediumFont, u'X'},
        {4, u"AB", num_view_flag::kLargeFont, u'X'},
        {5, nullptr, num_view_flag::kMediumFont, u'X'},
    };
    for (const TCase &c : cases) {
        // A lambda without captures can still read a static, so the loop passes the size of the
        // current case through one.
        static int size;
        size = c.textSize;
        UiServices().textSize = [] { return size; };
        // The large font and the no-text flag are passed in on purpose: the constructor has to
        // replace the first with the font of the settings and clear the second.
        CNumView view(FullLayout(), &range, c.letter, 0, num_view_flag::kLargeFont | kFlagNoText);
        EXPECT_EQ(view.flags & num_view_flag::kFontBits, c.fontBits) << c.textSize;
        EXPECT_EQ(view.columnLetter, c.shown) << c.textSize;
        EXPECT_FALSE(view.flags & kFlagNoText);
        EXPECT_TRUE(view.flags & kFlagNeedsRepaint);
    }
}

// ---- zoom ------------------------------------------------------------------------------

TEST_F(NumViewTest, ZoomInKeepsTheSelectedRowsValueAndUnZoomSwapsBackTwice)
{
    Open();
    for (int i = 0; i < 3; ++i)
        Key(kKeyDown);
    ASSERT_EQ(num->selectedRow, 3);
    // Row 3 shows 3 and has to go on showing it. The step drops from 1 to 1 / 4 = 0.25, so the
    // start moves to 3 - 3 x 0.25 = 2.25.
    num->Zoom(kZoomIn);
    EXPECT_DOUBLE_EQ(Step(), 0.25);
    EXPECT_EQ(num->selectedRow, 3);
    EXPECT_DOUBLE_EQ(Double(num->RowValue(num->firstRow + 3)), 3.0);
    EXPECT_DOUBLE_EQ(Start(), 2.25);

    num->Zoom(kZoomUndo);
    EXPECT_DOUBLE_EQ(Step(), 1.0);
    EXPECT_DOUBLE_EQ(Start(), 0.0);   // the old top value
    // Undoing exchanges the current start and step with the remembered ones, so a second undo
    // brings the zoomed table back.
    num->Zoom(kZoomUndo);
    EXPECT_DOUBLE_EQ(Step(), 0.25);
    EXPECT_DOUBLE_EQ(Start(), 2.25);
}

TEST_F(NumViewTest, PresetZoomsStartAtZeroOrTheMinimumWithTheirSteps)
{
    // The trig step depends on the angle mode: 7.5 in mode 1, and in mode 0 the same angle in
    // radians, pi / 24 = 0.1308996939 to ten places. The last case has a minimum of 5, above the
    // usual start of 0, so the table starts at 5 instead.
    struct TCase {
        int type, angleMode;
        double minimum, start, step;
    } const cases[] = {
        {kZoomDecimal, 1, -1e300, 0, 0.1},
        {kZoomInteger, 1, -1e300, 0, 1},
        {kZoomTrig, 1, -1e300, 0, 7.5},
        {kZoomTrig, 0, -1e300, 0, 0.1308996939},
        {kZoomInteger, 1, 5, 5, 1},
    };
    for (const TCase &c : cases) {
        static int mode;
        mode = c.angleMode;
        UiServices().angleMode = [] { return mode; };
        Open();
        // A minimum of -1e300 in the cases stands for no lower limit and becomes minus infinity.
        num->minimum = c.minimum < -1e299 ? RealMinusInfinity : Real(c.minimum);
        // With the table scrolled by seven rows, the top row shows another value than start holds,
        // so the remembered start is seen to come from the visible top.
        range.start = num->topValue = Real(42);
        range.step = RealOne;
        num->firstRow = 7;
        num->Zoom(c.type);
        EXPECT_EQ(num->firstRow, 0);
        EXPECT_DOUBLE_EQ(Start(), c.start) << c.type;
        EXPECT_EQ(range.step.kind, KindPositive);
        EXPECT_DOUBLE_EQ(Step(), c.step) << c.type << " mode " << c.angleMode;
        EXPECT_DOUBLE_EQ(Double(range.previousStart), 49) << c.type;   // 42 + 7 x 1
    }
}

TEST_F(NumViewTest, IntegerViewsRefuseZoomInBelowTheFactorAndOfferThreeOrFourZooms)
{
    Open(num_view_flag::kIntegers);
    menu->PressKey(0);
    // Before the first zoom there is nothing to undo, so the list has three entries.
    CChoose2 *box = OpenBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Count(), 3);
    EXPECT_EQ(std::u16string(box->Items()->GetEntryText(0)), u"In \u00D74");
    Key(kKeyEnter);   // In at step 1 < 4
    EXPECT_EQ(s_flashes, 1);
    EXPECT_DOUBLE_EQ(Step(), 1.0);
    // A refused zoom must not be remembered either, or Un-Zoom would be offered for a change that
    // never happened.
    EXPECT_EQ(range.previousStart.kind, KindUndefined);

    num->Zoom(kZoomOut);
    EXPECT_DOUBLE_EQ(Step(), 4.0);
    menu->PressKey(0);
    box = OpenBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Count(), 4);   // Un-Zoom joins the list
    // Step 4 is no longer below the factor. Zooming in (4 / 4) and undoing the last zoom both lead
    // to step 1.
    Key(kKeyEnter);
    EXPECT_DOUBLE_EQ(Step(), 1.0);
}

TEST_F(NumViewTest, PlusAndMinusZoomOnlyWithTheirFlag)
{
    Open();
    Key(50);
    EXPECT_DOUBLE_EQ(Step(), 1.0);
    // The range outlives the view and still has step 1, as the key did nothing without the flag.
    // The second view thus starts from the same table.
    num.reset();
    Open(num_view_flag::kPlusMinusZoom);
    Key(50);
    EXPECT_DOUBLE_EQ(Step(), 0.25);
    Key(45);
    EXPECT_DOUBLE_EQ(Step(), 1.0);
}

// ---- cursor ----------------------------------------------------------------------------

TEST_F(NumViewTest, ArrowsMoveTheCursorAndRefuseAtTheEnds)
{
    Open(0, 2);
    Key(kKeyLeft);   // already in the x column
    // The flashes count refusals and are never reset within a test, so each number here is a
    // running total.
    EXPECT_EQ(s_flashes, 1);
    Key(kKeyRight);
    Key(kKeyRight);
    EXPECT_EQ(num->selectedColumn, 2);
    Key(kKeyRight);   // past the last function column
    EXPECT_EQ(s_flashes, 2);
    Key(59 - 1);   // shifted Left
    EXPECT_EQ(num->selectedColumn, 0);
    Key(59);
    EXPECT_EQ(num->selectedColumn, 2);
    Key(59);
    EXPECT_EQ(s_flashes, 3);

    num->minimum = RealZero;
    Key(kKeyUp);   // row -1 would show -1, below the minimum
    EXPECT_EQ(s_flashes, 4);
    // The cursor needs page - 1 steps to reach the last visible row. The other three of the page +
    // 2 presses scroll the table, which puts the first row at 3, and the start follows it.
    const int page = num->Layout().rowsPerPage;
    for (int i = 0; i < page + 2; ++i)
        Key(kKeyDown);
    EXPECT_EQ(num->selectedRow, page - 1);
    EXPECT_EQ(num->firstRow, 3);
    EXPECT_DOUBLE_EQ(Start(), 3.0);
    Key(53);
    EXPECT_EQ(num->selectedRow, 0);
    Key(53);
    EXPECT_EQ(s_flashes, 5);
}

TEST_F(NumViewTest, PairedColumnsMoveByTwoAndShowEvenFirstColumns)
{
    // This has to be set before Open, since loading the columns doubles their number by it.
    TFakeColumns::pairs = true;
    range.columnCount = 1;
    Open(num_view_flag::kPairs, 3);   // six columns
    // The single column asked for is raised to two, so that a pair is shown whole.
    EXPECT_EQ(range.columnCount, 2);
    Key(kKeyRight);
    EXPECT_EQ(num->selectedColumn, 1);
    Key(kKeyRight);
    EXPECT_EQ(num->selectedColumn, 3);
    Key(kKeyRight);
    // Column 0 is x, so the pairs begin at columns 1, 3 and 5. The next step would be 7, beyond
    // the six function columns, and is refused.
    EXPECT_EQ(num->selectedColumn, 5);
    EXPECT_EQ(range.firstColumn % 2, 0);
    Key(kKeyRight);
    EXPECT_EQ(s_flashes, 1);
    Key(kKeyLeft);
    EXPECT_EQ(num->selectedColumn, 3);
}

TEST_F(NumViewTest, APinchOfMinus45AddsTwoColumnsUpToFourAndTheVerticalPartSwitchesTheLargeFont)
{
    // The range starts with one column. Moving by -45 adds two, giving 3; the second time 3 + 2 is
    // held at 4, the most the view shows. Moving by 75 then brings 4 down to 1.
    Open(0, 4);
    Post(num.get(), kEventFingerDown, 100, 100, 0, 0);
    Post(num.get(), kEventPinch, 100, 100, -45, 0);
    EXPECT_EQ(range.columnCount, 3);
    Post(num.get(), kEventFingerDown, 100, 100, 0, 0);
    Post(num.get(), kEventPinch, 100, 100, -45, 0);
    EXPECT_EQ(range.columnCount, 4);
    Post(num.get(), kEventFingerDown, 100, 100, 0, 0);
    Post(num.get(), kEventPinch, 100, 100, 75, 40);
    EXPECT_EQ(range.columnCount, 1);
    EXPECT_TRUE(num->flags & num_view_flag::kLargeFont);
    // The vertical part works in both directions: 40 switched the large font on, -20 switches it
    // off again.
    Post(num.get(), kEventPinch, 100, 100, 75, -20);
    EXPECT_FALSE(num->flags & num_view_flag::kLargeFont);
}

TEST_F(NumViewTest, TapsSelectCellsAndTheBottomLineStartsAnEditUnlessDefinitionsShow)
{
    range.columnCount = 3;
    Open(0, 3);
    const TNumLayout l = num->Layout();
    // The x column is 65 pixels wide and, with three columns, a function column 85, so 65 + 85 +
    // 10 lies ten pixels inside the second function column. The y is one pixel inside row 2.
    Tap(num.get(), 65 + 85 + 10, l.firstRowY + 2 * l.rowHeight + 1);
    EXPECT_EQ(num->selectedColumn, 2);
    EXPECT_EQ(num->selectedRow, 2);
    Tap(num.get(), 10, l.firstRowY + 1);
    EXPECT_EQ(num->selectedColumn, 0);
    EXPECT_EQ(num->selectedRow, 0);

    Tap(num.get(), 10, l.bodyEnd + 4);   // the bottom line: an edit of the x value
    EXPECT_FALSE(line->IsHidden());
    EXPECT_EQ(LineText(), u"0");
    Key(kKeyOn);
    EXPECT_TRUE(line->IsHidden());

    // Cancelling the edit is not relied on to return the focus, so the test sets it before the
    // next tap.
    desktop->SetFocus(num.get());
    num->flags |= num_view_flag::kDefinitions;
    Tap(num.get(), 10, l.bodyEnd + 4);
    EXPECT_EQ(s_flashes, 1);
    EXPECT_TRUE(line->IsHidden());
}

TEST_F(NumViewTest, DragsScrollRowsAndColumnsButNeverToInvalidRows)
{
    range.columnCount = 2;
    Open(0, 4);
    num->minimum = RealZero;
    const TNumLayout l = num->Layout();
    // The third drag asks for column 1 + 3 = 4, but with two of four columns shown the first can
    // be 2 at most. The fourth asks for row 6 - 8 = -2, which would show a value below the
    // minimum, so it stops at row 0.
    struct TDrag {
        int a, b;
        int firstRow, firstColumn;
    } const drags[] = {
        // Each drag starts from where the last one left the table.
        {0, -3 * l.lineHeight, 3, 0},                  // three lines
        {-l.functionWidth, -3 * l.lineHeight, 6, 1},   // and one column
        {-3 * l.functionWidth, 0, 6, 2},               // at most count - shown columns
        {0, 8 * l.lineHeight, 0, 2},                   // walked back to the first valid row
        {0, -(l.lineHeight / 2), 1, 2},                // half a line rounds away from zero
    };
    for (const TDrag &d : drags) {
        // A fresh finger down starts a new gesture, so the distances of the last drag are not
        // carried into this one.
        Post(num.get(), kEventFingerDown, 100, 100, 0, 0);
        Post(num.get(), kEventDrag, 100, 100, std::int16_t(d.a), std::int16_t(d.b));
        EXPECT_EQ(num->firstRow, d.firstRow) << d.a << "," << d.b;
        EXPECT_EQ(range.firstColumn, d.firstColumn) << d.a << "," << d.b;
        EXPECT_GE(num->selectedRow, 0);
        // The table began at 0 with step 1, so the start has to equal the first row after each
        // scroll.
        EXPECT_DOUBLE_EQ(Start(), double(num->firstRow));
    }
}

// ---- editing and list mode ----------------------------------------------------------------

TEST_F(NumViewTest, TypingInComputedModeSetsTheStartAndRefusesInvalidValues)
{
    Open(num_view_flag::kNoNegative);
    Enter(u"12");
    EXPECT_TRUE(line->IsHidden());
    EXPECT_DOUBLE_EQ(Start(), 12.0);
    EXPECT_EQ(Focus(), num.get());
    // A number below zero is a valid real but not a valid x here: the view reports it and keeps
    // the start at 12.
    Enter(u"-3");
    EXPECT_EQ(MessageText(), UiString(497));
    DismissMessage();
    EXPECT_DOUBLE_EQ(Start(), 12.0);

    desktop->SetFocus(num.get());
    Enter(u"\"text\"");   // no real: the line stays open with its text
    EXPECT_EQ(MessageText(), UiString(677));
    DismissMessage();
    EXPECT_FALSE(line->IsHidden());
    EXPECT_EQ(LineText(), u"\"text\"");
}

TEST_F(NumViewTest, TypingInAFunctionColumnIsRefused)
{
    Open();
    Key(kKeyRight);
    // The cells of a function column are computed, so the first key is refused before the edit
    // line opens.
    Text(u"5");
    EXPECT_EQ(s_flashes, 1);
    EXPECT_TRUE(line->IsHidden());
}

TEST_F(NumViewTest, ListModeAppendsOnTheEmptyRowAndMovesToTheNextOne)
{
    range.mode = kNumModeList;
    Open();
    // The list is empty, so row 0 is the empty row. The 7 is appended there and the cursor goes on
    // to row 1, ready for the 8.
    Enter(u"7");
    Enter(u"8");
    EXPECT_EQ(ListValues(), (std::vector<double>{7, 8}));
    EXPECT_EQ(num->selectedRow, 2);
    Key(kKeyDown);   // the empty row is the last the cursor reaches
    EXPECT_EQ(s_flashes, 1);
    Key(kKeyUp);
    Key(kKeyUp);
    // Replacing a value leaves the cursor on its row, unlike appending; that is why Ins below puts
    // its zero in front of the 9.
    Enter(u"9");   // replaces row 0
    EXPECT_EQ(ListValues(), (std::vector<double>{9, 8}));

    menu->PressKey(1);   // Ins: a zero row before row 0
    EXPECT_EQ(ListValues(), (std::vector<double>{0, 9, 8}));
    // The cursor stays on row 0 and the next value moves up into it, so two presses delete the 0
    // and then the 9.
    Key(kKeyBackspace);
    Key(kKeyBackspace);
    EXPECT_EQ(ListValues(), (std::vector<double>{8}));
    Key(kKeyDown);
    Key(kKeyBackspace);   // the empty row holds nothing to delete
    EXPECT_EQ(s_flashes, 2);
    Key(55);   // shifted Esc asks first
    ASSERT_EQ(MessageText(), UiString(1133));
    // Dismissing this message confirms it: the list is gone afterwards, its memory as well as its
    // count.
    DismissMessage();
    EXPECT_EQ(range.listCount, 0);
    EXPECT_EQ(range.listValues, nullptr);
}

TEST_F(NumViewTest, UndefinedKeysSortFirstInBothOrdersAlsoWhenAnEvaluationFailsMidList)
{
    struct TCase {
        bool ascending;
        std::vector<double> expected;
    } const cases[] = {
        // Keys 30, 10, then undefined from the failing 5 on.
        {true, {5, 2, 4, 1, 3}},
        {false, {5, 2, 4, 3, 1}},
    };
    // The context stays failed after 5, so 2 and 4 get undefined keys too, though the curve has
    // values there. These three keep their list order 5, 2, 4 in front. The descending case shows
    // that their keys are really undefined: zero keys would sort behind 3 and 1.
    for (const TCase &c : cases) {
        TFakeColumns::failAt = 5;
        // Sorting reorders the list in the range itself, so each case fills it anew.
        ListMode({3, 1, 5, 2, 4});
        Open();
        num->SetSelectedColumn(1);
        num->Sort(c.ascending);
        EXPECT_EQ(ListValues(), c.expected) << c.ascending;
        num.reset();
    }
    // By the x column the values themselves are the keys.
    ListMode({3, 1, 2});
    Open();
    num->Sort(false);
    EXPECT_EQ(ListValues(), (std::vector<double>{3, 2, 1}));
}

TEST_F(NumViewTest, TheComparisonPutsUndefinedFirstAndFollowsTheDirection)
{
    // Direction -1 means ascending and 1 descending: 1 against 2 gives -1 and then 1. An undefined
    // first value gives -1 in both directions, and two undefined ones count as equal.
    const TBcdReal one = Real(1), two = Real(2), undefined = RealUndefined;
    struct TCase {
        const TBcdReal *a, *b;
        int direction, expected;
    } const cases[] = {
        {&undefined, &one, -1, -1}, {&undefined, &one, 1, -1}, {&one, &undefined, 1, 1},
        {&undefined, &undefined, 1, 0}, {&one, &one, -1, 0}, {&one, &two, -1, -1},
        {&one, &two, 1, 1}, {&two, &one, -1, 1},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CompareNumReals(*c.a, *c.b, c.direction), c.expected);
}

TEST_F(NumViewTest, TheSortListIsOfferedOnlyForMoreThanOneValue)
{
    ListMode({4});
    Open();
    menu->PressKey(2);
    EXPECT_EQ(s_flashes, 1);
    EXPECT_EQ(OpenBox(), nullptr);
    num.reset();
    ListMode({4, 2, 3});
    Open();
    menu->PressKey(2);
    ASSERT_TRUE(OpenBox());
    // Ascending is selected when the list opens, so one step down reaches the second entry.
    Key(kKeyDown);
    Key(kKeyEnter);   // Descending
    EXPECT_EQ(ListValues(), (std::vector<double>{4, 3, 2}));
}

TEST_F(NumViewTest, OneEvaluationContextServesAPaintAndStopsEvaluatingAfterAFailure)
{
    TFakeColumns::failAt = 2;
    range.columnCount = 2;
    Open(0, 2);
    const int page = num->Layout().rowsPerPage;
    // Open has already painted the table, so the counter is cleared and a repaint asked for; the
    // count then belongs to this one paint.
    TFakeColumns::evaluations = 0;
    num->flags |= kFlagNeedsRepaint;
    num->Paint();
    // Rows 0 and 1 evaluate both columns, row 2 fails in its first column.
    EXPECT_EQ(TFakeColumns::evaluations, 5);
    // The page must reach beyond the failing row 2, or a count of five would not show that the
    // later rows were left out.
    EXPECT_GT(page, 3);
    // At x = 3 the second curve would give 6. The cell lies after the failing row, so copying
    // gives the failure sign instead.
    num->SetSelectedColumn(2);
    num->selectedRow = 3;
    TTextBuffer copied;
    num->Copy(copied);
    EXPECT_EQ(std::u16string(copied.text), u"\u21AF");
}

// ---- copying ---------------------------------------------------------------------------

TEST_F(NumViewTest, CopyTakesTheBottomLineTextAndTheCopyKeyRefusesABlankCell)
{
    range.mode = kNumModeList;
    Open();
    s_clipboard = u"kept";
    Key(60);   // the empty row: nothing to copy
    EXPECT_EQ(s_flashes, 1);
    EXPECT_EQ(s_clipboard, u"kept");
    ListMode({1.5, 2});
    // The list was swapped without telling the view, which therefore has to be marked for
    // repainting.
    num->flags |= kFlagNeedsRepaint;
    Key(kKeyRight);
    Key(60);
    EXPECT_EQ(s_clipboard, u"1.5");   // the first curve at 1.5
    Key(kKeyRight);
    Key(60);
    EXPECT_EQ(s_clipboard, u"3");
}

// ---- NumIndep ----------------------------------------------------------------------------

TEST_F(NumViewTest, NumIndepRoundTripsAndRefusesNonReals)
{
    ListMode({1, 2.5, -3});
    // The list is built from the range, and the retain below keeps it for the later calls until
    // the test releases it. Freeing the range's own list in between proves that the values come
    // back from the object.
    TVexaObj *list = GetNumIndep(range, false);
    ASSERT_TRUE(IsObjectOfType(list, ObjList));
    ASSERT_EQ(ListCount(list), 3);
    RetainObject(list);
    range.FreeList();
    // Null means success; a refusal returns an error object.
    EXPECT_EQ(SetNumIndep(range, list, false), nullptr);
    EXPECT_EQ(ListValues(), (std::vector<double>{1, 2.5, -3}));

    TVexaObj *text = NewStringFromText(u"a", 1, false);
    TVexaObj *mixed = NewList2(NewRealFromInt(4, true), text);
    RetainObject(mixed);
    TVexaObj *error = SetNumIndep(range, mixed, false);
    ASSERT_TRUE(IsErrorObject(error));
    EXPECT_EQ(ErrorObjectCode(error), ErrInvalidInput);
    // The first element of the mixed list was a valid number, yet nothing was taken over: a
    // refused list leaves the range as it was.
    EXPECT_EQ(ListValues(), (std::vector<double>{1, 2.5, -3}));
    EXPECT_TRUE(IsErrorObject(SetNumIndep(range, StaticZero(), false)));
    // The plain list is no list of pairs.
    EXPECT_EQ(ErrorObjectCode(SetNumIndep(range, list, true)), ErrInvalidInput);
    ReleaseObjectRef(mixed);
    ReleaseObjectRef(list);

    ListMode({1, 2, 3, 4});
    TVexaObj *pairs = GetNumIndep(range, true);
    // Four values in pairs make two elements, and reading them back restores the flat order 1, 2,
    // 3, 4.
    ASSERT_EQ(ListCount(pairs), 2);
    RetainObject(pairs);
    range.FreeList();
    EXPECT_EQ(SetNumIndep(range, pairs, true), nullptr);
    EXPECT_EQ(ListValues(), (std::vector<double>{1, 2, 3, 4}));
    ReleaseObjectRef(pairs);
}

// ---- saved state -------------------------------------------------------------------------

std::vector<std::uint8_t> SaveView(ABCNumView *view, Cwindow *const *table, std::uint32_t count)
{
    // The same method runs twice, first to count the bytes and then to write them. The view must
    // not change in between, or the block would have the wrong size.
    TStateSerializer measure = TStateSerializer::Measure();
    view->SaveLoadState(measure, table, count);
    std::vector<std::uint8_t> block(measure.Size());
    TStateSerializer writer = TStateSerializer::Writer(block.data(), std::uint32_t(block.size()));
    view->SaveLoadState(writer, table, count);
    EXPECT_FALSE(writer.Failed());
    return block;
}

TEST_F(NumViewTest, SavedStateReturnsTheCursorAndTheOpenListAndDamagedBlocksChangeNothing)
{
    Open(0, 3);
    Cwindow *table[2] = {view.get(), num.get()};
    num->SetSelectedColumn(2);
    Key(kKeyDown);
    Key(kKeyDown);
    menu->PressKey(3);   // the Size list, on medium
    ASSERT_TRUE(OpenBox());
    // Medium is entry 1, so this moves the selection to 2, which the restored list has to show
    // again.
    Key(kKeyDown);
    const std::vector<std::uint8_t> block = SaveView(num.get(), table, 2);
    // row, column, first row, top value, window reference, list kind, soft key, the list's scroll and selection
    ASSERT_EQ(block.size(), 4u + 4 + 4 + 16 + 4 + 1 + 1 + 4);
    EXPECT_EQ(block[28], 1);   // the view's index in the table
    EXPECT_EQ(block[32], kNumMenuSize);
    // The list belongs to the first view and is closed before that view is destroyed.
    OpenBox()->CloseWithParents();

    num.reset();
    Open(0, 3);
    TStateSerializer reader = TStateSerializer::Reader(block.data(), std::uint32_t(block.size()));
    num->SaveLoadState(reader, table, 2);
    EXPECT_EQ(num->selectedRow, 2);
    EXPECT_EQ(num->selectedColumn, 2);
    CChoose2 *box = OpenBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(NumMenuKindOfBox(box), kNumMenuSize);
    EXPECT_EQ(box->Selection(), 2);
    box->CloseWithParents();

    // Damaged: a cut block, a top value that is no real, a column beyond the table.
    struct TDamage {
        // The fields start at byte 0 (row), 4 (column), 8 (first row) and 12 (top value, 16
        // bytes). Byte 15 is therefore inside the top value, byte 4 turns column 2 into 9 in a
        // table of three, and a length of 10 ends within the first row.
        std::size_t keep;
        std::size_t at;
        std::uint8_t value;
    } const damages[] = {{10, 0, 0}, {block.size(), 15, 0xEE}, {block.size(), 4, 9}};
    for (const TDamage &d : damages) {
        std::vector<std::uint8_t> bad(block.begin(), block.begin() + std::ptrdiff_t(d.keep));
        if (d.at < bad.size())
            bad[d.at] = d.value;
        // Row and column 1 differ from the saved 2 and 2, so a block that was applied in part
        // before its damage was noticed would show here.
        num->selectedRow = 1;
        num->selectedColumn = 1;
        TStateSerializer damaged = TStateSerializer::Reader(bad.data(), std::uint32_t(bad.size()));
        num->SaveLoadState(damaged, table, 2);
        EXPECT_EQ(num->selectedRow, 1) << d.at;
        EXPECT_EQ(num->selectedColumn, 1) << d.at;
        EXPECT_EQ(OpenBox(), nullptr) << d.at;
    }
}

TEST_F(NumViewTest, WindowReferencesAreIndexesIntoTheCallersTable)
{
    Open();
    Cwindow *table[3] = {view.get(), menu.get(), num.get()};
    // A window that is null, not in the table, or at an index not below the count is written as
    // 0xFFFFFFFF. The last case has its window at index 2 but a count of only 2.
    struct TCase {
        Cwindow *window;
        std::uint32_t count;
        std::uint32_t index;
    } const cases[] = {{num.get(), 3, 2}, {menu.get(), 3, 1}, {nullptr, 3, 0xFFFFFFFF}, {line.get(), 3, 0xFFFFFFFF},
                       {num.get(), 2, 0xFFFFFFFF}};
    for (const TCase &c : cases) {
        std::uint8_t bytes[4] = {};
        Cwindow *w = c.window;
        TStateSerializer writer = TStateSerializer::Writer(bytes, 4);
        ASSERT_TRUE(writer.TransferWindowRef(w, table, c.count));
        EXPECT_EQ(std::uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24), c.index);
        // Starting from a real window shows that the reader itself stores null for an unknown
        // reference.
        Cwindow *read = view.get();
        TStateSerializer reader = TStateSerializer::Reader(bytes, 4);
        reader.TransferWindowRef(read, table, c.count);
        EXPECT_EQ(read, c.index < c.count ? table[c.index] : nullptr);
    }
    // Index 7 is beyond the three entries and must give null, not a read past the table.
    const std::uint8_t bad[4] = {7, 0, 0, 0};
    Cwindow *read = view.get();
    TStateSerializer reader = TStateSerializer::Reader(bad, 4);
    reader.TransferWindowRef(read, table, 3);
    EXPECT_EQ(read, nullptr);
    // Two of the four bytes are missing: the transfer reports failure and still clears the
    // pointer.
    TStateSerializer cut = TStateSerializer::Reader(bad, 2);
    read = view.get();
    EXPECT_FALSE(cut.TransferWindowRef(read, table, 3));
    EXPECT_EQ(read, nullptr);
}

// ---- pictures ----------------------------------------------------------------------------

TEST_F(NumViewTest, PicturesOfOneFourAndPairedColumns)
{
    range.columnCount = 1;
    Open(0, 4);
    Key(kKeyDown);
    Key(kKeyRight);
    SavePng("num_view_one_column.png");
    Key(kKeyRight);
    range.columnCount = 4;
    range.firstColumn = 0;
    // The column count and first column were changed in the range directly, so the view must be
    // told to draw again.
    num->flags |= kFlagNeedsRepaint;
    SavePng("num_view_four_columns.png");
    num.reset();
    TFakeColumns::pairs = true;
    // The range is set up anew, so nothing of the four-column table is left when the paired view
    // opens on it.
    range.Init(2, RealUndefined);
    Open(num_view_flag::kPairs | num_view_flag::kRowCursor, 2);
    Key(kKeyDown);
    SavePng("num_view_paired_columns.png");
}

} // namespace
