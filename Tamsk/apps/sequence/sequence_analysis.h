// Which sequences can be computed and how many initial terms each needs.
// The general term of a sequence may refer to any sequence at N, N-1 or
// N-2; a scan of its definition fills one row of a dependency matrix (which
// sequences it refers to and the largest lag of each), and a search along
// the references charges every chain whose lags add up to three to the
// sequence where it ends, as one more initial term, up to two. A sequence
// whose definition cannot be scanned, or that would need a third term, is
// invalid, and so is one that refers to an invalid one on the way.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

namespace sequenceapp {

inline constexpr int AnalysisSequences = 10;

struct TDependencyRow {
    bool refers[AnalysisSequences] = {};
    std::uint8_t lag[AnalysisSequences] = {};   // the largest lag, 0-2
    std::uint8_t count = 0;                     // initial terms needed
    bool valid = false;
    std::int8_t mark = 0;                       // depth on the search path, 0 off it
};

// A linear form a N + b.
struct TLinearForm {
    std::int64_t a = 0;
    std::int64_t b = 0;
};

// The linear form of an index built from integer constants, N, unary
// minus, +, - and *; false for anything else or a coefficient beyond
// 32 bits. variable is a call node naming N.
bool LinearFormOf(const TVexaObj *index, const TVexaObj *variable, TLinearForm *out);

// Which sequence a call node names (0-9), or -1; installed by the app so
// the scan knows its own variables.
using TSequenceOfCall = int (*)(const TVexaObj *call);

// Scans a general term into row: every reference to a sequence must be a
// call with one argument N, N-1 or N-2. False (the row then means nothing)
// for an error object, any other reference, an unknown object kind, or a
// tree too large to scan.
bool ScanDefinition(const TVexaObj *definition, const TVexaObj *variable, TSequenceOfCall sequenceOf,
                    TDependencyRow *row);

// The search over the rows whose valid flag the scan set: counts grow and
// rows become invalid as told above.
void SolveDependencies(TDependencyRow rows[AnalysisSequences]);

// The status byte of a row: valid rows have bit 1 and their count in bits
// 2-3, and bit 0 unless the initial terms they need are not all defined;
// invalid rows are 0x08.
std::uint8_t StatusOf(const TDependencyRow &row, bool hasFirst, bool hasSecond);

} // namespace sequenceapp
