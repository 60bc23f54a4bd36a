/*
 * Connects the Sequence app's state block, and the heap part reached through HeapOf, to the code
 * that edits, computes and draws sequences. A new definition goes in through StoreDefinition,
 * which sets the check bit and runs AnalyseSequences; that pass empties the term cache and writes
 * the status bytes that SequenceStatus and the queries built on it read back. The term cache and
 * the parsed N are made on first use, so a term can be asked for before an analysis has run.
 * Checks and colours are handed to the shared graphing head-row code.
 */
#include "Tamsk/apps/sequence/sequence_model.h"

#include "Tamsk/apps/graphing/graphing_head_rows.h"
#include "Tamsk/apps/sequence/sequence_analysis.h"
#include "Tamsk/apps/sequence/sequence_cache.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/apps/sequence/sequence_terms.h"
#include "Tamsk/apps/sequence/sequence_views.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/view/plot_helpers.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"

namespace sequenceapp {

namespace {

std::uint8_t *StateForWrite(CApp *app) { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }
const std::uint8_t *StateOf(CApp *app) { return static_cast<const std::uint8_t *>(app->GetData()); }

bool ValidRow(int sequence, int row)
{
    return sequence >= 0 && sequence < SequenceCount && row >= 0 && row < RowsPerSequence;
}

// A first or second term: a number, or an expression whose value is a real.
bool IsNumericTerm(TVexaObj *object)
{
    const TObjType type = ObjectType(object);
    if (type == ObjReal || type == ObjInteger)
        return true;
    if (type != ObjCall)
        return false;
    // The call is evaluated just to learn whether its value is a real; StoreDefinition then stores
    // the expression, not this value.
    TVexaObj *value = EvalObjectFor(object, EvalFlagNoInteraction, SystemEvalTimeLimit());
    // The hold keeps the value alive for both tests, and numeric is worked out before the drop
    // because the value may be gone after it.
    HoldObject(value);
    const bool numeric = !IsErrorObject(value) && GetRealValue(value, nullptr);
    DropObjectRef(value);
    return numeric;
}

void CurveName(int curve, int, TTextBuilder &out)
{
    // Curve 0 is U1 and curve 8 is U9; curve 9 gives (9 + 1) % 10 = 0, hence U0.
    const char16_t name[3] = {u'U', char16_t(u'0' + (curve + 1) % 10), 0};
    out.AppendText(name);
}

// The caption's definition of a sequence: U(1), U(2) and U(N), separated by
// ", " (cut at the buffer's end; the caption cuts it again to its room).
const char16_t *CurveText(int curve, int)
{
    // One buffer per curve, so a text returned for one curve survives a call for another; a second
    // call for the same curve overwrites it.
    static char16_t texts[SequenceCount][256];
    if (curve < 0 || curve >= SequenceCount)
        return u"";
    TTextBuilder out(texts[curve], 255);
    for (int row : {RowFirst, RowSecond, RowGeneral}) {
        if (row != RowFirst)
            out.AppendText(u", ");
        out.AppendText(DefinitionText(curve, row));
    }
    return texts[curve];
}
TVexaObj *CurveObject(int, int) { return StaticZero(); }
bool CurveStore(int, int, TVexaObj *) { return false; }
std::uint32_t CurveColour(int curve, int) { return RowColour(curve); }
void CurveSetColour(int curve, int, std::uint32_t colour) { SetRowColour(curve, colour); }

const TCurveSetOps kOps = {0, CurveName, CurveText, CurveObject, CurveStore, CurveColour, CurveSetColour};

constexpr graphing::THeadRows kRows = {SequenceApp, SequenceCount};

} // namespace

CApp *SequenceApp() { return graphing::AppByNumber(AppSequence, u"Sequence"); }

TExprDef *DefinitionSlot(int sequence, int row)
{
    CApp *app = SequenceApp();
    if (!app || !ValidRow(sequence, row))
        return nullptr;
    // The slot comes back writable although the block was fetched with GetData, since HeapOf gives
    // non-const access to the heap part from a const block.
    return &HeapOf(StateOf(app)).definitions[DefinitionIndex(sequence, row)];
}

TVexaObj *DefinitionObject(int sequence, int row)
{
    TExprDef *slot = DefinitionSlot(sequence, row);
    return slot ? slot->GetObject() : nullptr;
}

const char16_t *DefinitionText(int sequence, int row)
{
    CApp *app = SequenceApp();
    TExprDef *slot = DefinitionSlot(sequence, row);
    if (!app || !slot)
        return u"";
    // The refresh goes over the whole set of definitions before this one is read, and it takes the
    // block for writing, so even this getter asks for write access.
    std::uint8_t *state = StateForWrite(app);
    graphing::RefreshHeadTexts(state, HeapOf(state).definitions, DefinitionCount);
    return graphing::DefinitionDisplayText(*slot);
}

bool StoreDefinition(int sequence, int row, TVexaObj *object)
{
    CApp *app = SequenceApp();
    TExprDef *slot = DefinitionSlot(sequence, row);
    if (!app || !slot)
        return false;
    if (object) {
        // The general term is exempt from the numeric test: it may contain N, which has no value
        // until a term is computed.
        if (row != RowGeneral && !IsNumericTerm(object))
            return false;
        // A true answer from SetObject counts as failure. Both tests come before the check bit and
        // the analysis, so a refused object leaves those untouched.
        if (!IsDefinitionObject(object) || slot->SetObject(object))
            return false;
    } else {
        slot->Clear();
    }
    std::uint8_t *state = StateForWrite(app);
    // The bit must be set before the analysis: set afterwards, it would leave a sequence checked
    // that cannot be computed. Sequence 2 has the bit 1 << 2 = 4.
    SetStateWord(state, OffsetChecked, StateWord(state, OffsetChecked) | (1u << sequence));
    AnalyseSequences(state, true);
    return true;
}

std::uint8_t SequenceStatus(int sequence)
{
    CApp *app = SequenceApp();
    if (!app || sequence < 0 || sequence >= SequenceCount)
        return StatusInvalid;
    return StateOf(app)[OffsetStatus + sequence];
}

bool IsComputable(int sequence) { return (SequenceStatus(sequence) & StatusComputable) != 0; }

bool IsDirect(int sequence)
{
    CApp *app = SequenceApp();
    return app && sequence >= 0 && sequence < SequenceCount && ((HeapOf(StateOf(app)).directMask >> sequence) & 1);
}

int InitialTermsNeeded(int sequence)
{
    const std::uint8_t status = SequenceStatus(sequence);
    // The count sits in two bits of the status byte and is read only when the valid flag is set;
    // an invalid sequence answers 0.
    return (status & StatusValid) ? (status >> StatusCountShift) & 3 : 0;
}

void AnalyseSequences(std::uint8_t *state, bool clearChecks)
{
    TSequenceHeap &heap = HeapOf(state);
    if (!heap.cache)
        heap.cache = new TSequenceCache;
    // The terms of one sequence can depend on the definition of another, so the cache is emptied
    // for the whole app. It is cleared in place, which keeps pointers handed out by TermSources
    // usable.
    heap.cache->Clear();
    TDependencyRow rows[SequenceCount];
    const TVexaObj *variable = IndexVariableOf(state);
    for (int k = 0; k < SequenceCount; ++k) {
        TVexaObj *general = heap.definitions[DefinitionIndex(k, RowGeneral)].GetObject();
        if (general && variable)
            ScanDefinition(general, variable, SequenceOfCall, &rows[k]);
    }
    // Taken from the rows as scanned, before SolveDependencies works on them: direct means that
    // the general term itself names no sequence.
    heap.directMask = 0;
    for (int k = 0; k < SequenceCount; ++k) {
        bool refers = false;
        for (bool r : rows[k].refers)
            refers = refers || r;
        if (rows[k].valid && !refers)
            heap.directMask |= 1u << k;
    }
    SolveDependencies(rows);
    std::uint32_t checked = StateWord(state, OffsetChecked);
    for (int k = 0; k < SequenceCount; ++k) {
        const bool first = heap.definitions[DefinitionIndex(k, RowFirst)].GetObject() != nullptr;
        const bool second = heap.definitions[DefinitionIndex(k, RowSecond)].GetObject() != nullptr;
        const std::uint8_t status = StatusOf(rows[k], first, second);
        state[OffsetStatus + k] = status;
        // The analysis takes check bits away but never sets them. With checked at binary 101 and
        // sequence 2 not computable, 001 remains.
        if (clearChecks && !(status & StatusComputable))
            checked &= ~(1u << k);
    }
    SetStateWord(state, OffsetChecked, checked);
    // Comes last, when the status bytes and check bits are already in the block.
    ApplyRowEnabling();
}

TSequenceCache &TermCache()
{
    CApp *app = SequenceApp();
    // Gives the returned reference a target when there is no app; such calls share this one cache.
    static TSequenceCache spare;
    if (!app)
        return spare;
    TSequenceHeap &heap = HeapOf(StateOf(app));
    if (!heap.cache)
        heap.cache = new TSequenceCache;
    return *heap.cache;
}

std::uint32_t CheckedRows() { return graphing::HeadCheckedRows(kRows); }

void SetRowChecked(int sequence, bool on) { graphing::SetHeadRowChecked(kRows, sequence, on); }

void ToggleRowCheck(int sequence)
{
    if (sequence < 0 || sequence >= SequenceCount)
        return;
    graphing::ToggleChecked(sequence, CheckedRows(), SetRowChecked, IsComputable);
}

std::uint32_t RowColour(int sequence) { return graphing::HeadRowColour(kRows, sequence); }

void SetRowColour(int sequence, std::uint32_t colour) { graphing::SetHeadRowColour(kRows, sequence, colour); }

std::uint16_t ColourPixel(std::uint32_t colour) { return graphing::RowColourPixel(colour); }

const TCurveSetOps &SequenceCurveOps() { return kOps; }

const TVexaObj *IndexVariable()
{
    CApp *app = SequenceApp();
    return app ? IndexVariableOf(StateOf(app)) : nullptr;
}

const TVexaObj *IndexVariableOf(const void *state)
{
    TSequenceHeap &heap = HeapOf(state);
    // The same object must be kept: IsIndexTemplateOf compares the variable by address, so a fresh
    // parse each time would make existing templates look foreign.
    if (!heap.indexVariable) {
        TVexaObj *parsed = ParseText(u"N", nullptr);
        HoldObject(parsed);
        // Nothing is stored on failure, so the next call parses again.
        if (IsErrorObject(parsed) || ObjectType(parsed) != ObjCall) {
            DropObjectRef(parsed);
            return nullptr;
        }
        // The hold taken after parsing passes to the heap part and is not dropped here.
        heap.indexVariable = parsed;
    }
    return heap.indexVariable;
}

bool TermSources(int sequence, TTermSources *out)
{
    CApp *app = SequenceApp();
    if (!app || !ValidRow(sequence, RowGeneral))
        return false;
    const void *state = StateOf(app);
    TSequenceHeap &heap = HeapOf(state);
    if (!heap.cache)
        heap.cache = new TSequenceCache;
    *out = {heap.cache, heap.definitions[DefinitionIndex(sequence, RowGeneral)].GetObject(), IndexVariableOf(state)};
    // True does not mean that the sequence is defined: general may still be null, and so may the
    // variable when N could not be parsed.
    return true;
}

} // namespace sequenceapp
