// The computations on the Inference state: each kind's results land in the
// slots of its rows, the chi-square tests and the regression write their
// lists, matrices and slots only on success, and the import reads a
// statistics app's column with the current app kept.
#include "Tamsk/apps/inference/inference_compute.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/apps/inference/inference_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace inference_compute_test {

using namespace inference;

using InferenceComputeTest = InferenceTest;

namespace {

using app_test::Narrow;

// Runs the compute functions directly on the app's state record and compares the slots, lists and
// matrices they fill with the app functions of the same name or with values worked out by hand.
// Inputs go in through Run, as assignments to the app's variables, or through the setters of
// Data(), and they stay in place until changed, so the order of steps inside a test matters. Items
// copies a list out of the record, which lets a test compare it before and after a call. The
// import tests add two statistics apps and check that the current app is the same after each call.
std::vector<TCompactReal> Items(const TStatColumn &list)
{
    return std::vector<TCompactReal>(list.elements, list.elements + list.count);
}

} // namespace

// The state's default inputs through ComputeInference and through the app
// function of the same kind: results k land in the rows' slots.
TEST_F(InferenceComputeTest, KindResultsLandInTheirRowsSlots)
{
    struct Case {
        int method, type, alternative;
        bool pooled;
        const char16_t *call;
    };
    // The calls repeat the state's default inputs as literals, so a changed default needs a change
    // here too. The Hyp calls end with the alternative; the Conf calls take none, and their rows
    // pass 0. The two-mean T calls also take the pooled choice: 1 before the alternative in
    // HypT2mean, 0 at the end of ConfT2mean.
    const Case cases[] = {
        {0, TypeZ1Mean, 2, false, u"HypZ1mean(0.461368,50,0.5,0.2887,0.05,2)"},
        {0, TypeZ2Means, 0, false, u"HypZ2mean(0.461368,0.522851,50,50,0.2887,0.2887,0.05,0)"},
        {0, TypeZ1Prop, 1, false, u"HypZ1prop(21,50,0.5,0.05,1)"},
        {0, TypeZ2Props, 2, false, u"HypZ2prop(21,26,50,50,0.05,2)"},
        {0, TypeT1Mean, 0, false, u"HypT1mean(0.461368,0.2776,50,0.5,0.05,0)"},
        {0, TypeT2Means, 2, true, u"HypT2mean(0.461368,0.522851,0.2776,0.2943,50,50,0.05,1,2)"},
        {1, TypeZ1Mean, 0, false, u"ConfZ1mean(0.461368,50,0.2887,0.99)"},
        {1, TypeZ2Means, 0, false, u"ConfZ2mean(0.461368,0.522851,50,50,0.2887,0.2887,0.99)"},
        {1, TypeZ1Prop, 0, false, u"ConfZ1prop(21,50,0.99)"},
        {1, TypeZ2Props, 0, false, u"ConfZ2prop(21,26,50,50,0.99)"},
        {1, TypeT1Mean, 0, false, u"ConfT1mean(0.461368,0.2776,50,0.99)"},
        {3, TypeT2Means, 0, false, u"ConfT2mean(0.461368,0.522851,0.2776,0.2943,50,50,0.99,0)"},
    };
    for (const Case &c : cases) {
        // All four settings are written for each case, because the record still holds those of the
        // case before.
        TInferAppData &data = Data();
        data.SetMethod(c.method);
        data.SetType(c.type);
        data.SetAlternative(c.alternative);
        data.SetPooled(c.pooled);
        ASSERT_TRUE(Succeeded(ComputeInference(data))) << Narrow(c.call);
        const std::vector<double> expected = Reals(c.call);
        const TInferKind &kind = CurrentKind(data);
        const bool test = c.method == 0;
        // A test has as many results as rows. An interval has one fewer, since its row 0 has no
        // result of its own.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(test ? kind.rowCount : kind.rowCount - 1));
        for (std::size_t k = 0; k < expected.size(); ++k) {
            // For a test, result 0 goes to SlotResult and result k to row k. For an interval the
            // results move down by one, so result 0 belongs to row 1.
            const int slot = test ? (k == 0 ? static_cast<int>(SlotResult) : kind.rows[k].slot) : kind.rows[k + 1].slot;
            // The tolerance is 1e-11 up to a size of 1 and grows with the value above that: an
            // expected 50 allows 5e-10.
            EXPECT_NEAR(Slot(data, slot), expected[k], 1e-11 * std::max(1.0, std::abs(expected[k])))
                << Narrow(c.call) << " result " << k;
        }
    }
}

TEST_F(InferenceComputeTest, AFailedComputationLeavesTheStateAsItWas)
{
    struct Case {
        const char16_t *setup;
        TErrorCode (*compute)(TInferAppData &);
        TErrorCode code;
    };
    // The setups add up from case to case. ObsList still has three items when ProbList gets three,
    // so the sizes agree and the total is what fails: 0.5 + 0.4 + 0.2 = 1.1. In the same way Xlist
    // keeps its three values against a Ylist of two and then of none.
    const Case cases[] = {
        {u"n\u2081:=0", ComputeInference, ErrInvalidInput},
        {u"Method:=1", ComputeInference, ErrInvalidInput},   // n₁ still 0
        {u"ObsList:={}", ComputeChi2GOF, ErrStatDataSizeMismatch},
        {u"ObsList:={1,2,3}", ComputeChi2GOF, ErrStatDataSizeMismatch},
        {u"ProbList:={0.5,0.4,0.2}", ComputeChi2GOF, ErrProbabilityTotal},
        {u"Xlist:={1,2,3}", ComputeRegression, ErrStatDataSizeMismatch},
        {u"Ylist:={1,2}", ComputeRegressionInterval, ErrStatDataSizeMismatch},
        {u"Ylist:={}", ComputeMeanResponse, ErrStatDataSizeMismatch},
        {u"Method:=2", ComputeChi2TwoWay, ErrInsufficientStatData},
    };
    // Gives ExpList known contents, so that a failed computation that cleared or replaced it would
    // be noticed.
    Run(u"ExpList:={4,5,6}");
    for (const Case &c : cases) {
        Run(c.setup);
        TInferAppData &data = Data();
        std::uint8_t before[StateBytes], after[StateBytes];
        // Taken after the setup has run, so only changes made by the computation itself count. The
        // lists are compared separately from the encoded record.
        EncodeRecordZero(data, before);
        const auto expList = Items(data.List(ListExp));
        const auto contrib = Items(data.List(ListContrib));
        EXPECT_EQ(c.compute(data), c.code) << Narrow(c.setup);
        EncodeRecordZero(data, after);
        EXPECT_EQ(std::memcmp(before, after, StateBytes), 0) << Narrow(c.setup);
        EXPECT_EQ(Items(data.List(ListExp)), expList) << Narrow(c.setup);
        EXPECT_EQ(Items(data.List(ListContrib)), contrib) << Narrow(c.setup);
    }
}

TEST_F(InferenceComputeTest, GoodnessOfFitWritesItsListsByExpectedKind)
{
    // The counts add up to 100, so the probabilities give expected counts of 10, 20, 30 and 40.
    // The first contribution is (12 - 10)^2 / 10 = 0.4, and four classes leave 3 degrees of
    // freedom.
    Run(u"ObsList:={12,18,33,37}");
    Run(u"ProbList:={0.1,0.2,0.3,0.4}");
    // Two items against four observed: in probability mode the old ExpList is not an input, so its
    // length must not matter.
    Run(u"ExpList:={1,2}");
    ASSERT_TRUE(Succeeded(ComputeChi2GOF(Data())));
    const std::vector<double> stats = Reals(u"Chi2GOF({12,18,33,37},{0.1,0.2,0.3,0.4},0)");
    EXPECT_DOUBLE_EQ(Number(u"TestScore"), stats[0]);
    EXPECT_NEAR(Number(u"Prob"), stats[1], 1e-12);
    EXPECT_EQ(Number(u"DF"), 3);
    // Probability mode: the expected counts replace ExpList.
    EXPECT_EQ(Run(u"ExpList"), u"{10,20,30,40}");
    EXPECT_EQ(Run(u"ContribList"), u"{0.4,0.2,0.3,0.225}");

    // Now ExpList is the input and must come back unchanged. ProbList still holds the earlier
    // probabilities, which would give 10 and 20 in the first two places instead of 20 and 20.
    Run(u"DataType:=1");
    Run(u"ExpList:={20,20,30,30}");
    ASSERT_TRUE(Succeeded(ComputeChi2GOF(Data())));
    EXPECT_EQ(Run(u"ExpList"), u"{20,20,30,30}");
    EXPECT_EQ(Run(u"ContribList"), u"{3.2,0.2,0.3,1.63333333333}");
    // The contributions are 64/20, 4/20, 9/30 and 49/30. The first three add up to 3.7, and the
    // last is kept as a fraction because its decimals do not end.
    EXPECT_NEAR(Number(u"TestScore"), 3.7 + 49.0 / 30, 1e-10);
}

TEST_F(InferenceComputeTest, TwoWayTableGivesItsMatrices)
{
    // Both rows add up to 60 and the columns to 25, 45 and 50, out of 120. The first expected
    // count is 60 x 25 / 120 = 12.5, its contribution (10 - 12.5)^2 / 12.5 = 0.5, and the degrees
    // of freedom (2 - 1)(3 - 1) = 2.
    TVexaObj *m = ParseAndEval(u"[[10,20,30],[15,25,20]]");
    Data().SetMatrix(MatrixObs, m);
    ASSERT_TRUE(Succeeded(ComputeChi2TwoWay(Data())));
    const std::vector<double> stats = Reals(u"Chi2TwoWay([[10,20,30],[15,25,20]])");
    EXPECT_NEAR(Number(u"TestScore"), stats[0], 1e-11);
    EXPECT_EQ(Number(u"DF"), 2);
    EXPECT_EQ(Run(u"ExpMat"), u"[[12.5,22.5,25],[12.5,22.5,25]]");
    EXPECT_EQ(Run(u"ContribMat(1,1)"), u"0.5");
    EXPECT_EQ(Run(u"ObsMat(2,3)"), u"20");

    // A single row would leave (1 - 1)(3 - 1) = 0 degrees of freedom. The refusal must keep the
    // matrix of the last good run.
    Data().SetMatrix(MatrixObs, ParseAndEval(u"[[1,2,3]]"));
    EXPECT_EQ(ComputeChi2TwoWay(Data()), ErrInsufficientStatData);
    EXPECT_EQ(Run(u"ExpMat"), u"[[12.5,22.5,25],[12.5,22.5,25]]");
}

TEST_F(InferenceComputeTest, RegressionKindsFillTheirSlots)
{
    const char16_t *x = u"{1,2,3,4,5,6,7,8}";
    const char16_t *y = u"{2.1,3.9,6.2,7.8,10.1,12.2,13.8,16.1}";
    Run((std::u16string(u"Xlist:=") + x).c_str());
    Run((std::u16string(u"Ylist:=") + y).c_str());
    Run(u"Method:=3");
    // The alternative, the confidence level and the x value set here must match the literals in
    // the calls below.
    Run(u"AltHyp:=1");
    Run(u"Conf:=0.9");
    Run(u"Xval:=2.5");
    // Builds the text of a call on the same two lists; the tail brings its own leading comma.
    const auto call = [&](const char16_t *name, const char16_t *tail) {
        return Reals((std::u16string(name) + u"(" + x + u"," + y + tail + u")").c_str());
    };
    struct Case {
        int kind;
        std::vector<double> expected;
        std::vector<int> slots;
    };
    const std::vector<double> t = call(u"LinRegrTTest", u",1");
    const std::vector<double> slope = call(u"LinRegrTConfSlope", u",0.9");
    const std::vector<double> inter = call(u"LinRegrTConfInt", u",0.9");
    const std::vector<double> mean = call(u"LinRegrTMeanResp", u",2.5,0.9");
    const std::vector<double> pred = call(u"LinRegrTPredInt", u",2.5,0.9");
    // The T test stores its ten results in order. The other kinds store only some of theirs, so
    // the indexes pick the results that have a slot: for the slope, 1, 5 and 6.
    const Case cases[] = {
        {RegrLinearTTest, t, {SlotTestScore, SlotProb, SlotDF, SlotInter, SlotSlope, SlotSerrLine, SlotSerrSlope,
                              SlotSerrInter, SlotCorr, SlotCoefDet}},
        {RegrIntervalSlope, {slope[1], slope[5], slope[6]}, {SlotCritScore, SlotCritVal1, SlotCritVal2}},
        {RegrIntervalIntercept, {inter[1], inter[5], inter[6]}, {SlotCritScore, SlotCritVal1, SlotCritVal2}},
        {RegrMeanResponse, {mean[2], mean[4], mean[5], mean[6], mean[7]},
         {SlotCritScore, SlotYval, SlotSerrY, SlotCritVal1, SlotCritVal2}},
        {RegrPrediction, {pred[2], pred[4], pred[5], pred[6], pred[7]},
         {SlotCritScore, SlotYval, SlotSerrY, SlotCritVal1, SlotCritVal2}},
    };
    // The kinds share slots such as SlotCritScore, so each is checked before the next computation
    // overwrites it.
    for (const Case &c : cases) {
        Data().SetRegressionKind(c.kind);
        ASSERT_TRUE(Succeeded(ComputeCurrent(Data()))) << c.kind;
        EXPECT_TRUE(Data().ResultsValid());
        ASSERT_EQ(c.expected.size(), c.slots.size());
        for (std::size_t i = 0; i < c.slots.size(); ++i)
            EXPECT_NEAR(Slot(Data(), c.slots[i]), c.expected[i], 1e-10 * std::max(1.0, std::abs(c.expected[i])))
                << "kind " << c.kind << " item " << i;
    }
    Data().SetRegressionKind(5);
    EXPECT_EQ(ComputeCurrent(Data()), ErrInvalidInput);
    // The flag was still set from the prediction run, so this shows that a refused kind clears it.
    EXPECT_FALSE(Data().ResultsValid());
}

// Puts data in one column of the two-variable app and two of the one-variable app, then makes the
// Inference app current again for the tests to compare against.
class InferenceImportTest : public InferenceTest {
protected:
    void SetUp() override
    {
        // Has to come first: the lines below need the started system and its installed apps.
        InferenceTest::SetUp();
        stat2App = AppNumbered(AppStatistics2Var);
        stat1App = AppNumbered(AppStatistics1Var);
        ASSERT_NE(stat2App, nullptr);
        ASSERT_NE(stat1App, nullptr);
        // Columns are given through the apps' own variables.
        system->currentApp = stat2App;
        Run(u"C3:={2,4,4,4,5,5,7,9}");
        // Column names belong to the app that is current, so the switch must come before the D
        // columns are assigned.
        system->currentApp = stat1App;
        Run(u"D1:={1,2}");
        Run(u"D0:={10}");
        system->currentApp = app;
    }
    CApp *stat2App = nullptr;
    CApp *stat1App = nullptr;
};

TEST_F(InferenceImportTest, SourcesListTheColumnsThatHoldData)
{
    TImportSource sources[ImportMaxSources];
    // One source for each app, not for each column: three filled columns give two sources.
    const int n = BuildImportSources(sources, ImportMaxSources);
    EXPECT_EQ(system->currentApp, app);
    ASSERT_EQ(n, 2);
    std::vector<std::u16string> names;
    for (int s = 0; s < n; ++s) {
        EXPECT_EQ(system->apps[sources[s].appIndex]->Number(),
                  sources[s].oneVar ? AppStatistics1Var : AppStatistics2Var);
        for (int c = 0; c < sources[s].columnCount; ++c) {
            // Two characters and the closing zero, which the string built from it relies on.
            char16_t name[3];
            ImportColumnName(sources[s], sources[s].columns[c], name);
            names.emplace_back(name);
        }
    }
    // Sorted because the test does not fix the order of the sources or of their columns.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"C3", u"D0", u"D1"}));
}

TEST_F(InferenceImportTest, SummaryKeepsTheCurrentAppOnEveryPath)
{
    TImportSource sources[ImportMaxSources];
    const int n = BuildImportSources(sources, ImportMaxSources);
    ASSERT_EQ(n, 2);
    // Picks the two-variable source wherever it stands in the list.
    const TImportSource &two = sources[0].oneVar ? sources[1] : sources[0];
    TBcdReal mean{}, sd{}, count{};
    // Columns count from zero here, so 2 is C3. Its eight values add up to 40, which gives the
    // mean 5. The squared deviations add up to 32, and the sample deviation is sqrt(32 / 7) =
    // 2.138; dividing by 8 would give 2.
    ASSERT_TRUE(ImportColumnSummary(two, 2, &mean, &sd, &count));
    EXPECT_EQ(system->currentApp, app);
    EXPECT_DOUBLE_EQ(RealToDouble(&mean), 5);
    EXPECT_NEAR(RealToDouble(&sd), 2.13808993529940, 1e-11);
    EXPECT_EQ(RealToDouble(&count), 8);
    // An empty column, a column out of range and a source whose app changed.
    EXPECT_FALSE(ImportColumnSummary(two, 0, &mean, &sd, &count));
    // Checked after each refusal as well, since an early return could leave the statistics app
    // current.
    EXPECT_EQ(system->currentApp, app);
    EXPECT_FALSE(ImportColumnSummary(two, 10, &mean, &sd, &count));
    EXPECT_EQ(system->currentApp, app);
    TImportSource wrong = two;
    // The source now claims the other kind of app than the one its index points to.
    wrong.oneVar = !wrong.oneVar;
    EXPECT_FALSE(ImportColumnSummary(wrong, 2, &mean, &sd, &count));
    EXPECT_EQ(system->currentApp, app);

    // Mean, deviation and count of the first sample, then the same three for the second.
    const TBcdReal scratch[ImportScratchReals] = {RealLiteral("5"), RealLiteral("2.5"), RealLiteral("8"),
                                                  RealLiteral("6"), RealLiteral("1.5"), RealLiteral("4")};
    ApplyImport(Data(), TypeZ2Means, scratch);
    EXPECT_EQ(Run(u"Mean\u2082"), u"6");
    EXPECT_EQ(Run(u"n\u2082"), u"4");
    EXPECT_EQ(Run(u"s\u2081"), u"0.2776");   // Z kinds take no deviation
    ApplyImport(Data(), TypeT1Mean, scratch);
    EXPECT_EQ(Run(u"s\u2081"), u"2.5");
    // The default is still there, although the scratch values hold 1.5 for the second sample.
    EXPECT_EQ(Run(u"s\u2082"), u"0.2943");   // one sample only
}

} // namespace inference_compute_test
