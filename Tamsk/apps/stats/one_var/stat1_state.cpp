/*
 * Converts between the app's data in memory and record 0 of its file, supplies the default state
 * block and looks up the data of an app. RecordZeroValid checks the plot types and column counts
 * of a record, and DecodeRecordZero fills the data from one and resets what is not stored.
 * EncodeRecordZero writes the fields in the order in which they are decoded, so the two must
 * change together.
 */
#include "Tamsk/apps/stats/one_var/stat1_state.h"

#include "Tamsk/apps/stats/one_var/stat1_texts.h"
#include "Tamsk/apps/stats/core/stat_state_records.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>

namespace stat1 {

namespace {

// Indices in 4-byte words, here 80, 84 and 88, for the byte offsets 320, 336 and 352.
constexpr int kHistogramWords[3] = {WordHwidth, WordHmin, WordHmax};

} // namespace

bool TStat1Layout::RecordZeroValid(const std::uint8_t *record)
{
    tamsk::TByteReader types(record + OffsetAnalyses, OffsetHwidth - OffsetAnalyses);
    for (int i = 0; i < AnalysisCount; ++i) {
        // An analysis takes 16 bytes (2 + 2 + 4 + 8), so five fill 240 to 320 exactly; the unused
        // fields are read only to move on.
        types.U16LE();
        if (types.U16LE() >= PlotTypeCount)
            return false;
        types.U32LE();
        types.U64LE();
    }
    tamsk::TByteReader counts(record + OffsetColumns, RecordZeroBytes - OffsetColumns);
    for (int c = 0; c < ColumnCount; ++c) {
        if (counts.U32LE() > StatColumnMaxItems)
            return false;
        counts.U32LE();
    }
    return types.Ok() && counts.Ok();
}

void ClearAnalysisData(TStat1Analysis &analysis)
{
    // Only arrays flagged as owned are freed; a side that names a column points at the column's
    // own elements, which must survive.
    if (analysis.dataFlags & DataOwned)
        std::free(analysis.data);
    if (analysis.dataFlags & FreqOwned)
        std::free(analysis.freq);
    analysis.data = analysis.freq = nullptr;
    analysis.dataFlags = 0;
    analysis.count = 0;
}

const std::uint8_t *DefaultStateBlock()
{
    static const std::uint8_t *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        // H1 checked, no text cached.
        WriteStatDefaultHead(bytes, StateBytes, OffsetFlags, OffsetSlots, 0x0000010D);
        WriteStateReal(bytes, StateBytes, WordHwidth, RealLiteral("1"));
        WriteStateReal(bytes, StateBytes, WordHmin, RealLiteral("0"));
        WriteStateReal(bytes, StateBytes, WordHmax, RealLiteral("24"));
        return bytes;
    }();
    return block;
}

void EncodeRecordZero(const TStat1VarAppData &data, std::uint8_t out[RecordZeroBytes])
{
    // Zeroing first gives fixed bytes to whatever the writers below leave out.
    std::memset(out, 0, RecordZeroBytes);
    tamsk::TByteWriter w = StatEncodeRecordHead(data, out);
    // Only the plot type means anything in a stored analysis.
    for (const TStat1Analysis &a : data.analyses) {
        w.U16LE(0);
        w.U16LE(a.plotType);
        w.U32LE(0);
        w.U64LE(0);
    }
    for (int word : kHistogramWords)
        WriteStateReal(out, RecordZeroBytes, word, data.Real(word));
    tamsk::TByteWriter r(out + OffsetResults, RecordZeroBytes - OffsetResults);
    StatEncodeResults(data.results, r);
    StatEncodeColumnCounts(data, r);
}

void DecodeRecordZero(const std::uint8_t *record, TStat1VarAppData &data)
{
    std::uint32_t flags = 0;
    tamsk::TByteReader in = StatDecodeRecordHead(record, data, &flags);
    for (int word : kHistogramWords)
        data.SetReal(word, ReadStateReal(record, RecordZeroBytes, word));
    for (TStat1Analysis &a : data.analyses) {
        // Frees the arrays of an earlier evaluation, since the record brings only a plot type.
        ClearAnalysisData(a);
        in.U16LE();
        const std::uint16_t type = in.U16LE();
        // A type of 6 or more becomes a histogram, so later table lookups by type stay in range.
        a.plotType = type < PlotTypeCount ? type : std::uint16_t{PlotHistogram};
        in.U32LE();
        in.U64LE();
    }
    tamsk::TByteReader r(record + OffsetResults, RecordZeroBytes - OffsetResults);
    StatDecodeResults(r, data.results);
    StatDecodeColumnCounts(r, data);
    // The parts of the block outside the head and the histogram reals are
    // kept in the data alone.
    std::memset(data.block + OffsetAnalysisWord, 0, OffsetHwidth - OffsetAnalysisWord);
    std::memset(data.block + OffsetResults, 0, StateBytes - OffsetResults);
    data.SetFlags(flags, ~0u);
    data.cachedTexts = 0;
    // A zero top byte means that no display text was ever cached, so the first slot gets D1 and
    // its text is made at once.
    if ((data.analysisWord >> 24) == 0) {
        data.Slot(0, 0).TrySetText(u"D1");
        DisplayText(data, 0, 0, false);
    }
}

TStat1VarAppData *FindData(const void *block) { return appframe::FindAppData<TStat1VarAppData>(block); }

TStat1VarAppData *DataOf(CApp *app) { return StatAppDataOf<TStat1VarAppData>(app); }

TStat1VarAppData *DataForWrite(CApp *app) { return StatAppDataForWrite<TStat1VarAppData>(app); }

// Record 0 is the state record, then the slots, then the columns.
static_assert(RecordCount == 1 + SlotCount + ColumnCount);
static_assert(SlotCount == TStat1VarAppData::slotCount);

} // namespace stat1
