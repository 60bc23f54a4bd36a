// What the simulated calculator tells Linkdesk of itself besides its name:
// the firmware version it carries as its operating-system version, and a
// serial number of its own, made from its content folder so that it stays
// the same from one start to the next and differs between calculators.
#pragma once

#include "tools/simcalc/simcalc_session.h"

#include <string>

// "SIM" and twelve hexadecimal digits of a hash of the folder's path.
std::string SimcalcSerialNumber(const TSimcalcFolder &folder);

// Gives the calculator's link its operating-system version and serial.
void SetSimcalcIdentity(const TSimcalcFolder &folder);
