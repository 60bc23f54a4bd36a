// The app's Num views: the code chosen for the checked relations, the
// intercepts, extrema and intersections found in the background, refused
// relations shown as errors, the Off table's truth values, the zooms of
// both ranges, and the found values kept while the table scrolls.
#include "tests/Tamsk/apps/implicit/implicit_num_test_support.h"

#include "Tamsk/apps/implicit/implicit_num_view.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/state_serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace implicit_num_view_test {

using namespace implicitapp;

namespace {

// Checks the Num tables from the stored code down to single cells. A view test assigns relations
// and ranges first, then Open stores a code and shows the view that fits it, and Finish runs the
// background ticks until the grid holds numbers or markers for Value and CellAt to read. That
// order matters, because a cell read before Finish may still be pending. Code normalising and the
// arithmetic of range zooms are tested by direct calls, without opening a view. Shot saves a
// picture of the painted desktop beside the checks.
class ImplicitNumViewTest : public ImplicitNumTest {
protected:
    void SetUp() override
    {
        ImplicitNumTest::SetUp();
        // Shot writes into this directory, so it has to exist before a test body runs; one left by
        // an earlier run is no error.
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
    }
    // Background ticks until no cell is pending.
    void Finish(ABCImpNumView *view)
    {
        RunCells(view);
        // RunCells gives up after 20000 ticks, so returning from it does not prove that the work
        // is done; this check tells the two endings apart.
        EXPECT_FALSE(view->grid.HasPending());
    }
    double Value(ABCImpNumView *view, int row, int column)
    {
        // The row is counted from the top of the table, while the grid counts from its own first
        // row. With the grid starting at row 2, table row 2 is grid row 0.
        const std::uint64_t cell = view->grid.CellAt(row - view->grid.firstRow, column);
        // Empty, error and pending cells are markers, not numbers. The check reports them but does
        // not stop, so the value returned after a failure means nothing.
        EXPECT_FALSE(IsCellMarker(cell)) << row << "," << column;
        return CellDouble(cell);
    }
    void Shot(const char *name)
    {
        // The picture is read straight from the desktop's pixels, so the view must be painted
        // first.
        Paint();
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
};

TEST(ImplicitNumCodeTest, CodesAreMadeToFitTheCheckedRelations)
{
    struct TCase {
        TPoiCode code;
        int n;
        TPoiCode expected;
        TNumTableKind kind;
    };
    // The low hex digits pick relations and must be below the count n. 1024 + 3 with two relations
    // falls back to 1024, while 1024 + 1 stays. For intersections both digits count: 0x821 needs a
    // relation 2, so it survives with three relations but becomes 0x801 (2049) with two. Codes 512
    // and 3584 come back unchanged and still lead to the Off table.
    const TCase cases[] = {
        {0xA00, 0, PoiCodeOff, NumTableOff},
        {1024 + 3, 2, 1024, NumTableBoundary},
        {1040 + 3, 2, 1040, NumTableBoundary},
        {1040, 1, 1040, NumTableBoundary},
        {1024 + 1, 2, 1025, NumTableBoundary},
        {0x800 + 0x21, 2, 2049, NumTableIntersections},
        {0x800 + 0x12, 2, 2049, NumTableIntersections},
        {0x800 + 0x21, 3, 0x821, NumTableIntersections},
        {0x600, 1, 0x600, NumTableIntercepts},
        {0xB00, 1, 0xB00, NumTableExtrema},
        {0xC00, 1, 0xC00, NumTableInflections},
        {512, 3, 512, NumTableOff},
        {3584, 3, 3584, NumTableOff},
    };
    for (const TCase &c : cases) {
        const TPoiCode code = NormaliseNumCode(c.code, c.n);
        EXPECT_EQ(code, c.expected) << std::hex << c.code << " with " << c.n;
        // The kind is taken from the normalised code, not from the stored one.
        EXPECT_EQ(NumTableKindOf(code), c.kind) << std::hex << c.code;
    }
    std::uint32_t message = 0;
    // A relation cannot be paired with itself: the result is 0 and the message says why.
    EXPECT_EQ(IntersectionsCode(1, 1, &message), 0);
    EXPECT_EQ(message, StringSameSentenceTwice);
    // The first argument goes into the second hex digit and the second into the lowest, so (2, 0)
    // gives 0x800 + 0x20.
    EXPECT_EQ(IntersectionsCode(2, 0, &message), 0x820);
}

TEST_F(ImplicitNumViewTest, XInterceptsOfACircleListMinusTwoThenTwoThenEmptyCells)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ABCImpNumView *view = Open(PoiCodeXIntercepts);
    ASSERT_NE(dynamic_cast<CAutoNumView_Intercepts *>(view), nullptr);
    Finish(view);
    EXPECT_NEAR(Value(view, 0, 0), -2, 1e-9);
    EXPECT_NEAR(Value(view, 1, 0), 2, 1e-9);
    // Both intercepts are found by now, so the remaining rows of the grid must be settled as
    // empty, not left pending.
    for (int row = 2; row < StackRows; ++row)
        EXPECT_EQ(view->grid.CellAt(row, 0), CellEmpty) << row;
    Shot("num_x_intercepts.png");
}

TEST_F(ImplicitNumViewTest, HorizontalExtremaOfACircleAreItsLeftAndRightPoints)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ABCImpNumView *view = Open(PoiCodeHorizontalExtrema);
    ASSERT_NE(dynamic_cast<CAutoNumView_Extrema *>(view), nullptr);
    Finish(view);
    // Column 0 holds X and column 1 holds Y; the points come in rising X, (-2, 0) before (2, 0).
    EXPECT_NEAR(Value(view, 0, 0), -2, 1e-9);
    EXPECT_NEAR(Value(view, 0, 1), 0, 1e-9);
    EXPECT_NEAR(Value(view, 1, 0), 2, 1e-9);
    EXPECT_NEAR(Value(view, 1, 1), 0, 1e-9);
    EXPECT_EQ(view->grid.CellAt(2, 0), CellEmpty);
    Shot("num_extrema.png");
}

TEST_F(ImplicitNumViewTest, IntersectionsOfTwoCirclesAreFoundOnce)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"(X-2)^2+Y^2=4\""), 0);
    ABCImpNumView *view = Open(PoiCodeIntersectOther);
    ASSERT_NE(dynamic_cast<CAutoNumView_Intersections *>(view), nullptr);
    Finish(view);
    // Subtracting the two equations leaves (X-2)^2 = X^2, so X = 1 and Y^2 = 4 - 1 = 3.
    const double y = std::sqrt(3.0);
    EXPECT_NEAR(Value(view, 0, 0), 1, 1e-9);
    // The order of the two points is left open: the first may have either sign, and the zero sum
    // below makes the second its mirror image.
    EXPECT_NEAR(std::fabs(Value(view, 0, 1)), y, 1e-9);
    EXPECT_NEAR(Value(view, 1, 0), 1, 1e-9);
    EXPECT_NEAR(Value(view, 0, 1) + Value(view, 1, 1), 0, 1e-9);
    // A point found twice would show up here as a third row.
    EXPECT_EQ(view->grid.CellAt(2, 0), CellEmpty);
    Shot("num_intersections.png");
}

TEST_F(ImplicitNumViewTest, ExtremaOfAnInequalityShowTheInvalidObjectError)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2<4\""), 0);
    ABCImpNumView *view = Open(PoiCodeVerticalExtrema);
    ASSERT_NE(view, nullptr);
    Finish(view);
    // A refused relation gives one error cell at the top, and the row below it stays empty.
    EXPECT_EQ(view->grid.CellAt(0, 0), CellError);
    EXPECT_EQ(view->grid.CellAt(1, 0), CellEmpty);
    TNumCell cell;
    cell.row = 0;
    cell.column = 1;
    EXPECT_EQ(std::u16string(view->GetCellText2(cell)), std::u16string(GetStringById(StringInvalidObject)));
    Shot("num_extrema_error.png");
}

TEST_F(ImplicitNumViewTest, StoredCodesAreNormalisedWhenTheViewOpens)
{
    // Nothing checked: the Off table, whatever the code.
    EXPECT_NE(dynamic_cast<CAutoNumView_Off *>(Open(0xA00)), nullptr);
    // Opening the view writes the normalised code back to the app's state, so the stored word
    // changes too.
    EXPECT_EQ(Word(OffsetAutoCode), PoiCodeOff);
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2<4\""), 0);
    ABCImpNumView *edge = Open(1040 + 5);
    ASSERT_NE(dynamic_cast<CAutoNumView_Boundary *>(edge), nullptr);
    EXPECT_EQ(Word(OffsetAutoCode), 1040u);
    ASSERT_EQ(ErrorOf(u"V2:=\"Y>X\""), 0);
    // Neither digit of 0x57 is below two, so the pair falls back to relations 1 and 0, which is
    // 0x801.
    EXPECT_NE(dynamic_cast<CAutoNumView_Intersections *>(Open(0x800 + 0x57)), nullptr);
    EXPECT_EQ(Word(OffsetAutoCode), 2049u);
}

TEST_F(ImplicitNumViewTest, OffCellsTellWhetherEachRowsPointSatisfiesTheRelation)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2<4\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"Y>-X\""), 0);
    ASSERT_EQ(ErrorOf(u"NumXStart:=-1"), 0);
    ASSERT_EQ(ErrorOf(u"NumXStep:=1"), 0);
    ASSERT_EQ(ErrorOf(u"NumYStart:=-1"), 0);
    ASSERT_EQ(ErrorOf(u"NumYStep:=1"), 0);
    auto *view = dynamic_cast<CAutoNumView_Off *>(Open(PoiCodeOff));
    ASSERT_NE(view, nullptr);
    struct TCase {
        int row;
        double x, y;
        double inside, above;
    };
    // Both relations are strict. Row 1 is (0, 0): 0 < 4 holds, but 0 > -0 does not, so it reads 1
    // and 0. Row 3 is (2, 2): 8 < 4 fails and 2 > -2 holds.
    const TCase cases[] = {{0, -1, -1, 1, 0}, {1, 0, 0, 1, 0}, {2, 1, 1, 1, 1}, {3, 2, 2, 0, 1}};
    for (const TCase &c : cases) {
        const TBcdReal x = view->RowValue(c.row, 0), y = view->RowValue(c.row, 1);
        EXPECT_EQ(RealToDouble(&x), c.x);
        EXPECT_EQ(RealToDouble(&y), c.y);
        const TBcdReal inside = view->Satisfies(0, x, y), above = view->Satisfies(1, x, y);
        EXPECT_EQ(RealToDouble(&inside), c.inside) << c.row;
        EXPECT_EQ(RealToDouble(&above), c.above) << c.row;
    }
    Shot("num_off.png");
}

TEST_F(ImplicitNumViewTest, BuildYourOwnRowsAreThePairsAndAValuePastTheEndAppendsOne)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2<4\""), 0);
    ASSERT_EQ(ErrorOf(u"NumType:=1"), 0);
    TImplicitHeap &heap = HeapOf(State());
    // The old entries are released before the pointer is replaced, otherwise that block would be
    // lost.
    heap.FreeEntries();
    heap.entries = static_cast<std::uint64_t *>(std::malloc(4 * sizeof(std::uint64_t)));
    // X and Y alternate in one flat array, so these four reals are the rows (0.5, 0.5) and (3, 0).
    const double pairs[4] = {0.5, 0.5, 3, 0};
    for (int i = 0; i < 4; ++i) {
        const TBcdReal r = app_test::Real(pairs[i]);
        heap.entries[i] = PackCompactReal(&r);
    }
    // The count is in reals, not rows: 4 entries make 2 rows.
    heap.entryCount = 4;
    auto *view = dynamic_cast<CBYONumView *>(Open(PoiCodeOff));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ListRowCount(), 2);
    const TBcdReal inside = view->Satisfies(0, app_test::Real(0.5), app_test::Real(0.5));
    EXPECT_EQ(RealToDouble(&inside), 1);
    Shot("num_build_your_own.png");
    // The Y cell of the empty row after the last.
    view->firstRow = 0;
    // With two rows in the list, row 2 is the first one past the end.
    view->selectedRow = 2;
    view->selectedColumn = 0;
    view->SetCellValue(app_test::Real(-7));
    EXPECT_EQ(view->ListRowCount(), 3);
    // The heap is checked only after leaving the view, when the edited rows have been stored.
    system->ShowAppView(0, nullptr);
    // Three rows need six reals. The test stops here on a mismatch, because entries 4 and 5 are
    // read next.
    ASSERT_EQ(heap.entryCount, 6u);
    TBcdReal x{}, y{};
    UnpackCompactReal(heap.entries[4], &x);
    UnpackCompactReal(heap.entries[5], &y);
    // Only Y was entered, so the new row's X is filled with 0.
    EXPECT_EQ(RealToDouble(&x), 0);
    EXPECT_EQ(RealToDouble(&y), -7);
    EXPECT_EQ(Word(OffsetEntryCount), 6u);
}

TEST_F(ImplicitNumViewTest, ZoomInThenUnZoomRestoresStartsAndSteps)
{
    TNumViewRange x{}, y{};
    x.Init(1, RealZero);
    y.Init(1, RealZero);
    x.start = app_test::Real(0);
    x.step = app_test::Real(0.1);
    y.start = app_test::Real(-1);
    y.step = app_test::Real(0.5);
    x.zoomFactor = y.zoomFactor = app_test::Real(4);
    struct TCase {
        int which;
        double xStart, xStep, yStart, yStep;
    };
    // Selector 0 zooms both ranges, 1 only X and 2 only Y. A zoomed range starts at the given
    // value and its step is divided by the factor 4: 0.1 becomes 0.025 and 0.5 becomes 0.125.
    const TCase cases[] = {{0, 0.3, 0.025, 2, 0.125}, {1, 0.3, 0.025, -1, 0.5}, {2, 0, 0.1, 2, 0.125}};
    for (const TCase &c : cases) {
        ZoomRanges(x, y, ImpZoomIn, c.which, app_test::Real(0.3), app_test::Real(2));
        EXPECT_DOUBLE_EQ(RealToDouble(&x.start), c.xStart) << c.which;
        EXPECT_DOUBLE_EQ(RealToDouble(&x.step), c.xStep);
        EXPECT_DOUBLE_EQ(RealToDouble(&y.start), c.yStart);
        EXPECT_DOUBLE_EQ(RealToDouble(&y.step), c.yStep);
        // Undo brings back the saved ranges and takes nothing from the zeros passed: Y returns to
        // -1, not 0. It also leaves the same starting point for the next case.
        ZoomRanges(x, y, ImpZoomUndo, 0, RealZero, RealZero);
        EXPECT_DOUBLE_EQ(RealToDouble(&x.start), 0);
        EXPECT_DOUBLE_EQ(RealToDouble(&x.step), 0.1);
        EXPECT_DOUBLE_EQ(RealToDouble(&y.start), -1);
        EXPECT_DOUBLE_EQ(RealToDouble(&y.step), 0.5);
    }
    // Zooming out multiplies instead: 0.1 * 4 = 0.4.
    ZoomRanges(x, y, ImpZoomOut, 0, app_test::Real(1), app_test::Real(1));
    EXPECT_DOUBLE_EQ(RealToDouble(&x.step), 0.4);
}

TEST_F(ImplicitNumViewTest, TheOffTablesZoomListZoomsBothRangesAroundTheSelectedRow)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"Y>X\""), 0);
    ASSERT_EQ(ErrorOf(u"NumXStart:=1"), 0);
    ASSERT_EQ(ErrorOf(u"NumYStart:=-1"), 0);
    auto *view = dynamic_cast<CAutoNumView_Off *>(Open(PoiCodeOff));
    ASSERT_NE(view, nullptr);
    std::uint32_t ids[16];
    const TNumMenuCommand *zoom = view->GetMenuCommand(kNumMenuZoom);
    ASSERT_NE(zoom, nullptr);
    view->selectedRow = 2;
    struct TCase {
        int type;
        double x, xStep, y, yStep;   // the selected row's values and the steps after
    };
    // Row 2 is (1.2, -0.8); steps 0.1 and the zoom factor 4.
    const TCase cases[] = {
        {kZoomIn, 1.2, 0.025, -0.8, 0.025}, {7, 1.2, 0.4, -0.8, 0.1}, {8, 1.2, 0.1, -0.8, 0.025}};
    for (const TCase &c : cases) {
        // The zoom of the previous case may have moved the selection, so each case puts it back on
        // row 2.
        view->firstRow = 0;
        view->selectedRow = 2;
        view->ZoomBoth(c.type);
        // The zoom may scroll the table or move the selection, so the row is worked out again from
        // both before its values are read.
        const int row = view->firstRow + view->selectedRow;
        const TBcdReal x = view->RowValue(row, 0), y = view->RowValue(row, 1);
        EXPECT_NEAR(RealToDouble(&x), c.x, 1e-12) << c.type;
        EXPECT_NEAR(RealToDouble(&y), c.y, 1e-12) << c.type;
        EXPECT_NEAR(RealToDouble(&view->range->step), c.xStep, 1e-12) << c.type;
        EXPECT_NEAR(RealToDouble(&view->yRange->step), c.yStep, 1e-12) << c.type;
        EXPECT_EQ(zoom->items(view, ids, 16), 10);
        // The list shown holds all ten: "Trig" and "Un-Zoom" are its last two.
        CChoose2 *list = TNumMenuCommand::Open(zoom, view, 1);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(std::u16string(list->GetEntryText(8)), u"Trig");
        EXPECT_EQ(std::u16string(list->GetEntryText(9)), u"Un-Zoom");
        // The opened list belongs to the caller, so it is deleted in every round.
        delete list;
        view->ZoomBoth(kZoomUndo);
        EXPECT_NEAR(RealToDouble(&view->range->start), 1, 1e-12);
        EXPECT_NEAR(RealToDouble(&view->range->step), 0.1, 1e-12);
        EXPECT_NEAR(RealToDouble(&view->yRange->start), -1, 1e-12);
        EXPECT_NEAR(RealToDouble(&view->yRange->step), 0.1, 1e-12);
    }
}

TEST_F(ImplicitNumViewTest, ScrollingTheEdgeTableKeepsTheValuesFound)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"NumXStart:=-2"), 0);
    ASSERT_EQ(ErrorOf(u"NumXStep:=0.5"), 0);
    ABCImpNumView *view = Open(1024);
    ASSERT_NE(dynamic_cast<CAutoNumView_Boundary *>(view), nullptr);
    Finish(view);
    // Row 2 is X = -1: the crossings at Y = -√3 and √3.
    const double low = Value(view, 2, 0), high = Value(view, 2, 1);
    EXPECT_NEAR(low, -std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(high, std::sqrt(3.0), 1e-9);
    EXPECT_EQ(view->grid.CellAt(2, 2), CellEmpty);
    Shot("num_edge.png");
    // Down past the last row on the page scrolls the table.
    const int page = view->rowsPerPage;
    // From the top row, page - 1 presses reach the last row on the page, and the other two scroll
    // by one row each, so the first row becomes 2.
    for (int i = 0; i < page + 1; ++i)
        Key(kKeyDown);
    ASSERT_EQ(view->firstRow, 2);
    Paint();
    // The cells are compared exactly, not within a tolerance, since the values must be moved along
    // with their row. X = -1 was row 2 and is now grid row 0.
    EXPECT_EQ(view->grid.CellAt(0, 0), CellOfDouble(low));
    EXPECT_EQ(view->grid.CellAt(0, 1), CellOfDouble(high));
    // Scrolling uncovers rows at the end of the grid that have not been worked out yet.
    EXPECT_EQ(view->grid.CellAt(StackRows - 1, 0), CellPending);
    Finish(view);
    EXPECT_EQ(view->grid.CellAt(0, 0), CellOfDouble(low));
}

TEST_F(ImplicitNumViewTest, SavedStatesComeBackAndWordsThatDoNotFitTheGridAreRefused)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"Y=X\""), 0);
    ABCImpNumView *view = Open(PoiCodeHorizontalExtrema);
    ASSERT_NE(view, nullptr);
    Paint();
    view->range->firstColumn = 2;
    view->range->columnCount = 2;
    std::uint8_t block[256] = {};
    TStateSerializer writer = TStateSerializer::Writer(block, sizeof block);
    view->SaveLoadState(writer, nullptr, 0);
    ASSERT_FALSE(writer.Failed());
    // The writer's Size is the room still left, so the bytes written are the block's size less
    // that.
    const std::uint32_t length = std::uint32_t(sizeof block - writer.Size());
    struct TCase {
        std::uint32_t row, firstColumn, columnCount;
        bool accepted;
    };
    // The limits are tried from both sides: row 29 fits and 30 does not, first column 3 fits and 4
    // does not, and a count of 4 fits while 5 and 0 do not.
    const TCase cases[] = {
        {0, 2, 2, true}, {29, 3, 4, true}, {30, 2, 2, false}, {0, 4, 2, false}, {0, 0, 5, false}, {0, 0, 0, false},
    };
    for (const TCase &c : cases) {
        std::uint8_t copy[256];
        std::copy(block, block + length, copy);
        // The row is the first word of the saved state; the first column and the column count are
        // its last two.
        std::memcpy(copy, &c.row, 4);
        std::memcpy(copy + length - 8, &c.firstColumn, 4);
        std::memcpy(copy + length - 4, &c.columnCount, 4);
        // No accepted case contains a 1, so finding 1 afterwards shows that the load left the
        // range alone. A bad row alone, as in {30, 2, 2}, must also keep the columns from being
        // taken.
        view->range->firstColumn = 1;
        view->range->columnCount = 1;
        TStateSerializer reader = TStateSerializer::Reader(copy, length);
        view->SaveLoadState(reader, nullptr, 0);
        EXPECT_EQ(view->range->firstColumn, c.accepted ? int(c.firstColumn) : 1) << c.row << "," << c.firstColumn;
        EXPECT_EQ(view->range->columnCount, c.accepted ? int(c.columnCount) : 1) << c.columnCount;
    }
}

} // namespace

} // namespace implicit_num_view_test
