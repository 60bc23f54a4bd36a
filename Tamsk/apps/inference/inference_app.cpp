/*
 * Registers the app by joining its views, variables, functions, lifecycle hooks and state block
 * into one class record for the app frame. The variables are constant descriptor tables that share
 * a few handlers, and the parameter kept in a descriptor tells its handler which slot, field, list
 * or matrix is meant. Results carry no store handler, while the symbolic choices and most numeric
 * inputs do. InstallInferenceApp is the entry point and passes the default state block along with
 * the record.
 */
#include "Tamsk/apps/inference/inference_app.h"

#include "Tamsk/apps/app_class_table.h"
#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/inference/inference_functions.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/apps/inference/inference_symbolic.h"
#include "Tamsk/apps/inference/inference_variables.h"
#include "Tamsk/apps/inference/inference_views.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"

using namespace inference;

namespace {

constexpr std::uint32_t kViewCount = 6;

// Fills a descriptor for a variable rather than a function. The mask gets the lowest bits set, as
// many as the value of most: 1 gives binary 1, 2 gives binary 11, and 0 gives an empty mask.
// ContribList uses 1 for a list index and ContribMat 2 for a row and a column.
constexpr TBuiltinDesc Variable(const char16_t *name, TBuiltinHandler get, TStoreHandler set, std::intptr_t parameter,
                                std::uint8_t most = 0)
{
    return {name, get, set, 0, most, static_cast<std::uint16_t>(most ? (1u << most) - 1 : 0), parameter, nullptr, 0,
            nullptr, 0, 0, 0, nullptr, nullptr, 0};
}

// A null store handler marks these as results of a computation. The parameter must name a slot for
// GetSlot, a list for GetList and a matrix for GetMatrix, since the handler has nothing else to
// tell the entries apart.
const TBuiltinDesc kResultVariables[] = {
    Variable(u"Result", GetSlot, nullptr, SlotResult),
    Variable(u"TestScore", GetSlot, nullptr, SlotTestScore),
    Variable(u"TestValue", GetSlot, nullptr, SlotTestValue),
    Variable(u"CritScore", GetSlot, nullptr, SlotCritScore),
    Variable(u"CritVal1", GetSlot, nullptr, SlotCritVal1),
    Variable(u"CritVal2", GetSlot, nullptr, SlotCritVal2),
    Variable(u"Prob", GetSlot, nullptr, SlotProb),
    Variable(u"DF", GetSlot, nullptr, SlotDF),
    Variable(u"Slope", GetSlot, nullptr, SlotSlope),
    Variable(u"Inter", GetSlot, nullptr, SlotInter),
    Variable(u"Corr", GetSlot, nullptr, SlotCorr),
    Variable(u"CoefDet", GetSlot, nullptr, SlotCoefDet),
    Variable(u"serrLine", GetSlot, nullptr, SlotSerrLine),
    Variable(u"serrSlope", GetSlot, nullptr, SlotSerrSlope),
    Variable(u"serrInter", GetSlot, nullptr, SlotSerrInter),
    Variable(u"Yval", GetSlot, nullptr, SlotYval),
    Variable(u"serrY", GetSlot, nullptr, SlotSerrY),
    Variable(u"ContribList", GetList, nullptr, ListContrib, 1),
    Variable(u"ContribMat", GetMatrix, nullptr, MatrixContrib, 2),
};

const TBuiltinDesc kSymbolicVariables[] = {
    Variable(u"Method", GetField, SetField, FieldMethod),
    Variable(u"InfType", GetField, SetField, FieldInfType),
    Variable(u"AltHyp", GetField, SetField, FieldAltHyp),
    Variable(u"DataType", GetField, SetField, FieldDataType),
};

// RealParameter packs the slot together with the check for stored values, so SetSlot can serve
// every real input here. Changing a check therefore means editing the entry, not the handler.
// ObsMat and ExpMat have no store handler.
const TBuiltinDesc kNumericVariables[] = {
    Variable(u"Alpha", GetSlot, SetSlot, RealParameter(SlotAlpha, VarCheckOpenUnit)),
    Variable(u"Conf", GetSlot, SetSlot, RealParameter(SlotConf, VarCheckOpenUnit)),
    Variable(u"Mean\u2081", GetSlot, SetSlot, RealParameter(SlotMean1, VarCheckNone)),
    Variable(u"Mean\u2082", GetSlot, SetSlot, RealParameter(SlotMean2, VarCheckNone)),
    Variable(u"\u03C3\u2081", GetSlot, SetSlot, RealParameter(SlotSigma1, VarCheckPositiveKind)),
    Variable(u"\u03C3\u2082", GetSlot, SetSlot, RealParameter(SlotSigma2, VarCheckPositiveKind)),
    Variable(u"s\u2081", GetSlot, SetSlot, RealParameter(SlotS1, VarCheckPositiveKind)),
    Variable(u"s\u2082", GetSlot, SetSlot, RealParameter(SlotS2, VarCheckPositiveKind)),
    Variable(u"x\u2081", GetSlot, SetSlot, RealParameter(SlotX1, VarCheckCount)),
    Variable(u"x\u2082", GetSlot, SetSlot, RealParameter(SlotX2, VarCheckCount)),
    Variable(u"n\u2081", GetSlot, SetSlot, RealParameter(SlotN1, VarCheckCount)),
    Variable(u"n\u2082", GetSlot, SetSlot, RealParameter(SlotN2, VarCheckCount)),
    Variable(u"\u00B5\u2080", GetSlot, SetSlot, RealParameter(SlotMu0, VarCheckNone)),
    Variable(u"\u03C0\u2080", GetSlot, SetSlot, RealParameter(SlotPi0, VarCheckNone)),
    Variable(u"Pooled", GetPooled, SetPooledVar, 0),
    Variable(u"ObsList", GetList, SetList, ListObs, 1),
    Variable(u"ProbList", GetList, SetList, ListProb, 1),
    Variable(u"ExpList", GetList, SetList, ListExp, 1),
    Variable(u"Xlist", GetList, SetList, ListX, 1),
    Variable(u"Ylist", GetList, SetList, ListY, 1),
    Variable(u"ObsMat", GetMatrix, nullptr, MatrixObs, 2),
    Variable(u"ExpMat", GetMatrix, nullptr, MatrixExp, 2),
    Variable(u"Xval", GetSlot, SetSlot, RealParameter(SlotXval, VarCheckNone)),
};

// Both arrays are indexed by view number and sized by kViewCount, so a new view needs an entry in
// each at the same position.
constexpr std::uint32_t kNames[kViewCount] = {1348, 1349, 1350, 1351, 1352, 1353};
constexpr std::uint32_t kHelp[kViewCount] = {305, 306, 307, 18, 0, 0};

constexpr TAppVarGroup kVariables[] = {appframe::Group(AppGroupResults, kResultVariables),
                                       appframe::Group(AppGroupSymbolic, kSymbolicVariables),
                                       appframe::Group(AppGroupNumeric, kNumericVariables)};

// Nothing has to be prepared at start, so the hook just reports success.
bool StartQuietly(CApp *) { return true; }

// The Symbolic view's form, then the Plot and Numeric views.
void InstallAppViews(TAppViewEntry *views)
{
    InstallInferenceSymbolicView(views);
    InstallInferenceViews(views);
}

} // namespace

void InstallInferenceApp()
{
    // The table's length comes back through the pointer, so this call has to come before the
    // record that uses the count.
    int functions = 0;
    const TBuiltinDesc *table = InferenceFunctionTable(&functions);
    appframe::InstallClassTable(
        {AppInference,
         {kViewCount, kNames, kHelp, InstallAppViews, appframe::ViewsUnhooked | appframe::ViewsSetupForm},
         {StartQuietly, appframe::ExitQuietly, ReadRecord, WriteRecord, ReleaseData},
         kVariables,
         {AppGroupFunctions, static_cast<std::uint32_t>(functions), table, 0},
         StateBytes},
        DefaultStateBlock());
}
