/*
 * Describes the Finance app to the system: builds its class record and installs it with the
 * default state block. Two constexpr builders fill the descriptor tables, and the number each puts
 * in the parameter field tells a shared handler what to act on: a place in the state block for a
 * variable, the TVM field to solve for a Calc function. InstallFinanceApp then joins views, hooks,
 * variables and functions in one static record.
 */
#include "Tamsk/apps/finance/finance_app.h"

#include "Tamsk/apps/app_class_table.h"
#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/finance/finance_functions.h"
#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/apps/finance/finance_views.h"
#include "Tamsk/system/apps/app_function_help.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"

using namespace financeapp;

namespace {

// Sizes kNames and kHelp, which describe the same views position by position. An entry left out of
// either list would become 0 without a compile error.
constexpr std::uint32_t kViewCount = 6;

// The parameter holds the offset in 4-byte words, so a state offset must be a multiple of 4:
// offset 32 is kept as 8, and ParameterOffset multiplies it back to 32.
constexpr TBuiltinDesc Variable(const char16_t *name, TStoreHandler store, std::uint32_t offset)
{
    return {name, GetFinanceReal, store, 0, 0, 0, static_cast<std::intptr_t>(offset / 4), nullptr, 0, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

const TBuiltinDesc kNumericVariables[] = {
    Variable(u"NbPmt", SetFinanceReal, OffsetN),
    Variable(u"IPYR", SetFinanceReal, OffsetIPYR),
    Variable(u"PV", SetFinanceReal, OffsetPV),
    Variable(u"PMT", SetFinanceReal, OffsetPMT),
    Variable(u"FV", SetFinanceReal, OffsetFV),
    Variable(u"PPYR", SetPositiveInteger, OffsetPPYR),
    Variable(u"CPYR", SetPositiveInteger, OffsetCPYR),
    Variable(u"GSize", SetPositiveInteger, OffsetGroupSize),
    Variable(u"BEG", SetBeginFlag, OffsetBEG),
};

constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t least,
                                std::uint8_t most, std::uint16_t evaluated, int field)
{
    return WithFunctionHelp({name, handler, nullptr, least, most, evaluated, field, nullptr, BuiltinAppFunction, nullptr,
                             0, 0, 0, nullptr, nullptr, 0});
}

const TBuiltinDesc kFunctions[] = {
    Function(u"CalcNbPmt", CalcTvm, 4, 7, 0x7F, FieldN),
    Function(u"CalcIPYR", CalcTvm, 4, 7, 0x7F, FieldIPYR),
    Function(u"CalcPV", CalcTvm, 4, 7, 0x7F, FieldPV),
    Function(u"CalcPMT", CalcTvm, 4, 7, 0x7F, FieldPMT),
    Function(u"CalcFV", CalcTvm, 4, 7, 0x7F, FieldFV),
    // The variable's name is the argument, not its value.
    Function(u"DoFinance", DoFinance, 1, 1, 0, 0),
};

void ReleaseEntries(CApp *app) { FreeEntryList(&app->Descriptor()); }

constexpr std::uint32_t kNames[kViewCount] = {1348, 1349, 1350, 1351, 1352, 1353};
constexpr std::uint32_t kHelp[kViewCount] = {1310, 436, 437, 18, 1310, 1310};

constexpr TAppVarGroup kVariables[] = {appframe::Group(AppGroupNumeric, kNumericVariables)};

} // namespace

bool FinanceAppStart(CApp *app) { return appframe::StartOnView<2>(app); }

void FinanceAppExit(CApp *) {}

void InstallFinanceApp()
{
    // Static storage keeps the record alive after this call returns.
    static constexpr appframe::TAppClassTable kClass = {
        AppFinance,
        {kViewCount, kNames, kHelp, financeapp::InstallViews, appframe::ViewsSetupForm},
        {FinanceAppStart, FinanceAppExit, ReadStateChunk, WriteStateChunk, ReleaseEntries},
        kVariables,
        appframe::Group(AppGroupFunctions, kFunctions),
        0};
    appframe::InstallClassTable(kClass, DefaultState());
}
