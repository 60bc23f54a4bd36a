// The descriptor tables Statistics 1Var and 2Var build alike from an app's
// THooks (stat_functions.h, with columnLetter and the analysis type's
// GetType and SetType added): the analyses and their type variables, the ten
// columns, the plot window's variables and the functions both apps offer.
#pragma once

#include "Tamsk/apps/stats/core/stat_app_class.h"
#include "Tamsk/apps/stats/core/stat_functions.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_function_help.h"
#include "Tamsk/system/apps/app_vars.h"

#include <array>
#include <cstddef>
#include <cstdint>

template <std::size_t N>
using TStatDescs = std::array<TBuiltinDesc, N>;

constexpr TBuiltinDesc StatVariable(const char16_t *name, TBuiltinHandler get, TStoreHandler set,
                                    std::intptr_t parameter, std::uint8_t most = 0)
{
    return {name, get, set, 0, most, static_cast<std::uint16_t>(most ? 0x1 : 0), parameter, nullptr, 0, nullptr, 0,
            0, 0, nullptr, nullptr, 0};
}

constexpr TBuiltinDesc StatFunction(const char16_t *name, TBuiltinHandler handler, std::uint8_t least,
                                    std::uint8_t most, std::uint16_t evaluated, std::intptr_t parameter = 0)
{
    return WithFunctionHelp({name, handler, nullptr, least, most, evaluated, parameter, nullptr, BuiltinAppFunction,
                             nullptr, 0, 0, 0, nullptr, nullptr, 0});
}

// A flag bit of the plot head's flags word (word 32) as a variable's parameter.
constexpr std::intptr_t StatBit(int bit) { return 32 | (bit << 8); }

template <std::size_t A, std::size_t B>
constexpr TStatDescs<A + B> StatJoin(const TStatDescs<A> &a, const TStatDescs<B> &b)
{
    TStatDescs<A + B> all{};
    for (std::size_t k = 0; k < A; ++k)
        all[k] = a[k];
    for (std::size_t k = 0; k < B; ++k)
        all[A + k] = b[k];
    return all;
}

// The names letter1 .. letter9, letter0 and, for the analyses,
// letter1Type .. letter5Type.
template <char16_t Letter>
struct TStatNames {
    static constexpr std::array<std::array<char16_t, 3>, 10> items = [] {
        std::array<std::array<char16_t, 3>, 10> names{};
        for (int k = 0; k < 10; ++k)
            names[k] = {Letter, static_cast<char16_t>(u'0' + (k + 1) % 10), 0};
        return names;
    }();
    static constexpr std::array<std::array<char16_t, 7>, 5> types = [] {
        std::array<std::array<char16_t, 7>, 5> names{};
        for (int k = 0; k < 5; ++k)
            names[k] = {Letter, static_cast<char16_t>(u'1' + k), u'T', u'y', u'p', u'e', 0};
        return names;
    }();
};

// A Results variable: its name and selector (results slot - 1).
struct TStatResultName {
    const char16_t *name;
    int selector;
};

// The Results variables in the catalogue's order.
template <class THooks, std::size_t N>
constexpr TStatDescs<N> StatResultVariables(const TStatResultName (&names)[N])
{
    TStatDescs<N> descs{};
    for (std::size_t k = 0; k < N; ++k)
        descs[k] = StatVariable(names[k].name, StatGetResult<THooks>, nullptr, names[k].selector);
    return descs;
}

// The five analyses, then their five type variables.
template <class THooks>
constexpr TStatDescs<10> StatSymbolicVariables()
{
    using TNames = TStatNames<THooks::letter>;
    TStatDescs<10> descs{};
    for (int i = 0; i < 5; ++i) {
        descs[i] = StatVariable(TNames::items[i].data(), StatGetAnalysis<THooks>, StatSetAnalysis<THooks>, i, 1);
        descs[5 + i] = StatVariable(TNames::types[i].data(), THooks::GetType, THooks::SetType, i);
    }
    return descs;
}

// The columns 1 .. 9 and 0 (parameters 0 .. 9).
template <class THooks>
constexpr TStatDescs<10> StatNumericVariables()
{
    using TNames = TStatNames<THooks::columnLetter>;
    TStatDescs<10> descs{};
    for (int c = 0; c < 10; ++c)
        descs[c] = StatVariable(TNames::items[c].data(), StatGetColumn<THooks>, StatSetColumn<THooks>, c, 1);
    return descs;
}

// The plot variables: the app's leading ones, the window's reals and flags
// with Cursor, the app's middle ones, then Recenter and the zooms. Reals of
// the state block by word index.
template <std::size_t L, std::size_t M>
constexpr TStatDescs<L + 11 + M + 3> StatPlotVariables(const TStatDescs<L> &leading, const TStatDescs<M> &middle)
{
    constexpr TStatDescs<11> kWindow = {
        StatVariable(u"Xmin", GetAppVarReal, SetAppVarRealUnchecked, 0),
        StatVariable(u"Xmax", GetAppVarReal, SetAppVarRealUnchecked, 4),
        StatVariable(u"Ymin", GetAppVarReal, SetAppVarRealUnchecked, 8),
        StatVariable(u"Ymax", GetAppVarReal, SetAppVarRealUnchecked, 12),
        StatVariable(u"Xtick", GetAppVarReal, SetAppVarRealUnchecked, 24),
        StatVariable(u"Ytick", GetAppVarReal, SetAppVarRealUnchecked, 28),
        StatVariable(u"Axes", GetAppVarBit, SetAppVarBit, StatBit(0)),
        StatVariable(u"Labels", GetAppVarBit, SetAppVarBit, StatBit(1)),
        StatVariable(u"GridDots", GetAppVarBit, SetAppVarBit, StatBit(2)),
        StatVariable(u"GridLines", GetAppVarBit, SetAppVarBit, StatBit(3)),
        StatVariable(u"Cursor", GetPlotOptionVar, SetPlotOptionVar, PlotOptionCursorMask),
    };
    constexpr TStatDescs<3> kTail = {
        StatVariable(u"Recenter", GetAppVarBit, SetAppVarBit, StatBit(8)),
        StatVariable(u"Xzoom", GetAppVarReal, SetAppVarRealUnchecked, 16),
        StatVariable(u"Yzoom", GetAppVarReal, SetAppVarRealUnchecked, 20),
    };
    return StatJoin(StatJoin(StatJoin(leading, kWindow), middle), kTail);
}

// The statistics function (Do1VStats, Do2VStats), the side setters of
// slot 1 and slot 0, then CHECK, UNCHECK and ISCHECK. The analysis
// arguments are names, not values.
template <class THooks>
constexpr TStatDescs<6> StatFunctions(const char16_t *doStats, const char16_t *side1, const char16_t *side0)
{
    return {
        StatFunction(doStats, StatDoStats<THooks>, 0, 1, 0x0),  StatFunction(side1, StatSetSide<THooks>, 2, 2, 0x2, 1),
        StatFunction(side0, StatSetSide<THooks>, 2, 2, 0x2, 0), StatFunction(u"CHECK", StatCheck<THooks>, 1, 1, 0x1),
        StatFunction(u"UNCHECK", StatUncheck<THooks>, 1, 1, 0x1),
        StatFunction(u"ISCHECK", StatIsCheck<THooks>, 1, 1, 0x1),
    };
}

template <std::size_t N>
TAppVarGroup StatGroup(std::uint32_t kind, const TStatDescs<N> &items)
{
    return {kind, static_cast<std::uint32_t>(N), items.data(), 0};
}

// The app's groups into its class storage: Results, Symbolic, Plot and
// Numeric, and the functions.
template <std::size_t R, std::size_t S, std::size_t P, std::size_t N, std::size_t F>
void SetStatGroups(TStatAppStorage &storage, const TStatDescs<R> &results, const TStatDescs<S> &symbolic,
                   const TStatDescs<P> &plot, const TStatDescs<N> &numeric, const TStatDescs<F> &functions)
{
    storage.variableGroups[0] = StatGroup(AppGroupResults, results);
    storage.variableGroups[1] = StatGroup(AppGroupSymbolic, symbolic);
    storage.variableGroups[2] = StatGroup(AppGroupPlot, plot);
    storage.variableGroups[3] = StatGroup(AppGroupNumeric, numeric);
    storage.functionGroup = StatGroup(AppGroupFunctions, functions);
}
