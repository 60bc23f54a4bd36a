/*
 * Registers the sequence app with the shared graphing framework: its variables, views, state hooks
 * and rule for checking a sequence. Most of it is constant tables that the install function hands
 * over, after it has passed on the sequence descriptors and the analysis hook. The tables live for
 * the whole program, so the framework may keep pointers to them.
 */
#include "Tamsk/apps/sequence/sequence_app.h"

#include "Tamsk/apps/graphing/graphing_app_class.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_window_vars.h"
#include "Tamsk/apps/sequence/sequence_model.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/apps/sequence/sequence_terms.h"
#include "Tamsk/apps/sequence/sequence_vars.h"
#include "Tamsk/apps/sequence/sequence_views.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"

using namespace sequenceapp;

namespace {

using graphing::Variable;

constexpr TBuiltinDesc Real(const char16_t *name, std::uint32_t offset, int test, std::uintptr_t help)
{
    return Variable(name, GetAppVarReal, SetTestedReal, RealWord(offset, test), help);
}

// Uk: its argument reaches the getter and the setter as typed (evaluation
// mask 0), so that Uk(COLOR) and Uk(N) := ... can be told apart.
constexpr TBuiltinDesc Sequence(const char16_t *name, int k)
{
    return {name,    GetSequenceVar,   SetSequenceVar, 0, 1, 0, k, nullptr, 0, nullptr, 476, 0, 0,
            nullptr, DerivAppFunction, 0};
}

// The second value is the sequence's index, which runs from 0 to 9 in table order, so U0 comes
// last with index 9 and not first.
const TBuiltinDesc kSymbolic[] = {
    Sequence(u"U1", 0), Sequence(u"U2", 1), Sequence(u"U3", 2), Sequence(u"U4", 3), Sequence(u"U5", 4),
    Sequence(u"U6", 5), Sequence(u"U7", 6), Sequence(u"U8", 7), Sequence(u"U9", 8), Sequence(u"U0", 9),
};

constexpr auto kPlot = graphing::WindowVariables<2>(SetTestedReal, false,
                                                    {Real(u"Nmin", OffsetNmin, TestPositiveInteger, 45),
                                                     Real(u"Nmax", OffsetNmax, TestPositiveInteger, 45)});

// NumType passes its offset counted in four-byte units with bit 8 set, while the real variables
// pack theirs through RealWord.
const TBuiltinDesc kNumeric[] = {
    Real(u"NumStart", OffsetNumStart, TestNone, 51),
    Real(u"NumStep", OffsetNumStep, TestAboveZero, 52),
    Variable(u"NumType", GetAppVarInt, SetAppVarInt,
             static_cast<std::intptr_t>(OffsetNumType / 4) | (std::intptr_t{1} << 8), 53),
    Variable(u"NumIndep", GetNumIndepVar, SetNumIndepVar, 0, 54),
    Real(u"NumZoom", OffsetNumZoom, TestAboveOne, 55),
};

// A sequence can be checked only while it is computable, so one that lacks an initial term cannot
// be selected.
bool MayCheck(CApp *, int row) { return IsComputable(row); }

const TCheckDescriptor kCheckDescriptor = {OffsetChecked, SequenceCount, MayCheck, nullptr};

// Gives the analysis the one-argument shape the hook takes, with the second argument fixed to
// false.
void Analyse(std::uint8_t *state) { AnalyseSequences(state, false); }

// Both tables are indexed by view, so their entries must stay in the same order as each other when
// a view is added.
constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 727, 744};
constexpr std::uint32_t kHelp[ViewCount] = {471, 472, 474, 18, 473, 475, 1310, 1310, 1310};

constexpr TAppVarGroup kVariables[] = {graphing::DefinitionGroup(kSymbolic), graphing::WindowGroup(kPlot),
                                       appframe::Group(AppGroupNumeric, kNumeric)};

} // namespace

void InstallSequenceApp()
{
    SetSequenceDescriptors(kSymbolic);
    SetAnalysisHook(Analyse);
    graphing::InstallGraphingClass({AppSequence, {ViewCount, kNames, kHelp, InstallViews, 0},
                                    {appframe::StartOnView<0>, nullptr, ReadStateChunk, WriteStateChunk,
                                     appframe::ReleaseStateWith<FreeHeap>},
                                    kVariables, graphing::CheckFunctionGroup, SavedBytes},
                                   DefaultState(), &kCheckDescriptor, {1, {ZoomInteger, 0, 0}});
}
