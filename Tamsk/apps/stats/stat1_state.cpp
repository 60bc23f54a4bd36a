/*
 * Moves the app's state between record 0, the state block and TStat1VarAppData, and frees what
 * that data owns. The eight head reals, the flags word and the three histogram reals live in the
 * block and all other fields in the data, so encoding gathers from both and decoding spreads to
 * both. DataOf and DataForWrite hand DecodeRecordZero to the app framework as the loader, while
 * ReadRecord and WriteRecord reach the same functions through TRecordHooks. Record 0 carries only
 * the counts of the columns and nothing of the slots, whose contents travel in records of their
 * own.
 */
#include "Tamsk/apps/stats/stat1_state.h"

#include "Tamsk/apps/app_data_table.h"
#include "Tamsk/apps/stats/stat1_texts.h"
#include "Tamsk/apps/stats/stat_record_codec.h"
#include "Tamsk/apps/stats/stat_state_records.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/numbers/real_literal.h"
#include "Tamsk/plot/plot_colours.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace stat1 {

namespace {

// Eight reals of four words each fill bytes 0 to 127, right up to the flags word at 128.
constexpr int kHeadReals = 8;
constexpr int kFlagsWord = OffsetFlags / 4;
constexpr int kHistogramWords[3] = {WordHwidth, WordHmin, WordHmax};

// A stored record 0 names plot types 0-5 and columns of at most 999 items.
bool RecordZeroValid(const std::uint8_t *record)
{
    // Each analysis takes 16 bytes (2 + 2 + 4 + 8), so five fill the 80 bytes from 240 to 320. The
    // unused fields must still be read, or the next plot type would come from the wrong place.
    tamsk::TByteReader types(record + OffsetAnalyses, OffsetHwidth - OffsetAnalyses);
    for (int i = 0; i < AnalysisCount; ++i) {
        types.U16LE();
        if (types.U16LE() >= PlotTypeCount)
            return false;
        types.U32LE();
        types.U64LE();
    }
    // Ten pairs of words, a count and a filler, fill the last 80 bytes of the record.
    tamsk::TByteReader counts(record + OffsetColumns, RecordZeroBytes - OffsetColumns);
    for (int c = 0; c < ColumnCount; ++c) {
        if (counts.U32LE() > StatColumnMaxItems)
            return false;
        counts.U32LE();
    }
    return types.Ok() && counts.Ok();
}

} // namespace

TStat1VarAppData::~TStat1VarAppData()
{
    for (TStat1Analysis &a : analyses)
        ClearAnalysisData(a);
    for (TStatColumn &c : columns)
        FreeStatColumn(c);
}

std::uint32_t TStat1VarAppData::Flags() const { return ReadStateWord(block, StateBytes, kFlagsWord); }

// Clears before it sets, so a bit given in both masks ends up set.
void TStat1VarAppData::SetFlags(std::uint32_t set, std::uint32_t clear)
{
    WriteStateWord(block, StateBytes, kFlagsWord, (Flags() & ~clear) | set);
}

// Changes a single bit, because the top byte of the same word holds the number format key of the
// cached texts.
void TStat1VarAppData::SetChecked(int analysis, bool on)
{
    const std::uint32_t bit = 1u << analysis;
    analysisWord = on ? analysisWord | bit : analysisWord & ~bit;
}

TBcdReal TStat1VarAppData::Real(int word) const { return ReadStateReal(block, StateBytes, word); }

void TStat1VarAppData::SetReal(int word, const TBcdReal &value) { WriteStateReal(block, StateBytes, word, value); }

// Uses the first three of the four colour bytes; the fourth is only carried through record 0.
std::uint16_t TStat1VarAppData::Pixel(int analysis) const
{
    const auto &c = colours[analysis];
    return TRgb{c[0], c[1], c[2]}.ToPixel();
}

// The owned flags decide what is freed, so they may be reset only after the frees. The null
// pointers and zero flags left behind make a second call do nothing, and plotType survives because
// it is a setting and not evaluated data.
void ClearAnalysisData(TStat1Analysis &analysis)
{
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
    // Built on the first call and shared by later ones; the buffer is static, so the pointer stays
    // valid until the program ends.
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
    std::memset(out, 0, RecordZeroBytes);
    for (int k = 0; k < kHeadReals; ++k)
        WriteStateReal(out, RecordZeroBytes, 4 * k, data.Real(4 * k));
    // This writer runs without a gap from byte 128 to 320: 12 bytes of words, 20 of colours, 80 of
    // slots and 80 of analyses. A field that changes its size here shifts everything after it, and
    // DecodeRecordZero must then change with it.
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
    // Only the plot type means anything in a stored analysis.
    for (const TStat1Analysis &a : data.analyses) {
        w.U16LE(0);
        w.U16LE(a.plotType);
        w.U32LE(0);
        w.U64LE(0);
    }
    for (int word : kHistogramWords)
        WriteStateReal(out, RecordZeroBytes, word, data.Real(word));
    // Thirteen results of 8 bytes take 104 bytes, which brings this writer from 368 to 472, where
    // the column counts begin.
    tamsk::TByteWriter r(out + OffsetResults, RecordZeroBytes - OffsetResults);
    // Only the analysis index in the low byte is kept; decoding masks the slot in the same way.
    r.U64LE(data.results.slots[0] & 0xFF);
    for (int s = 1; s < ResultSlots; ++s)
        r.U64LE(data.results.slots[s]);
    for (const TStatColumn &c : data.columns) {
        r.U32LE(c.count);
        r.U32LE(0);
    }
}

// Overwrites data in place, freeing the evaluated arrays and columns it held. data.block must
// already point to the state block, since the reals and flags are written through it.
void DecodeRecordZero(const std::uint8_t *record, TStat1VarAppData &data)
{
    for (int k = 0; k < kHeadReals; ++k)
        data.SetReal(4 * k, ReadStateReal(record, RecordZeroBytes, 4 * k));
    for (int word : kHistogramWords)
        data.SetReal(word, ReadStateReal(record, RecordZeroBytes, word));
    tamsk::TByteReader in(record + OffsetFlags, RecordZeroBytes - OffsetFlags);
    const std::uint32_t flags = in.U32LE();
    data.analysisWord = in.U32LE();
    // The forms of the texts cached when the block was saved; no text is
    // cached after a read, so the word is only kept.
    data.textForms = in.U32LE();
    for (auto &c : data.colours)
        for (std::uint8_t &b : c)
            b = in.U8();
    for (int k = 0; k < SlotCount; ++k) {
        // The stored pointer is read only to step over it to the analyses; the slot stays empty
        // until its own record fills it.
        in.U64LE();
        data.slots[k].Clear();
    }
    for (TStat1Analysis &a : data.analyses) {
        ClearAnalysisData(a);
        in.U16LE();
        const std::uint16_t type = in.U16LE();
        // A type of 6 or more becomes a histogram, so later code that selects by plot type does
        // not depend on RecordZeroValid having run first.
        a.plotType = type < PlotTypeCount ? type : std::uint16_t{PlotHistogram};
        in.U32LE();
        in.U64LE();
    }
    tamsk::TByteReader r(record + OffsetResults, RecordZeroBytes - OffsetResults);
    data.results.slots[0] = r.U64LE() & 0xFF;
    for (int s = 1; s < ResultSlots; ++s)
        data.results.slots[s] = r.U64LE();
    for (int c = 0; c < ColumnCount; ++c) {
        // The count is set aside and not put into the column, which has no elements yet and would
        // otherwise claim items it lacks.
        data.storedCounts[c] = r.U32LE();
        r.U32LE();
        FreeStatColumn(data.columns[c]);
    }
    // The parts of the block outside the head and the histogram reals are
    // kept in the data alone.
    std::memset(data.block + OffsetAnalysisWord, 0, OffsetHwidth - OffsetAnalysisWord);
    // The block is 632 bytes long and the record 552, so this also clears the 80 bytes past the
    // record's end.
    std::memset(data.block + OffsetResults, 0, StateBytes - OffsetResults);
    WriteStateWord(data.block, StateBytes, kFlagsWord, flags);
    data.cachedTexts = 0;
    // DisplayText puts the current format key into this byte, so once a nonzero key has been
    // saved, an H1 that the user emptied stays empty on the next read. cachedTexts has to be
    // cleared before the call, or the text would not be refreshed.
    if ((data.analysisWord >> 24) == 0) {
        data.Slot(0, 0).TrySetText(u"D1");
        DisplayText(data, 0, 0, false);
    }
}

TStat1VarAppData *FindData(const void *block) { return appframe::FindAppData<TStat1VarAppData>(block); }

TStat1VarAppData *DataOf(CApp *app)
{
    return appframe::AppDataOf<TStat1VarAppData>(app, AppStatistics1Var, DecodeRecordZero);
}

TStat1VarAppData *DataForWrite(CApp *app)
{
    return appframe::AppDataForWrite<TStat1VarAppData>(app, AppStatistics1Var, DecodeRecordZero);
}

// Record 0 is the state record, then the slots, then the columns.
static_assert(RecordCount == 1 + SlotCount + ColumnCount);

namespace {

// The constants and functions that the shared record templates need to handle this app's file.
struct TRecordHooks {
    using TData = TStat1VarAppData;
    static constexpr std::uint32_t recordZeroBytes = RecordZeroBytes;
    static constexpr int recordCount = RecordCount;
    static constexpr int slotCount = SlotCount;
    static constexpr int columnCount = ColumnCount;

    // The stat1 prefix is needed in these wrappers: the bare name would find the member itself and
    // recurse without end.
    static bool RecordZeroValid(const std::uint8_t *record) { return stat1::RecordZeroValid(record); }
    static void DecodeRecordZero(const std::uint8_t *record, TData &data) { stat1::DecodeRecordZero(record, data); }
    static void EncodeRecordZero(const TData &data, std::uint8_t *out) { stat1::EncodeRecordZero(data, out); }
    static TData *FindData(const void *block) { return stat1::FindData(block); }
    static const std::uint8_t *DefaultStateBlock() { return stat1::DefaultStateBlock(); }
};

} // namespace

bool ReadRecord(int index, const void *bytes, std::uint32_t length, TAppDescriptor *descriptor)
{
    return StatReadRecord<TRecordHooks>(index, bytes, length, descriptor);
}

int WriteRecord(std::uint32_t *length, void **out, int index, TAppDescriptor *descriptor)
{
    return StatWriteRecord<TRecordHooks>(length, out, index, descriptor);
}

void ReleaseData(CApp *app) { appframe::ReleaseAppData<TStat1VarAppData>(app); }

} // namespace stat1
