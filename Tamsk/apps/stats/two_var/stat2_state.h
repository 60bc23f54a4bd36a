// The Statistics 2Var app's state. The app file holds record 0 (640 bytes,
// read and written field by field), the fifteen expression slots (records
// 1-15, flat objects) and the ten columns (records 16-25). In memory the
// plot head (window, zoom, ticks and the flags word) stays in the app's
// state block, where the shared plot variables read it; everything else is
// a TStat2VarAppData of native types that belongs to that block.
#pragma once

#include "Tamsk/apps/stats/core/stat_app_data.h"
#include "Tamsk/apps/stats/core/stat_columns.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/system/apps/app_table.h"

#include <cstddef>
#include <cstdint>

class CApp;

namespace stat2 {

inline constexpr int AnalysisCount = StatAnalysisCount;
inline constexpr int SlotCount = 15;
inline constexpr int ColumnCount = StatColumnCount;
inline constexpr std::uint32_t StateBytes = 740;
inline constexpr std::uint32_t RecordZeroBytes = 640;
inline constexpr int RecordCount = 26;

// Offsets of record 0.
inline constexpr std::size_t OffsetFlags = 128;
inline constexpr std::size_t OffsetAnalysisWord = 132;
inline constexpr std::size_t OffsetTextForms = 136;
inline constexpr std::size_t OffsetColours = 140;
inline constexpr std::size_t OffsetSlots = 160;
inline constexpr std::size_t OffsetColumns = 280;
inline constexpr std::size_t OffsetAnalyses = 360;
inline constexpr std::size_t OffsetResults = 440;

// Flags word (plot head word 32).
inline constexpr std::uint32_t FlagResultsValid = 1u << 16;
inline constexpr std::uint32_t FlagFitsShown = 1u << 17;
inline constexpr std::uint32_t FlagConnect = 1u << 18;

// Fit flags of an analysis.
inline constexpr std::uint16_t FitSet = 0x0001;
inline constexpr std::uint16_t FitUser = 0x0002;
inline constexpr int FitTypeShift = 2;
inline constexpr std::uint16_t FitTypeMask = 0x003C;
inline constexpr int MarkShift = 6;
inline constexpr std::uint16_t MarkMask = 0x03C0;
inline constexpr int FitUserDefined = 11;

// Data flags of an analysis.
inline constexpr std::uint16_t DataXSingle = 0x01;
inline constexpr std::uint16_t DataYSingle = 0x02;
inline constexpr std::uint16_t DataXOwned = 0x08;
inline constexpr std::uint16_t DataYOwned = 0x10;

// The evaluated data of one analysis; only the fit flags are saved.
struct TStat2Analysis {
    std::uint16_t fitFlags = 0;
    std::uint16_t dataFlags = 0;
    std::uint32_t count = 0;
    TCompactReal *x = nullptr;
    TCompactReal *y = nullptr;

    int FitType() const { return (fitFlags & FitTypeMask) >> FitTypeShift; }
    int Mark() const { return (fitFlags & MarkMask) >> MarkShift; }
    // Value i of a side, item 0 for a single value.
    TCompactReal X(std::uint32_t i) const { return x[(dataFlags & DataXSingle) ? 0 : i]; }
    TCompactReal Y(std::uint32_t i) const { return y[(dataFlags & DataYSingle) ? 0 : i]; }
};

// Frees the owned X/Y arrays of an analysis and clears its data.
void ClearAnalysisData(TStat2Analysis &analysis);

// Results slots: 0 holds the analysis index in its low byte; 1-18 the
// statistics (selector + 1); 19-23 the fit coefficients.
inline constexpr int ResultSlots = 24;
inline constexpr int SlotMeanX = 1, SlotSX = 2, SlotPopSX = 3, SlotSerrX = 4, SlotSumX = 5, SlotSumX2 = 6;
inline constexpr int SlotMeanY = 7, SlotSY = 8, SlotPopSY = 9, SlotSerrY = 10, SlotSumY = 11, SlotSumY2 = 12;
inline constexpr int SlotSumXY = 13, SlotSCov = 14, SlotPopCov = 15, SlotCorr = 16, SlotCoefDet = 17;
inline constexpr int SlotCount18 = 18, SlotCoef = 19;

struct TStat2Results {
    TCompactReal slots[ResultSlots] = {};
    int Analysis() const { return static_cast<int>(slots[0] & 0xFF); }
};

// The default state block (740 bytes) of the app table.
const std::uint8_t *DefaultStateBlock();

struct TStat2Layout {
    using TAnalysis = TStat2Analysis;
    using TResults = TStat2Results;
    static constexpr int appNumber = AppStatistics2Var;
    static constexpr const char16_t *appName = u"Statistics 2Var";
    static constexpr char16_t analysisLetter = u'S';
    static constexpr char16_t columnLetter = u'C';
    // Per analysis: 0 X, 1 Y, 2 the user's fit.
    static constexpr int slotsPerAnalysis = 3;
    // X and Y are needed for the analysis to be checked; the fit not.
    static constexpr int requiredSlots = 2;
    static constexpr std::uint32_t stateBytes = StateBytes;
    static constexpr std::uint32_t recordZeroBytes = RecordZeroBytes;
    static constexpr int recordCount = RecordCount;
    static constexpr std::size_t flagsOffset = OffsetFlags;
    static constexpr std::uint32_t resultsValid = FlagResultsValid;
    static bool RecordZeroValid(const std::uint8_t *) { return true; }
    static const std::uint8_t *DefaultStateBlock() { return stat2::DefaultStateBlock(); }
};

// The data that goes with the app's state block, whose plot head it reads
// there.
struct TStat2VarAppData : TStatAppData<TStat2Layout> {};

// Record 0 from the data and its plot head; the data from a record 0 (at
// least 640 bytes), fixed up as after a read: no cached texts, no slots, no
// evaluated data, no columns (their counts wait in storedCounts), and S1 on
// C1 and C2 when no display text was ever cached.
void EncodeRecordZero(const TStat2VarAppData &data, std::uint8_t out[RecordZeroBytes]);
void DecodeRecordZero(const std::uint8_t *record, TStat2VarAppData &data);

// The data of an app's state block (loaded on demand); null when the app is
// not Statistics 2Var or memory runs out. ForWrite marks the app changed.
TStat2VarAppData *DataOf(CApp *app);
TStat2VarAppData *DataForWrite(CApp *app);
// The data that belongs to a state block, when any.
TStat2VarAppData *FindData(const void *block);

} // namespace stat2
