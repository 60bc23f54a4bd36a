// The graphing apps (Function, Parametric, Polar, Sequence) driven through
// keys on a started calculator: the Num Setup's "Plot→" key, "Autoscale
// using…", the Symbolic views' colour cell and colour picker (kept in the
// app's files), the signed area kept in SignedArea, the tangent kept with
// the Plot view's state, and the Sequence Symbolic view's page.
#include "Tamsk/apps/function/function_app.h"
#include "Tamsk/apps/function/function_plot.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/parametric/parametric_app.h"
#include "Tamsk/apps/polar/polar_app.h"
#include "Tamsk/apps/sequence/sequence_app.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/apps/sequence/sequence_views.h"
#include "Tamsk/plot/drawing/colour_choice.h"
#include "Tamsk/plot/drawing/plot_axis.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/popups/colour_picker.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Byte offset of the colour words in the app's data, the same for the four apps tested here. Each
// row takes four bytes, so row 0 is at 140 and row 1 at 144.
constexpr int kOffsetColours = 140;

// One graphing app with the inputs and expected results that the shared tests need, so that a
// single test body serves all four.
struct TKeysJourneyApp {
    const char *name;
    void (*install)();
    int number;
    // Entered before the Num Setup opens, and the start and step that
    // "Plot→" must then offer (a step of 0: one plot pixel of Xmin..Xmax).
    std::vector<const char16_t *> plotSetup;
    // The step of 0 is a marker, not an expected value: the test replaces it with the pixel width,
    // which depends on the window in use.
    double start, step;
    // A definition for curve 1 and the expression cell of its row.
    const char16_t *definition;
    // An index into the row's cells, from which the colour test starts pressing Left. It differs
    // because Sequence has its expression at cell 8, the others at 2.
    int expressionCell;
};

// Each plotSetup sets only what the expected pair depends on. Sequence sets Nmin alone and still
// expects a step of 1; Function gives no step, so its step comes from -4..4.5.
const TKeysJourneyApp kKeysJourneyApps[] = {
    {"Function", InstallFunctionApp, AppFunction, {u"Xmin:=-4", u"Xmax:=4.5"}, -4, 0, u"F1:=\"X^2\"", 2},
    {"Parametric", InstallParametricApp, AppParametric, {u"Tmin:=1", u"Tstep:=0.25"}, 1, 0.25,
     u"X1:=\"COS(T)\"", 2},
    {"Polar", InstallPolarApp, AppPolar, {u"\u03B8min:=0.5", u"\u03B8step:=0.2"}, 0.5, 0.2, u"R1:=\"2\"", 2},
    {"Sequence", InstallSequenceApp, AppSequence, {u"Nmin:=3"}, 3, 1, u"U1(N):=\"N\"", 8},
};

using app_test::Value;

// Copies the word out with memcpy because the state is a plain byte block, which need not be
// aligned for a 32-bit read. Rows count from 0, so curve 1 is row 0.
std::uint32_t ColourWord(const void *state, int row)
{
    std::uint32_t word = 0;
    std::memcpy(&word, static_cast<const std::uint8_t *>(state) + kOffsetColours + 4 * row, 4);
    return word;
}

} // namespace

// Runs each test once per table row, with that row's app installed and current before the body
// starts.
class GraphingKeysJourney : public AppScreenTest, public testing::WithParamInterface<TKeysJourneyApp> {
protected:
    void SetUp() override { StartWith(GetParam().install, GetParam().number); }

    // Evaluates on the calculator itself, so a test sees a variable's value as a user would, then
    // converts the decimal real to a double for comparison.
    double Eval(const char16_t *text)
    {
        const TBcdReal r = system->EvaluateToReal(text);
        return Value(r);
    }
    // A line that gives an error fails the test, but the assertion returns only from this helper;
    // the caller's next statement still runs.
    void Run(const char16_t *line) { ASSERT_EQ(ErrorOf(line), 0) << app_test::Narrow(line); }
    // This and the next two casts give null when another kind of window has the focus, so a null
    // check also proves which window is in front.
    Cdialog *FocusedDialog() { return dynamic_cast<Cdialog *>(g_desktop->Focus()); }
    CMessageBox *FocusedBox() { return dynamic_cast<CMessageBox *>(g_desktop->Focus()); }
    CEQList *List() { return dynamic_cast<CEQList *>(g_desktop->Focus()); }
    // The app's name goes first so that the four instances of a test do not overwrite each other's
    // pictures.
    std::string Png(const char *what) const { return std::string(GetParam().name) + "_" + what + ".png"; }
};

// Checks the offer twice on one open form: cancelled it must leave everything alone, confirmed it
// must change both the variables and the fields.
TEST_P(GraphingKeysJourney, PlotToOffersThePlotRangeAndCopiesItOnOk)
{
    const TKeysJourneyApp &c = GetParam();
    for (const char16_t *line : c.plotSetup)
        Run(line);
    double step = c.step;
    // Worked out only after the setup lines have run, since Xmin and Xmax decide the pixel width.
    if (step == 0) {
        const TPlotAppHead head = ReadPlotAppHead();
        step = Value(GetXPixelWidth({head.window.xMin, head.window.xMax}));
    }
    const double startBefore = Eval(u"NumStart"), stepBefore = Eval(u"NumStep");

    system->ShowAppView(5, nullptr);
    Cdialog *form = FocusedDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(SoftLabel(4), u"Plot\u2192");
    SavePng(Png("num_setup").c_str());

    // Cancelled: nothing changes.
    SoftKey(4);
    ASSERT_NE(FocusedBox(), nullptr);
    MessageBoxCancel();
    // The same form object must have the focus again, not a newly opened one.
    EXPECT_EQ(FocusedDialog(), form);
    EXPECT_DOUBLE_EQ(Eval(u"NumStart"), startBefore);
    EXPECT_DOUBLE_EQ(Eval(u"NumStep"), stepBefore);

    // Confirmed: the variables and the form's two fields.
    SoftKey(4);
    // The first box was closed by the cancel, so the second press of the key has to be looked up
    // anew.
    CMessageBox *box = FocusedBox();
    ASSERT_NE(box, nullptr);
    char16_t expected[100] = {};
    TBcdReal start{}, stepValue{};
    DoubleToReal(c.start, &start);
    DoubleToReal(step, &stepValue);
    PlotRangeOfferText(start, stepValue, expected);
    EXPECT_EQ(std::u16string(box->Text()), std::u16string(expected));
    // The expected text comes from the app's own formatter, so equality alone would not notice a
    // changed wording. This pins the beginning: rfind from position 0 matches only a prefix.
    EXPECT_EQ(std::u16string(box->Text()).rfind(u"Num Start: ", 0), 0u) << app_test::Narrow(box->Text());
    SavePng(Png("plot_to_box").c_str());
    MessageBoxOk();
    EXPECT_DOUBLE_EQ(Eval(u"NumStart"), c.start);
    // The step may be a computed pixel width that has passed through a decimal real, hence a
    // tolerance instead of equality.
    EXPECT_NEAR(Eval(u"NumStep"), step, 1e-11);
    ASSERT_EQ(FocusedDialog(), form);
    // Fields 0 and 1 are the start and the step. The open form must show the new values without
    // being opened again.
    EXPECT_DOUBLE_EQ(Value(form->GetFieldReal(0)), c.start);
    EXPECT_NEAR(Value(form->GetFieldReal(1)), step, 1e-11);
    SavePng(Png("num_setup_after").c_str());
}

// Goes through the three outcomes of the colour grid in turn (cancel, palette colour, picked
// colour), comparing the stored word after each, then reads the last one back from the app's
// files.
TEST_P(GraphingKeysJourney, TheColourCellChoosesAPaletteOrAPickedColourKeptInTheAppFiles)
{
    const TKeysJourneyApp &c = GetParam();
    Run(c.definition);
    app->Save();
    const std::uint32_t before = ColourWord(app->GetData(), 0);

    system->ShowAppView(0, nullptr);
    CEQList *list = List();
    ASSERT_NE(list, nullptr);
    // From the expression, Left reaches the colour cell (it wraps around
    // the row where the colour comes last).
    list->cell = c.expressionCell;
    Key(kKeyLeft);
    // Up to three presses in all, because the colour cell's distance from the expression differs
    // between apps. Each further press is made only if the colour cell has not been reached, so
    // the cursor does not run past it.
    if (list->CellOf(list->cell)->kind != kCellChoice)
        Key(kKeyLeft);
    if (list->CellOf(list->cell)->kind != kCellChoice)
        Key(kKeyLeft);
    ASSERT_EQ(list->CellOf(list->cell)->kind, kCellChoice);
    EXPECT_EQ(list->row, 0);
    EXPECT_EQ(SoftLabel(0), u"Choose");
    // Curve 1 starts on palette entry 0. The grid's first selection and the single Right to the
    // second swatch below both rest on this.
    EXPECT_EQ(CurveColourEntry(before), 0);

    // The drop-down grid: a cancel keeps the colour and the files.
    SoftKey(0);
    auto *grid = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Selection(), 0);
    SavePng(Png("colour_grid").c_str());
    Key(kKeyEsc);
    EXPECT_EQ(ColourWord(app->GetData(), 0), before);

    // A palette colour: the second swatch.
    SoftKey(0);
    Key(kKeyRight);
    Key(kKeyEnter);
    // The state keeps a colour value, not a pixel, so the palette's pixel is converted before
    // comparing.
    EXPECT_EQ(ColourWord(app->GetData(), 0), TRgb::FromPixel(CurvePalette[1]).ToColourValue());
    EXPECT_EQ(List(), list);

    // The last entry opens the picker; OK after a move keeps its colour.
    SoftKey(0);
    grid = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(grid, nullptr);
    // Down to the later entries, then Right to the custom one. Both loops stop after three
    // presses, so a changed grid layout fails the assertion below instead of looping forever.
    for (int i = 0; i < 3 && grid->Selection() < 6; ++i)
        Key(kKeyDown);
    for (int i = 0; i < 3 && grid->Selection() != CustomColourEntry; ++i)
        Key(kKeyRight);
    ASSERT_EQ(grid->Selection(), CustomColourEntry);
    Key(kKeyEnter);
    auto *picker = dynamic_cast<CComplexColorPicker *>(g_desktop->Focus());
    ASSERT_NE(picker, nullptr);
    // The moves only need to lead away from the opening colour; which colour results is not fixed
    // here but read from the picker.
    for (int i = 0; i < 20; ++i)
        Key(kKeyUp);
    for (int i = 0; i < 7; ++i)
        Key(kKeyRight);
    // Read before OK, which closes the picker; the pointer is not used after that.
    const std::uint16_t picked = picker->Colour();
    SavePng(Png("colour_picker").c_str());
    SoftKey(5);
    EXPECT_EQ(List(), list);
    const std::uint32_t chosen = TRgb::FromPixel(picked).ToColourValue();
    EXPECT_EQ(ColourWord(app->GetData(), 0), chosen);
    EXPECT_EQ(list->CellOf(list->cell)->getChoice(0, list->cell), CurveColourEntry(chosen));
    char16_t text[32] = {};
    // The limit of 31 leaves the last of the 32 zeroed units alone, so the text stays terminated
    // whatever its length.
    list->CellOf(list->cell)->getTextInto(0, list->cell, text, 31);
    EXPECT_EQ(std::u16string(text).rfind(u"#", 0), 0u);
    SavePng(Png("colour_cell").c_str());

    // The app's files read back with the colour.
    app->Save();
    // A second app object filled from the files, owned by the test. Comparing it with the running
    // app shows that the colour was saved and not merely held in memory.
    std::unique_ptr<CApp> again(CApp::Load(app->Name()));
    ASSERT_NE(again, nullptr);
    again->LoadData();
    EXPECT_EQ(ColourWord(again->GetData(), 0), chosen);
    // The neighbouring row must match too, which would catch a colour block read back at a shifted
    // place.
    EXPECT_EQ(ColourWord(again->GetData(), 1), ColourWord(app->GetData(), 1));
}

// GoogleTest needs these names to be unique and free of spaces and punctuation, which a new table
// row must respect.
INSTANTIATE_TEST_SUITE_P(Apps, GraphingKeysJourney, testing::ValuesIn(kKeysJourneyApps),
                         [](const testing::TestParamInfo<TKeysJourneyApp> &info) { return std::string(info.param.name); });

class FunctionKeysJourney : public AppScreenTest {
protected:
    void SetUp() override { StartWith(InstallFunctionApp, AppFunction); }

    double Eval(const char16_t *text)
    {
        const TBcdReal r = system->EvaluateToReal(text);
        return Value(r);
    }
    void Run(const char16_t *line) { ASSERT_EQ(ErrorOf(line), 0) << app_test::Narrow(line); }
    // Asked for afresh at every use, because showing a view again may replace the plot object.
    functionapp::CFunctionPlotUI *Plot() { return functionapp::CurrentFunctionPlot(); }
    // The Go To form of the area tool (soft key 1): the cursor to x.
    void GoTo(const char16_t *x)
    {
        // Soft keys count from 0 here, so this is the first key of the menu.
        SoftKey(0);
        auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
        ASSERT_NE(form, nullptr);
        // The text is only queued; it has to be drained into the field before Enter accepts the
        // form.
        queue.PostText(nullptr, x, 0, 0);
        Drain();
        Key(kKeyEnter);
    }
};

// F1 is 0 at X=0 while F2 stays near 100 for small X, so the resulting Y range tells which curves
// were scaled over.
TEST_F(FunctionKeysJourney, AutoscaleUsingAsksForTheCurveAndScalesOverTheOneChosen)
{
    Run(u"F1:=\"X^2\"");
    Run(u"F2:=\"X+100\"");
    // The Autoscale view: the plot starts only once a curve is chosen.
    system->ShowAppView(8, nullptr);
    ASSERT_NE(Plot(), nullptr);
    ASSERT_EQ(Plot()->OpenCommand(), PlotCommandAutoscale);
    EXPECT_NE(Plot()->curtain, nullptr);
    EXPECT_EQ(Plot()->primarySketch, nullptr);
    const std::u16string labels[3] = {u"F1=X^2", u"F2=X+100", u"All plots"};
    // The count covers the curves only; "All plots" is an extra row after them, which is why three
    // labels are read.
    ASSERT_EQ(AutoscaleChoiceCount(*Plot()), 2);
    for (int row = 0; row < 3; ++row) {
        char16_t text[41] = {};
        AutoscaleChoiceLabel(*Plot(), row, text);
        EXPECT_EQ(std::u16string(text), labels[row]) << row;
    }
    SavePng("Function_autoscale_using.png");
    Key(kKeyDown);
    Key(kKeyEnter);   // F2 alone
    ASSERT_NE(Plot()->primarySketch, nullptr);
    EXPECT_EQ(Plot()->curtain, nullptr);
    EXPECT_GT(Eval(u"Ymin"), 50);
    EXPECT_LT(Eval(u"Ymax"), 150);
    SavePng("Function_autoscaled_f2.png");

    // From the Zoom menu: a cancel keeps the window, "All plots" takes both.
    const double xmin = Eval(u"Xmin"), ymin = Eval(u"Ymin"), ymax = Eval(u"Ymax");
    Plot()->ChooseCurveFirst();
    ASSERT_EQ(Plot()->OpenCommand(), PlotCommandAutoscale);
    // On closes the choice without picking a curve, and an open command of 0 means that none is
    // left open.
    Key(kKeyOn);
    EXPECT_EQ(Plot()->OpenCommand(), 0);
    EXPECT_DOUBLE_EQ(Eval(u"Xmin"), xmin);
    EXPECT_DOUBLE_EQ(Eval(u"Ymin"), ymin);
    EXPECT_DOUBLE_EQ(Eval(u"Ymax"), ymax);
    Plot()->ChooseCurveFirst();
    Key(kKeyDown);
    Key(kKeyDown);
    Key(kKeyEnter);
    // Both curves now count: F1 pulls Ymin down to its 0, and its square pushes Ymax over 200 once
    // X passes about 14.2.
    EXPECT_LT(Eval(u"Ymin"), 50);
    EXPECT_GT(Eval(u"Ymax"), 200);

    // Cancelled while the view starts: it opens on the window it had.
    const double allYmax = Eval(u"Ymax");
    // Leaving for the Symbolic view first makes view 8 start again, with its plot still waiting
    // for the choice.
    system->ShowAppView(0, nullptr);
    system->ShowAppView(8, nullptr);
    ASSERT_EQ(Plot()->OpenCommand(), PlotCommandAutoscale);
    Key(kKeyOn);
    EXPECT_EQ(Plot()->curtain, nullptr);
    ASSERT_NE(Plot()->primarySketch, nullptr);
    EXPECT_DOUBLE_EQ(Eval(u"Ymax"), allYmax);
}

// With a single curve defined there is nothing to choose: no command opens, the plot starts at
// once, and Ymin above 50 fits a window scaled to a line near 100.
TEST_F(FunctionKeysJourney, OneCurveAutoscalesWithoutAsking)
{
    Run(u"F1:=\"X+100\"");
    system->ShowAppView(8, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(Plot()->OpenCommand(), 0);
    EXPECT_NE(Plot()->primarySketch, nullptr);
    EXPECT_GT(Eval(u"Ymin"), 50);
}

// The area under Y=X from 0 to 2 is 2*2/2 = 2.
TEST_F(FunctionKeysJourney, TheSignedAreaToolKeepsItsAreaInSignedArea)
{
    Run(u"F1:=\"X\"");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    Plot()->ShowAppMenu();
    SoftKey(3);   // "Fcn": Root, Slope, Signed area…, Extremum, Tangent
    ASSERT_EQ(Plot()->OpenCommand(), functionapp::FcnCommand);
    // Two steps down from Root, past Slope, to the signed area.
    Key(kKeyDown);
    Key(kKeyDown);
    Key(kKeyEnter);
    ASSERT_EQ(Plot()->ModeIndex(), PlotModeSignedArea);
    GoTo(u"0");
    SoftKey(5);   // OK: the start
    GoTo(u"2");
    // Moving the cursor to the end point must not store anything yet; only the second OK does.
    EXPECT_DOUBLE_EQ(Eval(u"SignedArea"), 0);
    SoftKey(5);   // OK: the end, computed
    EXPECT_NEAR(Eval(u"SignedArea"), 2, 1e-9);
    SavePng("Function_signed_area.png");
}

TEST_F(FunctionKeysJourney, TheTangentComesBackWithTheViewState)
{
    Run(u"F1:=\"X^2\"");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    Plot()->ShowAppMenu();
    SoftKey(3);
    // Four steps down from Root reach Tangent, the fifth entry.
    for (int i = 0; i < 4; ++i)
        Key(kKeyDown);
    Key(kKeyEnter);   // "Tangent"
    ASSERT_TRUE(Plot()->tangentOn);

    std::vector<std::uint8_t> bytes;
    {
        // One method measures, writes and reads, depending on the serializer it is given. The
        // measuring pass comes first because the buffer must have its full size before the writer
        // gets its address.
        TStateSerializer measure = TStateSerializer::Measure();
        ASSERT_TRUE(Plot()->SaveLoadViewState(measure));
        bytes.resize(measure.Size());
        TStateSerializer writer = TStateSerializer::Writer(bytes.data(), std::uint32_t(bytes.size()));
        ASSERT_TRUE(Plot()->SaveLoadViewState(writer));
    }
    // The view again keeps it; turned off, the state brings it back.
    system->ShowAppView(0, nullptr);
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_TRUE(Plot()->tangentOn);
    // Turned off first, so that finding it on afterwards can only be the work of the saved state.
    Plot()->SetTangent(false);
    EXPECT_FALSE(Plot()->tangentOn);
    {
        TStateSerializer reader = TStateSerializer::Reader(bytes.data(), std::uint32_t(bytes.size()));
        ASSERT_TRUE(Plot()->SaveLoadViewState(reader));
    }
    EXPECT_TRUE(Plot()->tangentOn);
    EXPECT_TRUE(Plot()->Trace());

    // A tangent byte other than 0 or 1 is refused and changes nothing.
    Plot()->SetTangent(false);
    // The tangent's flag is the last byte of the saved state. A field added after it would make
    // this line spoil the wrong byte.
    bytes.back() = 2;
    TStateSerializer reader = TStateSerializer::Reader(bytes.data(), std::uint32_t(bytes.size()));
    EXPECT_FALSE(Plot()->SaveLoadViewState(reader));
    EXPECT_FALSE(Plot()->tangentOn);
}

class SequenceKeysJourney : public AppScreenTest {
protected:
    void SetUp() override { StartWith(InstallSequenceApp, AppSequence); }
};

// U8 is row 7, far enough down that the list must scroll, so both the row and the page have to be
// restored.
TEST_F(SequenceKeysJourney, TheSymbolicViewComesBackAtItsPage)
{
    for (const char16_t *line : {u"U1(N):=\"N\"", u"U7(N):=\"2*N\"", u"U8(N):=\"3*N\""})
        ASSERT_EQ(ErrorOf(line), 0);
    system->ShowAppView(0, nullptr);
    auto *list = dynamic_cast<CEQList *>(g_desktop->Focus());
    ASSERT_NE(list, nullptr);
    // Down through the lines to U8, painting as the user sees it.
    for (int i = 0; i < 40 && list->row != 7; ++i) {
        Key(kKeyDown);
        Paint();
    }
    ASSERT_EQ(list->row, 7);
    // The first visible line is divided by the lines each sequence takes, giving the index of the
    // sequence at the top, which is what the app's state keeps.
    const int scroll = list->scroll, firstRow = list->firstVisible / sequenceapp::RowsPerSequence;
    // Without any scrolling the page would be 0 and the checks below would prove little.
    ASSERT_GT(firstRow, 0);
    // Leaving the Symbolic view is what puts its page and row into the app's data, one byte each.
    system->ShowAppView(2, nullptr);
    const auto *state = static_cast<const std::uint8_t *>(app->GetData());
    EXPECT_EQ(state[sequenceapp::OffsetSymbolicPage], firstRow);
    EXPECT_EQ(state[sequenceapp::OffsetSymbolicRow], 7);
    system->ShowAppView(0, nullptr);
    // Looked up again because the view was left and reopened; the earlier pointer must not be
    // relied on.
    list = dynamic_cast<CEQList *>(g_desktop->Focus());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->row, 7);
    EXPECT_EQ(list->scroll, scroll);
    Paint();
    EXPECT_EQ(list->firstVisible / sequenceapp::RowsPerSequence, firstRow);
}

class ParametricKeysJourney : public AppScreenTest {
protected:
    void SetUp() override { StartWith(InstallParametricApp, AppParametric); }
};

// Four definitions make two choices, since an X and its Y are offered as one curve.
TEST_F(ParametricKeysJourney, AutoscaleUsingOffersEachPairAndScalesOverBothOfItsEntries)
{
    for (const char16_t *line : {u"X1:=\"COS(T)\"", u"Y1:=\"SIN(T)\"", u"X2:=\"T+100\"", u"Y2:=\"T-100\""})
        ASSERT_EQ(ErrorOf(line), 0) << app_test::Narrow(line);
    system->ShowAppView(8, nullptr);
    Grapher *view = GetCurrentGrapher();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->OpenCommand(), PlotCommandAutoscale);
    ASSERT_EQ(AutoscaleChoiceCount(*view), 2);
    const std::u16string labels[3] = {u"X1=COS(T), Y1=SIN(T)", u"X2=T+100, Y2=T-100", u"All plots"};
    for (int row = 0; row < 3; ++row) {
        char16_t text[41] = {};
        AutoscaleChoiceLabel(*view, row, text);
        EXPECT_EQ(std::u16string(text), labels[row]) << row;
    }
    Key(kKeyDown);
    Key(kKeyEnter);   // the second pair: x from 100, y below -80
    const TPlotAppHead head = ReadPlotAppHead();
    // The first pair stays within -1..1 on both axes, so including it would break both bounds.
    // Checking x and y shows that both entries of the second pair were used.
    EXPECT_GT(Value(head.window.xMin), 50);
    EXPECT_LT(Value(head.window.yMax), -50);
    EXPECT_NE(view->primarySketch, nullptr);
}

TEST_F(FunctionKeysJourney, PlotToRefusesAStepThatIsNotAboveZero)
{
    // Xmax below Xmin makes the window's width 1 - 5 = -4, so the pixel width that would become
    // the step is negative.
    Run(u"Xmin:=5");
    Run(u"Xmax:=1");
    const double start = Eval(u"NumStart"), step = Eval(u"NumStep");
    system->ShowAppView(5, nullptr);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    SoftKey(4);
    // The focus stays on the form, so no offer box has opened, and the variables keep their
    // values.
    EXPECT_EQ(g_desktop->Focus(), form);
    EXPECT_DOUBLE_EQ(Eval(u"NumStart"), start);
    EXPECT_DOUBLE_EQ(Eval(u"NumStep"), step);
}
