// The Sequence app's sequences as the rest of the app sees them: the app
// itself, the thirty definitions with their display texts, the status bytes
// that the dependency analysis writes, the checked rows, the colours, and
// the curve callbacks of the plot and numeric views (names U1 .. U9, U0;
// the static zero as every definition, for terms are never evaluated from
// a curve set).
#pragma once

#include "Tamsk/plot/curves/curve_set.h"

#include <cstdint>

class CApp;
class TExprDef;

namespace sequenceapp {

class TSequenceCache;

// The Sequence app: the current app when it is one, else the library's.
CApp *SequenceApp();

// The slot of definition row of sequence k, or null.
TExprDef *DefinitionSlot(int sequence, int row);
TVexaObj *DefinitionObject(int sequence, int row);
// The display text of a row, printed anew when the number format changed
// since the texts were cached, or when missing.
const char16_t *DefinitionText(int sequence, int row);

// Stores an object into a row (a null object clears it). The general term
// takes a real, an integer or an expression; the first and second terms a
// number, or an expression whose value is a real. False (nothing stored)
// otherwise. A store sets the sequence's check bit, empties the cache and
// runs the analysis (which clears the bit again when the sequence cannot be
// computed).
bool StoreDefinition(int sequence, int row, TVexaObj *object);

// The status byte of sequence k and what it tells.
std::uint8_t SequenceStatus(int sequence);
bool IsComputable(int sequence);
int InitialTermsNeeded(int sequence);
// Whether the general term refers to no sequence (a term then needs no
// other term: one term that cannot be computed does not stop the next).
bool IsDirect(int sequence);

// The dependency analysis over the block: the cache made and emptied,
// every general term scanned, the status bytes written; with clearChecks
// the check bits of sequences that cannot be computed are cleared. The
// open Symbolic view's row enabling follows.
void AnalyseSequences(std::uint8_t *state, bool clearChecks);

// The term cache of the app (made when missing).
TSequenceCache &TermCache();

std::uint32_t CheckedRows();
void SetRowChecked(int sequence, bool on);
// Sets the bit only of a computable sequence; clears it always.
void ToggleRowCheck(int sequence);

std::uint32_t RowColour(int sequence);
void SetRowColour(int sequence, std::uint32_t colour);
std::uint16_t ColourPixel(std::uint32_t colour);

// Curve callbacks of the plot and numeric views.
const TCurveSetOps &SequenceCurveOps();

// The identifier N as a call node (the pattern that a term's index
// replaces), made once per state block and kept beside it.
const TVexaObj *IndexVariable();
const TVexaObj *IndexVariableOf(const void *state);

// What computing a term of a sequence reads, found at once: the term
// cache, the general term (null when not defined) and N. False without a
// Sequence app.
struct TTermSources {
    TSequenceCache *cache;
    TVexaObj *general;
    const TVexaObj *variable;
};
bool TermSources(int sequence, TTermSources *out);

} // namespace sequenceapp
