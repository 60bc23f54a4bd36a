// Which relations depend on another: a definition refers to relation r
// when it names "V" with r's digit, directly or through the result of a
// user program's function that it calls. Those functions are user code:
// each runs without user interaction, within the system's time limit
// (SystemEvalTimeLimit), and while one runs no definition may change; a
// call that fails or is stopped counts as referring, so that the dependent
// relation is compiled again rather than left stale.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

namespace implicitapp {

inline constexpr int ReferenceDepthBudget = 8;

// Whether the definition refers to the relation of digit (0-9).
bool RefersToRelation(const TVexaObj *definition, int digit, int budget = ReferenceDepthBudget);

// True while a reference test runs user code: definition changes are
// refused then.
bool ReferenceTestRunning();

} // namespace implicitapp
