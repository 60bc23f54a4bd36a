/*
 * Holds the app's data object and converts it to and from record 0, the stored form of the state.
 * The data live in two places: the plot reals and the flags word stay in the state block,
 * everything else in members of TStat2VarAppData. EncodeRecordZero and DecodeRecordZero walk the
 * same fields in the same order, so a change to one needs the same change in the other. Record 0
 * carries column counts but not the texts of slots or the elements of columns; ReadRecord and
 * WriteRecord pass each record to shared templates through TRecordHooks.
 */
#include "Tamsk/apps/stats/stat2_state.h"

#include "Tamsk/apps/app_data_table.h"
#include "Tamsk/apps/stats/stat2_texts.h"
#include "Tamsk/apps/stats/stat_record_codec.h"
#include "Tamsk/apps/stats/stat_state_records.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/numbers/real_literal.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace stat2 {

namespace {

// Eight reals of four words each, words 0 to 31 of the block.
constexpr int kHeadReals = 8;
constexpr int kFlagsWord = OffsetFlags / 4;

} // namespace

TStat2VarAppData::~TStat2VarAppData()
{
    for (TStat2Analysis &a : analyses)
        ClearAnalysisData(a);
    for (TStatColumn &c : columns)
        FreeStatColumn(c);
}

// Read from the block at each call and not kept in a member, so there is no second copy to keep in
// step.
std::uint32_t TStat2VarAppData::Flags() const { return ReadStateWord(block, StateBytes, kFlagsWord); }

// Bits are cleared before others are set, so a bit named in both arguments ends up set.
void TStat2VarAppData::SetFlags(std::uint32_t set, std::uint32_t clear)
{
    WriteStateWord(block, StateBytes, kFlagsWord, (Flags() & ~clear) | set);
}

// Changes one bit only: analysis 2 is 0x4. The other bits of the word are kept, among them the top
// byte that DecodeRecordZero tests.
void TStat2VarAppData::SetChecked(int analysis, bool on)
{
    const std::uint32_t bit = 1u << analysis;
    analysisWord = on ? analysisWord | bit : analysisWord & ~bit;
}

// Frees only the arrays flagged as owned; others are just dropped, since their memory belongs
// elsewhere. As pointers, flags and count are reset, a second call does nothing.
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

// Built on the first call and then shared; each caller gets the same static bytes.
const std::uint8_t *DefaultStateBlock()
{
    static const std::uint8_t *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        // S1 checked, no text cached.
        WriteStatDefaultHead(bytes, StateBytes, OffsetFlags, OffsetSlots, 0x0002010D);
        for (int i = 0; i < AnalysisCount; ++i) {
            // Analyses are 16 bytes apart, and only the first two bytes, the fit flags, are
            // written. Each analysis starts with its own mark, its index.
            tamsk::TByteWriter fit(bytes + OffsetAnalyses + 16 * i, 2);
            fit.U16LE(static_cast<std::uint16_t>(i << MarkShift));
        }
        return bytes;
    }();
    return block;
}

void EncodeRecordZero(const TStat2VarAppData &data, std::uint8_t out[RecordZeroBytes])
{
    // Starts from zero, so bytes not written below have a fixed value.
    std::memset(out, 0, RecordZeroBytes);
    for (int k = 0; k < kHeadReals; ++k)
        WriteStateReal(out, RecordZeroBytes, 4 * k, ReadStateReal(data.block, StateBytes, 4 * k));
    // From here on the fields are written one after another, so the order of the calls is the
    // layout.
    tamsk::TByteWriter w(out + OffsetFlags, RecordZeroBytes - OffsetFlags);
    w.U32LE(data.Flags());
    w.U32LE(data.analysisWord);
    w.U32LE(data.textForms);
    for (const auto &c : data.colours)
        for (std::uint8_t b : c)
            w.U8(b);
    // The slots' two pointers, 32-bit slots written as zero.
    for (int k = 0; k < SlotCount; ++k)
        w.U64LE(0);
    for (const TStatColumn &c : data.columns) {
        w.U32LE(c.count);
        w.U32LE(0);
    }
    // Only the fit flags mean anything in a stored analysis.
    for (const TStat2Analysis &a : data.analyses) {
        // The zeros pad each analysis to 2 + 2 + 4 + 8 = 16 bytes, the step that DefaultStateBlock
        // uses.
        w.U16LE(a.fitFlags);
        w.U16LE(0);
        w.U32LE(0);
        w.U64LE(0);
    }
    // Only the low byte of slot 0 is stored, and DecodeRecordZero applies the same mask.
    w.U64LE(data.results.slots[0] & 0xFF);
    for (int s = 1; s < ResultSlots; ++s)
        w.U64LE(data.results.slots[s]);
    w.U64LE(0);
}

void DecodeRecordZero(const std::uint8_t *record, TStat2VarAppData &data)
{
    for (int k = 0; k < kHeadReals; ++k)
        WriteStateReal(data.block, StateBytes, 4 * k, ReadStateReal(record, RecordZeroBytes, 4 * k));
    tamsk::TByteReader in(record + OffsetFlags, RecordZeroBytes - OffsetFlags);
    const std::uint32_t flags = in.U32LE();
    data.analysisWord = in.U32LE();
    // The forms of the texts cached when the block was saved; no text is
    // cached after a read (cachedTexts), so the word is only kept.
    data.textForms = in.U32LE();
    for (auto &c : data.colours)
        for (std::uint8_t &b : c)
            b = in.U8();
    for (int k = 0; k < SlotCount; ++k) {
        // Read only to move past the field; the texts arrive in records of their own.
        in.U64LE();
        data.slots[k].Clear();
    }
    for (int c = 0; c < ColumnCount; ++c) {
        // The count is kept apart, because the column itself is emptied here and has no elements
        // until its own record is read.
        data.storedCounts[c] = in.U32LE();
        in.U32LE();
        FreeStatColumn(data.columns[c]);
    }
    for (TStat2Analysis &a : data.analyses) {
        // The object may already hold data from an earlier read, so owned arrays are freed before
        // the flags are replaced.
        ClearAnalysisData(a);
        // Keeps the low ten bits: a stored 0xFC05 becomes 0x0005.
        a.fitFlags = static_cast<std::uint16_t>(in.U16LE() & 0x03FF);
        in.U16LE();
        in.U32LE();
        in.U64LE();
    }
    data.results.slots[0] = in.U64LE() & 0xFF;
    for (int s = 1; s < ResultSlots; ++s)
        data.results.slots[s] = in.U64LE();
    // The part of the block past the head is kept in the data alone.
    std::memset(data.block + OffsetAnalysisWord, 0, StateBytes - OffsetAnalysisWord);
    // The flags word is the only field after the reals that goes back into the block.
    WriteStateWord(data.block, StateBytes, kFlagsWord, flags);
    data.cachedTexts = 0;
    // A zero top byte gives S1 the default columns C1 and C2: 0x00000001 takes this path,
    // 0x01000001 does not.
    if ((data.analysisWord >> 24) == 0) {
        data.Slot(0, 0).TrySetText(u"C1");
        data.Slot(0, 1).TrySetText(u"C2");
        DisplayText(data, 0, 0, false);
    }
}

// Gets no decoder, unlike DataOf and DataForWrite, so it can only find data that already exist for
// the block.
TStat2VarAppData *FindData(const void *block) { return appframe::FindAppData<TStat2VarAppData>(block); }

TStat2VarAppData *DataOf(CApp *app)
{
    return appframe::AppDataOf<TStat2VarAppData>(app, AppStatistics2Var, DecodeRecordZero);
}

TStat2VarAppData *DataForWrite(CApp *app)
{
    return appframe::AppDataForWrite<TStat2VarAppData>(app, AppStatistics2Var, DecodeRecordZero);
}

// Record 0 is the state record, then the slots, then the columns.
static_assert(RecordCount == 1 + SlotCount + ColumnCount);

namespace {

struct TRecordHooks {
    using TData = TStat2VarAppData;
    static constexpr std::uint32_t recordZeroBytes = RecordZeroBytes;
    static constexpr int recordCount = RecordCount;
    static constexpr int slotCount = SlotCount;
    static constexpr int columnCount = ColumnCount;

    static bool RecordZeroValid(const std::uint8_t *) { return true; }
    // The stat2:: prefix is needed here and below: without it the name would mean this member,
    // which would call itself without end.
    static void DecodeRecordZero(const std::uint8_t *record, TData &data) { stat2::DecodeRecordZero(record, data); }
    static void EncodeRecordZero(const TData &data, std::uint8_t *out) { stat2::EncodeRecordZero(data, out); }
    static TData *FindData(const void *block) { return stat2::FindData(block); }
    static const std::uint8_t *DefaultStateBlock() { return stat2::DefaultStateBlock(); }
};

} // namespace

// Index 0 is the state, index 1 the first slot and index 1 + SlotCount the first column.
bool ReadRecord(int index, const void *bytes, std::uint32_t length, TAppDescriptor *descriptor)
{
    return StatReadRecord<TRecordHooks>(index, bytes, length, descriptor);
}

int WriteRecord(std::uint32_t *length, void **out, int index, TAppDescriptor *descriptor)
{
    return StatWriteRecord<TRecordHooks>(length, out, index, descriptor);
}

void ReleaseData(CApp *app) { appframe::ReleaseAppData<TStat2VarAppData>(app); }

} // namespace stat2
