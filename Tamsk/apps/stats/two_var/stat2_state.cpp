/*
 * Supplies the default state block and converts between record 0 and the data in memory.
 * EncodeRecordZero and DecodeRecordZero walk the same fields in the same order, so a change to one
 * needs its match in the other. Evaluated X and Y values are not written, and decoding drops those
 * in memory.
 */
#include "Tamsk/apps/stats/two_var/stat2_state.h"

#include "Tamsk/apps/stats/two_var/stat2_texts.h"
#include "Tamsk/apps/stats/core/stat_state_records.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>

namespace stat2 {

// Arrays not marked as owned are only forgotten, not freed. The fit flags stay, so the mark and
// fit type survive, and a second call finds nothing to free.
void ClearAnalysisData(TStat2Analysis &analysis)
{
    if (analysis.dataFlags & DataXOwned)
        std::free(analysis.x);
    if (analysis.dataFlags & DataYOwned)
        std::free(analysis.y);
    analysis.x = analysis.y = nullptr;
    analysis.dataFlags = 0;
    analysis.count = 0;
}

const std::uint8_t *DefaultStateBlock()
{
    static const std::uint8_t *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        // S1 checked, no text cached.
        WriteStatDefaultHead(bytes, StateBytes, OffsetFlags, OffsetSlots, 0x0002010D);
        for (int i = 0; i < AnalysisCount; ++i) {
            tamsk::TByteWriter fit(bytes + OffsetAnalyses + 16 * i, 2);
            // Analysis i starts with mark i and no fit: S4 gets 3 << 6 = 0x00C0.
            fit.U16LE(static_cast<std::uint16_t>(i << MarkShift));
        }
        return bytes;
    }();
    return block;
}

void EncodeRecordZero(const TStat2VarAppData &data, std::uint8_t out[RecordZeroBytes])
{
    std::memset(out, 0, RecordZeroBytes);
    tamsk::TByteWriter w = StatEncodeRecordHead(data, out);
    StatEncodeColumnCounts(data, w);
    // Only the fit flags mean anything in a stored analysis.
    for (const TStat2Analysis &a : data.analyses) {
        // Each analysis takes 2 + 2 + 4 + 8 = 16 bytes, so the five fill offsets 360 to 439.
        w.U16LE(a.fitFlags);
        w.U16LE(0);
        w.U32LE(0);
        w.U64LE(0);
    }
    StatEncodeResults(data.results, w);
    w.U64LE(0);
}

void DecodeRecordZero(const std::uint8_t *record, TStat2VarAppData &data)
{
    std::uint32_t flags = 0;
    tamsk::TByteReader in = StatDecodeRecordHead(record, data, &flags);
    StatDecodeColumnCounts(in, data);
    for (TStat2Analysis &a : data.analyses) {
        ClearAnalysisData(a);
        // Keeps bits 0 to 9, the fit flags, type and mark, and drops the rest.
        a.fitFlags = static_cast<std::uint16_t>(in.U16LE() & 0x03FF);
        in.U16LE();
        in.U32LE();
        in.U64LE();
    }
    StatDecodeResults(in, data.results);
    // The part of the block past the head is kept in the data alone.
    std::memset(data.block + OffsetAnalysisWord, 0, StateBytes - OffsetAnalysisWord);
    // The full clear mask replaces the whole flags word instead of merging into it.
    data.SetFlags(flags, ~0u);
    data.cachedTexts = 0;
    if ((data.analysisWord >> 24) == 0) {
        data.Slot(0, 0).TrySetText(u"C1");
        data.Slot(0, 1).TrySetText(u"C2");
        DisplayText(data, 0, 0, false);
    }
}

TStat2VarAppData *FindData(const void *block) { return appframe::FindAppData<TStat2VarAppData>(block); }

TStat2VarAppData *DataOf(CApp *app) { return StatAppDataOf<TStat2VarAppData>(app); }

TStat2VarAppData *DataForWrite(CApp *app) { return StatAppDataForWrite<TStat2VarAppData>(app); }

// Record 0 is the state record, then the slots, then the columns.
static_assert(RecordCount == 1 + SlotCount + ColumnCount);
static_assert(SlotCount == TStat2VarAppData::slotCount);

} // namespace stat2
