// The Statistics 1Var app's state. The app file holds record 0 (552 bytes,
// read and written field by field), the ten expression slots (records 1-10,
// flat objects) and the ten columns D1 .. D0 (records 11-20). In memory the
// plot head (window, zooms, ticks, flags) and the histogram's Hwidth, Hmin
// and Hmax stay in the app's state block, where the shared plot variables
// read them; everything else is a TStat1VarAppData of native types that
// belongs to that block.
#pragma once

#include "Tamsk/apps/stats/stat_columns.h"
#include "Tamsk/plot/expr_def.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CApp;
struct TAppDescriptor;

namespace stat1 {

inline constexpr int AnalysisCount = 5;
inline constexpr int SlotCount = 10;
inline constexpr int ColumnCount = 10;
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

// Results slots: 0 holds the analysis index in its low byte; slot
// selector + 1 holds a statistic.
inline constexpr int ResultSlots = 13;
inline constexpr int SlotMean = 1, SlotSampleSd = 2, SlotPopSd = 3, SlotStdErr = 4, SlotSum = 5, SlotSumSq = 6;
inline constexpr int SlotMin = 7, SlotQ1 = 8, SlotMedian = 9, SlotQ3 = 10, SlotMax = 11, SlotCount12 = 12;

struct TStat1Results {
    TCompactReal slots[ResultSlots] = {};
    int Analysis() const { return static_cast<int>(slots[0] & 0xFF); }
};

struct TStat1VarAppData {
    TStat1VarAppData() = default;
    ~TStat1VarAppData();
    TStat1VarAppData(const TStat1VarAppData &) = delete;
    TStat1VarAppData &operator=(const TStat1VarAppData &) = delete;

    // The app's state block, whose plot head and histogram reals this data
    // goes with.
    std::uint8_t *block = nullptr;
    std::uint32_t analysisWord = 0;
    std::uint32_t textForms = 0;
    std::uint8_t colours[AnalysisCount][4] = {};
    TExprDef slots[SlotCount];
    TStat1Analysis analyses[AnalysisCount];
    TStat1Results results;
    TStatColumn columns[ColumnCount];
    // Column counts of record 0, until each column's own record arrives.
    std::uint32_t storedCounts[ColumnCount] = {};
    // Bit k: slot k's text is a display text cached in the current format.
    std::uint16_t cachedTexts = 0;
    // The Stats view's results, one block per checked analysis.
    std::vector<TStat1Results> viewResults;

    // j = 0 data, 1 frequency.
    TExprDef &Slot(int analysis, int j) { return slots[2 * analysis + j]; }
    std::uint32_t Flags() const;
    void SetFlags(std::uint32_t set, std::uint32_t clear);
    bool Checked(int analysis) const { return (analysisWord >> analysis) & 1; }
    void SetChecked(int analysis, bool on);
    TBcdReal Real(int word) const;
    void SetReal(int word, const TBcdReal &value);
    // The colour of an analysis as a 15-bit pixel.
    std::uint16_t Pixel(int analysis) const;
};

// The default state block (632 bytes) of the app table.
const std::uint8_t *DefaultStateBlock();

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

// The class hooks: the file's records, and the release of the data.
bool ReadRecord(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor);
int WriteRecord(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor);
void ReleaseData(CApp *app);

// Frees the owned arrays of an analysis and clears its data (not its type).
void ClearAnalysisData(TStat1Analysis &analysis);

} // namespace stat1
