#include "Tamsk/apps/sequence/sequence_vars.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/sequence/sequence_model.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/real_compare.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_vars.h"

namespace sequenceapp {

namespace {

bool Passes(const TBcdReal &x, int test)
{
    if (test == TestPositiveInteger)
        return x.kind == 1 && IsIntegerReal(&x) && !IsRealZero(&x);
    return PassesSetupTest(x, test);
}

} // namespace

TVexaObj *SetTestedReal(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    TBcdReal x{};
    if (!value || !GetRealValue(value, &x))
        return ErrorObject(ErrBadArgumentType);
    if (!Passes(x, static_cast<int>((desc->parameter >> 8) & 0xF)))
        return ErrorObject(ErrOutOfBounds);
    CApp *app = SequenceApp();
    if (!app)
        return ErrorObject(ErrInvalidInput);
    WriteStateReal(static_cast<std::uint8_t *>(app->GetDataForWrite()), app->Class().stateSize,
                   static_cast<int>(desc->parameter & 0xFF), x);
    return value;
}

TVexaObj *GetNumIndepVar(const TBuiltinDesc *, TVexaObj **, int)
{
    CApp *app = SequenceApp();
    if (!app)
        return ErrorObject(ErrInvalidInput);
    return GetNumIndep(LoadRange(static_cast<const std::uint8_t *>(app->GetData())), false);
}

TVexaObj *SetNumIndepVar(const TBuiltinDesc *, TVexaObj *value, TVexaObj **, int)
{
    CApp *app = SequenceApp();
    if (!app || !value)
        return ErrorObject(ErrInvalidInput);
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    TNumViewRange &range = LoadRange(state);
    if (TVexaObj *error = SetNumIndep(range, value, false))
        return error;
    StoreRange(state);
    return value;
}

} // namespace sequenceapp
