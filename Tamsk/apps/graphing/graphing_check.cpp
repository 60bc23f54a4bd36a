/*
 * Sets, clears and reads single bits of the word in which an app keeps its checked rows. A handler
 * first resolves its call to an app, that app's descriptor and a row, and returns an error object
 * before touching the state if one of them is not to be had. Descriptors lie in a table indexed by
 * app number, so an app must register its own before the handlers can serve it.
 */
#include "Tamsk/apps/graphing/graphing_check.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"

namespace {

// Holds the callers' pointers, not copies, so a registered descriptor must outlive its
// registration.
const TCheckDescriptor *g_descriptors[AppCount] = {};

CApp *OwnerApp(const TBuiltinDesc *desc)
{
    if (desc && desc->owner)
        return reinterpret_cast<CApp *>(const_cast<TAppHandle *>(desc->owner));
    return g_system ? g_system->currentApp : nullptr;
}

// The app and its descriptor, or false.
bool Resolve(const TBuiltinDesc *desc, CApp **app, const TCheckDescriptor **check)
{
    *app = OwnerApp(desc);
    *check = *app ? CheckDescriptorOf((*app)->Number()) : nullptr;
    // The word takes four bytes: one at offset 8 needs a state block of at least 12.
    return *check && (*app)->Class().stateSize >= (*check)->checkedOffset + 4;
}

TVexaObj *One() { return NewRealFromInt(1, false); }

// The app, its descriptor and the row the one argument names: nullptr when
// all are set, else the error object to return.
TVexaObj *ResolveRow(const TBuiltinDesc *desc, TVexaObj **args, int argc, CApp **app,
                     const TCheckDescriptor **check, int *row)
{
    if (argc != 1)
        return ErrorObject(ErrInvalidInput);
    // An argument that is already an error goes back unchanged, so its own message is not replaced
    // by a new one.
    if (IsErrorObject(args[0]))
        return args[0];
    if (!Resolve(desc, app, check))
        return ErrorObject(ErrInvalidInput);
    *row = CheckArgumentRow(args[0], (*check)->rows);
    return *row < 0 ? ErrorObject(ErrOutOfBounds) : nullptr;
}

// CHECK and UNCHECK: the bit of the row set or cleared.
TVexaObj *ChangeCheck(const TBuiltinDesc *desc, TVexaObj **args, int argc, bool on)
{
    CApp *app = nullptr;
    const TCheckDescriptor *check = nullptr;
    int row = -1;
    if (TVexaObj *error = ResolveRow(desc, args, argc, &app, &check, &row))
        return error;
    // Only checking asks for permission; a row can be unchecked even when it has nothing to plot.
    if (on && check->mayCheck && !check->mayCheck(app, row))
        return ErrorObject(ErrNoDefinition);
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    // State words are addressed by index, so the byte offset must be a multiple of 4: offset 8 is
    // word 2.
    const int word = static_cast<int>(check->checkedOffset / 4);
    const std::uint32_t size = app->Class().stateSize;
    const std::uint32_t mask = ReadStateWord(state, size, word);
    // The shift needs a row below 32, which the descriptor's row count has to ensure.
    const std::uint32_t bit = 1u << row;
    const std::uint32_t changed = on ? (mask | bit) : (mask & ~bit);
    WriteStateWord(state, size, word, changed);
    // Checking a row that is already checked still answers 1, but the callback runs only when the
    // bit really moved.
    if (changed != mask && check->changed)
        check->changed(app, row, on);
    return One();
}

} // namespace

void SetCheckDescriptor(int appNumber, const TCheckDescriptor *descriptor)
{
    if (appNumber >= 0 && appNumber < AppCount)
        g_descriptors[appNumber] = descriptor;
}

const TCheckDescriptor *CheckDescriptorOf(int appNumber)
{
    return appNumber >= 0 && appNumber < AppCount ? g_descriptors[appNumber] : nullptr;
}

int CheckArgumentRow(const TVexaObj *argument, int rows)
{
    TBcdReal x{};
    if (!argument || rows <= 0 || !GetRealValue(argument, &x) || !realv::IsFinite(x) || !IsIntegerReal(&x))
        return -1;
    // The range is tested on the real itself, so the narrowing to int below cannot overflow.
    if (realv::Less(x, RealZero) || realv::Less(realv::Int(rows), x))
        return -1;
    const int n = static_cast<int>(RealToInt64(&x));
    // With 10 rows, 0 and 10 both give row 9, and 1 gives row 0.
    return n == 0 ? rows - 1 : n - 1;
}

TVexaObj *CheckHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return ChangeCheck(desc, args, argc, true);
}

TVexaObj *UncheckHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return ChangeCheck(desc, args, argc, false);
}

TVexaObj *IsCheckHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    CApp *app = nullptr;
    const TCheckDescriptor *check = nullptr;
    int row = -1;
    if (TVexaObj *error = ResolveRow(desc, args, argc, &app, &check, &row))
        return error;
    // The question marks the data and its plot window changed, as the
    // plot apps' checks do.
    app->flags |= AppFlagStateChanged | 0x2;
    return NewRealFromInt((CheckedWord(app) >> row) & 1, false);
}

std::uint32_t CheckedWord(CApp *app)
{
    const TCheckDescriptor *check = app ? CheckDescriptorOf(app->Number()) : nullptr;
    if (!check)
        return 0;
    const auto *state = static_cast<const std::uint8_t *>(app->GetData());
    return ReadStateWord(state, app->Class().stateSize, static_cast<int>(check->checkedOffset / 4));
}
