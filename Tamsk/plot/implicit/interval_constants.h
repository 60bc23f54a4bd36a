// The named doubles of the interval engine. The NI_ pairs are the tightest
// double enclosures of their true values; the N_ values are nearest doubles.
// Their names are also the rows of the self-check window.
#pragma once

extern const double N_Infinity;
extern const double N_NegInfinity;
extern const double N_Max;
extern const double N_NegMax;
extern const double N_2_32;
extern const double N_2_64;
extern const double N_Pi;
extern const double N_p5_Pi;
extern const double N_2_Pi;
extern const double N_1p5_Pi;
extern const double N_2p5_Pi;
extern const double N_3p5_Pi;
extern const double NI_Pi_lower;
extern const double NI_Pi_upper;
extern const double NI_p5_Pi_lower;
extern const double NI_p5_Pi_upper;
extern const double NI_2_Pi_lower;
extern const double NI_2_Pi_upper;
extern const double NI_180_dPi_lower;
extern const double NI_180_dPi_upper;
extern const double NI_Pi_d180_lower;
extern const double NI_Pi_d180_upper;
extern const double NI_E_lower;
extern const double NI_E_upper;
// 1/ln 10, for the decimal logarithm.
extern const double NI_1_dLn10_lower;
extern const double NI_1_dLn10_upper;

struct TIntervalConstantRow {
    const char *name;
    const double *value;
};
// Every constant above with its name, in the order listed.
extern const TIntervalConstantRow g_intervalConstants[];
extern const int g_intervalConstantCount;
