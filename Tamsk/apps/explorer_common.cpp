#include "Tamsk/apps/explorer_common.h"

#include "Tamsk/builtins/call_modes.h"
#include "Tamsk/numbers/bcd_real.h"
#include "Tamsk/numbers/random_numbers.h"
#include "Tamsk/numbers/real_convert.h"

namespace appframe {

double SystemRandom()
{
    TBcdReal r{};
    RandomReal(&r, RandomGeneratorNow().state);
    return RealToDouble(&r);
}

} // namespace appframe
