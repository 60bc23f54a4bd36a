// The native data Statistics 1Var and 2Var keep beside their state block,
// written once over an app's TLayout (its analysis and results types, app
// number, sizes and offsets): the analyses, slots, columns and results, the
// parts of record 0 both apps share, and finding the data of an app. The
// app's ClearAnalysisData and DecodeRecordZero are found by its namespace.
#pragma once

#include "Tamsk/apps/app_current_scope.h"
#include "Tamsk/apps/app_data_table.h"
#include "Tamsk/apps/stats/core/stat_columns.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class CApp;

inline constexpr int StatAnalysisCount = 5;
inline constexpr int StatColumnCount = 10;
// The plot head: eight reals of four words each from word 0.
inline constexpr int StatHeadReals = 8;

template <class TLayoutOf>
struct TStatAppData {
    using TLayout = TLayoutOf;
    using TAnalysis = typename TLayout::TAnalysis;
    using TResults = typename TLayout::TResults;
    static constexpr int slotCount = StatAnalysisCount * TLayout::slotsPerAnalysis;

    TStatAppData() = default;
    ~TStatAppData()
    {
        for (TAnalysis &a : analyses)
            ClearAnalysisData(a);
        for (TStatColumn &c : columns)
            FreeStatColumn(c);
    }
    TStatAppData(const TStatAppData &) = delete;
    TStatAppData &operator=(const TStatAppData &) = delete;

    // The app's state block, whose plot head this data goes with.
    std::uint8_t *block = nullptr;
    std::uint32_t analysisWord = 0;
    std::uint32_t textForms = 0;
    std::uint8_t colours[StatAnalysisCount][4] = {};
    TExprDef slots[slotCount];
    TStatColumn columns[StatColumnCount];
    TAnalysis analyses[StatAnalysisCount];
    TResults results;
    // Column counts of record 0, until each column's own record arrives.
    std::uint32_t storedCounts[StatColumnCount] = {};
    // Bit k: slot k's text is a display text cached in the current format.
    std::uint16_t cachedTexts = 0;
    // The Stats view's results, one block per checked analysis.
    std::vector<TResults> viewResults;

    // Slot j of an analysis (the app's order of its sides).
    TExprDef &Slot(int analysis, int j) { return slots[TLayout::slotsPerAnalysis * analysis + j]; }
    std::uint32_t Flags() const { return ReadStateWord(block, TLayout::stateBytes, kFlagsWord); }
    void SetFlags(std::uint32_t set, std::uint32_t clear)
    {
        WriteStateWord(block, TLayout::stateBytes, kFlagsWord, (Flags() & ~clear) | set);
    }
    bool Checked(int analysis) const { return (analysisWord >> analysis) & 1; }
    void SetChecked(int analysis, bool on)
    {
        const std::uint32_t bit = 1u << analysis;
        analysisWord = on ? analysisWord | bit : analysisWord & ~bit;
    }
    TBcdReal Real(int word) const { return ReadStateReal(block, TLayout::stateBytes, word); }
    void SetReal(int word, const TBcdReal &value) { WriteStateReal(block, TLayout::stateBytes, word, value); }
    // The colour of an analysis as a 15-bit pixel.
    std::uint16_t Pixel(int analysis) const
    {
        const auto &c = colours[analysis];
        return TRgb{c[0], c[1], c[2]}.ToPixel();
    }

private:
    static constexpr int kFlagsWord = static_cast<int>(TLayout::flagsOffset / 4);
};

// Record 0 up to its slots: the plot head's reals, then from flagsOffset the
// flags word, the checked analyses, the text forms, the colours and the
// slots' pointers (written as zero). The writer goes on after the slots.
template <class TData>
tamsk::TByteWriter StatEncodeRecordHead(const TData &data, std::uint8_t *out)
{
    using TLayout = typename TData::TLayout;
    for (int k = 0; k < StatHeadReals; ++k)
        WriteStateReal(out, TLayout::recordZeroBytes, 4 * k, data.Real(4 * k));
    tamsk::TByteWriter w(out + TLayout::flagsOffset, TLayout::recordZeroBytes - TLayout::flagsOffset);
    w.U32LE(data.Flags());
    w.U32LE(data.analysisWord);
    w.U32LE(data.textForms);
    for (const auto &c : data.colours)
        for (std::uint8_t b : c)
            w.U8(b);
    for (int k = 0; k < TData::slotCount; ++k)
        w.U64LE(0);
    return w;
}

// The reverse: the plot head into the block, the words into the data (the
// flags word into *flags, for the block once the rest is cleared), the slots
// cleared. The reader goes on after the slots.
template <class TData>
tamsk::TByteReader StatDecodeRecordHead(const std::uint8_t *record, TData &data, std::uint32_t *flags)
{
    using TLayout = typename TData::TLayout;
    for (int k = 0; k < StatHeadReals; ++k)
        data.SetReal(4 * k, ReadStateReal(record, TLayout::recordZeroBytes, 4 * k));
    tamsk::TByteReader in(record + TLayout::flagsOffset, TLayout::recordZeroBytes - TLayout::flagsOffset);
    *flags = in.U32LE();
    data.analysisWord = in.U32LE();
    // The forms of the texts cached when the block was saved; no text is
    // cached after a read (cachedTexts), so the word is only kept.
    data.textForms = in.U32LE();
    for (auto &c : data.colours)
        for (std::uint8_t &b : c)
            b = in.U8();
    for (int k = 0; k < TData::slotCount; ++k) {
        in.U64LE();
        data.slots[k].Clear();
    }
    return in;
}

// The results block of record 0: the analysis index (low byte of slot 0),
// then the statistics.
template <class TResults>
void StatEncodeResults(const TResults &results, tamsk::TByteWriter &w)
{
    w.U64LE(results.slots[0] & 0xFF);
    for (std::size_t s = 1; s < std::size(results.slots); ++s)
        w.U64LE(results.slots[s]);
}

template <class TResults>
void StatDecodeResults(tamsk::TByteReader &in, TResults &results)
{
    results.slots[0] = in.U64LE() & 0xFF;
    for (std::size_t s = 1; s < std::size(results.slots); ++s)
        results.slots[s] = in.U64LE();
}

// The columns' counts of record 0 (a zero word after each).
template <class TData>
void StatEncodeColumnCounts(const TData &data, tamsk::TByteWriter &w)
{
    for (const TStatColumn &c : data.columns) {
        w.U32LE(c.count);
        w.U32LE(0);
    }
}

// The counts wait in storedCounts for the columns' own records; the columns
// are freed meanwhile.
template <class TData>
void StatDecodeColumnCounts(tamsk::TByteReader &in, TData &data)
{
    for (int c = 0; c < StatColumnCount; ++c) {
        data.storedCounts[c] = in.U32LE();
        in.U32LE();
        FreeStatColumn(data.columns[c]);
    }
}

// The data of an app's state block (loaded on demand); null when the app is
// not the layout's app or memory runs out. ForWrite marks the app changed.
// The state is read with the app current, whatever app is, so that the
// definitions it restores name the app's own columns.
template <class TData>
void StatDecodeRecordZero(const std::uint8_t *record, TData &data)
{
    DecodeRecordZero(record, data);
}

template <class TData>
TData *StatAppDataOf(CApp *app)
{
    const appframe::CCurrentAppScope current(app);
    return appframe::AppDataOf<TData>(app, TData::TLayout::appNumber, StatDecodeRecordZero<TData>);
}

template <class TData>
TData *StatAppDataForWrite(CApp *app)
{
    const appframe::CCurrentAppScope current(app);
    return appframe::AppDataForWrite<TData>(app, TData::TLayout::appNumber, StatDecodeRecordZero<TData>);
}
