/*
 * Connects the app's block to the shared graphing store and range-list routines, which receive the
 * app lookup, the test and the byte offsets from here. Both NumIndep functions pass a null range
 * when the app is absent.
 */
#include "Tamsk/apps/sequence/sequence_vars.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_state_vars.h"
#include "Tamsk/apps/sequence/sequence_model.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/system/apps/app_instance.h"

namespace sequenceapp {

namespace {

bool Passes(const TBcdReal &x, int test)
{
    // The positive-integer test is decided here, while the others go on to the shared function;
    // 2.5 and 0 are both refused.
    if (test == TestPositiveInteger)
        return x.kind == 1 && IsIntegerReal(&x) && !IsRealZero(&x);
    return PassesSetupTest(x, test);
}

CApp *App(const TBuiltinDesc *) { return SequenceApp(); }

// The heap range of the app's block, null without the app.
TNumViewRange *RangeOf(CApp *app) { return app ? &HeapOf(app->GetData()).range : nullptr; }

} // namespace

TVexaObj *SetTestedReal(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    return graphing::StoreTestedReal(desc, value, App, Passes);
}

TVexaObj *GetNumIndepVar(const TBuiltinDesc *, TVexaObj **, int)
{
    CApp *app = SequenceApp();
    return graphing::RangeListVar(app, OffsetNumStart, RangeOf(app));
}

TVexaObj *SetNumIndepVar(const TBuiltinDesc *, TVexaObj *value, TVexaObj **, int)
{
    CApp *app = SequenceApp();
    return graphing::StoreRangeListVar(app, value, OffsetNumStart, RangeOf(app));
}

} // namespace sequenceapp
