// The Inference app's Numeric view driven by queued keys: the input forms
// and their checks, Calc and the results table of tests and intervals, the
// goodness-of-fit results, and the import of a statistics app's column.
#include "Tamsk/apps/inference/inference_compute.h"
#include "Tamsk/apps/inference/inference_forms.h"
#include "Tamsk/apps/inference/inference_import_form.h"
#include "Tamsk/apps/inference/inference_numeric_view.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/apps/stats/core/stat_columns.h"
#include "Tamsk/eqw/tree/eqw_list_hooks.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "tests/Tamsk/apps/inference/inference_view_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace inference_numeric_view_test {

using namespace inference;

namespace {

// The tests choose a method and kind, open the view with ShowView(2), press keys, and then read
// the row texts, soft key labels, focus and state slots. The choice has to come before ShowView,
// which opens a form for tests and intervals and a data editor for chi-square and regression.
// Results open on top of either one, and closing them gives it the focus back. The import tests
// first put columns into the two statistics apps and also check that the current app does not
// change.
std::vector<std::u16string> Labels(CInferNumView &view)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < view.RowCount(); ++i)
        out.push_back(UiString(view.Row(i).label));
    return out;
}

// Searches the system's apps in order and returns the first with this number, or null if there is
// none. The pointer is the system's own entry, not a copy.
CApp *FindApp(CSystem &system, int number)
{
    for (std::uint32_t i = 0; i < system.settings.appCount; ++i)
        if (system.apps[i]->Number() == number)
            return system.apps[i];
    return nullptr;
}

// Goes through a decimal real to the packed form that list items and matrix words are stored in.
TCompactReal Packed(double v)
{
    const TBcdReal r = app_test::Real(v);
    return PackCompactReal(&r);
}

} // namespace

class InferenceNumericTest : public InferenceViewTest {};

TEST_F(InferenceNumericTest, TheZTestShowsSixRowsOneSidedAndSevenTwoSided)
{
    // One alternative with the rows it must show. The last row of the one-sided table becomes
    // Lower and Upper in the two-sided one, which is why the count goes from six to seven.
    struct TCase {
        int alternative;
        std::vector<std::u16string> labels;
        int plusMinusRow;   // -1: none
        const char *png;
    };
    const std::vector<TCase> cases = {
        {AltLess, {u"Result", u"Test Z", u"Test \uE000", u"P", u"Crit. Z", u"Crit. \uE000"}, -1, "z_one_sided.png"},
        {AltNotEqual, {u"Result", u"Test Z", u"Test \uE000", u"P", u"Crit. Z", u"Lower", u"Upper"}, 4,
         "z_two_sided.png"},
    };
    for (const TCase &c : cases) {
        Choose(MethodTest, TypeZ1Mean, c.alternative);
        ShowView(2);
        // This pointer is compared again after the results close, which shows that the same form
        // stays alive under them.
        Cdialog *form = CurrentInputForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(g_desktop->Focus(), form);
        EXPECT_EQ(SoftLabel(5), u"Calc");
        EXPECT_EQ(SoftLabel(3), u"Import");
        SoftKey(5);
        CInferNumView *view = CurrentResultsView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(g_desktop->Focus(), view);
        EXPECT_EQ(Labels(*view), c.labels);
        // The second row is selected first.
        EXPECT_EQ(view->selectedRow, 1);
        // The defaults give P of about 0.17 (one-sided): H₀ is not rejected.
        const std::u16string heading = view->RowText(0);
        // With a start position of 0, rfind can only match at the beginning, so a result of 0
        // means the text starts with this prefix. The number after it is looked for separately, as
        // its exact layout does not matter here.
        EXPECT_EQ(heading.rfind(u"Fail to reject H\u2080 at \u03B1=", 0), 0u) << app_test::Narrow(heading);
        EXPECT_NE(heading.find(u"0.05"), std::u16string::npos);
        // Both sides are booleans: the sign must be present on plusMinusRow and absent elsewhere.
        // With -1 no row matches, so no row may have it.
        for (int r = 1; r < view->RowCount(); ++r)
            EXPECT_EQ(view->RowText(r).rfind(u"\u00B1", 0) == 0, r == c.plusMinusRow) << r;
        if (c.plusMinusRow >= 0) {
            // The two-sided test splits α = 0.05 into 0.025 in each tail, and the normal quantile
            // at 0.975 is 1.95996398454 to 12 digits.
            EXPECT_EQ(view->RowText(c.plusMinusRow), u"\u00B11.95996398454");
        }
        EXPECT_EQ(SoftLabel(5), u"OK");
        Shot(c.png);
        SoftKey(5);
        EXPECT_EQ(CurrentResultsView(), nullptr);
        EXPECT_EQ(g_desktop->Focus(), form);
        EXPECT_EQ(SoftLabel(5), u"Calc");
    }
}

TEST_F(InferenceNumericTest, ARejectedTestAndAnIntervalReadTheirHeadings)
{
    Choose(MethodTest, TypeZ1Mean, AltLess);
    // Moves the sample mean far enough down for the AltLess test to reject; with the default mean
    // it does not.
    SetSlot(SlotMean1, 0.3);
    ShowView(2);
    SoftKey(5);
    ASSERT_NE(CurrentResultsView(), nullptr);
    // The slot holds 0 when H₀ is rejected, and the heading is worded to match.
    EXPECT_EQ(Slot(SlotResult), 0);
    EXPECT_EQ(CurrentResultsView()->RowText(0).rfind(u"Reject H\u2080 at \u03B1=", 0), 0u);
    Key(kKeyEsc);
    EXPECT_EQ(CurrentResultsView(), nullptr);

    // An interval: C x 100 "%", "±" on the critical score, Lower and Upper.
    Choose(MethodInterval, TypeT1Mean, AltLess);
    // Opens the view again so that its form is the one for the interval just chosen.
    ShowView(2);
    EXPECT_EQ(SoftLabel(3), u"Import");
    SoftKey(5);
    CInferNumView *view = CurrentResultsView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Labels(*view), (std::vector<std::u16string>{u"C", u"DF", u"Crit. T", u"Lower", u"Upper"}));
    EXPECT_EQ(view->RowText(0), u"99%");
    EXPECT_EQ(view->RowText(2).rfind(u"\u00B1", 0), 0u);
    // Keys the view does not handle change nothing; Down moves the row.
    Key(kKeyDown);
    // The selection starts on row 1, as for the tests, so one step down gives 2.
    EXPECT_EQ(view->selectedRow, 2);
    Key(u'5');
    EXPECT_EQ(CurrentResultsView(), view);
    // The On key closes the results just as Esc does.
    Key(kKeyOn);
    EXPECT_EQ(CurrentResultsView(), nullptr);
    // Proportion kinds have no Import key.
    Choose(MethodTest, TypeZ1Prop, AltLess);
    ShowView(2);
    EXPECT_EQ(SoftLabel(3), u"");
}

TEST_F(InferenceNumericTest, CalcTwiceComputesOnceUntilSomethingChanges)
{
    Choose(MethodTest, TypeZ1Mean, AltNotEqual);
    ShowView(2);
    SoftKey(5);
    ASSERT_TRUE(Data().ResultsValid());
    // Kept before the slot is overwritten, to compare with the later computations.
    const double score = Slot(SlotTestScore);
    Key(kKeyEsc);
    // A mark in a result slot survives a second Calc: nothing was computed.
    SetSlot(SlotTestScore, 99);
    SoftKey(5);
    // 99 is not the computed score, so a second computation would have replaced it.
    EXPECT_EQ(Slot(SlotTestScore), 99);
    Key(kKeyEsc);
    // A changed field clears the results; Calc computes again.
    Enter(CurrentInputForm(), 1, u"50");
    // Field 1 is the sample size, and 50 is the value it already had, as the equal score below
    // shows. Entering a value clears the results even when the number stays the same.
    EXPECT_FALSE(Data().ResultsValid());
    SoftKey(5);
    EXPECT_DOUBLE_EQ(Slot(SlotTestScore), score);
    Key(kKeyEsc);
    // So does entering the Numeric view again.
    SetSlot(SlotTestScore, 99);
    ShowView(2);
    EXPECT_FALSE(Data().ResultsValid());
    SoftKey(5);
    // The mark is gone and the first score is back, so this Calc did compute.
    EXPECT_DOUBLE_EQ(Slot(SlotTestScore), score);
}

TEST_F(InferenceNumericTest, FieldChecksRefuseValuesWithTheirMessage)
{
    // The field index counts within the form of the chosen kind: field 4 is a sample size for
    // TypeT2Means but α for TypeZ1Mean. The slot says where an accepted value must arrive.
    struct TCase {
        int method, type, field;
        const char16_t *typed;
        const char16_t *message;   // null: accepted
        int slot;
    };
    // The limits depend on the kind. A sample size of 1 is refused for the two-sample T test but
    // accepted for the two-sample Z test, and the bounds 0 and 1 are themselves outside the range
    // of α and C.
    const TCase cases[] = {
        {MethodTest, TypeT2Means, 4, u"1", u"Value must be an integer > 1", SlotN1},
        {MethodTest, TypeZ2Means, 2, u"1", nullptr, SlotN1},
        {MethodTest, TypeZ1Mean, 1, u"2.5", u"Value must be an integer>0", SlotN1},
        {MethodTest, TypeZ1Mean, 3, u"0", u"Value must be >0", SlotSigma1},
        {MethodTest, TypeZ1Mean, 4, u"1", u"Value must be 0<x<1", SlotAlpha},
        {MethodTest, TypeZ1Prop, 2, u"0.25", nullptr, SlotPi0},
        {MethodInterval, TypeZ1Prop, 2, u"0", u"Value must be 0<x<1", SlotConf},
    };
    for (const TCase &c : cases) {
        Choose(c.method, c.type, AltLess);
        ShowView(2);
        Cdialog *form = CurrentInputForm();
        ASSERT_NE(form, nullptr);
        if (c.type == TypeT2Means)
            Shot("t_two_means_form.png");
        // Read before typing, since a refused value must leave the slot as it was.
        const double before = Slot(c.slot);
        Enter(form, c.field, c.typed);
        if (c.message) {
            EXPECT_EQ(FocusedMessage(), c.message) << app_test::Narrow(c.typed);
            EXPECT_EQ(Slot(c.slot), before);
            if (c.type == TypeT2Means)
                Shot("t_two_means_refused.png");
            // The message has the focus until it is closed, so it has to go before the next case
            // opens its form.
            MessageBoxOk();
        } else {
            EXPECT_EQ(FocusedMessage(), u"");
            EXPECT_DOUBLE_EQ(Slot(c.slot), std::stod(app_test::Narrow(c.typed)));
        }
    }
}

TEST_F(InferenceNumericTest, ThePooledBoxAndResetFollowTheBlock)
{
    Choose(MethodInterval, TypeT2Means, AltLess);
    ShowView(2);
    Cdialog *form = CurrentInputForm();
    ASSERT_NE(form, nullptr);
    // The check box exists only on forms with a pooled flag, so this is made sure of before field
    // 0 of that kind is selected.
    ASSERT_TRUE(FormHasPooled(form->page));
    form->SetCurrentField(kDialogCheck, 0);
    form->SetCheck(-1);
    EXPECT_TRUE(Data().Pooled());
    // Changes a number as well as the box, so that the reset has both kinds of field to restore.
    SetSlot(SlotS1, 3);
    form->SendEvent(kDialogReset, nullptr, -1);
    EXPECT_DOUBLE_EQ(Slot(SlotS1), 0.2776);
    EXPECT_FALSE(Data().Pooled());
    // The form keeps its own copy of the box in bit 0. Reset has to clear it together with the
    // flag in the data, or the form would still show the box checked.
    EXPECT_EQ(form->state->checkBits & 1u, 0u);
}

TEST_F(InferenceNumericTest, FailedComputationsShowTheirErrorAndOpenNothing)
{
    // Goodness of fit with probabilities that do not add up to 1.
    Choose(MethodChi2, 0, AltLess);
    Data().SetChi2Kind(Chi2GoodnessOfFit);
    Data().SetExpectedKind(ExpectedProbability);
    // The probabilities add up to 0.9, so the computation must refuse them.
    const TCompactReal observed[] = {Packed(10), Packed(20)}, probabilities[] = {Packed(0.5), Packed(0.4)};
    ASSERT_TRUE(AssignStatColumn(Data().List(ListObs), observed, 2));
    ASSERT_TRUE(AssignStatColumn(Data().List(ListProb), probabilities, 2));
    ShowView(2);
    ASSERT_NE(CurrentDataEditor(), nullptr);
    // Chi-square has no input form; its Numeric view opens on the data editor.
    EXPECT_EQ(g_desktop->Focus(), CurrentDataEditor());
    CalcKey();
    EXPECT_EQ(FocusedMessage(), u"Error: Probability total must be equal to 1");
    EXPECT_EQ(CurrentResultsView(), nullptr);
    MessageBoxOk();

    // Fixed, the results open in Stats mode; Exp lists the expected counts.
    const TCompactReal fixed[] = {Packed(0.5), Packed(0.5)};
    ASSERT_TRUE(AssignStatColumn(Data().List(ListProb), fixed, 2));
    CalcKey();
    // The cast gives null for any other kind of results view, and the check below then stops the
    // test.
    auto *gof = dynamic_cast<CInfGOFView *>(CurrentResultsView());
    ASSERT_NE(gof, nullptr);
    EXPECT_EQ(Labels(*gof), (std::vector<std::u16string>{u"\u03C7\u00B2", u"P", u"DF"}));
    // The dot after the text marks the mode that is showing; it moves to Exp when that key is
    // pressed.
    EXPECT_EQ(SoftLabel(0), u"Stats\u2022");
    SoftKey(1);
    EXPECT_EQ(gof->Mode(), CInfGOFView::ModeExpected);
    ASSERT_EQ(gof->RowCount(), 2);
    // The observed total is 10 + 20 = 30, and half of it is 15.
    EXPECT_EQ(gof->RowText(0), u"15");
    EXPECT_EQ(SoftLabel(1), u"Exp\u2022");
    SoftKey(2);
    // The second contribution is (20 - 15)² / 15 = 25 / 15, shown with 12 digits.
    EXPECT_EQ(gof->RowText(1), u"1.66666666667");
    Shot("gof_contributions.png");
    // With expected counts the Exp key has no text and is refused.
    Key(kKeyEsc);
    Data().SetExpectedKind(ExpectedCount);
    const TCompactReal counts[] = {Packed(15), Packed(15)};
    ASSERT_TRUE(AssignStatColumn(Data().List(ListExp), counts, 2));
    CalcKey();
    gof = dynamic_cast<CInfGOFView *>(CurrentResultsView());
    ASSERT_NE(gof, nullptr);
    EXPECT_EQ(SoftLabel(1), u"");
    // A refused mode returns false and leaves the current one in place.
    EXPECT_FALSE(gof->SetMode(CInfGOFView::ModeExpected));
    EXPECT_EQ(gof->Mode(), CInfGOFView::ModeStats);
}

// Adds the two source columns and the way to the import form. FillColumns has to run before
// OpenImport, because without data the form does not open and OpenImport returns null.
class InferenceImportFormTest : public InferenceViewTest {
protected:
    // D1 of Statistics 1Var and C0 of Statistics 2Var hold data.
    void FillColumns()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        CApp *one = FindApp(*system, AppStatistics1Var), *two = FindApp(*system, AppStatistics2Var);
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        const TCompactReal d1[] = {Packed(1), Packed(2), Packed(3), Packed(6)};
        const TCompactReal c0[] = {Packed(10), Packed(20)};
        ASSERT_TRUE(AssignStatColumn(stat1::DataForWrite(one)->columns[0], d1, 4));
        // C0 sits at index 9 in the two-variable app's columns, while D1 is at index 0 in the
        // one-variable app's.
        ASSERT_TRUE(AssignStatColumn(stat2::DataForWrite(two)->columns[9], c0, 2));
    }
    Cdialog *OpenImport(int type)
    {
        // Always a test, never an interval; only the kind varies between callers.
        Choose(MethodTest, type, AltLess);
        ShowView(2);
        SoftKey(3);
        return CurrentImportForm();
    }
    std::u16string ListText(const TChooseItem *list, int i)
    {
        // An entry that is not there reads as an empty text, so a wrong list fails the comparison
        // and not the program.
        const TChooseItem *entry = list->GetSubItem(nullptr, i);
        return entry ? entry->GetText(nullptr, i) : u"";
    }
};

TEST_F(InferenceImportFormTest, ImportOffersD1AndC0AndCopiesTheSummary)
{
    FillColumns();
    Cdialog *form = OpenImport(TypeT1Mean);
    ASSERT_NE(form, nullptr);
    // The summary comes from another app's data, yet the Inference app must still be current while
    // the form is open.
    EXPECT_EQ(system->currentApp, app);
    ASSERT_EQ(ImportSources().size(), 2u);
    // The Column field lists the first source's data column.
    const TChooseItem *columns = form->page->chooses[1].list;
    EXPECT_EQ(columns->GetCount(nullptr), 1);
    EXPECT_EQ(ListText(columns, 0), u"D1");
    // The scratch values are mean, deviation and count, in this order. D1 gives (1 + 2 + 3 + 6) /
    // 4 = 3 with a count of 4.
    EXPECT_DOUBLE_EQ(RealToDouble(&ImportScratch()[0]), 3);
    EXPECT_DOUBLE_EQ(RealToDouble(&ImportScratch()[2]), 4);
    Shot("import_one_sample_t.png");
    // The App chooser names both apps.
    form->SetCurrentField(kDialogChoose, 0);
    form->OpenDropDown();
    ASSERT_TRUE(form->DropDownOpen());
    Shot("import_app_chooser.png");
    Key(kKeyEnter);
    EXPECT_FALSE(form->DropDownOpen());
    EXPECT_EQ(g_desktop->Focus(), form);
    // The second app: its column is C0; the summary follows.
    form->SetCurrentField(kDialogChoose, 0);
    form->SetChoice(1);
    EXPECT_EQ(ListText(columns, 0), u"C0");
    EXPECT_DOUBLE_EQ(RealToDouble(&ImportScratch()[0]), 15);
    // The sample deviation of 10 and 20: the squares add up to 50, divided by n - 1 = 1, and √50
    // is 7.07106781187.
    EXPECT_NEAR(RealToDouble(&ImportScratch()[1]), 7.07106781187, 1e-11);
    EXPECT_EQ(system->currentApp, app);
    Shot("import_c0.png");
    // Closing with true accepts the import and copies the summary into the state's slots; until
    // then it is only in the scratch values.
    form->Close(true);
    EXPECT_EQ(CurrentImportForm(), nullptr);
    EXPECT_EQ(system->currentApp, app);
    EXPECT_EQ(Slot(SlotMean1), 15);
    EXPECT_EQ(Slot(SlotN1), 2);
    EXPECT_NEAR(Slot(SlotS1), 7.07106781187, 1e-11);
    // The form under it shows the imported values.
    EXPECT_EQ(g_desktop->Focus(), CurrentInputForm());
    // The input form holds its own copy of the numbers, which must be refreshed as well as the
    // slots.
    EXPECT_DOUBLE_EQ(RealToDouble(&CurrentInputForm()->state->values[0]), 15);
}

TEST_F(InferenceImportFormTest, TheCurrentAppComesBackAfterAFailureAndCancelKeepsTheInputs)
{
    FillColumns();
    Cdialog *form = OpenImport(TypeZ2Means);
    ASSERT_NE(form, nullptr);
    // Two samples, each with an App and a Column field.
    EXPECT_EQ(form->page->chooseCount, 4u);
    // The column is emptied behind the form's back: its summary fails.
    CApp *one = FindApp(*system, AppStatistics1Var);
    // Done after the form has built its lists, so the Column field still offers D1 although it is
    // now empty.
    FreeStatColumn(stat1::DataForWrite(one)->columns[0]);
    form->SetCurrentField(kDialogChoose, 1);
    // Choosing the first entry again makes the form take the summary anew, and this time it fails.
    form->SetChoice(0);
    EXPECT_EQ(system->currentApp, app);
    // A failed summary leaves zeros, not the numbers of the column read before it.
    EXPECT_EQ(RealToDouble(&ImportScratch()[0]), 0);
    const double mean = Slot(SlotMean1);
    form->Close(false);
    EXPECT_EQ(system->currentApp, app);
    EXPECT_EQ(Slot(SlotMean1), mean);
}

TEST_F(InferenceImportFormTest, WithoutDataImportIsRefused)
{
    // FillColumns is not called here, so neither statistics app has a column to offer.
    EXPECT_EQ(OpenImport(TypeZ1Mean), nullptr);
    EXPECT_EQ(system->currentApp, app);
    EXPECT_EQ(g_desktop->Focus(), CurrentInputForm());
}

TEST_F(InferenceNumericTest, RegressionResultsOpenFromTheEditorAndTheirForms)
{
    const TCompactReal xs[] = {Packed(1), Packed(2), Packed(3), Packed(4), Packed(5)};
    // The points lie close to a line of slope 19.9 / 10 = 1.99 but not on it. The residuals are
    // therefore not zero, and the interval bounds compared below really differ.
    const TCompactReal ys[] = {Packed(2.1), Packed(3.9), Packed(6.2), Packed(7.8), Packed(10.1)};
    ASSERT_TRUE(AssignStatColumn(Data().List(ListX), xs, 5));
    ASSERT_TRUE(AssignStatColumn(Data().List(ListY), ys, 5));
    struct TCase {
        int kind;
        bool form;   // Calc asks for C (and X) first
        std::u16string fifthLabel;
        int fifthSlot;
    };
    const TCase cases[] = {
        {RegrLinearTTest, false, u"\u03B2\u2081", SlotSlope},
        {RegrIntervalSlope, true, u"serrSlope", SlotSerrSlope},
        {RegrIntervalIntercept, true, u"serrInter", SlotSerrInter},
        {RegrPrediction, true, u"serr \u0177", SlotSerrY},
    };
    for (const TCase &c : cases) {
        Choose(MethodRegression, 0, AltNotEqual);
        Data().SetRegressionKind(c.kind);
        ShowView(2);
        // Regression also starts in the data editor; a form appears only after Calc, for the kinds
        // that need more input.
        ASSERT_EQ(g_desktop->Focus(), CurrentDataEditor());
        EXPECT_EQ(SoftLabel(2), u"");
        EXPECT_EQ(SoftLabel(4), u"");
        CalcKey();
        if (c.form) {
            Cdialog *form = CurrentRegressionForm();
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(g_desktop->Focus(), form);
            // Cancel only closes the form.
            form->Close(false);
            EXPECT_EQ(CurrentRegressionForm(), nullptr);
            EXPECT_EQ(CurrentResultsView(), nullptr);
            EXPECT_EQ(g_desktop->Focus(), CurrentDataEditor());
            CalcKey();
            ASSERT_NE(CurrentRegressionForm(), nullptr);
            // Accepting the form runs the computation and opens the results, which the linear test
            // reaches straight from Calc.
            CurrentRegressionForm()->Close(true);
        }
        CInferNumView *view = CurrentResultsView();
        ASSERT_NE(view, nullptr) << c.kind;
        EXPECT_EQ(g_desktop->Focus(), view);
        EXPECT_TRUE(Data().ResultsValid());
        // Makes sure that rows 4 and 5 exist before they are read.
        ASSERT_GE(view->RowCount(), 7);
        EXPECT_EQ(std::u16string(UiString(view->Row(4).label)), c.fifthLabel);
        EXPECT_EQ(view->Row(4).slot, c.fifthSlot);
        if (c.form) {
            // The bounds of the interval close the table.
            EXPECT_EQ(std::u16string(UiString(view->Row(5).label)), u"Lower");
            EXPECT_LT(Slot(SlotCritVal1), Slot(SlotCritVal2));
        }
        if (c.kind == RegrIntervalSlope)
            Shot("regression_slope_interval.png");
        SoftKey(5);
        EXPECT_EQ(CurrentResultsView(), nullptr);
        // Closing the results leads to the editor, not back to the form that asked for C.
        EXPECT_EQ(g_desktop->Focus(), CurrentDataEditor());
        EXPECT_EQ(SoftLabel(5), u"Calc");
    }
}

TEST_F(InferenceNumericTest, TheTwoWayTableEditsObsMatAndShowsItsMatrices)
{
    // The services are shared by the whole program, and installing the hooks changes them, so a
    // copy is kept and put back on the last line.
    const TUiServices saved = UiServices();
    InstallEquationListHooks();
    Choose(MethodChi2, 0, AltLess);
    Data().SetChi2Kind(Chi2TwoWayTest);
    // Without a table the editor starts on a 1 x 1 zero matrix, too small.
    ShowView(2);
    ASSERT_NE(CurrentDataEditor(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), CurrentDataEditor());
    EXPECT_EQ(SoftLabel(5), u"Calc");
    SoftKey(5);
    EXPECT_EQ(FocusedMessage(), u"Error: Insufficient statistics data");
    MessageBoxOk();

    const double counts[] = {10, 20, 30, 20, 25, 15};
    TVexaMatrice *m = NewMatrix(2, 2, 3, MatrixFillNone, false);
    ASSERT_NE(m, nullptr);
    // The matrix is created without a fill, so all six words have to be written before it is used.
    for (int i = 0; i < 6; ++i)
        MatrixWords(m)[i] = Packed(counts[i]);
    Data().SetMatrix(MatrixObs, AdoptMatrix(m));
    // The view is entered again so that the editor takes up the new matrix.
    ShowView(2);
    Shot("two_way_editor.png");
    SoftKey(5);
    CInferNumView *view = CurrentResultsView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Labels(*view), (std::vector<std::u16string>{u"\u03C7\u00B2", u"P", u"DF"}));
    // A 2 x 3 table has (2 - 1) x (3 - 1) = 2 degrees of freedom.
    EXPECT_EQ(Slot(SlotDF), 2);
    EXPECT_EQ(SoftLabel(1), u"Exp");
    // Unlike the goodness-of-fit view, which changes mode in place, this key opens the matrix as a
    // text on top of the results.
    SoftKey(1);
    ASSERT_NE(CurrentMatrixText(), nullptr);
    Shot("two_way_expected.png");
    // Typing is refused; Esc closes the text, then the results.
    Key(u'5');
    EXPECT_NE(CurrentMatrixText(), nullptr);
    Key(kKeyEsc);
    EXPECT_EQ(CurrentMatrixText(), nullptr);
    // The same view as before: it stayed open under the matrix text.
    EXPECT_EQ(CurrentResultsView(), view);
    Key(kKeyEsc);
    EXPECT_EQ(CurrentResultsView(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), CurrentDataEditor());
    UiServices() = saved;
}

TEST_F(InferenceImportFormTest, ArrowsMoveBetweenAppAndColumnFields)
{
    FillColumns();
    struct TCase {
        int type;
        std::uint32_t from;
        int key;
        std::uint32_t to;
    };
    // With one sample the two fields are stacked, so Up and Down join 0 and 1. With two samples
    // they form a grid, 0 and 1 above 2 and 3: Right goes from 0 to 1, Down from 1 to 3 and Up
    // from 2 to 0.
    const TCase cases[] = {
        {TypeZ1Mean, 0, kKeyDown, 1}, {TypeZ1Mean, 1, kKeyUp, 0},      {TypeT2Means, 0, kKeyRight, 1},
        {TypeT2Means, 1, kKeyLeft, 0}, {TypeT2Means, 1, kKeyDown, 3}, {TypeT2Means, 2, kKeyUp, 0},
    };
    for (const TCase &c : cases) {
        Cdialog *form = OpenImport(c.type);
        ASSERT_NE(form, nullptr);
        form->SetCurrentField(kDialogChoose, c.from);
        Key(c.key);
        EXPECT_EQ(form->state->currentKind, kDialogChoose);
        EXPECT_EQ(form->state->currentIndex, c.to) << c.type << " " << c.from << " " << c.key;
        // Cancelled, so that no import changes the inputs for the next case.
        form->Close(false);
    }
}

} // namespace inference_numeric_view_test
