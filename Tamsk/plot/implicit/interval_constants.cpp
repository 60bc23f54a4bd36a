/*
 * Defines the engine's named doubles and a table that pairs each one with its name. The multiples
 * of pi and the enclosure ends are written as bit patterns, so their exact values do not depend on
 * how a decimal literal is rounded. The two ends of an enclosure are neighbouring doubles: their
 * patterns differ by one in the last place.
 */
#include "Tamsk/plot/implicit/interval_constants.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace {

constexpr double Bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

} // namespace

const double N_Infinity = std::numeric_limits<double>::infinity();
const double N_NegInfinity = -std::numeric_limits<double>::infinity();
const double N_Max = std::numeric_limits<double>::max();
const double N_NegMax = -std::numeric_limits<double>::max();
// Powers of two are exact doubles, so these two need no lower and upper pair.
const double N_2_32 = 4294967296.0;
const double N_2_64 = 18446744073709551616.0;
// The double nearest to pi lies just below it, so this has the same bits as NI_Pi_lower. Halving
// or doubling changes only the exponent, which is why the next two share its fraction digits.
const double N_Pi = Bits(0x400921FB54442D18ull);
const double N_p5_Pi = Bits(0x3FF921FB54442D18ull);
const double N_2_Pi = Bits(0x401921FB54442D18ull);
const double N_1p5_Pi = Bits(0x4012D97C7F3321D2ull);
const double N_2p5_Pi = Bits(0x401F6A7A2955385Eull);
const double N_3p5_Pi = Bits(0x4025FDBBE9BBA775ull);
const double NI_Pi_lower = Bits(0x400921FB54442D18ull);
const double NI_Pi_upper = Bits(0x400921FB54442D19ull);
const double NI_p5_Pi_lower = Bits(0x3FF921FB54442D18ull);
const double NI_p5_Pi_upper = Bits(0x3FF921FB54442D19ull);
const double NI_2_Pi_lower = Bits(0x401921FB54442D18ull);
const double NI_2_Pi_upper = Bits(0x401921FB54442D19ull);
const double NI_180_dPi_lower = Bits(0x404CA5DC1A63C1F7ull);
const double NI_180_dPi_upper = Bits(0x404CA5DC1A63C1F8ull);
const double NI_Pi_d180_lower = Bits(0x3F91DF46A2529D39ull);
const double NI_Pi_d180_upper = Bits(0x3F91DF46A2529D3Aull);
const double NI_E_lower = Bits(0x4005BF0A8B145769ull);
const double NI_E_upper = Bits(0x4005BF0A8B14576Aull);
const double NI_1_dLn10_lower = Bits(0x3FDBCB7B1526E50Eull);
const double NI_1_dLn10_upper = Bits(0x3FDBCB7B1526E50Full);

// The rows hold addresses, not copies. A constant added to the header needs a row here too, or the
// list is no longer complete.
const TIntervalConstantRow g_intervalConstants[] = {
    {"N_Infinity", &N_Infinity},
    {"N_NegInfinity", &N_NegInfinity},
    {"N_Max", &N_Max},
    {"N_NegMax", &N_NegMax},
    {"N_2_32", &N_2_32},
    {"N_2_64", &N_2_64},
    {"N_Pi", &N_Pi},
    {"N_p5_Pi", &N_p5_Pi},
    {"N_2_Pi", &N_2_Pi},
    {"N_1p5_Pi", &N_1p5_Pi},
    {"N_2p5_Pi", &N_2p5_Pi},
    {"N_3p5_Pi", &N_3p5_Pi},
    {"NI_Pi_lower", &NI_Pi_lower},
    {"NI_Pi_upper", &NI_Pi_upper},
    {"NI_p5_Pi_lower", &NI_p5_Pi_lower},
    {"NI_p5_Pi_upper", &NI_p5_Pi_upper},
    {"NI_2_Pi_lower", &NI_2_Pi_lower},
    {"NI_2_Pi_upper", &NI_2_Pi_upper},
    {"NI_180_dPi_lower", &NI_180_dPi_lower},
    {"NI_180_dPi_upper", &NI_180_dPi_upper},
    {"NI_Pi_d180_lower", &NI_Pi_d180_lower},
    {"NI_Pi_d180_upper", &NI_Pi_d180_upper},
    {"NI_E_lower", &NI_E_lower},
    {"NI_E_upper", &NI_E_upper},
    {"NI_1_dLn10_lower", &NI_1_dLn10_lower},
    {"NI_1_dLn10_upper", &NI_1_dLn10_upper},
};
// Computed from the array, so it follows when a row is added; the header declares the table
// without a size, and other files depend on this count.
const int g_intervalConstantCount = sizeof(g_intervalConstants) / sizeof(g_intervalConstants[0]);
