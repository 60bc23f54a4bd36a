/*
 * Draws a decimal real with the system generator's state and returns it as a double, as
 * TRandomSource callables do.
 */
#include "Tamsk/apps/explorer_common.h"

#include "Tamsk/builtins/core/call_modes.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/statistics/random_numbers.h"
#include "Tamsk/numbers/real/real_convert.h"

namespace appframe {

double SystemRandom()
{
    TBcdReal r{};
    RandomReal(&r, RandomGeneratorNow().state);
    return RealToDouble(&r);
}

} // namespace appframe
