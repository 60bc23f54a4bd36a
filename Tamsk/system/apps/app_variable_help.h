// The help topics of the apps' variables: one page per variable, or per
// group of variables that hold the same kind of value (F1-F0, the modes,
// the results of one analysis). A name that several apps give their
// variables has one page, which says what each app keeps in it. The Vars
// menu's App list and the Help key in the entry line reach the pages by
// the variable's name.
#pragma once

#include "Tamsk/system/apps/app_function_help.h"

#include <string_view>

inline constexpr TNamedHelpTopic kAppVariableHelp[] = {
    // The plot window and its options.
    {u"Xmin", 27}, {u"Xmax", 28}, {u"Ymin", 29}, {u"Ymax", 30}, {u"Xtick", 31}, {u"Ytick", 32}, {u"Axes", 33},
    {u"Labels", 34}, {u"GridDots", 35}, {u"GridLines", 36}, {u"Cursor", 37}, {u"Method", 38}, {u"Recenter", 39},
    {u"Xzoom", 40}, {u"Yzoom", 41}, {u"Tmin", 42}, {u"Tmax", 43}, {u"Tstep", 44}, {u"Nmin", 45}, {u"Nmax", 45},
    {u"θmin", 47}, {u"θmax", 48}, {u"θstep", 49},
    // The Numeric view.
    {u"NumStart", 51}, {u"NumStep", 52}, {u"NumType", 53}, {u"NumIndep", 54}, {u"NumZoom", 55},
    {u"NumXStart", 753}, {u"NumYStart", 753}, {u"NumXStep", 753}, {u"NumYStep", 753}, {u"NumXZoom", 753},
    {u"NumYZoom", 753},
    // The definitions of the Symbolic views.
    {u"F1", 68}, {u"F2", 68}, {u"F3", 68}, {u"F4", 68}, {u"F5", 68}, {u"F6", 68}, {u"F7", 68}, {u"F8", 68},
    {u"F9", 68}, {u"F0", 68},
    {u"E1", 397}, {u"E2", 397}, {u"E3", 397}, {u"E4", 397}, {u"E5", 397}, {u"E6", 397}, {u"E7", 397},
    {u"E8", 397}, {u"E9", 397}, {u"E0", 397},
    {u"X1", 469}, {u"X2", 469}, {u"X3", 469}, {u"X4", 469}, {u"X5", 469}, {u"X6", 469}, {u"X7", 469},
    {u"X8", 469}, {u"X9", 469}, {u"X0", 469},
    {u"Y1", 469}, {u"Y2", 469}, {u"Y3", 469}, {u"Y4", 469}, {u"Y5", 469}, {u"Y6", 469}, {u"Y7", 469},
    {u"Y8", 469}, {u"Y9", 469}, {u"Y0", 469},
    {u"U1", 476}, {u"U2", 476}, {u"U3", 476}, {u"U4", 476}, {u"U5", 476}, {u"U6", 476}, {u"U7", 476},
    {u"U8", 476}, {u"U9", 476}, {u"U0", 476},
    {u"R1", 483}, {u"R2", 483}, {u"R3", 483}, {u"R4", 483}, {u"R5", 483}, {u"R6", 483}, {u"R7", 483},
    {u"R8", 483}, {u"R9", 483}, {u"R0", 483},
    {u"V1", 752}, {u"V2", 752}, {u"V3", 752}, {u"V4", 752}, {u"V5", 752}, {u"V6", 752}, {u"V7", 752},
    {u"V8", 752}, {u"V9", 752}, {u"V0", 752},
    // The Function app's results.
    {u"Extremum", 70}, {u"Isect", 71}, {u"Root", 72}, {u"SignedArea", 73}, {u"Slope", 74},
    // The modes every app keeps.
    {u"AAngle", 751}, {u"AComplex", 751}, {u"ADigits", 751}, {u"AFormat", 751},
    // Geometry's ticks, spelt its own way.
    {u"XTick", 31}, {u"YTick", 32},
    // Geometry.
    {u"PixSize", 754}, {u"Grid", 754}, {u"ScrollText", 754},
    // Finance.
    {u"NbPmt", 755}, {u"IPYR", 755}, {u"PV", 755}, {u"PMT", 755}, {u"FV", 755},
    {u"PPYR", 756}, {u"CPYR", 756}, {u"BEG", 756}, {u"GSize", 756},
    // The solvers.
    {u"LSystem", 757}, {u"LSolution", 757},
    {u"SideA", 758}, {u"SideB", 758}, {u"SideC", 758}, {u"AngleA", 758}, {u"AngleB", 758}, {u"AngleC", 758},
    {u"Rect", 758},
    // Spreadsheet.
    {u"Cell", 759}, {u"Row", 759}, {u"Col", 759}, {u"ColWidth", 759}, {u"RowHeight", 759},
    // Statistics 1Var.
    {u"D1", 760}, {u"D2", 760}, {u"D3", 760}, {u"D4", 760}, {u"D5", 760}, {u"D6", 760}, {u"D7", 760},
    {u"D8", 760}, {u"D9", 760}, {u"D0", 760},
    {u"H1", 761}, {u"H2", 761}, {u"H3", 761}, {u"H4", 761}, {u"H5", 761},
    {u"H1Type", 762}, {u"H2Type", 762}, {u"H3Type", 762}, {u"H4Type", 762}, {u"H5Type", 762},
    {u"Hmin", 763}, {u"Hmax", 763}, {u"Hwidth", 763},
    {u"NbItem", 764}, {u"MinVal", 764}, {u"Q₁", 764}, {u"MedVal", 764}, {u"Q₃", 764}, {u"MaxVal", 764},
    {u"ΣX", 764}, {u"ΣX2", 764}, {u"MeanX", 764}, {u"sX", 764}, {u"σX", 764}, {u"serrX", 764},
    // Statistics 2Var.
    {u"C1", 765}, {u"C2", 765}, {u"C3", 765}, {u"C4", 765}, {u"C5", 765}, {u"C6", 765}, {u"C7", 765},
    {u"C8", 765}, {u"C9", 765}, {u"C0", 765},
    {u"S1", 766}, {u"S2", 766}, {u"S3", 766}, {u"S4", 766}, {u"S5", 766},
    {u"S1Type", 767}, {u"S2Type", 767}, {u"S3Type", 767}, {u"S4Type", 767}, {u"S5Type", 767},
    {u"MeanY", 768}, {u"ΣY", 768}, {u"ΣY2", 768}, {u"ΣXY", 768}, {u"sY", 768}, {u"σY", 768}, {u"serrY", 768},
    {u"sCov", 768}, {u"σCov", 768}, {u"Corr", 768}, {u"CoefDet", 768},
    // Inference.
    {u"InfType", 769}, {u"AltHyp", 769}, {u"DataType", 769}, {u"Pooled", 769}, {u"Alpha", 769}, {u"Conf", 769},
    {u"µ₀", 770}, {u"π₀", 770}, {u"x₁", 770}, {u"x₂", 770}, {u"n₁", 770}, {u"n₂", 770}, {u"s₁", 770},
    {u"s₂", 770}, {u"σ₁", 770}, {u"σ₂", 770}, {u"Xval", 770}, {u"Yval", 770},
    {u"Result", 771}, {u"TestScore", 771}, {u"TestValue", 771}, {u"Prob", 771}, {u"CritScore", 771},
    {u"CritVal1", 771}, {u"CritVal2", 771}, {u"DF", 771}, {u"Mean₁", 771}, {u"Mean₂", 771}, {u"Inter", 771},
    {u"serrInter", 771}, {u"serrLine", 771}, {u"serrSlope", 771},
    {u"ObsList", 772}, {u"ExpList", 772}, {u"ContribList", 772}, {u"ProbList", 772}, {u"ObsMat", 772},
    {u"ExpMat", 772}, {u"ContribMat", 772}, {u"Xlist", 772}, {u"Ylist", 772},
};

// The page of the objects a Geometry construction makes (GA, GB ...).
inline constexpr int AppObjectHelpTopic = 773;

// The topic of an app variable's page, 0 when the name has none.
constexpr int AppVariableHelpTopic(std::u16string_view name) { return NamedHelpTopic(kAppVariableHelp, name); }
