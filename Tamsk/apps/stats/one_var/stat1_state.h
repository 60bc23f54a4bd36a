// The Statistics 1Var app's state. The app file holds record 0 (552 bytes,
// read and written field by field), the ten expression slots (records 1-10,
// flat objects) and the ten columns D1 .. D0 (records 11-20). In memory the
// plot head (window, zooms, ticks, flags) and the histogram's Hwidth, Hmin
// and Hmax stay in the app's state block, where the shared plot variables
// read them; everything else is a TStat1VarAppData of native types that
// belongs to that block.
#pragma once

#include "Tamsk/apps/stats/core/stat_app_data.h"
#include "Tamsk/apps/stats/core/stat_columns.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/system/apps/app_table.h"

#include <cstddef>
#include <cstdint>

class CApp;

namespace stat1 {

inline constexpr int AnalysisCount = StatAnalysisCount;
inline constexpr int SlotCount = 10;
inline constexpr int ColumnCount = StatColumnCount;
inline constexpr std::uint32_t StateBytes = 632;
inline constexpr std::uint32_t RecordZeroBytes = 552;
inline constexpr int RecordCount = 21;

// Offsets of record 0.
inline constexpr std::size_t OffsetFlags = 128;
inline constexpr std::size_t OffsetAnalysisWord = 132;
inline constexpr std::size_t OffsetTextForms = 136;
inline constexpr std::size_t OffsetColours = 140;
inline constexpr std::size_t OffsetSlots = 160;
inline constexpr std::size_t OffsetAnalyses = 240;
inline constexpr std::size_t OffsetHwidth = 320;
inline constexpr std::size_t OffsetHmin = 336;
inline constexpr std::size_t OffsetHmax = 352;
inline constexpr std::size_t OffsetResults = 368;
inline constexpr std::size_t OffsetColumns = 472;

// Word indices of the histogram reals in the state block.
inline constexpr int WordHwidth = OffsetHwidth / 4;
inline constexpr int WordHmin = OffsetHmin / 4;
inline constexpr int WordHmax = OffsetHmax / 4;

inline constexpr std::uint32_t FlagResultsValid = 1u << 16;

// Data flags of an analysis.
inline constexpr std::uint16_t DataSingle = 0x01;
inline constexpr std::uint16_t FreqSingle = 0x02;
inline constexpr std::uint16_t DataOwned = 0x04;
inline constexpr std::uint16_t FreqOwned = 0x08;

enum TPlotType : int {
    PlotHistogram = 0,
    PlotBoxWhisker = 1,
    PlotNormalProbability = 2,
    PlotLine = 3,
    PlotBar = 4,
    PlotPareto = 5,
};
inline constexpr int PlotTypeCount = 6;
// Only the histogram and the box plot read a frequency expression.
inline bool UsesFrequency(int type) { return type == PlotHistogram || type == PlotBoxWhisker; }

// The evaluated data of one analysis; only the plot type is saved.
struct TStat1Analysis {
    std::uint16_t dataFlags = 0;
    std::uint16_t plotType = PlotHistogram;
    std::uint32_t count = 0;
    TCompactReal *data = nullptr;
    TCompactReal *freq = nullptr;

    TCompactReal Value(std::uint32_t i) const { return data[(dataFlags & DataSingle) ? 0 : i]; }
    TCompactReal Freq(std::uint32_t i) const { return freq[(dataFlags & FreqSingle) ? 0 : i]; }
};

// Frees the owned arrays of an analysis and clears its data (not its type).
void ClearAnalysisData(TStat1Analysis &analysis);

// Results slots: 0 holds the analysis index in its low byte; slot
// selector + 1 holds a statistic.
inline constexpr int ResultSlots = 13;
inline constexpr int SlotMean = 1, SlotSampleSd = 2, SlotPopSd = 3, SlotStdErr = 4, SlotSum = 5, SlotSumSq = 6;
inline constexpr int SlotMin = 7, SlotQ1 = 8, SlotMedian = 9, SlotQ3 = 10, SlotMax = 11, SlotCount12 = 12;

struct TStat1Results {
    TCompactReal slots[ResultSlots] = {};
    int Analysis() const { return static_cast<int>(slots[0] & 0xFF); }
};

// The default state block (632 bytes) of the app table.
const std::uint8_t *DefaultStateBlock();

struct TStat1Layout {
    using TAnalysis = TStat1Analysis;
    using TResults = TStat1Results;
    static constexpr int appNumber = AppStatistics1Var;
    static constexpr const char16_t *appName = u"Statistics 1Var";
    static constexpr char16_t analysisLetter = u'H';
    static constexpr char16_t columnLetter = u'D';
    // Per analysis: 0 data, 1 frequency.
    static constexpr int slotsPerAnalysis = 2;
    // The data is needed for the analysis to be checked; the frequency not.
    static constexpr int requiredSlots = 1;
    static constexpr std::uint32_t stateBytes = StateBytes;
    static constexpr std::uint32_t recordZeroBytes = RecordZeroBytes;
    static constexpr int recordCount = RecordCount;
    static constexpr std::size_t flagsOffset = OffsetFlags;
    static constexpr std::uint32_t resultsValid = FlagResultsValid;
    // A stored record 0 names plot types 0-5 and columns of at most 999 items.
    static bool RecordZeroValid(const std::uint8_t *record);
    static const std::uint8_t *DefaultStateBlock() { return stat1::DefaultStateBlock(); }
};

// The data that goes with the app's state block, whose plot head and
// histogram reals it reads there.
struct TStat1VarAppData : TStatAppData<TStat1Layout> {};

// Record 0 from the data and its block; the data from a record 0 (at least
// 552 bytes), fixed up as after a read: no cached texts, no slots, no
// evaluated data (plot types kept), no columns (their counts wait in
// storedCounts), and H1 on D1 when no display text was ever cached.
void EncodeRecordZero(const TStat1VarAppData &data, std::uint8_t out[RecordZeroBytes]);
void DecodeRecordZero(const std::uint8_t *record, TStat1VarAppData &data);

// The data of an app's state block (loaded on demand); null when the app is
// not Statistics 1Var or memory runs out. ForWrite marks the app changed.
TStat1VarAppData *DataOf(CApp *app);
TStat1VarAppData *DataForWrite(CApp *app);
TStat1VarAppData *FindData(const void *block);

} // namespace stat1
