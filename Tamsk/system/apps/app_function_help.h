// The help topics of the apps' functions: one page per function name, which
// the apps that have a function of that name share (CHECK, PredY, SOLVE,
// the tests and intervals of Inference and Spreadsheet). An entry made with
// WithFunctionHelp carries its topic and the flag that it has one, so the
// Help key and the App menu reach its page.
#pragma once

#include "Tamsk/system/apps/app_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A name and the help topic of its page.
struct TNamedHelpTopic {
    const char16_t *name;
    std::uint16_t topic;
};

// The topic of that name in a table, 0 when it has none.
template <std::size_t N>
constexpr int NamedHelpTopic(const TNamedHelpTopic (&table)[N], std::u16string_view name)
{
    for (const TNamedHelpTopic &help : table)
        if (name == help.name)
            return help.topic;
    return 0;
}

// The entry with the page of that topic and the flag that it has one; an
// entry is left as it is for topic 0.
constexpr TBuiltinDesc WithHelpTopic(TBuiltinDesc entry, int topic)
{
    if (topic != 0) {
        entry.flags |= AppEntryHasHelp;
        entry.topic = static_cast<std::uintptr_t>(topic);
    }
    return entry;
}

inline constexpr TNamedHelpTopic kAppFunctionHelp[] = {
    {u"EXTREMUM", 77},
    {u"ISECT", 78},
    {u"ROOT", 79},
    {u"AREA", 76},
    {u"SLOPE", 80},
    {u"SOLVE", 398},
    {u"CHECK", 1160},
    {u"UNCHECK", 1161},
    {u"ISCHECK", 1162},
    {u"Do1VStats", 1163},
    {u"SetFreq", 1164},
    {u"SetSample", 1165},
    {u"Do2VStats", 1166},
    {u"PredX", 1167},
    {u"PredY", 1168},
    {u"Resid", 1169},
    {u"SetDepend", 1170},
    {u"SetIndep", 1171},
    {u"DoInference", 1172},
    {u"HypZ1mean", 1173},
    {u"HypZ2mean", 1174},
    {u"HypZ1prop", 1175},
    {u"HypZ2prop", 1176},
    {u"HypT1mean", 1177},
    {u"HypT2mean", 1178},
    {u"ConfZ1mean", 1179},
    {u"ConfZ2mean", 1180},
    {u"ConfZ1prop", 1181},
    {u"ConfZ2prop", 1182},
    {u"ConfT1mean", 1183},
    {u"ConfT2mean", 1184},
    {u"Chi2GOF", 1185},
    {u"Chi2TwoWay", 1186},
    {u"LinRegrTTest", 1187},
    {u"LinRegrTConfSlope", 1188},
    {u"LinRegrTConfInt", 1189},
    {u"LinRegrTMeanResp", 1190},
    {u"LinRegrTPredInt", 1191},
    {u"CalcNbPmt", 1192},
    {u"CalcIPYR", 1193},
    {u"CalcPV", 1194},
    {u"CalcPMT", 1195},
    {u"CalcFV", 1196},
    {u"DoFinance", 1197},
    {u"Solve2x2", 1198},
    {u"Solve3x3", 1199},
    {u"LinSolve", 1200},
    {u"AAS", 1201},
    {u"ASA", 1202},
    {u"SAS", 1203},
    {u"SSA", 1204},
    {u"SSS", 1205},
    {u"DoSolve", 1206},
    {u"SolveForSlope", 1207},
    {u"SolveForYIntercept", 1208},
    {u"DELTA", 1209},
    {u"SUM", 1210},
    {u"AVERAGE", 1211},
    {u"AMORT", 1212},
    {u"STAT1", 1213},
    {u"REGRS", 1214},
};

// The entry with its name's help topic; an entry whose name has none is
// left as it is.
constexpr TBuiltinDesc WithFunctionHelp(TBuiltinDesc entry)
{
    return entry.name ? WithHelpTopic(entry, NamedHelpTopic(kAppFunctionHelp, entry.name)) : entry;
}
